/*
 * Builds daily reports and range summaries from hand-made records, has them written as PDF and
 * xlsx, and reads the files back to compare words, figures, pictures and charts. PDFs go through
 * the command line tools pdftotext, pdfinfo and pdftoppm, which must be installed; workbooks are
 * opened as zip entries and their XML is searched. The records come from two builders whose
 * numbers are chosen so that the totals can be worked out by hand, and the expected figures in the
 * tests depend on them. The document tests share a fixture that starts Qt before the first of
 * them. The last test also lowers the file size limit of the whole process for a short time and
 * puts it back.
 */
#include "calendar/weekday.hpp"
#include "documents/reports/site_report.hpp"
#include "support/test_support.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;
using test_support::run_command;

// The static pointer is set on the first call and later calls do nothing. QGuiApplication keeps a
// reference to argc and uses argv for as long as it lives, so both are static too.
void ensure_app() {
    static int argc = 1;
    static char name[] = "test_site_report";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font cache is gone by the time statics end.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

// ---- reading back ----

// The PDF's text layer in compatibility form, without direction marks and
// without the zero-width non-joiners the extractor drops anyway.
QString pdf_text(const fs::path& file, int page = 0) {
    // Pages count from 1, and 0 reads the whole document. For page 3 the options become "-f 3 -l
    // 3", the first and the last page to extract.
    std::string cmd = "pdftotext -layout";
    if (page > 0)
        cmd += " -f " + std::to_string(page) + " -l " + std::to_string(page);
    cmd += " '" + file.string() + "' -";
    // A PDF can give Arabic letters back as presentation forms, one code for each joined shape.
    // Form KC folds them into the plain letters, for example U+FEB3 into U+0633, so that they
    // match words typed in the tests. It leaves Persian digits as they are, so ۱۶ and 16 stay
    // different.
    QString text =
        QString::fromStdString(run_command(cmd)).normalized(QString::NormalizationForm_KC);
    text.remove(
        QRegularExpression(QStringLiteral("[\u200C\u200E\u200F\u202A-\u202E\u2066-\u2069]")));
    return text;
}

// Looks for each word by itself, in any order and at any distance, because right-to-left text may
// be extracted in another order than it was written. A word also matches inside a longer one: "4"
// is found in "34.5". Words lose their zero-width non-joiners as the layer did. An empty `words`
// gives true.
bool has(const QString& layer, const std::string& words) {
    for (const QString& word :
         QString::fromStdString(words).remove(QChar(0x200C)).split(' ', Qt::SkipEmptyParts))
        if (!layer.contains(word.normalized(QString::NormalizationForm_KC)))
            return false;
    return true;
}

// Some line of the layout text holds every word of `words`: with the page
// laid out, a table row is one line.
bool line_has(const QString& layer, const std::string& words) {
    // Words spread over two lines do not count here, which ties a label to the figures of its own
    // row.
    for (const QString& line : layer.split('\n'))
        if (has(line, words))
            return true;
    return false;
}

// The match points into `info`, which is why the output is kept in a variable. Without a "Pages:"
// line the group is empty and std::stoi throws, which fails the test.
int pdf_pages(const fs::path& file) {
    std::smatch m;
    const std::string info = run_command("pdfinfo '" + file.string() + "'");
    std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"));
    return std::stoi(m[1]);
}

// The sheet's cells by reference ("B7"): the text, or the number as written.
struct Sheet {
    // Only cells present in the XML have an entry. Reading any other gives an empty string, so a
    // missing cell and an empty one look the same.
    std::map<std::string, std::string> cells;
    bool right_to_left = false;
    std::string at(const std::string& ref) const {
        const auto it = cells.find(ref);
        return it == cells.end() ? std::string() : it->second;
    }
    // The row holding `text` in column `col` (the first one from `after`), 0 when none.
    int row_of(const std::string& col, const std::string& text, int after = 0) const {
        // The text must equal the whole cell. `after` itself is not searched, so passing the last
        // hit finds the next one. The search ends at row 1999.
        for (int r = after + 1; r < 2000; ++r)
            if (at(col + std::to_string(r)) == text)
                return r;
        return 0;
    }
    // Throws for an empty or missing cell. Rows start at 1, so a failed row_of leads to a
    // reference such as "D0", which has no entry, and the test fails instead of comparing a wrong
    // number.
    double number(const std::string& ref) const { return std::stod(at(ref)); }
};

// Reads the first worksheet only, straight from the zip, without a spreadsheet library.
Sheet read_sheet(const fs::path& file) {
    pugi::xml_document doc;
    const std::string xml = test_support::zip_entry(file, "xl/worksheets/sheet1.xml");
    doc.load_buffer(xml.data(), xml.size());
    Sheet sheet;
    sheet.right_to_left = doc.select_node("//sheetView").node().attribute("rightToLeft").as_bool();
    for (const auto& c : doc.select_nodes("//sheetData/row/c")) {
        const auto node = c.node();
        // An inlineStr cell carries its text in is/t, other cells carry a raw value in v. A shared
        // string would come back as its index and not as text, so the text checks rely on inline
        // strings.
        const std::string t = node.attribute("t").value();
        std::string value = t == "inlineStr" ? node.child("is").child("t").text().get()
                                             : node.child("v").text().get();
        sheet.cells[node.attribute("r").value()] = value;
    }
    return sheet;
}

// Removes U+2066 and U+2069, the marks that isolate a left-to-right piece such as a date inside
// right-to-left text. They are invisible but would break an exact comparison. Each pass erases the
// full UTF-8 length of one mark, and the search runs again until none is left.
std::string without_isolates(std::string text) {
    for (const char* mark : {"\u2066", "\u2069"})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, std::string(mark).size());
    return text;
}

