/*
 * Writes a PDF front to back in one pass without seeking. Callers reserve an object's number
 * before writing it, so that one object can refer to another that comes later. As an object's
 * header goes out, the running byte count is stored as its offset, and finish() turns those
 * offsets into the cross-reference table. Each reserved number has to be written before finish(),
 * which throws otherwise. If finish() never ran, the destructor only closes the file, leaving it
 * without a trailer.
 */
#include "documents/formats/pdf_file.hpp"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace report_generator::detail {

namespace {

std::runtime_error io_failure(const char* what, const std::filesystem::path& path, int error) {
    return std::runtime_error(std::string(what) + " " + path.string() + ": " +
                              std::strerror(error));
}

}  // namespace

std::string deflate(std::string_view data) {
    // A fast level: page streams are mostly repeated operators, which the
    // quick matcher finds as well as the thorough one.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    // compressBound() gives the worst-case size, so one compress2() call has room enough. `size`
    // goes in as the capacity and comes back as the bytes used.
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  4) != Z_OK)
        throw std::runtime_error("cannot compress a PDF stream");
    out.resize(size);
    return out;
}

PdfFile::PdfFile(const std::filesystem::path& path) : path_(path), offsets_(1, 0) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throw io_failure("cannot write", path, errno);
    // These 15 bytes also put the first object past offset 0, which leaves 0 free to mean "not
    // written" in offsets_.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() {
    if (file_)
        std::fclose(file_);
}

void PdfFile::write(std::string_view bytes) {
    if (bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw io_failure("cannot write", path_, errno ? errno : EIO);
    offset_ += bytes.size();
}

int PdfFile::reserve() {
    // Slot 0 belongs to the table's free entry, so the first number handed out is 1.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::begin(int number) {
    // Taken before the header is written, because the table must point at the first digit of the
    // object number. A number that was never reserved makes at() throw.
    offsets_.at(static_cast<std::size_t>(number)) = offset_;
    write(std::to_string(number));
    write(" 0 obj\n");
}

void PdfFile::object(int number, std::string_view body) {
    begin(number);
    write(body);
    write("\nendobj\n");
}

void PdfFile::stream(int number, std::string_view dictionary, std::string_view data,
                     bool compress) {
    if (compress) {
        deflated_stream(number, dictionary, deflate(data));
        return;
    }
    begin(number);
    write("<<");
    write(dictionary);
    // /Length counts the data alone; the newline before "endstream" is outside it.
    write("/Length " + std::to_string(data.size()) + ">>\nstream\n");
    write(data);
    write("\nendstream\nendobj\n");
}

void PdfFile::deflated_stream(int number, std::string_view dictionary, std::string_view deflated) {
    begin(number);
    write("<<");
    write(dictionary);
    write("/Filter/FlateDecode/Length " + std::to_string(deflated.size()) + ">>\nstream\n");
    write(deflated);
    write("\nendstream\nendobj\n");
}

void PdfFile::finish(int root, int info) {
    // Saved before any of the table is written, since startxref must give the table's first byte.
    const std::uint64_t xref = offset_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0)
            throw std::runtime_error("PDF object " + std::to_string(i) + " was never written");
        // Each entry must be exactly 20 bytes, because readers find entry i by multiplication.
        // Offset 15 gives "0000000015 00000 n " and the newline.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[i]));
        table += entry;
        // Written out in pieces of about 64 KiB, so a document with many objects does not build
        // its whole table in memory.
        if (table.size() > (1 << 16)) {
            write(table);
            table.clear();
        }
    }
    table += "trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " +
             std::to_string(root) + " 0 R";
    if (info != 0)
        table += "/Info " + std::to_string(info) + " 0 R";
    table += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    write(table);
    // Cleared before anything below can throw, so the destructor does not close the same file
    // twice.
    std::FILE* file = file_;
    file_ = nullptr;
    // fflush() hands the stdio buffer to the system and fsync() then puts it on the disk; the
    // other order would miss the buffered bytes. errno is saved next because fclose() may change
    // it.
    const bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    const int error = errno;
    if (std::fclose(file) != 0 || !flushed)
        throw io_failure("cannot write", path_, flushed ? errno : error);
}

}  // namespace report_generator::detail
