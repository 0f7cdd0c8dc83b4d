// The desktop program's entry point: folders, then the start-up sequence
// inside its guard.

#include "app/core/config.hpp"
#include "app/core/startup.hpp"

#include <exception>
#include <iostream>

int main(int, char**) {
    try {
        config::create_folders();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return startup::run_guarded([] {
        startup::prepare_data();
        std::cout << "✅ پایگاه داده آماده است" << std::endl;
        return 0;
    });
}
