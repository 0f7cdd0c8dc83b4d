#include "app/core/config.hpp"
#include "app/startup/startup.hpp"
#include "documents/reports/excel_importer.hpp"
#include "store/database.hpp"
#include "store/entry_context.hpp"
#include "store/store_internal.hpp"
#include "support/test_support.hpp"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    test_support::TempProgramFolder folder{false};

    database::DefaultAdmin start() {
        testing::internal::CaptureStdout();
        const database::DefaultAdmin admin = startup::prepare_data(folder.session()).admin;
        testing::internal::GetCapturedStdout();
        return admin;
    }
};

// The sample workbook of a first start is the catalogue too.
TEST_F(Startup, FirstStartWithoutAPasswordCreatesNoAccount) {
    testing::internal::CaptureStdout();
    const startup::Prepared prepared = startup::prepare_data(folder.session());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(prepared.admin, database::DefaultAdmin::no_password_configured);
    EXPECT_TRUE(prepared.sample_catalogue_loaded);
    EXPECT_TRUE(test_support::session().accounts().get_all_users().empty());
    EXPECT_TRUE(fs::exists(config::paths().DB_PATH));
    EXPECT_EQ(excel_importer::read_excel().size(), 10u);
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("main"),
              (std::vector<std::string>{"اسکلت", "سقف", "فونداسیون"}));
    EXPECT_EQ(test_support::session().catalogue().get_catalogue_items().size(), 10u);
}