// ---- records ----

std::string jpeg(int width, int height, QColor colour, int dpi = 96) {
    QImage image(width, height, QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi is stored as 3780 dots per metre and 72 dpi as 2835. The
    // pixels are the same either way; only the size the picture claims for itself changes.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::white);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    // The copy goes by length, so zero bytes inside the JPEG are kept.
    return bytes.toStdString();
}

// Leaves the area unset; a test that needs one sets it afterwards.
database::SitePhoto photo(std::string caption, std::string image) {
    database::SitePhoto p;
    p.work_date = "2023-08-08";
    p.caption = std::move(caption);
    p.image = std::move(image);
    return p;
}

// Tuesday 1402/05/17.
database::SiteDayReport full_day() {
    database::SiteDayReport r;
    r.project_name = "مجتمع مسکونی آفتاب";
    r.report_number = 57;
    auto& d = r.diary;
    d.recorded = true;
    // Positional again: lowest 18, highest 34.5, then half an hour lost to weather.
    d.day = {"2023-08-08",
             "صاف",
             "نیمه‌ابری",
             18,
             34.5,
             0.5,
             "کار طبق برنامه پیش رفت",
             "ali",
             "2023-08-08 18:00:00"};
    // The main contractor's crews give 12 x 8 + 7 x 9 + 9 x 8 = 231 man-hours for 28 people, the
    // other company 4 x 7.5 = 30. The other company stands between two of the main contractor's
    // rows, so right subtotals need grouping by company and not just by neighbouring rows.
    d.manpower = {{1, "2023-08-08", "بلوک الف", "بتن‌ریز", "پیمانکار اصلی", 12, 8},
                  {2, "2023-08-08", std::nullopt, "آرماتوربند", "پیمانکار اصلی", 7, 9},
                  {3, "2023-08-08", std::nullopt, "لوله‌کش", "شرکت تأسیسات نوین", 4, 7.5},
                  {4, "2023-08-08", std::nullopt, "کارگر ساده", "پیمانکار اصلی", 9, 8}};
    d.equipment = {{1, "2023-08-08", "بلوک الف", "بیل مکانیکی", 2, 6, 2, "خرابی هیدرولیک"},
                   {2, "2023-08-08", std::nullopt, "جرثقیل", 1, 8.5, 0, ""}};
    d.materials = {{1, "2023-08-08", "سیمان", "تن", 25, "سیمان تهران", ""},
                   {2, "2023-08-08", "میلگرد", "تن", 12.75, "ذوب آهن", "قطر ۱۶"}};
    d.events = {{1, "2023-08-08", "بازدید", "بازدید مدیر پروژه از کارگاه", 0},
                {2, "2023-08-08", "توقف کار", "قطع برق شبکه", 1.5}};
    // One landscape photo, one portrait, and one far larger than its place in the document that
    // also claims 72 dpi, to test the scaling from each side.
    d.photos = {
        photo("نمای شمالی", jpeg(400, 300, QColor(0x80, 0x40, 0x20))),
        photo("آرماتوربندی ستون‌ها", jpeg(300, 400, QColor(0x20, 0x60, 0x90))),
        photo("بتن‌ریزی فونداسیون",
              jpeg(1600, 1200, QColor(0x30, 0x90, 0x30), 72))};
    d.photos[2].area = "بلوک ب";
    // The second item has no area, which the report has to put into words.
    r.work = {{"بلوک الف", "بتن‌ریزی فونداسیون", "مترمکعب", 48.5},
              {std::nullopt, "خاکبرداری", "مترمکعب", 120}};
    return r;
}

database::SiteSummary month_summary() {
    database::SiteSummary s;
    s.project_name = "مجتمع مسکونی آفتاب";
    s.from_date = "2023-07-23";  // Sunday 1402/05/01
    s.to_date = "2023-08-22";    // Tuesday 1402/05/31
    s.recorded_days = 26;
    // These figures are set directly and not summed from diaries, so they have to agree by hand:
    // trades and companies both give 596 man-days and 4898 man-hours.
    s.trades = {
        {"بتن‌ریز", 310, 2480}, {"آرماتوربند", 182, 1638}, {"لوله‌کش", 104, 780}};
    s.companies = {{"پیمانکار اصلی", 492, 4118}, {"شرکت تأسیسات نوین", 104, 780}};
    s.equipment = {{"بیل مکانیکی", 312, 104}, {"جرثقیل", 221, 13.5}};
    s.materials = {{"سیمان", "تن", 650}, {"میلگرد", "تن", 331.5}};
    s.weather_days_lost = 3;
    s.weather_hours_lost = 11.5;
    s.events = {{1, "2023-07-25", "حادثه", "آسیب دیدگی دست کارگر", 2},
                {2, "2023-08-09", "دستور کار", "تغییر آرماتور سقف", 0},
                {3, "2023-08-15", "تأخیر", "دیر رسیدن بتن", 3.5}};
    // Day n of the Jalali month becomes a Gregorian date: day 1 is 2023-07-23, day 9 is
    // 2023-07-31, day 10 is 2023-08-01 and day 31 is 2023-08-22.
    for (int day = 1; day <= 31; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "2023-%02d-%02d", day <= 9 ? 7 : 8,
                      day <= 9 ? 22 + day : day - 9);
        // Days 6, 12, 18, 24 and 30 are left out, which leaves 26 entries to agree with
        // recorded_days. The headcounts vary between 20 and 32; day 1 has 20 + 7 = 27.
        if (day % 6 != 0)
            s.daily_headcount.push_back({date, 20 + (day * 7) % 13});
    }
    return s;
}

