/*
 * Has a callback write to the target's path plus ".part" and renames that file over the target
 * once the callback returns, so an existing target stays as it was when writing fails.
 */
#include "documents/replace_file.hpp"

#include "documents/row_source.hpp"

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
    std::error_code error;
    try {
        write(temporary);
    } catch (const Cancelled&) {
        // The error_code overload does not throw on a file system error, so the exception in
        // flight survives.
        fs::remove(temporary, error);
        throw;
    } catch (const std::exception& failure) {
        fs::remove(temporary, error);
        throw std::runtime_error("cannot write " + utf8(target) + ": " + failure.what());
    } catch (...) {
        fs::remove(temporary, error);
        throw;
    }
    fs::rename(temporary, target, error);
    if (error) {
        // Copied first, because the remove below overwrites `error`.
        const std::string message = error.message();
        fs::remove(temporary, error);
        throw std::runtime_error("cannot replace " + utf8(target) + ": " + message);
    }
}

}  // namespace documents_io
