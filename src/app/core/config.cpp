#include "app/core/config.hpp"

#include <QSettings>
#include <QString>

#include <ctime>

namespace config {
namespace fs = std::filesystem;

namespace {

fs::path executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return fs::absolute(fs::current_path());
    }
    return exe.parent_path();
}

Paths make_paths(const fs::path& base) {
    Paths p;
    p.BASE_DIR = base;
    p.DATA_DIR = base / "data";
    p.DB_PATH = p.DATA_DIR / "project.db";
    p.EXCEL_DIR = p.DATA_DIR / "Project_Item";
    p.EXCEL_PATH = p.EXCEL_DIR / "Project_Items.xlsx";
    p.FONTS_DIR = base / "fonts";
    p.IMAGES_DIR = base / "images";
    p.RESOURCE_DIR = (executable_dir() / DAILY_REPORT_RESOURCE_RELPATH).lexically_normal();
    return p;
}

struct State {
    Paths paths;
    Settings settings;
};

State& state() {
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
    s.WEBSITE_TEXT = "www.example.com";
    s.WEBSITE_URL = "https://www.example.com";
    const fs::path file = base_dir / "settings.ini";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return s;
    }
    QSettings ini(QString::fromStdString(file.string()), QSettings::IniFormat);
    const QString password = ini.value("INITIAL_ADMIN_PASSWORD").toString();
    if (!password.isEmpty()) {
        s.INITIAL_ADMIN_PASSWORD = password.toStdString();
    }
    if (ini.contains("WEBSITE_TEXT")) {
        s.WEBSITE_TEXT = ini.value("WEBSITE_TEXT").toString().toStdString();
    }
    if (ini.contains("WEBSITE_URL")) {
        s.WEBSITE_URL = ini.value("WEBSITE_URL").toString().toStdString();
    }
    // A comma makes QSettings split the value into a list; the string is one.
    s.DATABASE_URL = ini.value("DATABASE_URL").toStringList().join(',').trimmed().toStdString();
    return s;
}

std::string now_timestamp() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, DATETIME_FORMAT, &local);
    return buf;
}

}  // namespace config