class SiteDocuments : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, since drawing text and images needs the
    // application object.
    static void SetUpTestSuite() { ensure_app(); }
    test_support::TempDir dir_;
};

// ---- the weekday ----

TEST(Weekday, NamesTheDayOfAStoredDate) {
    // Seven days in a row cover each weekday name, then come a leap day and the Jalali new year. A
    // 29 February in a common year, a date in another form and an empty text each give an empty
    // name.
    const std::pair<const char*, const char*> cases[] = {
        {"2023-08-05", "شنبه"},     {"2023-08-06", "یک‌شنبه"},
        {"2023-08-07", "دوشنبه"},   {"2023-08-08", "سه‌شنبه"},
        {"2023-08-09", "چهارشنبه"}, {"2023-08-10", "پنج‌شنبه"},
        {"2023-08-11", "جمعه"},     {"2024-02-29", "پنج‌شنبه"},
        {"2024-03-20", "چهارشنبه"}, {"2023-02-29", ""},
        {"1402/05/17", ""},         {"", ""}};
    for (const auto& [date, name] : cases)
        EXPECT_EQ(date_utils::weekday_name(date), name) << date;
    EXPECT_EQ(date_utils::jalali_with_weekday("2024-03-20"), "چهارشنبه 1403/01/01");
    // A text that is no date comes back unchanged, without a weekday in front.
    EXPECT_EQ(date_utils::jalali_with_weekday("bad"), "bad");
}

// ---- the daily report ----

TEST_F(SiteDocuments, DailyPdfHasTheHeaderEverySectionAndTheTotals) {
    const auto report = full_day();
    const fs::path file = dir_ / "day.pdf";
    report_generator::generate_site_report_pdf(report, file);
    // A4 is 595.28 x 841.89 points; the pattern also accepts rounded figures.
    EXPECT_TRUE(
        std::regex_search(run_command("pdfinfo '" + file.string() + "'"),
                          std::regex("Page size:\\s+595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)")));

    const QString text = pdf_text(file);
    EXPECT_TRUE(has(text, "گزارش روزانه کارگاه"));
    EXPECT_TRUE(has(text, "پروژه مجتمع مسکونی آفتاب"));
    EXPECT_TRUE(has(text, "تاریخ سه‌شنبه 1402/05/17"));
    EXPECT_TRUE(has(text, "شماره گزارش 57"));
    // Both halves of the day's weather, the two temperatures and the hours lost must share one
    // table row.
    EXPECT_TRUE(line_has(text, "صاف نیمه‌ابری 18 34.5 0.5"));
    EXPECT_TRUE(line_has(text, "توضیحات کار طبق برنامه پیش رفت"));
    // Independent sums of the records.
    double people = 0, man_hours = 0, main_people = 0, units = 0, working = 0, idle = 0, lost = 0;
    for (const auto& m : report.diary.manpower) {
        people += static_cast<double>(m.headcount);
        man_hours += static_cast<double>(m.headcount) * m.hours;
        if (m.company == "پیمانکار اصلی")
            main_people += static_cast<double>(m.headcount);
    }
    for (const auto& e : report.diary.equipment) {
        // Machine hours count each unit: 2 x 6 + 1 x 8.5 = 20.5 working and 2 x 2 = 4 idle.
        units += static_cast<double>(e.units);
        working += static_cast<double>(e.units) * e.working_hours;
        idle += static_cast<double>(e.units) * e.idle_hours;
    }
    for (const auto& e : report.diary.events)
        lost += e.hours_lost;
    // Checks the records before the document. If full_day() is edited, the test stops here and
    // shows that the fixed figures below need the same change.
    ASSERT_EQ(people, 32);
    ASSERT_EQ(man_hours, 261);
    EXPECT_EQ(main_people, 28);
    EXPECT_TRUE(line_has(text, "جمع پیمانکار اصلی 28 231"));
    EXPECT_TRUE(line_has(text, "جمع کل 32 261"));
    EXPECT_TRUE(line_has(text, "جمع شرکت تأسیسات نوین 4 30"));
    EXPECT_TRUE(line_has(text, "دستگاه-ساعت 3 20.5 4"));
    EXPECT_EQ(units, 3);
    EXPECT_EQ(working, 20.5);
    EXPECT_EQ(idle, 4);
    EXPECT_EQ(lost, 1.5);
    EXPECT_TRUE(has(text, "بیل مکانیکی خرابی هیدرولیک جرثقیل 8.5"));
    EXPECT_TRUE(has(text, "سیمان تهران 25 میلگرد 12.75 ذوب آهن قطر ۱۶"));
    EXPECT_TRUE(has(
        text,
        "بتن‌ریزی فونداسیون 48.5 خاکبرداری 120 بدون ناحیه"));
    EXPECT_TRUE(has(text, "بازدید مدیر پروژه از کارگاه قطع برق شبکه 1.5"));
    EXPECT_TRUE(has(text, "نمای شمالی آرماتوربندی ستون‌ها"));
    EXPECT_TRUE(line_has(text, "بتن‌ریزی فونداسیون ناحیه بلوک ب"));
    EXPECT_TRUE(has(text, "مدیر کارگاه پیمانکار ناظر مقیم مشاور نماینده کارفرما"));
    // Every section has entries and every photo can be decoded, so neither the "not recorded" nor
    // the "could not be read" wording may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("ثبت نشده")));
    EXPECT_FALSE(text.contains(QStringLiteral("خوانده نشد")));
}

