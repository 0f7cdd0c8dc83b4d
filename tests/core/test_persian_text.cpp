#include "documents/formats/persian_text.hpp"
#include "documents/reports/report_generator.hpp"
#include "support/test_support.hpp"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using report_generator::reshape_persian_text;

void ensure_app() {
    static int argc = 1;
    static char name[] = "test_persian_text";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font cache is gone by the time statics end.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

std::u32string codepoints(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU32String();
}

fs::path carried_font() {
    return report_generator::font_setup().FONTS_DIR / "Vazirmatn-Regular.ttf";
}

struct ShapeCase {
    const char* logical;
    std::u32string visual;
};

TEST(ReshapePersianText, ShapesAndReordersOneParagraph) {
    const ShapeCase cases[] = {
        {"", U""},
        {"1402/05/15", U"1402/05/15"},
        {"12.5", U"12.5"},
        {"Main", U"Main"},
        // Isolated meem, then the final lam-alef ligature (its alef left as a
        // filler by the shaper), then initial seen.
        {"سلام", U"\uFEE1\uFEFC\uFEFF\uFEB3"},
        // Mirrored parentheses in the right-to-left run.
        {"ناحیه (یک)", U"(\uFB8F\uFBFE) \uFEEA\uFBFF\uFEA3\uFE8E\uFEE7"},
        // Latin word and digits stay left to right inside the Persian line.
        {"گزارش پروژه Main 2024",
         U"Main 2024 \uFEE9\uFB8A\uFEED\uFEAE\uFB58 \uFEB5\uFEAD\uFE8D\uFEB0\uFB94"},
        // A left-to-right paragraph keeps its order; the Persian word is shaped.
        {"Main (یک)", U"Main (\uFB8F\uFBFE)"},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(codepoints(reshape_persian_text(c.logical)), c.visual) << c.logical;
}

TEST(ReshapePersianText, NonJoinerBreaksTheJoining) {
    // With U+200C, sheen is isolated and heh initial; without it sheen is
    // initial and joins heh, which is then medial.
    const std::u32string with = codepoints(reshape_persian_text("تعداد کل گزارش\u200cها: "));
    EXPECT_NE(with.find(U"\uFE8E\uFEEB\u200C\uFEB5"), std::u32string::npos);
    const std::u32string without =
        codepoints(reshape_persian_text("تعداد کل گزارش"
                                        "ها: "));
    EXPECT_NE(without.find(U"\uFE8E\uFEEC\uFEB7"), std::u32string::npos);
    EXPECT_EQ(without.find(U'\uFEB5'), std::u32string::npos);
}

TEST(LtrIsolate, WrapsOnlyWhatWouldReorderAndLeavesEmptyTextsEmpty) {
    EXPECT_EQ(report_generator::ltr_isolate(""), "");
    EXPECT_EQ(report_generator::ltr_isolate(QStringLiteral("/srv/r1.pdf")),
              QString::fromUtf8("\u2066/srv/r1.pdf\u2069"));
    EXPECT_TRUE(report_generator::ltr_isolate(QString()).isEmpty());
    // A single number or slashed date stays whole in any sentence: no marks.
    for (const char* plain : {"1403/01/15", "3", "1,247.00", "12:30", "۱۴۰۳/۰۱/۰۱", "۱۲٫۵", "004"})
        EXPECT_EQ(report_generator::ltr_isolate(std::string(plain)), plain) << plain;
    // A dash, a sign, a blank, a letter or a leading or trailing mark would move.
    for (const char* moved :
         {"1402-05-01", "-5", "12%", "2024-03-20 08:00:00", "C-1", "PDF", "(3)", "5."})
        EXPECT_EQ(report_generator::ltr_isolate(std::string(moved)),
                  "\u2066" + std::string(moved) + "\u2069")
            << moved;
}

TEST(LtrIsolate, IsolatedRunsKeepTheirOrderInsideAPersianLine) {
    using report_generator::ltr_isolate;
    // Without the isolate the digits after the Persian label count as
    // Arabic numbers and the date reads backwards ("15-12-2026"); with it the
    // date and the time read as written.
    const std::string time = "2026-12-15 09:47:38";
    EXPECT_EQ(codepoints(reshape_persian_text("تولید شده در: " + time)).find(U"2026-12-15"),
              std::u32string::npos);
    const std::u32string isolated =
        codepoints(reshape_persian_text("تولید شده در: " + ltr_isolate(time)));
    EXPECT_NE(isolated.find(U"2026-12-15 09:47:38"), std::u32string::npos);

    // The range line: the end date lies left of the start date, each whole.
    const std::u32string range = codepoints(reshape_persian_text(
        "بازه زمانی: " + ltr_isolate("1402-05-01") + " تا " + ltr_isolate("1402-05-31")));
    const auto start = range.find(U"1402-05-01");
    const auto end = range.find(U"1402-05-31");
    ASSERT_NE(start, std::u32string::npos);
    ASSERT_NE(end, std::u32string::npos);
    EXPECT_LT(end, start);

    // Numbers and slashed dates left without marks still read as written.
    const std::u32string counts = codepoints(reshape_persian_text(
        "تعداد: " + ltr_isolate("1,247.00") + " | تاریخ: " + ltr_isolate("1403/01/15")));
    EXPECT_NE(counts.find(U"1,247.00"), std::u32string::npos);
    EXPECT_NE(counts.find(U"1403/01/15"), std::u32string::npos);

    // A line that begins with an isolated path still takes its direction
    // from the Persian words after it.
    EXPECT_TRUE(report_generator::detail::starts_right_to_left(
        ltr_isolate(QStringLiteral("/srv/r1.pdf")) + QString::fromUtf8(" ذخیره شد")));
}

class FontSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_app(); }

    report_generator::FontSetup setup(const fs::path& dir) {
        QString family;
        auto result = report_generator::detail::setup_fonts(dir, &family);
        family_ = family;
        return result;
    }
    void put_font(const std::string& name) { fs::copy_file(carried_font(), dir_ / name); }

    test_support::TempDir dir_;
    QString family_;
};