// A catalogue already there is never replaced by the sample, even when the
// workbook is written anew.
TEST_F(Startup, AStoredCatalogueIsKeptWhenTheSampleIsWrittenAgain) {
    folder.project().create_tables();
    test_support::session().catalogue().add_or_update_items(
        {{"M", "S1", "S2", "D", "", "m", "C", {}}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(startup::prepare_data(folder.session()).sample_catalogue_loaded);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(excel_importer::read_excel().size(), 10u);
    EXPECT_EQ(test_support::session().catalogue().get_distinct_values("description1"),
              std::vector<std::string>{"D"});
}

TEST_F(Startup, FirstAndSecondStartWithAConfiguredPassword) {
    folder.write_settings("INITIAL_ADMIN_PASSWORD=from-settings\n");
    EXPECT_EQ(start(), database::DefaultAdmin::created);
    ASSERT_EQ(test_support::session().accounts().get_all_users().size(), 1u);
    EXPECT_TRUE(test_support::session().accounts().get_user("admin", "from-settings").has_value());

    // A workbook edited by the user is left alone, and nothing is created twice.
    std::ofstream(config::paths().EXCEL_PATH, std::ios::trunc) << "edited";
    EXPECT_EQ(start(), database::DefaultAdmin::users_exist);
    EXPECT_EQ(test_support::session().accounts().get_all_users().size(), 1u);
    EXPECT_EQ(test_support::read_file(config::paths().EXCEL_PATH), "edited");

    // A deleted workbook is written again; the catalogue, loaded from it at
    // the first start, is not loaded twice.
    fs::remove(config::paths().EXCEL_PATH);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(startup::prepare_data(folder.session()).sample_catalogue_loaded);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(excel_importer::read_excel().size(), 10u);
    EXPECT_EQ(test_support::session().catalogue().get_catalogue_items().size(), 10u);
}

// Whatever the umask, the database and the sample workbook of a first start
// are the owner's alone.
TEST_F(Startup, FilesOfAFirstStartAreTheOwnersAlone) {
    const mode_t saved = ::umask(0);
    start();
    ::umask(saved);
    for (const fs::path& file : {config::paths().DB_PATH, config::paths().EXCEL_PATH}) {
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << file;
    }
}

// The first login of the process does the same work for an unknown name as
// for a known one: one verification, and no hash made on the way.
TEST_F(Startup, FirstLoginDoesTheSameWorkForUnknownAndKnownNames) {
    folder.write_settings("INITIAL_ADMIN_PASSWORD=from-settings\n");
    start();
    for (const char* name : {"nobody", "admin"}) {
        SCOPED_TRACE(name);
        const std::uint64_t hashes = database::internal::password_hashes();
        const std::uint64_t verifications = database::internal::password_verifications();
        EXPECT_FALSE(test_support::session().accounts().get_user(name, "wrong").has_value());
        EXPECT_EQ(database::internal::password_hashes(), hashes);
        EXPECT_EQ(database::internal::password_verifications(), verifications + 1);
    }
}

// A password given with blanks around it is the one the login dialog sends.
TEST_F(Startup, AdministratorLogsInWithTheTrimmedPassword) {
    folder.write_settings("INITIAL_ADMIN_PASSWORD=  from-settings \n");
    EXPECT_EQ(start(), database::DefaultAdmin::created);
    EXPECT_TRUE(test_support::session().accounts().get_user("admin", "from-settings").has_value());
}

// Once the account exists, the password leaves settings.ini: every other
// line stays byte for byte and the file keeps its permissions.
TEST_F(Startup, TheInitialPasswordLeavesTheSettingsOnceTheAccountExists) {
    const std::string others = "WEBSITE_TEXT= www.example.com \r\n# note\nPROJECT_NAME=برج";
    folder.write_settings("\xEF\xBB\xBFINITIAL_ADMIN_PASSWORD=from-settings\r\n" + others);
    const fs::path settings = folder.path() / "settings.ini";
    fs::permissions(settings,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    testing::internal::CaptureStdout();
    const startup::Prepared prepared = startup::prepare_data(folder.session());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(prepared.admin, database::DefaultAdmin::created);
    EXPECT_TRUE(prepared.warnings.empty());
    EXPECT_EQ(test_support::read_file(settings), "\xEF\xBB\xBF" + others);
    EXPECT_EQ(fs::status(settings).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(test_support::session().accounts().get_user("admin", "from-settings").has_value());

    // A line written back later goes at the next start too.
    folder.write_settings("INITIAL_ADMIN_PASSWORD=again\n" + others);
    EXPECT_EQ(start(), database::DefaultAdmin::users_exist);
    EXPECT_EQ(test_support::read_file(settings), others);
}

// settings.ini that cannot be replaced (here: a link to a file whose name
// leaves no room for a temporary's, which stops even the superuser): every
// start warns, and the file stays as it was, until the line is gone.
TEST_F(Startup, SettingsThatCannotBeRewrittenWarnAtEveryStart) {
    const fs::path real = folder.path() / std::string(240, 's');
    const std::string text = "INITIAL_ADMIN_PASSWORD=from-settings\nWEBSITE_TEXT=x\n";
    std::ofstream(real, std::ios::binary) << text;
    fs::create_symlink(real, folder.path() / "settings.ini");
    config::use_base_dir(folder.path());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        testing::internal::CaptureStdout();
        const startup::Prepared prepared = startup::prepare_data(folder.session());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(prepared.warnings.size(), 1u);
        EXPECT_NE(prepared.warnings[0].find("INITIAL_ADMIN_PASSWORD"), std::string::npos);
        EXPECT_EQ(test_support::read_file(real), text);
    }
    std::ofstream(real, std::ios::binary | std::ios::trunc) << "WEBSITE_TEXT=x\n";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(startup::prepare_data(folder.session()).warnings.empty());
    testing::internal::GetCapturedStdout();
}

TEST(StartupGuard, AnErrorWritesItsTraceThenWaitsForEnter) {
    std::istringstream enter("\n");
    std::streambuf* const keyboard = std::cin.rdbuf(enter.rdbuf());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = startup::run_guarded([]() -> int { throw std::runtime_error("boom"); });
    std::cin.rdbuf(keyboard);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(err, "std::runtime_error: boom\n");
    EXPECT_EQ(out, "برای خروج Enter را بزنید...");
}

// The error's type is written readably, never mangled; the display seam
// receives a Persian sentence with the message below it, and no type.
TEST(StartupGuard, ErrorTypesAreReadableAndGoToTheDisplay) {
    const std::vector<std::tuple<std::function<int()>, std::string, std::string>> cases = {
        {[]() -> int { throw SQLite::Exception("unable to open database file"); },
         "SQLite::Exception: unable to open database file",
         "پایگاه داده پروژه باز یا خوانده نمی‌شود\nunable to "
         "open "
         "database "
         "file"},
        {[]() -> int { throw std::out_of_range("no such row"); }, "std::out_of_range: no such row",
         "برنامه به سبب یک خطا راه‌اندازی نشد\nno such row"},
        {[]() -> int { throw 42; }, "unknown error",
         "برنامه به سبب یک خطای ناشناخته راه‌اندازی نشد"},
        {[]() -> int {
             throw sql::Exception("PostgreSQL connection failed", false, "08001",
                                  sql::ConnectionFailure::server_unreachable);
         },
         "سرور پایگاه داده در دسترس نیست\nPostgreSQL connection failed",
         "سرور پایگاه داده در دسترس نیست\nPostgreSQL connection failed"},
    };
    for (const auto& [body, expected, expected_shown] : cases) {
        SCOPED_TRACE(expected);
        std::istringstream enter("\n");
        std::streambuf* const keyboard = std::cin.rdbuf(enter.rdbuf());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::vector<std::string> shown;
        startup::run_guarded(body, [&](const std::string& error) { shown.push_back(error); });
        std::cin.rdbuf(keyboard);
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, expected + "\n");
        EXPECT_EQ(err.find("Traceback"), std::string::npos);
        EXPECT_EQ(shown, std::vector<std::string>{expected_shown});
    }
}

// The program, started from another working directory with a folder where
// its database should be, reports the error through its guard.
TEST(StartupGuard, ProgramWithAFolderInPlaceOfTheDatabase) {
    const fs::path program = config::get_base_path() / "daily-report";
    ASSERT_TRUE(fs::exists(program));
    test_support::TempDir dir;
    fs::create_directories(dir.path() / "bin" / "data" / "project.db");
    fs::copy_file(program, dir.path() / "bin" / "daily-report");
    const std::string out =
        test_support::run_command("cd / && echo | QT_QPA_PLATFORM=offscreen '" +
                                  (dir.path() / "bin" / "daily-report").string() + "' 2>" +
                                  (dir.path() / "err.txt").string() + "; echo \" rc=$?\"");
    EXPECT_NE(out.find("برای خروج Enter را بزنید..."), std::string::npos) << out;
    EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
    EXPECT_NE(test_support::read_file(dir.path() / "err.txt").find("unable to open database"),
              std::string::npos);
    for (const char* sub : {"data/Project_Item", "fonts", "images"}) {
        EXPECT_TRUE(fs::is_directory(dir.path() / "bin" / sub)) << sub;
    }
}

// A program folder where the program cannot make its folders (read-only, or
// a file where a folder belongs) fails inside the guard, with the prompt,
// instead of ending silently.
TEST(StartupGuard, ProgramWhoseFoldersCannotBeMade) {
    const fs::path program = config::get_base_path() / "daily-report";
    ASSERT_TRUE(fs::exists(program));
    const bool root = geteuid() == 0;  // root writes into read-only folders
    for (const bool read_only : {false, true}) {
        if (read_only && root) {
            continue;
        }
        SCOPED_TRACE(read_only ? "read-only folder" : "a file in place of fonts");
        test_support::TempDir dir;
        const fs::path bin = dir.path() / "bin";
        fs::create_directories(bin);
        fs::copy_file(program, bin / "daily-report");
        if (read_only) {
            fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
        } else {
            std::ofstream(bin / "fonts") << "not a folder";
        }
        const std::string out = test_support::run_command(
            "cd / && echo | QT_QPA_PLATFORM=offscreen '" + (bin / "daily-report").string() +
            "' 2>" + (dir.path() / "err.txt").string() + "; echo \" rc=$?\"");
        fs::permissions(bin, fs::perms::owner_all);
        EXPECT_NE(out.find("برای خروج Enter را بزنید..."), std::string::npos) << out;
        EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
        EXPECT_NE(test_support::read_file(dir.path() / "err.txt").find("filesystem"),
                  std::string::npos);
    }
}

}  // namespace