TEST_F(SiteDocuments, DailyWorkbookHoldsTheFiguresAndThePhotos) {
    const auto report = full_day();
    const fs::path file = dir_ / "day.xlsx";
    report_generator::generate_site_report_excel(report, file);
    const Sheet sheet = read_sheet(file);
    EXPECT_TRUE(sheet.right_to_left);
    EXPECT_EQ(sheet.at("A1"), "گزارش روزانه کارگاه");
    EXPECT_EQ(sheet.at("A2"), "پروژه: مجتمع مسکونی آفتاب");
    EXPECT_EQ(without_isolates(sheet.at("A3")), "تاریخ: سه‌شنبه 1402/05/17");
    EXPECT_EQ(without_isolates(sheet.at("A4")), "شماره گزارش: 57");

    // The values stand in the row under the headings. If the heading were missing, this would be
    // row 1, the title, and the checks would fail.
    const int weather = sheet.row_of("A", "هوای صبح") + 1;
    EXPECT_EQ(sheet.at("A" + std::to_string(weather)), "صاف");
    EXPECT_EQ(sheet.number("D" + std::to_string(weather)), 34.5);
    EXPECT_EQ(sheet.number("E" + std::to_string(weather)), 0.5);

    const int main_total = sheet.row_of("B", "جمع پیمانکار اصلی");
    ASSERT_GT(main_total, 0);
    EXPECT_EQ(sheet.number("E" + std::to_string(main_total)), 28);
    EXPECT_EQ(sheet.number("G" + std::to_string(main_total)), 231);
    // The main contractor's three rows come before its subtotal, in the order entered.
    EXPECT_EQ(sheet.at("C" + std::to_string(main_total - 1)), "کارگر ساده");
    // Three rows up is the first crew entered, so the rows between hold the whole group.
    EXPECT_EQ(sheet.at("C" + std::to_string(main_total - 3)), "بتن‌ریز");
    const int total = sheet.row_of("B", "جمع کل", main_total);
    // After the main contractor's subtotal come one row for the other company, that company's
    // subtotal and then the grand total, hence three rows further.
    EXPECT_EQ(total, main_total + 3);
    EXPECT_EQ(sheet.number("E" + std::to_string(total)), 32);
    EXPECT_EQ(sheet.number("G" + std::to_string(total)), 261);

    const int fleet = sheet.row_of("B", "جمع کل (دستگاه-ساعت)");
    ASSERT_GT(fleet, 0);
    EXPECT_EQ(sheet.number("D" + std::to_string(fleet)), 3);
    EXPECT_EQ(sheet.number("E" + std::to_string(fleet)), 20.5);
    EXPECT_EQ(sheet.number("F" + std::to_string(fleet)), 4);
    EXPECT_EQ(sheet.number("D" + std::to_string(sheet.row_of("B", "میلگرد"))), 12.75);
    // The same words also appear as a photo caption, but that stands in another column, so
    // searching column C finds the work item.
    EXPECT_EQ(sheet.number(
                  "E" + std::to_string(sheet.row_of("C", "بتن‌ریزی فونداسیون"))),
              48.5);
    EXPECT_EQ(sheet.number("D" + std::to_string(sheet.row_of("C", "قطع برق شبکه"))), 1.5);

    // Three photos, two to a row, each caption under its photo.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(
            test_support::find_zip_entry(file, "xl/media/image" + std::to_string(i) + ".jpeg"))
            << i;
    // A fourth image would mean that a picture was stored twice or came from elsewhere.
    EXPECT_FALSE(test_support::find_zip_entry(file, "xl/media/image4.jpeg"));
    const std::string drawing = test_support::zip_entry(file, "xl/drawings/drawing1.xml");
    std::size_t pictures = 0;
    for (std::size_t at = 0; (at = drawing.find("<xdr:pic>", at)) != std::string::npos; ++at)
        ++pictures;
    EXPECT_EQ(pictures, 3u);
    // Each photo fits its box of 300 x 225 pixels, also the one that says it is
    // 72 dpi, so that none covers the captions under it.
    const std::regex extent("<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>");
    // Counted so that a pattern that matches nothing cannot pass: the size checks sit inside the
    // loop and would then never run.
    int extents = 0;
    for (auto it = std::sregex_iterator(drawing.begin(), drawing.end(), extent);
         it != std::sregex_iterator(); ++it) {
        ++extents;
        // Drawings measure in EMU, 914400 to the inch, which makes a pixel 9525 at 96 dpi. The box
        // is 300 x 9525 = 2857500 wide, and the limit allows one pixel more.
        EXPECT_LE(std::stod((*it)[1]), 300 * 9525.0 + 9525);
        EXPECT_LE(std::stod((*it)[2]), 225 * 9525.0 + 9525);
    }
    EXPECT_EQ(extents, 3);
    // The first two captions share a row, in columns B and E. The third starts a new row in B,
    // with its area added to the caption, and the signatures follow below.
    const int first_captions = sheet.row_of("B", "نمای شمالی");
    ASSERT_GT(first_captions, 0);
    EXPECT_EQ(sheet.at("E" + std::to_string(first_captions)),
              "آرماتوربندی ستون‌ها");
    EXPECT_GT(sheet.row_of("B", "بتن‌ریزی فونداسیون - ناحیه: بلوک ب",
                           first_captions),
              first_captions);
    EXPECT_GT(sheet.row_of("B", "مدیر کارگاه پیمانکار"), first_captions);
}

