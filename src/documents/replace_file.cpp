#include "documents/replace_file.hpp"

#include <stdexcept>
#include <system_error>

namespace documents_io {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

void write_replacing(const fs::path& target, const std::function<void(const fs::path&)>& write) {
    fs::path temporary = target;
    temporary += ".part";
    std::error_code ignored;
    try {
        write(temporary);
        std::error_code error;
        fs::rename(temporary, target, error);
        if (error) {
            throw std::runtime_error("cannot replace " + utf8(target) + ": " + error.message());
        }
    } catch (...) {
        fs::remove(temporary, ignored);
        throw;
    }
}

}  // namespace documents_io
