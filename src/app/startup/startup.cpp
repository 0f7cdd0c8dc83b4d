#include "app/startup/startup.hpp"

#include "app/core/config.hpp"
#include "app/core/settings_file.hpp"
#include "documents/formats/replace_file.hpp"
#include "app/wording/catalogue_wording.hpp"
#include "app/wording/error_wording.hpp"
#include "documents/reports/excel_importer.hpp"
#include "store/database.hpp"
#include "store/sql_backend.hpp"

#include <SQLiteCpp/Exception.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace startup {

namespace {

constexpr const char* INITIAL_PASSWORD_KEY = "INITIAL_ADMIN_PASSWORD";

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::optional<std::string> forget_initial_password() {
    const std::filesystem::path file = config::paths().BASE_DIR / "settings.ini";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    const std::string text = read_bytes(file);
    const std::string kept = config::without_key(text, INITIAL_PASSWORD_KEY);
    if (kept == text) {
        return std::nullopt;
    }
    try {
        documents_io::write_replacing(file, [&kept](const std::filesystem::path& temporary) {
            documents_io::write_bytes(temporary, kept);
        });
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(
                   "⚠️ رمز عبور اولیه مدیر (INITIAL_ADMIN_PASSWORD) هنوز "
                   "در "
                   "settings.ini "
                   "است و برنامه نتوانست آن را پاک کند؛ آن سطر را از فایل پاک کنید.\n") +
               e.what();
    }
}

database::Project open_project() {
    const config::Settings& settings = config::settings();
    database::Project project = settings.DATABASE_URL.empty()
                                    ? database::Project::sqlite(config::paths().DB_PATH)
                                    : database::Project::postgresql(settings.DATABASE_URL);
    project.set_name(settings.PROJECT_NAME);
    if (project.backend() == sql::Backend::postgresql) {
        // Nothing connects to the server before a login: the desktop keeps
        // the login's brake itself.
        project.set_login_brake_file(config::paths().DATA_DIR / "login_failures.db");
    }
    return project;
}

Prepared prepare_data(const database::Session& session) {
    // A PostgreSQL project is never changed by a start: its owner upgrades
    // it and makes its accounts, and the login's connection checks its
    // version (nothing connects before the login gives the credentials).
    const bool shared = session.project().backend() == sql::Backend::postgresql;
    if (!shared) {
        session.project().open_tables();
    }
    Prepared prepared;
    prepared.admin =
        shared ? database::DefaultAdmin::users_exist
               : session.accounts().create_default_admin(config::settings().INITIAL_ADMIN_PASSWORD);
    database::prepare_login();
    if (prepared.admin != database::DefaultAdmin::no_password_configured) {
        // An account exists: the initial password has served its one use.
        if (std::optional<std::string> warning = forget_initial_password()) {
            prepared.warnings.push_back(std::move(*warning));
        }
    }
    const std::filesystem::path& workbook = config::paths().EXCEL_PATH;
    std::error_code ec;
    if (!std::filesystem::exists(workbook, ec)) {
        excel_importer::create_sample_excel();
        // A first start: the program opens with something to choose from.
        // (A shared project's catalogue is its administrators' to load.)
        if (!shared && std::filesystem::exists(workbook, ec) &&
            session.catalogue().get_distinct_values("main").empty()) {
            try {
                const database::ReplaceResult result = session.catalogue().add_or_update_items(
                    excel_importer::read_excel(), wording::printing_to(std::cout));
                std::cout << wording::replace_summary(result) << std::flush;
                prepared.sample_catalogue_loaded = true;
            } catch (const std::exception& e) {
                std::cout << "❌ خطا در بارگذاری فهرست نمونه: " << e.what() << std::endl;
            }
        }
    }
    return prepared;
}

std::string exception_type_name(const std::exception& e) {
#if defined(__GNUG__)
    int status = 0;
    // The unique_ptr frees the malloc buffer even if building the string throws; a failed
    // demangling leaves it null, which the status and null tests turn into an empty text.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string();
#else
    return typeid(e).name();  // MSVC's names are readable already ("class std::runtime_error")
#endif
}

std::string error_sentence(const std::exception& e) {
    if (dynamic_cast<const database::SchemaMismatch*>(&e) != nullptr) {
        return wording::error_detail(e);
    }
    if (const auto* failure = dynamic_cast<const sql::Exception*>(&e)) {
        if (failure->connection_failure() != sql::ConnectionFailure::none) {
            return wording::connection_sentence(failure->connection_failure());
        }
        return "پایگاه داده پروژه باز یا خوانده نمی‌شود";
    }
    if (dynamic_cast<const SQLite::Exception*>(&e) != nullptr) {
        return "پایگاه داده پروژه باز یا خوانده نمی‌شود";
    }
    if (const auto* failure = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
        const std::error_code code = failure->code();
        if (code == std::errc::permission_denied || code == std::errc::read_only_file_system ||
            code == std::errc::operation_not_permitted) {
            return "پوشه برنامه نوشتنی نیست؛ برنامه پوشه‌ها و پرونده‌هایش را کنار "
                   "خود "
                   "می‌سازد";
        }
        return "پوشه‌ها یا پرونده‌های برنامه در دسترس "
               "نیستند";
    }
    return "برنامه به سبب یک خطا راه‌اندازی نشد";
}

int run_guarded(const std::function<int()>& body, const ErrorDisplay& show_error) {
    std::string error;
    std::string shown;
    try {
        return body();
    } catch (const std::exception& e) {
        const auto* failure = dynamic_cast<const sql::Exception*>(&e);
        if ((failure != nullptr && failure->connection_failure() != sql::ConnectionFailure::none) ||
            dynamic_cast<const database::SchemaMismatch*>(&e) != nullptr) {
            // Its sentence, then (for a connection) libpq's text, no password.
            error = shown = wording::error_detail(e);
        } else {
            const std::string type = exception_type_name(e);
            error = type.empty() ? std::string(e.what()) : type + ": " + e.what();
            shown = error_sentence(e) + "\n" + e.what();
        }
    } catch (...) {
        error = "unknown error";
        shown =
            "برنامه به سبب یک خطای ناشناخته راه‌اندازی نشد";
    }
    std::cerr << error << std::endl;
    if (show_error) {
        try {
            show_error(shown);
        } catch (const std::exception& e) {
            std::cerr << "the error could not be shown in a window: " << e.what() << std::endl;
        }
    }
    std::cout << "برای خروج Enter را بزنید..." << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return 1;
}

}  // namespace startup