TEST_F(FontSetup, CarriedRegularFontIsRegistered) {
    const auto& setup = report_generator::font_setup();
    EXPECT_EQ(setup.FONT_NAME, "PersianFont");
    EXPECT_EQ(setup.FONT_FILE.filename(), "Vazirmatn-Regular.ttf");
}

TEST_F(FontSetup, OnlyBoldFileIsTaken) {
    put_font("Vazirmatn-Bold.ttf");
    const auto result = setup(dir_.path());
    EXPECT_EQ(result.FONT_NAME, "PersianFont");
    EXPECT_EQ(result.FONT_FILE, dir_ / "Vazirmatn-Bold.ttf");
    EXPECT_EQ(family_, "Vazirmatn");
}

TEST_F(FontSetup, MissingOrEmptyFolderFallsBackToHelvetica) {
    for (const fs::path& dir : {dir_.path(), dir_ / "absent"}) {
        const auto result = setup(dir);
        EXPECT_EQ(result.FONT_NAME, "Helvetica");
        EXPECT_TRUE(result.FONT_FILE.empty());
    }
}

TEST_F(FontSetup, InvalidFirstCandidateIsNotReplacedByALaterOne) {
    std::ofstream(dir_ / "Vazirmatn-Regular.ttf") << "not a font";
    put_font("Vazirmatn-Medium.ttf");
    const auto result = setup(dir_.path());
    EXPECT_EQ(result.FONT_NAME, "Helvetica");
    EXPECT_EQ(result.FONT_FILE, dir_ / "Vazirmatn-Regular.ttf");
}

class LineLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_app(); }
    QImage device_{10, 10, QImage::Format_RGB32};
};

// Undoes shaping and reordering of one pure right-to-left visual line.
QString logical_of_rtl_line(const QString& visual) {
    std::u32string ucs = visual.toStdU32String();
    std::reverse(ucs.begin(), ucs.end());
    return QString::fromStdU32String(ucs).normalized(QString::NormalizationForm_KC);
}

TEST_F(LineLayout, SymbolsComeFromTheOutlineFontAndIsolatesTakeNoPlace) {
    EXPECT_EQ(report_generator::detail::setup_symbol_font(report_generator::font_setup().FONTS_DIR),
              "Symbola");
    const report_generator::detail::LineFont font(10, &device_, 1.0);
    // Glyphs drawn from a font the PDF embeds, never left to the painter
    // (whose colour emoji font the PDF cannot hold).
    for (const char* symbol : {"📊", "✅", "❌", "⚠️", "📝"}) {
        report_generator::detail::LineFont::Batch batch;
        font.place(batch, QRectF(0, 0, 200, 20), Qt::AlignRight, QString::fromUtf8(symbol));
        EXPECT_TRUE(batch.fallback.empty()) << symbol;
        EXPECT_EQ(batch.glyphs.size() + batch.symbol_glyphs.size(), 1) << symbol;
        EXPECT_GT(font.width(QString::fromUtf8(symbol)), 5) << symbol;
    }
    EXPECT_EQ(font.width(report_generator::ltr_isolate(QStringLiteral("12"))),
              font.width(QStringLiteral("12")));
}

TEST_F(LineLayout, WrappedLinesReadTopToBottomInLogicalOrder) {
    const report_generator::detail::LineFont font(7, &device_, 1.0);
    const QString text = QString::fromUtf8(
        "اجرای بتن ریزی پی ساختمان اصلی و پرکردن درزها در مرحله دوم طبق نقشه شماره یک پروژه");
    const auto lines = report_generator::detail::layout_lines(text, font, 80, 90);
    ASSERT_GT(lines.size(), 2u);
    QStringList rebuilt;
    for (const QString& line : lines) {
        EXPECT_LE(font.width(line), 80);
        rebuilt << logical_of_rtl_line(line);
    }
    EXPECT_EQ(rebuilt.join(' '), text);
}

TEST_F(LineLayout, WordWiderThanTheColumnIsBrokenAndShortOneFitsWhole) {
    const report_generator::detail::LineFont font(7, &device_, 1.0);
    const QString long_word = QString(60, QLatin1Char('x'));
    const auto pieces = report_generator::detail::layout_lines(long_word, font, 40, 50);
    ASSERT_GT(pieces.size(), 1u);
    QString joined;
    for (const QString& piece : pieces) {
        EXPECT_LE(font.width(piece), 50);
        joined += piece;
    }
    EXPECT_EQ(joined, long_word);
    EXPECT_EQ(report_generator::detail::layout_lines("12.0", font, 40, 50).size(), 1u);
    EXPECT_TRUE(report_generator::detail::layout_lines("", font, 40, 50).empty());
}

}  // namespace
