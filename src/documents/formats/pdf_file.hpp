#pragma once
// The bytes of a PDF file: numbered objects written one after another, in
// any order of their numbers, then the cross-reference table. Every write
// is checked; a full disk or any other error throws std::runtime_error at
// once, and finish() flushes the file to the disk before it returns, so a
// document is complete when finish() returns and never otherwise.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace report_generator::detail {

// Deflates `data` (zlib format, as PDF's FlateDecode reads it).
std::string deflate(std::string_view data);

class PdfFile {
public:
    explicit PdfFile(const std::filesystem::path& path);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A new object number, to be written later with object() or stream().
    int reserve();
    // Writes object `number` with the body `body` (a dictionary, an array...).
    void object(int number, std::string_view body);
    // Writes a stream object: `dictionary` holds the entries besides
    // /Length and /Filter; `data` is deflated first when `compress`.
    void stream(int number, std::string_view dictionary, std::string_view data, bool compress);
    // A stream whose data is already deflated.
    void deflated_stream(int number, std::string_view dictionary, std::string_view deflated);
    // Writes the cross-reference table and the trailer naming `root` (and
    // `info` when not 0), flushes and closes the file.
    void finish(int root, int info);

private:
    void write(std::string_view bytes);
    void begin(int number);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::uint64_t offset_ = 0;
    std::vector<std::uint64_t> offsets_;  // by object number; 0 = not written
};

}  // namespace report_generator::detail
