/*
 * Checks where the program looks for its files and how its settings text is read. Most tests put a
 * temporary program folder in place, write a settings text into it and compare what the config
 * functions then report. The parsing and line-removal functions are also called directly on
 * strings, so their rules can be tested without a file. Two tests touch state shared by the whole
 * process, the working directory and the Qt application object, and there the order of the steps
 * matters.
 */
#include "app/core/config.hpp"
#include "app/core/settings_file.hpp"
#include "support/test_support.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(Config, PathsLieBelowTheProgramFolder) {
    // The folder has to exist before paths() is asked, because BASE_DIR is expected to be this
    // folder and not that of the test executable.
    test_support::TempProgramFolder folder(false);
    const auto& p = config::paths();
    EXPECT_EQ(p.BASE_DIR, folder.path());
    EXPECT_EQ(p.DB_PATH, folder.path() / "data" / "project.db");
    EXPECT_EQ(p.EXCEL_PATH, folder.path() / "data" / "Project_Item" / "Project_Items.xlsx");
    for (const char* dir : {"data", "data/Project_Item", "fonts", "images"}) {
        EXPECT_TRUE(fs::is_directory(folder.path() / dir)) << dir;
    }
    EXPECT_TRUE(fs::exists(p.RESOURCE_DIR / "fonts" / "Vazirmatn-Regular.ttf"));
}

// The working directory belongs to the whole process, so it is put back at the end. The checks are
// EXPECT and not ASSERT, so a failed one still reaches that last step.
TEST(Config, BasePathIsTheExecutableFolderNotTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    EXPECT_NE(config::get_base_path(), fs::temp_directory_path());
    EXPECT_TRUE(fs::exists(config::get_base_path() / "test_config"));
    fs::current_path(before);
}

TEST(Config, SettingsComeFromSettingsIni) {
    test_support::TempProgramFolder folder(false);
    // Asked once before the file is written and again after. An answer kept from this first call
    // would make the checks below fail.
    EXPECT_FALSE(config::settings().INITIAL_ADMIN_PASSWORD.has_value());
    folder.write_settings(
        "INITIAL_ADMIN_PASSWORD=s3cret\nWEBSITE_TEXT=سایت "
        "پروژه\nWEBSITE_URL=https://example.org\n");
    EXPECT_EQ(config::settings().INITIAL_ADMIN_PASSWORD.value_or(""), "s3cret");
    EXPECT_EQ(config::settings().WEBSITE_TEXT, "سایت پروژه");
    EXPECT_EQ(config::settings().WEBSITE_URL, "https://example.org");
}

// Every value is taken literally up to the line's end: none of these
// characters is syntax.
TEST(Config, SettingsValuesAreKeptLiterally) {
    const std::vector<std::string> values = {
        "Str0ng;Secret-Tail",
        "a,b",
        "\"quoted\"",
        "back\\slash\\n",
        "https://example.com/a?x=1;y=2&z=%20",
        "#not-a-comment",
        "x@y.z 100% done",
        "  inner  blanks and trailing  ",
        "key=value=more",
        "'single'",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const config::KeyValues parsed =
            config::parse_key_values("INITIAL_ADMIN_PASSWORD=" + value + "\n");
        ASSERT_EQ(parsed.count("INITIAL_ADMIN_PASSWORD"), 1u);
        EXPECT_EQ(parsed.at("INITIAL_ADMIN_PASSWORD"), value);
    }

    // Through the settings file, with a byte order mark, CRLF line endings,
    // comments, blank lines and a line without '='.
    test_support::TempProgramFolder folder(false);
    // The mark comes right before the first key; left in place it would become part of that key
    // and the password would not be found. The last line has no line ending and must still be
    // read.
    folder.write_settings(
        "\xEF\xBB\xBFINITIAL_ADMIN_PASSWORD=Str0ng;Secret-Tail\r\n"
        "# WEBSITE_TEXT=commented out\r\n"
        "\r\n"
        "just words\r\n"
        "WEBSITE_TEXT=a,b \"c\" \\d\r\n"
        "WEBSITE_URL=https://example.com/a?x=1;y=2#top");
    EXPECT_EQ(config::settings().INITIAL_ADMIN_PASSWORD.value_or(""), "Str0ng;Secret-Tail");
    EXPECT_EQ(config::settings().WEBSITE_TEXT, "a,b \"c\" \\d");
    EXPECT_EQ(config::settings().WEBSITE_URL, "https://example.com/a?x=1;y=2#top");
}

