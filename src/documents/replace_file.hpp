#pragma once
// Writing a file so that the target is replaced only by a complete file.

#include <filesystem>
#include <functional>
#include <string>

namespace documents_io {

// The path as UTF-8 bytes, the form the C writer libraries take.
std::string utf8(const std::filesystem::path& path);

// Calls `write` with a temporary path in the target's folder, then moves the
// written file onto `target`, replacing any file there. On any failure the
// temporary file is removed and std::runtime_error is thrown; a Cancelled
// (row_source.hpp) passes through unchanged.
void write_replacing(const std::filesystem::path& target,
                     const std::function<void(const std::filesystem::path&)>& write);

}  // namespace documents_io
