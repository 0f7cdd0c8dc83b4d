#include "app/core/config.hpp"
#include "app/core/startup.hpp"
#include "documents/excel_importer.hpp"
#include "store/database.hpp"
#include "support/test_support.hpp"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    test_support::TempProgramFolder folder{false};

    database::DefaultAdmin start() {
        testing::internal::CaptureStdout();
        const database::DefaultAdmin admin = startup::prepare_data();
        testing::internal::GetCapturedStdout();
        return admin;
    }
};

TEST_F(Startup, FirstStartWithoutAPasswordCreatesNoAccount) {
    EXPECT_EQ(start(), database::DefaultAdmin::no_password_configured);
    EXPECT_TRUE(database::get_all_users().empty());
    EXPECT_TRUE(fs::exists(config::paths().DB_PATH));
    EXPECT_EQ(excel_importer::read_excel().size(), 10u);
    EXPECT_TRUE(database::get_distinct_values("main").empty());  // only the update fills it
}

TEST_F(Startup, FirstAndSecondStartWithAConfiguredPassword) {
    folder.write_settings("INITIAL_ADMIN_PASSWORD=from-settings\n");
    EXPECT_EQ(start(), database::DefaultAdmin::created);
    ASSERT_EQ(database::get_all_users().size(), 1u);
    EXPECT_TRUE(database::get_user("admin", "from-settings").has_value());

    // A workbook edited by the user is left alone, and nothing is created twice.
    std::ofstream(config::paths().EXCEL_PATH, std::ios::trunc) << "edited";
    EXPECT_EQ(start(), database::DefaultAdmin::users_exist);
    EXPECT_EQ(database::get_all_users().size(), 1u);
    EXPECT_EQ(test_support::read_file(config::paths().EXCEL_PATH), "edited");

    // A deleted workbook is written again; the catalogue is not touched.
    fs::remove(config::paths().EXCEL_PATH);
    start();
    EXPECT_EQ(excel_importer::read_excel().size(), 10u);
    EXPECT_TRUE(database::get_distinct_values("main").empty());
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

// The error's type is written readably, never mangled, and the display seam
// receives the same text.
TEST(StartupGuard, ErrorTypesAreReadableAndGoToTheDisplay) {
    const std::vector<std::pair<std::function<int()>, std::string>> cases = {
        {[]() -> int { throw SQLite::Exception("unable to open database file"); },
         "SQLite::Exception: unable to open database file"},
        {[]() -> int { throw std::out_of_range("no such row"); }, "std::out_of_range: no such row"},
        {[]() -> int { throw 42; }, "unknown error"},
    };
    for (const auto& [body, expected] : cases) {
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
        EXPECT_EQ(shown, std::vector<std::string>{expected});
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
    const std::string out = test_support::run_command(
        "cd / && echo | QT_QPA_PLATFORM=offscreen '" + (dir.path() / "bin" / "daily-report").string() +
        "' 2>" + (dir.path() / "err.txt").string() + "; echo \" rc=$?\"");
    EXPECT_NE(out.find("برای خروج Enter را بزنید..."), std::string::npos) << out;
    EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
    EXPECT_NE(test_support::read_file(dir.path() / "err.txt").find("unable to open database"),
              std::string::npos);
    for (const char* sub : {"data/Project_Item", "fonts", "images"}) {
        EXPECT_TRUE(fs::is_directory(dir.path() / "bin" / sub)) << sub;
    }
}

}  // namespace
