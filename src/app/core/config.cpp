/*
 * Works out the program folder from the running executable, derives the file paths from it and
 * reads settings.ini there. The results live in one process-wide State, built on first access and
 * handed out by reference through paths() and settings(). use_base_dir overwrites that State in
 * place, so references taken earlier show the new values. Even use_base_dir first builds the
 * default State, so it too throws when the executable's folder cannot be found.
 */
#include "app/core/config.hpp"

#include "app/core/settings_file.hpp"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace config {
namespace fs = std::filesystem;

std::optional<fs::path> executable_path() {
#if defined(_WIN32)
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A path that does not fit returns the full buffer size, so only a smaller length proves
        // it complete. With 260 characters of room and a 300-character path, the call returns 260
        // and the next round tries 520.
        if (length < buffer.size()) {
            return fs::path(std::wstring(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);  // the path was cut short
    }
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    // Called with no room, it only stores the needed size, which the second call then uses.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::path(buffer.data()), ec);
    return ec ? fs::path(buffer.data()) : resolved;
#else
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return std::nullopt;
    }
    return exe;
#endif
}

fs::path program_folder_from(const std::optional<fs::path>& executable) {
    // A relative path is refused because its meaning would depend on the working directory.
    if (executable && executable->is_absolute()) {
        return executable->parent_path();
    }
    if (QCoreApplication::instance() != nullptr) {
        const QString folder = QCoreApplication::applicationDirPath();
        if (!folder.isEmpty()) {
            return fs::path(folder.toStdU16String());
        }
    }
    throw std::runtime_error(
        "❌ پوشه برنامه پیدا نشد: سیستم‌عامل مسیر فایل اجرایی برنامه را "
        "نداد");
}

namespace {

fs::path executable_dir() { return program_folder_from(executable_path()); }

Paths make_paths(const fs::path& base) {
    Paths p;
    p.BASE_DIR = base;
    p.DATA_DIR = base / "data";
    p.DB_PATH = p.DATA_DIR / "project.db";
    p.EXCEL_DIR = p.DATA_DIR / "Project_Item";
    p.EXCEL_PATH = p.EXCEL_DIR / "Project_Items.xlsx";
    p.FONTS_DIR = base / "fonts";
    p.IMAGES_DIR = base / "images";
    // Built from the executable's folder rather than `base`, so use_base_dir does not move it.
    // Normalizing folds any ".." by text alone, without touching the disk.
    p.RESOURCE_DIR = (executable_dir() / DAILY_REPORT_RESOURCE_RELPATH).lexically_normal();
    return p;
}

struct State {
    Paths paths;
    Settings settings;
};

State& state() {
    // Runs once, even with several threads. If it throws, nothing is stored and the next call
    // tries again.
    static State s = [] {
        State st;
        st.paths = make_paths(get_base_path());
        st.settings = read_settings(st.paths.BASE_DIR);
        return st;
    }();
    return s;
}

}  // namespace

fs::path get_base_path() { return executable_dir(); }

const Paths& paths() { return state().paths; }

const Settings& settings() { return state().settings; }

void use_base_dir(const fs::path& base_dir) {
    State& s = state();
    // Made absolute so that a later change of working directory cannot shift the paths. The
    // settings come second because they are read from the new BASE_DIR.
    s.paths = make_paths(fs::absolute(base_dir).lexically_normal());
    s.settings = read_settings(s.paths.BASE_DIR);
}

void create_folders() {
    const Paths& p = paths();
    for (const fs::path* dir : {&p.DATA_DIR, &p.EXCEL_DIR, &p.FONTS_DIR, &p.IMAGES_DIR}) {
        fs::create_directories(*dir);
    }
}

Settings read_settings(const fs::path& base_dir) {
    Settings s;
    // Defaults go in first and survive only when the key is absent; a line "WEBSITE_TEXT="
    // replaces the default with an empty text.
    s.WEBSITE_TEXT = "www.example.com";
    s.WEBSITE_URL = "https://www.example.com";
    const KeyValues values = read_key_values(base_dir / "settings.ini");
    if (const auto it = values.find("INITIAL_ADMIN_PASSWORD"); it != values.end()) {
        // Trimmed as every window trims a typed password, so that the login
        // dialog can match it.
        const std::string password = QString::fromStdString(it->second).trimmed().toStdString();
        if (!password.empty()) {
            s.INITIAL_ADMIN_PASSWORD = password;
        }
    }
    if (const auto it = values.find("WEBSITE_TEXT"); it != values.end()) {
        s.WEBSITE_TEXT = it->second;
    }
    if (const auto it = values.find("WEBSITE_URL"); it != values.end()) {
        s.WEBSITE_URL = it->second;
    }
    if (const auto it = values.find("DATABASE_URL"); it != values.end()) {
        s.DATABASE_URL = it->second;
    }
    if (const auto it = values.find("PROJECT_NAME"); it != values.end()) {
        s.PROJECT_NAME = it->second;
    }
    return s;
}

std::string now_timestamp() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct instead of the static one that localtime shares.
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, DATETIME_FORMAT, &local);
    return buf;
}

}  // namespace config
