#pragma once
// Read-only access to the parts of an XLSX package (a zip archive) held in
// memory, with a bound on the bytes that may be inflated.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct zip;

namespace xlsx {

// A workbook that cannot be read; what() is the reason shown to the user.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most uncompressed bytes read from one package, over all its parts. A
// catalogue of tens of thousands of rows fits, and the parsed XML of any input
// within it takes at most about 300 MB.
inline constexpr std::size_t MAX_UNCOMPRESSED_BYTES = 16u * 1024u * 1024u;

class Package {
public:
    // Opens the archive in `bytes`, which must outlive the package.
    explicit Package(std::string_view bytes);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The content of part `name` (no leading slash), or nothing when the
    // archive has no such entry. Throws FormatError on a damaged entry or
    // when the bound on uncompressed bytes is passed.
    std::optional<std::string> read(const std::string& name);

private:
    zip* archive_ = nullptr;
    std::size_t budget_ = MAX_UNCOMPRESSED_BYTES;
};

}  // namespace xlsx
