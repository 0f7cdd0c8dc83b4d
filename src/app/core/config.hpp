#pragma once
// Configuration: where the program keeps its files, its fixed constants and
// the deployment settings read from settings.ini in the program folder.

#include <filesystem>
#include <optional>
#include <string>

namespace config {

inline constexpr const char* APP_TITLE =
    "نرم‌افزار ثبت گزارش روزانه پروژه";
inline constexpr const char* APP_VERSION = "1.0.0";
inline constexpr const char* WINDOW_SIZE = "1000x750";
inline constexpr const char* DATE_FORMAT = "%Y-%m-%d";
inline constexpr const char* DATETIME_FORMAT = "%Y-%m-%d %H:%M:%S";

// Paths computed from the program folder. RESOURCE_DIR is the read-only folder
// of carried files (about.pdf, images/logo.png, fonts/).
struct Paths {
    std::filesystem::path BASE_DIR;
    std::filesystem::path DATA_DIR;
    std::filesystem::path DB_PATH;
    std::filesystem::path EXCEL_DIR;
    std::filesystem::path EXCEL_PATH;
    std::filesystem::path FONTS_DIR;
    std::filesystem::path IMAGES_DIR;
    std::filesystem::path RESOURCE_DIR;
};

// Deployment settings. INITIAL_ADMIN_PASSWORD is trimmed at both ends, and
// absent when settings.ini does not give it (or gives it blank). DATABASE_URL, a libpq connection
// string, puts the store on a PostgreSQL server; empty means data/project.db.
struct Settings {
    std::optional<std::string> INITIAL_ADMIN_PASSWORD;
    std::string WEBSITE_TEXT;
    std::string WEBSITE_URL;
    std::string DATABASE_URL;
    std::string PROJECT_NAME;  // shown on the site diary's documents; may be empty
};

// The folder holding the running executable, as an absolute path; never the
// working directory. Throws std::runtime_error when the system does not tell.
std::filesystem::path get_base_path();

// The running executable's path as the operating system reports it
// (/proc/self/exe, GetModuleFileNameW, _NSGetExecutablePath); nothing when it
// does not answer.
std::optional<std::filesystem::path> executable_path();
// The folder of `executable`; without an absolute path, the folder of the
// Qt application object when there is one; otherwise throws.
std::filesystem::path program_folder_from(const std::optional<std::filesystem::path>& executable);

// The configuration in force. Computed from get_base_path() on first use.
const Paths& paths();
const Settings& settings();

// Recomputes paths and settings for another program folder (the companion
// tool's --folder, tests). The resource folder stays the executable's.
void use_base_dir(const std::filesystem::path& base_dir);

// Creates DATA_DIR, EXCEL_DIR, FONTS_DIR and IMAGES_DIR, in that order, with
// missing parents. Throws std::filesystem::filesystem_error on failure.
void create_folders();

// Reads settings.ini (plain KEY=value lines) from a program folder.
Settings read_settings(const std::filesystem::path& base_dir);

// Current local time in DATETIME_FORMAT and today's local date in DATE_FORMAT.
std::string now_timestamp();

}  // namespace config
