/*
 * Prepares the data a start needs and runs the start behind a guard. prepare_data makes the tables
 * before the administrator that goes into them, and hands the administrator's outcome back to its
 * caller. run_guarded turns an escaping exception into text, led by exception_type_name's answer
 * when that is not empty, and ends with status 1.
 */
#include "app/core/startup.hpp"

#include "app/core/config.hpp"
#include "documents/excel_importer.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace startup {

database::DefaultAdmin prepare_data() {
    database::create_tables();
    database::create_users_table();
    const database::DefaultAdmin admin = database::create_default_admin();
    // With an error code, exists reports a path it cannot examine as false instead of throwing, so
    // the sample is written in that case too.
    std::error_code ec;
    if (!std::filesystem::exists(config::paths().EXCEL_PATH, ec)) {
        excel_importer::create_sample_excel();
    }
    return admin;
}

std::string exception_type_name(const std::exception& e) {
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle allocates the name with malloc, so the pointer's deleter has to be std::free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string();
#else
    return typeid(e).name();  // MSVC's names are readable already ("class std::runtime_error")
#endif
}

int run_guarded(const std::function<int()>& body, const ErrorDisplay& show_error) {
    std::string error;
    try {
        return body();
    } catch (const std::exception& e) {
        const std::string type = exception_type_name(e);
        error = type.empty() ? std::string(e.what()) : type + ": " + e.what();
    } catch (...) {
        error = "unknown error";
    }
    std::cerr << error << std::endl;
    if (show_error) {
        try {
            show_error(error);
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