// The administrator's first password is trimmed as the login dialog trims
// what is typed; a blank one counts as none.
TEST(Config, InitialAdminPasswordIsTrimmedAtBothEnds) {
    // Blanks inside the password stay, as in the second case. The third case ends in a no-break
    // space, which a trim limited to ASCII blanks would leave behind.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"  s3cret  ", "s3cret"},
        {"\ts3 cret\t", "s3 cret"},
        {"s3cret\u00a0", "s3cret"},
        {"   ", std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        test_support::TempProgramFolder folder(false);
        folder.write_settings("INITIAL_ADMIN_PASSWORD=" + value + "\r\n");
        EXPECT_EQ(config::settings().INITIAL_ADMIN_PASSWORD, expected);
    }
}

TEST(Config, SettingsParserSkipsWhatIsNotAKeyValueLine) {
    // Keys are trimmed but values are not: " B = spaced " gives key "B" with both blanks kept in
    // its value. "C=" is an entry with an empty value, while "=no key" has no key and is dropped.
    // Of the two D lines the last one wins.
    const config::KeyValues parsed = config::parse_key_values(
        "\n#A=1\n  \nnothing here\n=no key\n B = spaced \nC=\nD=first\nD=last\nE=unterminated");
    const config::KeyValues expected = {
        {"B", " spaced "}, {"C", ""}, {"D", "last"}, {"E", "unterminated"}};
    EXPECT_EQ(parsed, expected);
}

// The initial password's lines go, whatever their spelling as a key; every
// other byte stays, line endings, comments and the byte order mark included.
TEST(Config, WithoutKeyDropsOnlyThatKeysLines) {
    // A line goes only if the trimmed text before its first '=' is exactly the key, so a longer
    // key, a line without '=' and a key standing inside X's value all stay. The mark in the second
    // case is a literal of its own because the A after it would be read as another hex digit of
    // the escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"INITIAL_ADMIN_PASSWORD=x\nA=1\n", "A=1\n"},
        {"\xEF\xBB\xBFINITIAL_ADMIN_PASSWORD=x\r\nA=1\r\n",
         "\xEF\xBB\xBF"
         "A=1\r\n"},
        {"A=1\r\n  INITIAL_ADMIN_PASSWORD \t= x=y \r\nB= 2 ", "A=1\r\nB= 2 "},
        {"A=1\nINITIAL_ADMIN_PASSWORD=last", "A=1\n"},
        {"INITIAL_ADMIN_PASSWORD=a\n\n#INITIAL_ADMIN_PASSWORD=old\nINITIAL_ADMIN_PASSWORD=b\n",
         "\n#INITIAL_ADMIN_PASSWORD=old\n"},
        {"INITIAL_ADMIN_PASSWORD_OLD=x\nINITIAL_ADMIN_PASSWORD\nX=INITIAL_ADMIN_PASSWORD=1\n",
         "INITIAL_ADMIN_PASSWORD_OLD=x\nINITIAL_ADMIN_PASSWORD\nX=INITIAL_ADMIN_PASSWORD=1\n"},
        {"", ""},
    };
    for (const auto& [text, kept] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(config::without_key(text, "INITIAL_ADMIN_PASSWORD"), kept);
    }
}

// Without an answer from the system and without an application object there
// is no program folder; the working directory is never taken instead.
TEST(Config, ProgramFolderNeverFallsBackToTheWorkingDirectory) {
    const fs::path here = config::get_base_path();
    EXPECT_EQ(config::program_folder_from(here / "test_config"), here);
    // This has to run before the application object below is created: with one in place, a missing
    // answer is resolved through it and nothing is thrown.
    EXPECT_THROW(config::program_folder_from(std::nullopt), std::runtime_error);
    EXPECT_THROW(config::program_folder_from(fs::path("relative/exe")), std::runtime_error);

    // QCoreApplication keeps referring to argc and argv, so they are declared first and outlive
    // it.
    int argc = 1;
    std::string name = (here / "test_config").string();
    char* argv[] = {name.data(), nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(config::program_folder_from(std::nullopt), here);
}