// A day with no diary row and nothing recorded still makes a whole report.
TEST_F(SiteDocuments, AnEmptyDaySaysSoInEverySection) {
    // Only the date is set; everything else keeps its default.
    database::SiteDayReport report;
    report.diary.day.work_date = "2024-03-20";
    const fs::path pdf = dir_ / "empty.pdf", xlsx = dir_ / "empty.xlsx";
    report_generator::generate_site_report_pdf(report, pdf);
    report_generator::generate_site_report_excel(report, xlsx);

    const QString text = pdf_text(pdf);
    EXPECT_TRUE(has(text, "چهارشنبه 1403/01/01"));
    // Without a project name or a report number their labels must go too, and not stand there with
    // nothing after them.
    EXPECT_FALSE(text.contains(QStringLiteral("پروژه")));
    EXPECT_FALSE(text.contains(QStringLiteral("شماره گزارش")));
    EXPECT_EQ(text.count(QStringLiteral("موردی ثبت نشده است")), 7);  // six tables and the photos
    EXPECT_TRUE(has(text, "ناظر مقیم مشاور"));
    EXPECT_EQ(pdf_pages(pdf), 1);

    const Sheet sheet = read_sheet(xlsx);
    // With no project row above it, the date moves up from A3 to A2.
    EXPECT_EQ(without_isolates(sheet.at("A2")), "تاریخ: چهارشنبه 1403/01/01");
    EXPECT_EQ(sheet.at("A3"), "");
    int empty = 0;
    // Each comparison adds 0 or 1. The whole cell must match here, with the full stop.
    for (const auto& [ref, value] : sheet.cells)
        empty += value == "موردی ثبت نشده است.";
    EXPECT_EQ(empty, 7);
    EXPECT_FALSE(test_support::find_zip_entry(xlsx, "xl/drawings/drawing1.xml"));
}

// A day's work without its diary: no number to repeat, and both documents
// say why.
TEST_F(SiteDocuments, WorkWithoutADiarySaysSoInPlaceOfTheNumber) {
    database::SiteDayReport report;
    report.diary.day.work_date = "2024-03-20";
    // One item of work is the only difference from the empty day above, where A3 stayed blank.
    // Here the same cell explains why there is no number.
    report.work = {{std::string("ناحیه ۱"), "بتن", "m3", 12.5}};
    const fs::path pdf = dir_ / "work.pdf", xlsx = dir_ / "work.xlsx";
    report_generator::generate_site_report_pdf(report, pdf);
    report_generator::generate_site_report_excel(report, xlsx);
    EXPECT_TRUE(has(pdf_text(pdf), "دفتر روزانه این روز ثبت نشده است"));
    EXPECT_FALSE(pdf_text(pdf).contains(QStringLiteral("شماره گزارش")));
    EXPECT_EQ(without_isolates(read_sheet(xlsx).at("A3")),
              "بدون شماره: دفتر روزانه این روز ثبت نشده است");
}

