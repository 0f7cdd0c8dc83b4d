#include "app/core/startup.hpp"

#include "app/core/config.hpp"
#include "documents/excel_importer.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <typeinfo>

namespace startup {

database::DefaultAdmin prepare_data() {
    database::create_tables();
    database::create_users_table();
    const database::DefaultAdmin admin = database::create_default_admin();
    std::error_code ec;
    if (!std::filesystem::exists(config::paths().EXCEL_PATH, ec)) {
        excel_importer::create_sample_excel();
    }
    return admin;
}

int run_guarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::cerr << "Traceback (most recent call last):\n  start-up sequence\n"
                  << typeid(e).name() << ": " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Traceback (most recent call last):\n  start-up sequence\n"
                  << "unknown error" << std::endl;
    }
    std::cout << "برای خروج Enter را بزنید..." << std::flush;
    std::string line;
    std::getline(std::cin, line);
    return 1;
}

}  // namespace startup
