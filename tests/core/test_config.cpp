#include "app/core/config.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(Config, PathsLieBelowTheProgramFolder) {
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

TEST(Config, BasePathIsTheExecutableFolderNotTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    EXPECT_NE(config::get_base_path(), fs::temp_directory_path());
    EXPECT_TRUE(fs::exists(config::get_base_path() / "test_config"));
    fs::current_path(before);
}

TEST(Config, SettingsComeFromSettingsIni) {
    test_support::TempProgramFolder folder(false);
    EXPECT_FALSE(config::settings().INITIAL_ADMIN_PASSWORD.has_value());
    folder.write_settings(
        "INITIAL_ADMIN_PASSWORD=s3cret\nWEBSITE_TEXT=سایت پروژه\nWEBSITE_URL=https://example.org\n");
    EXPECT_EQ(config::settings().INITIAL_ADMIN_PASSWORD.value_or(""), "s3cret");
    EXPECT_EQ(config::settings().WEBSITE_TEXT, "سایت پروژه");
    EXPECT_EQ(config::settings().WEBSITE_URL, "https://example.org");
}
