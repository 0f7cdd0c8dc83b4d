/*
 * Turns a SheetPrint into libxlsxwriter page settings. set_print makes the calls in turn and
 * passes the results of the fallible ones to check, which throws on the first error, so the later
 * settings are then not made. The header text comes from page_header, which keeps it within the
 * library's length limit so that a long project name is shortened, not refused.
 */
#include "documents/formats/xlsx_print.hpp"

#include "documents/formats/xml_text.hpp"

#include <stdexcept>

namespace report_generator::detail {

const char* const PAGE_FOOTER = "&Cصفحه &P از &N";

namespace {

constexpr std::uint8_t A4 = 9;

void check(lxw_error err, const char* what) {
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(err));
}

bool continues_code_point(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string page_header(std::string_view project_name) {
    const std::string name = documents_io::xml_text(project_name);
    std::string header = "&C";
    for (char c : name)
        header += c == '&' ? std::string("&&") : std::string(1, c);
    // Counted in bytes, which are never fewer than the characters counted.
    if (header.size() <= LXW_HEADER_FOOTER_MAX)
        return header;
    const std::string_view ellipsis = "…";
    // For 130 two-byte letters the header is 262 bytes; the cut falls at 252, keeping "&C" and 125
    // letters, and the three-byte ellipsis brings it to 255. Stepping back over continuation bytes
    // keeps the last letter whole.
    std::size_t cut = LXW_HEADER_FOOTER_MAX - ellipsis.size();
    while (continues_code_point(header[cut]))
        --cut;
    // Never half of a doubled ampersand.
    std::size_t ampersands = 0;
    // Counts the run of ampersands that ends the kept text, stopping before "&C". An odd run means
    // a pair was split, and the lone "&" would start a control code.
    for (std::size_t i = cut; i > 2 && header[i - 1] == '&'; --i)
        ++ampersands;
    if (ampersands % 2 == 1)
        --cut;
    return header.substr(0, cut) + std::string(ellipsis);
}

void set_print(lxw_worksheet* sheet, const SheetPrint& print) {
    worksheet_set_paper(sheet, A4);
    if (print.landscape)
        worksheet_set_landscape(sheet);
    else
        worksheet_set_portrait(sheet);
    // The whole width on one page, as many pages down as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
    if (print.first_repeated >= 0)
        check(worksheet_repeat_rows(sheet, static_cast<lxw_row_t>(print.first_repeated),
                                    static_cast<lxw_row_t>(print.last_repeated)),
              "cannot repeat the header rows");
    if (!print.project_name.empty())
        check(worksheet_set_header(sheet, page_header(print.project_name).c_str()),
              "cannot set the page header");
    check(worksheet_set_footer(sheet, PAGE_FOOTER), "cannot set the page footer");
}

}  // namespace report_generator::detail
