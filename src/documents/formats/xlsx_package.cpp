/*
 * Opens a zip archive read-only through libzip and inflates its entries under a bound. All reading
 * goes through stream, which passes pieces to a sink; read is a sink that collects them. The bound
 * counts the bytes that really come out, not the size the archive declares. Failures of libzip
 * become FormatError.
 */
#include "documents/formats/xlsx_package.hpp"

#include "documents/formats/replace_file.hpp"

#include <zip.h>

#include <memory>

namespace xlsx {

namespace {

// Closes the entry on every way out of stream, also when the sink throws.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string megabytes(std::size_t bytes) {
    return bytes % MEGABYTE == 0 ? std::to_string(bytes / MEGABYTE) + " MB"
                                 : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string size_text(std::size_t bytes) { return megabytes(bytes); }

std::string too_large_message(const std::string& part, std::size_t limit) {
    return "the part " + part + " is larger than " + megabytes(limit) +
           " when uncompressed (the bound that guards against zip bombs)";
}

Package::Package(const std::filesystem::path& file) {
    int code = 0;
    archive_ = zip_open(documents_io::utf8(file).c_str(), ZIP_RDONLY, &code);
    if (archive_ == nullptr) {
        // A failed open leaves no archive to ask, so the text is made from the code. It is copied
        // before zip_error_fini frees the error's memory.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw FormatError(text);
    }
}

Package::~Package() {
    // Closes the file; nothing was written.
    zip_discard(archive_);
}

bool Package::stream(const std::string& name, std::size_t limit,
                     const std::function<void(std::string_view piece)>& sink) {
    // Part names are matched without regard to case, as package part names are.
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
        return false;
    }
    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        throw FormatError(name + ": " + zip_strerror(archive_));
    }
    std::size_t total = 0;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            throw FormatError(name + ": " + zip_file_strerror(file.get()));
        }
        if (got == 0) {
            return true;
        }
        const auto count = static_cast<std::size_t>(got);
        total += count;
        // Tested before the sink sees the piece, so the sink never gets more than limit bytes in
        // total; a part of exactly limit bytes passes.
        if (total > limit) {
            throw FormatError(too_large_message(name, limit));
        }
        // The view points into buffer, which the next read overwrites: a sink must copy what it
        // keeps.
        sink(std::string_view(buffer, count));
    }
}

std::optional<std::string> Package::read(const std::string& name, std::size_t limit) {
    std::string content;
    // An entry that exists but is empty gives an empty string, not nullopt.
    if (!stream(name, limit, [&](std::string_view piece) { content.append(piece); })) {
        return std::nullopt;
    }
    return content;
}

}  // namespace xlsx
