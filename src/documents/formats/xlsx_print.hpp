#pragma once
// How a workbook's sheet prints: A4, its orientation, the whole width on one
// page, the column headers repeated on every page, the project's name in the
// page header and "صفحه &P از &N" in the footer.

#include <xlsxwriter.h>

#include <string>
#include <string_view>

namespace report_generator::detail {

struct SheetPrint {
    bool landscape = false;
    // The rows printed again at the top of every page (from 0), such as the
    // table's column headers; none when first_repeated is negative.
    int first_repeated = -1;
    int last_repeated = -1;
    // Printed at the top of every page; no page header when empty.
    std::string project_name;
};

// The footer, "صفحه <page> از <pages>", in the page's centre.
extern const char* const PAGE_FOOTER;
// The page header of a project: its name in the page's centre, an
// ampersand doubled, cut to the 255 characters a header may hold.
std::string page_header(std::string_view project_name);

// Sets the sheet's page set-up; throws std::runtime_error when the
// workbook refuses a part of it.
void set_print(lxw_worksheet* sheet, const SheetPrint& print);

}  // namespace report_generator::detail
