/*
 * Opens a zip archive over the caller's bytes with libzip and inflates entries by name into
 * strings. The reads of one package draw on a single shared budget, which bounds their total size.
 * Failures reported by libzip leave as FormatError with its message.
 */
#include "documents/xlsx_package.hpp"

#include <zip.h>

#include <memory>

namespace xlsx {

namespace {

// The text is copied first, because zip_error_fini frees the string that zip_error_strerror
// returned.
std::string zip_message(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string too_large_message() {
    return "the workbook is larger than " + std::to_string(MAX_UNCOMPRESSED_BYTES / (1024 * 1024)) +
           " MB when uncompressed";
}

}  // namespace

Package::Package(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        throw FormatError(zip_message(&error));
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        zip_source_free(source);
        throw FormatError(zip_message(&error));
    }
    zip_error_fini(&error);
}

Package::~Package() {
    // Frees the archive and its source; nothing was written.
    zip_discard(archive_);
}

std::optional<std::string> Package::read(const std::string& name) {
    // Part names are matched without regard to case, as the package format treats them.
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
        return std::nullopt;
    }
    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        throw FormatError(name + ": " + zip_strerror(archive_));
    }
    std::string content;
    zip_stat_t stat;
    // A stated size above the remaining budget reserves nothing; the loop below counts the real
    // bytes.
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size <= budget_) {
        content.reserve(static_cast<std::size_t>(stat.size));  // the stated size is only a hint
    }
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            throw FormatError(name + ": " + zip_file_strerror(file.get()));
        }
        if (got == 0) {
            break;
        }
        const auto count = static_cast<std::size_t>(got);
        // Compared before the subtraction, as the unsigned budget would wrap round. Spent bytes
        // are not given back, so reading a part twice counts twice.
        if (count > budget_) {
            throw FormatError(too_large_message());
        }
        budget_ -= count;
        content.append(buffer, count);
    }
    return content;
}

}  // namespace xlsx