TEST_F(SiteDocuments, LongTablesAndManyPhotosSplitOverPages) {
    auto report = full_day();
    auto& d = report.diary;
    // Adds 120 crews of one person for 8 hours, half of them to the main contractor. The totals
    // grow from 32 to 152 people and from 261 to 261 + 960 = 1221 man-hours.
    for (int i = 0; i < 120; ++i)
        d.manpower.push_back({0, "2023-08-08", std::nullopt, "حرفه " + std::to_string(i),
                              i % 2 ? "پیمانکار اصلی" : "پیمانکار فرعی", 1, 8});
    for (int i = 0; i < 9; ++i)
        d.photos.push_back(
            photo("عکس شماره " + std::to_string(i + 4), jpeg(640, 480, Qt::darkCyan)));
    // These bytes are no picture. The report still has to be written, with a notice in place of
    // the photo.
    d.photos.push_back(photo("عکس خراب", "not a jpeg"));
    const fs::path file = dir_ / "long.pdf";
    report_generator::generate_site_report_pdf(report, file);

    const int pages = pdf_pages(file);
    // A lower bound and not an exact count, so that small layout changes do not break the test.
    EXPECT_GE(pages, 5);
    // The manpower table's header repeats on the page it continues on.
    int pages_with_header = 0;
    for (int page = 1; page <= pages; ++page)
        pages_with_header += pdf_text(file, page).contains(QStringLiteral("نفر-ساعت"));
    EXPECT_GE(pages_with_header, 2);
    const QString text = pdf_text(file);
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(has(text, "حرفه " + std::to_string(i))) << i;
    EXPECT_TRUE(line_has(text, "جمع کل 152 1221"));
    for (int i = 4; i <= 12; ++i)
        EXPECT_TRUE(has(text, "عکس شماره " + std::to_string(i))) << i;
    EXPECT_TRUE(has(text, "عکس خراب تصویر خوانده نشد"));
    // Thirteen photos in seven rows of at most two: at least three pages of them,
    // the signatures after the last.
    EXPECT_TRUE(has(pdf_text(file, pages), "نماینده کارفرما"));
    // The photos must come after the long tables, so none of the added captions may be on the
    // first page.
    EXPECT_FALSE(pdf_text(file, 1).contains(QStringLiteral("عکس شماره")));

    const fs::path book = dir_ / "long.xlsx";
    report_generator::generate_site_report_excel(report, book);
    const Sheet sheet = read_sheet(book);
    EXPECT_EQ(sheet.number("E" + std::to_string(sheet.row_of("B", "جمع کل"))), 152);
    // Twelve pictures placed; the unreadable one is left out.
    const std::string drawing = test_support::zip_entry(book, "xl/drawings/drawing1.xml");
    std::size_t pictures = 0;
    for (std::size_t at = 0; (at = drawing.find("<xdr:pic>", at)) != std::string::npos; ++at)
        ++pictures;
    EXPECT_EQ(pictures, 12u);
    // The caption may be in either photo column. row_of gives 0 for the column without it, so the
    // sum is above 0 when one of them has it.
    EXPECT_GT(sheet.row_of("B", "عکس خراب (تصویر خوانده نشد)") +
                  sheet.row_of("E", "عکس خراب (تصویر خوانده نشد)"),
              0);
}

// ---- the summary ----

