#pragma once
// Read-only access to the parts of an XLSX package (a zip archive), each part
// read with its own bound on the bytes that may be inflated, so that a zip
// bomb is stopped and a large unrelated part (a picture) is never read.

#include <cstddef>
#include <filesystem>
#include <functional>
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

inline constexpr std::size_t MEGABYTE = 1024u * 1024u;

// The bounds of one read. Parts read whole (workbook, relationships) are
// small in any real workbook; the shared strings and the sheet are streamed,
// so their bound limits only the work, and what they keep in memory has a
// bound of its own.
struct Limits {
    std::size_t whole_part_bytes = 8 * MEGABYTE;
    std::size_t streamed_part_bytes = 1024 * MEGABYTE;
    std::size_t kept_text_bytes = 256 * MEGABYTE;
    // One text (a cell's value, a shared string) while it is read; Excel's
    // own cells hold at most 32,767 characters, some 128 KB.
    std::size_t text_bytes = MEGABYTE;
};

class Package {
public:
    // Opens the archive at `file`; the file stays open until destruction.
    explicit Package(const std::filesystem::path& file);
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // The content of part `name` (no leading slash), or nothing when the
    // archive has no such entry. Throws FormatError on a damaged entry or
    // when the part inflates to more than `limit` bytes.
    std::optional<std::string> read(const std::string& name, std::size_t limit);

    // Hands the inflated content of part `name` to `sink` piece by piece.
    // False when there is no such entry; throws as read does.
    bool stream(const std::string& name, std::size_t limit,
                const std::function<void(std::string_view piece)>& sink);

private:
    zip* archive_ = nullptr;
};

// A bound as text: "256 MB", or "1000 bytes" when not whole megabytes.
std::string size_text(std::size_t bytes);
// The message for a part that passes its bound.
std::string too_large_message(const std::string& part, std::size_t limit);

}  // namespace xlsx
