#pragma once
// What the two minutes documents share: their texts, colours and the
// formatting of the totals. Internal to the documents module.

#include "documents/reports/minutes.hpp"
#include "documents/formats/number_text.hpp"
#include "documents/formats/persian_text.hpp"

#include <array>
#include <string>
#include <string_view>

namespace meeting_generator::layout {

inline constexpr std::string_view TITLE = "صورت جلسه اجرای احجام";
inline constexpr std::string_view TOTAL_LABEL = "جمع کل";
// The label of a unit's totals, under the totals when the lines hold
// several units; the unit stands in its own column.
inline constexpr std::string_view UNIT_TOTAL_LABEL = "جمع واحد";
inline constexpr std::string_view HEADER_FILL = "D9D9D9";
inline constexpr std::string_view TOTALS_FILL = "E8E8E8";
inline constexpr std::string_view FONT = "B Nazanin";
inline constexpr std::string_view PIECE_GAP = "    ";

inline constexpr std::array<std::string_view, 8> COLUMN_HEADERS = {
    "ردیف", "شرح کار", "مقدار قبلی", "مقدار دوره", "جمع کل", "واحد", "شماره قرارداد", "ملاحظات"};

// The four pieces of the header line: area, number, date, edit number. The
// number, date and edit number read left to right inside the Persian line.
inline std::array<std::string, 4> header_pieces(const minutes::MeetingReportData& data) {
    using report_generator::ltr_isolate;
    return {"ناحیه: " + data.area, "شماره: " + ltr_isolate(data.meeting_number),
            "تاریخ: " + ltr_isolate(data.report_date), "ویرایش: " + ltr_isolate(data.edit_number)};
}

// The workbook's number formats: a line's quantity shows "0" when there is
// none, a total "0.00"; both with thousands separators and two decimals.
inline constexpr const char* LINE_NUMBER_FORMAT = "#,##0.00;-#,##0.00;0";
inline constexpr const char* TOTAL_NUMBER_FORMAT = "#,##0.00";

// A total always in ",.2f" form; a zero total reads "0.00".
inline std::string total_text(double value) { return number_text::thousands(value); }

}  // namespace meeting_generator::layout