TEST_F(SiteDocuments, SummaryPdfShowsTheRangeTotalsEventsAndChart) {
    const auto summary = month_summary();
    const fs::path file = dir_ / "summary.pdf";
    report_generator::generate_site_summary_pdf(summary, file);
    const QString text = pdf_text(file);
    EXPECT_TRUE(
        has(text,
            "خلاصه گزارش‌های روزانه کارگاه مجتمع مسکونی "
            "آفتاب"));
    EXPECT_TRUE(has(text, "از یک‌شنبه 1402/05/01 تا سه‌شنبه 1402/05/31"));
    double days = 0, hours = 0, working = 0, idle = 0, lost = 0;
    // The totals are summed here from the same records, apart from the code that writes the
    // document.
    for (const auto& t : summary.trades)
        days += t.man_days, hours += t.man_hours;
    for (const auto& e : summary.equipment)
        working += e.working_hours, idle += e.idle_hours;
    for (const auto& e : summary.events)
        lost += e.hours_lost;
    // The casts drop the decimals: std::to_string would turn 596.0 into "596.000000", which is not
    // on the page. Both sums are whole numbers, so nothing is lost.
    EXPECT_TRUE(has(text, "بتن‌ریز 310 2480 جمع کل " +
                              std::to_string(static_cast<int>(days)) + " " +
                              std::to_string(static_cast<int>(hours))));
    EXPECT_TRUE(has(text, "شرکت تأسیسات نوین 104 780"));
    EXPECT_TRUE(has(text, "جرثقیل 221 13.5 533 117.5"));
    EXPECT_EQ(working, 533);
    EXPECT_EQ(idle, 117.5);
    EXPECT_TRUE(has(text, "میلگرد تن 331.5"));
    EXPECT_TRUE(has(
        text,
        "روزهای ثبت‌شده 26 روزهای توقف به علت شرایط جوی 3 ساعات توقف به علت شرایط "
        "جوی "
        "11.5"));
    // Hours lost in events, 2 + 0 + 3.5, are a separate figure from the 11.5 hours lost to
    // weather.
    EXPECT_TRUE(has(text, "ساعات از دست رفته در رویدادها 5.5"));
    EXPECT_EQ(lost, 5.5);
    EXPECT_TRUE(
        has(text,
            "1402/05/03 حادثه آسیب دیدگی دست کارگر 1402/05/18 دستور کار 1402/05/24 دیر رسیدن بتن"));
    EXPECT_TRUE(has(text, "تعداد نفرات روزانه"));

    // The bars are drawn in their blue.
    run_command("pdftoppm -r 40 -png '" + file.string() + "' '" + (dir_ / "page").string() + "'");
    // The chart has no text that proves its bars, so the pages are turned into images and pixels
    // of the exact colour counted. Blended pixels at the edges do not count.
    int blue = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        // The PDF itself lies in the same folder and is skipped.
        if (entry.path().extension() != ".png")
            continue;
        const QImage page(QString::fromStdString(entry.path().string()));
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                blue += page.pixelColor(x, y) == QColor(0x29, 0x80, 0xB9);
    }
    EXPECT_GT(blue, 200);
}

TEST_F(SiteDocuments, SummaryWorkbookHoldsTheFiguresAndANativeChart) {
    const auto summary = month_summary();
    const fs::path file = dir_ / "summary.xlsx";
    report_generator::generate_site_summary_excel(summary, file);
    const Sheet sheet = read_sheet(file);
    EXPECT_TRUE(sheet.right_to_left);
    EXPECT_EQ(without_isolates(sheet.at("A3")),
              "از یک‌شنبه 1402/05/01 تا سه‌شنبه 1402/05/31");
    // Three tables use the same total label. Each search starts after the total before it, so the
    // order trades, companies, machines is checked along the way.
    const int trades_total = sheet.row_of("B", "جمع کل");
    EXPECT_EQ(sheet.number("C" + std::to_string(trades_total)), 596);
    EXPECT_EQ(sheet.number("D" + std::to_string(trades_total)), 4898);
    const int company_total = sheet.row_of("B", "جمع کل", trades_total);
    EXPECT_EQ(sheet.number("C" + std::to_string(company_total)), 596);
    const int machines_total = sheet.row_of("B", "جمع کل", company_total);
    // Machine hours are units times hours, named as the daily report names them.
    EXPECT_GT(sheet.row_of("C", "کارکرد (دستگاه-ساعت)"), company_total);
    EXPECT_GT(sheet.row_of("D", "توقف (دستگاه-ساعت)"), company_total);
    EXPECT_EQ(sheet.number("C" + std::to_string(machines_total)), 533);
    EXPECT_EQ(sheet.number("D" + std::to_string(machines_total)), 117.5);
    EXPECT_EQ(sheet.number("C" + std::to_string(sheet.row_of("B", "ساعات توقف به علت شرایط جوی"))),
              11.5);
    EXPECT_EQ(sheet.number("C" + std::to_string(sheet.row_of("B", "روزهای توقف به علت شرایط جوی"))),
              3);
    EXPECT_EQ(sheet.at("D" + std::to_string(sheet.row_of("B", "1402/05/24"))), "دیر رسیدن بتن");

    // Every recorded day's headcount, and the chart drawn from those cells.
    const int header = sheet.row_of("D", "تعداد نفرات");
    ASSERT_GT(header, 0);
    for (std::size_t i = 0; i < summary.daily_headcount.size(); ++i) {
        const std::string row = std::to_string(header + 1 + static_cast<int>(i));
        // The sheet shows the date without its weekday. The expected text is cut after the name
        // and one space, counted in bytes, so "چهارشنبه 1403/01/01" would become "1403/01/01".
        EXPECT_EQ(
            sheet.at("B" + row),
            date_utils::jalali_with_weekday(summary.daily_headcount[i].work_date)
                .substr(date_utils::weekday_name(summary.daily_headcount[i].work_date).size() + 1));
        EXPECT_EQ(sheet.number("D" + row),
                  static_cast<double>(summary.daily_headcount[i].headcount));
    }
    const std::string chart = test_support::zip_entry(file, "xl/charts/chart1.xml");
    EXPECT_NE(chart.find("<c:barChart>"), std::string::npos);
    EXPECT_NE(chart.find("<c:barDir val=\"col\"/>"), std::string::npos);
    // 26 recorded days fill the rows from header + 1 to header + 26. The chart must refer to
    // exactly these, the counts in column D and the dates in column B; a longer range would draw
    // empty bars.
    const std::string first = std::to_string(header + 1), last = std::to_string(header + 26);
    EXPECT_NE(chart.find("'خلاصه کارگاه'!$D$" + first + ":$D$" + last), std::string::npos) << chart;
    EXPECT_NE(chart.find("'خلاصه کارگاه'!$B$" + first + ":$B$" + last), std::string::npos);
    // Printed, the chart starts a page: the break falls just above its title.
    const std::string xml = test_support::zip_entry(file, "xl/worksheets/sheet1.xml");
    // A row break carries the number of the row above it, so a break before the title has the id
    // title - 1.
    const int title = sheet.row_of("A", "تعداد نفرات روزانه");
    ASSERT_GT(title, 0);
    EXPECT_NE(xml.find("<brk id=\"" + std::to_string(title - 1) + "\""), std::string::npos);
}

