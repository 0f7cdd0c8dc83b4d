// Fuzzes read_excel through its public interface.
//
// An input that starts with "XML\n" is split at "\n----\n" into the XML parts
// of a workbook, which are zipped (stored, with correct checksums) before
// reading, so that mutations reach the XML rather than only the zip layer.
// Any other input is read as the workbook file itself.
//
// Run: fuzz_read_excel -dict=xlsx.dict -max_total_time=600 -rss_limit_mb=2048 -timeout=10 CORPUS
// seeds

#include "documents/reports/excel_importer.hpp"

#include <zip.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const std::array<const char*, 6> PART_NAMES = {
    "_rels/.rels",          "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
    "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};

const std::filesystem::path& input_path() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("fuzz-read-excel-" + std::to_string(getpid()) + ".xlsx");
    return path;
}

void write_raw(std::string_view bytes) {
    std::ofstream(input_path(), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_zipped_parts(std::string_view text) {
    int error = 0;
    zip_t* archive = zip_open(input_path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        abort();
    for (const char* name : PART_NAMES) {
        const auto separator = text.find("\n----\n");
        const std::string_view part = text.substr(0, separator);
        zip_source_t* source = zip_source_buffer(archive, part.data(), part.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
        if (index < 0)
            abort();
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (separator == std::string_view::npos)
            break;
        text.remove_prefix(separator + 6);
    }
    if (zip_close(archive) != 0)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.starts_with("XML\n")) {
        write_zipped_parts(input.substr(4));
    } else {
        write_raw(input);
    }
    try {
        const auto items = excel_importer::read_excel(input_path());
        if (items.empty())
            abort();  // success means at least one item
        for (const auto& item : items) {
            if (item.main.empty() || item.submain1.empty() || item.submain2.empty() ||
                item.description1.empty() || item.unit.empty() || item.contract_no.empty()) {
                abort();
            }
        }
    } catch (const excel_importer::ReadError&) {
    }
    return 0;
}
