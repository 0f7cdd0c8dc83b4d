/*
 * Checks how text is cleaned for XML and shortened for a spreadsheet cell. One table of inputs
 * runs through both xml_text and xlsx_text, which must agree while the text is short. The later
 * cases test only the length cut, measured in UTF-16 units by converting the UTF-8 result to a
 * QString.
 */
#include "documents/formats/xml_text.hpp"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

using documents_io::EXCEL_TEXT_LIMIT;
using documents_io::xlsx_text;
using documents_io::xml_text;

struct XmlCase {
    const char* name;
    // std::string rather than a C string, so that a case can hold a NUL byte.
    std::string in;
    std::string out;
};

TEST(XmlText, KeepsOnlyWhatXmlAllows) {
    const XmlCase cases[] = {
        {"vertical tab from a pasted manual line break", "ناحیه\v۱", "ناحیه ۱"},
        {"other C0 controls", std::string("a\x01z\x1F", 4) + std::string(1, '\0') + "b", "a z  b"},
        {"tab, line feed and carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"non-characters U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
        {"a surrogate encoded alone", "x\xED\xA0\x80y", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy"},
        {"a byte that is not UTF-8", "x\xFFy", "x\xEF\xBF\xBDy"},
        {"emoji and Persian stay", "✅ گزارش‌ها 😀", "✅ گزارش‌ها 😀"},
        {"empty", "", ""},
    };
    for (const XmlCase& c : cases) {
        EXPECT_EQ(xml_text(c.in), c.out) << c.name;
        EXPECT_EQ(xlsx_text(c.in), c.out) << c.name;
    }
}

// Length as the spreadsheet counts it.
qsizetype utf16_length(const std::string& text) { return QString::fromStdString(text).size(); }

TEST(XlsxText, CutsAtTheSpreadsheetLimitCountedInUtf16) {
    const std::string at_limit(EXCEL_TEXT_LIMIT, 'a');
    EXPECT_EQ(xlsx_text(at_limit), at_limit);

    // Each letter is two UTF-8 bytes but one UTF-16 unit, so counting bytes would cut too early.
    std::string persian;
    for (int i = 0; i < 40000; ++i)
        persian += "ب";
    const std::string cut = xlsx_text(persian);
    EXPECT_EQ(utf16_length(cut), EXCEL_TEXT_LIMIT);
    // The ellipsis takes three bytes in UTF-8 but one unit of the limit.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");

    // An emoji is two UTF-16 units: 32,766 of them fit in the limit in units
    // although the text has fewer code points; the cut never halves one.
    const std::string before_pair(EXCEL_TEXT_LIMIT - 2, 'a');
    // The input is limit + 2 units. Keeping limit - 1 units plus the ellipsis would split the
    // emoji, so it is dropped whole.
    const std::string pair_at_cut = xlsx_text(before_pair + "😀bb");
    EXPECT_EQ(pair_at_cut, before_pair + "…");
    EXPECT_EQ(xlsx_text(std::string(EXCEL_TEXT_LIMIT - 2, 'a') + "😀"),
              std::string(EXCEL_TEXT_LIMIT - 2, 'a') + "😀")
        << "exactly at the limit";
    std::string emoji;
    for (int i = 0; i < 20000; ++i)
        emoji += "😀";
    EXPECT_LE(utf16_length(xlsx_text(emoji)), EXCEL_TEXT_LIMIT);
    // Decoding half a pair would yield U+FFFD.
    EXPECT_FALSE(QString::fromStdString(xlsx_text(emoji)).contains(QChar(0xFFFD)));
}

}  // namespace