TEST_F(SiteDocuments, AnEmptyRangeMakesWholeDocumentsWithoutAChart) {
    database::SiteSummary summary;
    summary.from_date = "2024-03-20";
    summary.to_date = "2024-03-25";
    const fs::path pdf = dir_ / "s.pdf", xlsx = dir_ / "s.xlsx";
    report_generator::generate_site_summary_pdf(summary, pdf);
    report_generator::generate_site_summary_excel(summary, xlsx);
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(has(text, "از چهارشنبه 1403/01/01 تا دوشنبه 1403/01/06"));
    // Each of the six sections without entries must say so.
    EXPECT_EQ(text.count(QStringLiteral("موردی ثبت نشده است")), 6);
    EXPECT_FALSE(test_support::find_zip_entry(xlsx, "xl/charts/chart1.xml"));
    // The count is written as a real 0; an empty cell would make number() throw.
    EXPECT_EQ(read_sheet(xlsx).number("C" + std::to_string(read_sheet(xlsx).row_of(
                                                "B", "روزهای ثبت‌شده"))),
              0);
}

// ---- failures ----

struct Writer {
    // Serves as file name, as the stem of the folder name and as the label in failure messages.
    const char* name;
    std::function<void(const fs::path&)> write;
};

// Each writer runs twice on a file that already exists: first with too little room, where the old
// bytes must survive, then with enough, where they must be replaced. This asks for a document that
// takes the target's place only once it is complete.
TEST_F(SiteDocuments, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const auto day = full_day();
    const auto summary = month_summary();
    const std::vector<Writer> writers = {
        {"day.pdf",
         [&](const fs::path& f) {
             report_generator::generate_site_report_pdf(day, f);
         }},
        {"day.xlsx",
         [&](const fs::path& f) {
             report_generator::generate_site_report_excel(day, f);
         }},
        {"summary.pdf",
         [&](const fs::path& f) {
             report_generator::generate_site_summary_pdf(summary, f);
         }},
        {"summary.xlsx",
         [&](const fs::path& f) {
             report_generator::generate_site_summary_excel(summary, f);
         }},
    };
    const std::string old_bytes = "the document written before\n";
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        // One folder for each writer, so that the listing below shows only what this writer left
        // behind.
        const fs::path folder = dir_ / (std::string(writer.name) + ".d");
        fs::create_directories(folder);
        const fs::path target = folder / writer.name;
        // The temporary stream is closed at the end of the statement, so the old bytes are on file
        // before the limit is lowered.
        std::ofstream(target, std::ios::binary) << old_bytes;
        // The disk is full after 2 KB: every write past it fails.
        std::signal(SIGXFSZ, SIG_IGN);
        // Going over the limit normally ends the process with SIGXFSZ; with the signal ignored,
        // the write returns an error instead. Only the soft limit is lowered, because a process
        // may raise it again up to the hard limit without special rights.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &small);
        bool failed = false;
        try {
            writer.write(target);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        // Restored before the checks, since the limit holds for the whole process and would also
        // hit other files it writes.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(failed);
        EXPECT_EQ(test_support::read_file(target), old_bytes);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // The target must be the only entry, so a leftover temporary file fails here under
        // whatever name it has.
        EXPECT_EQ(names, std::vector<std::string>{writer.name});

        // Written again with room, the target is replaced.
        writer.write(target);
        EXPECT_NE(test_support::read_file(target), old_bytes);
    }
    // A folder that does not exist is an error for the caller; the writer must not create it.
    const fs::path missing = dir_ / "no-such-folder" / "day.pdf";
    EXPECT_THROW(report_generator::generate_site_report_pdf(day, missing), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

}  // namespace
