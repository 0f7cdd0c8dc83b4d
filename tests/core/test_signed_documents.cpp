// The PDFs of signed items: the signature blocks and the QR code as a reader
// sees them, the draft mark, the attached payload read back, and the digest
// of the pages that tells an edited PDF from the one written.

#include "documents/formats/pdf_sign_off_reader.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "documents/reports/site_report.hpp"
#include "documents/reports/statement_documents.hpp"
#include "store/database.hpp"
#include "store/session.hpp"
#include "store/sign_off.hpp"
#include "store/sign_off_payload.hpp"
#include "support/test_support.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;
using test_support::run_command;

void ensure_app() {
    static int argc = 1;
    static char name[] = "test_signed_documents";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);  // never destroyed, as Qt's fonts need
    (void)app;
}

std::string quoted(const fs::path& file) { return "'" + file.string() + "'"; }

// The text layer, in compatibility form, without direction marks and the
// zero-width non-joiners the extractor may drop.
QString pdf_text(const fs::path& file) {
    QString text = QString::fromStdString(run_command("pdftotext -layout " + quoted(file) + " -"))
                       .normalized(QString::NormalizationForm_KC);
    text.remove(
        QRegularExpression(QStringLiteral("[\u200C\u200E\u200F\u202A-\u202E\u2066-\u2069]")));
    return text;
}

// Every word of `words` is in the text.
bool has(const QString& layer, const std::string& words) {
    for (const QString& word :
         QString::fromStdString(words).remove(QChar(0x200C)).split(' ', Qt::SkipEmptyParts))
        if (!layer.contains(word.normalized(QString::NormalizationForm_KC)))
            return false;
    return true;
}

// The QR codes zbarimg reads on the pages rendered at 150 dpi, one a line.
std::string decoded_qr(const fs::path& pdf) {
    const fs::path prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
    run_command("pdftoppm -r 150 -png " + quoted(pdf) + " " + quoted(prefix));
    std::string found;
    for (const auto& entry : fs::directory_iterator(pdf.parent_path()))
        if (entry.path().filename().string().rfind(prefix.filename().string(), 0) == 0)
            found += run_command("zbarimg --raw -q " + quoted(entry.path()) + " || true");
    return found;
}

// A page rendered in grey at 40 dpi.
QImage page_image(const fs::path& pdf, int page = 1) {
    const fs::path out = pdf.parent_path() / (pdf.stem().string() + "-grey");
    const std::string n = std::to_string(page);
    run_command("pdftoppm -gray -r 40 -singlefile -f " + n + " -l " + n + " " + quoted(pdf) + " " +
                quoted(out));
    return QImage(QString::fromStdString(out.string() + ".pgm"));
}

// How the draft mark shows: the pixels of the page's middle (above the
// blocks) that the draft has darker than the approved document, and the
// darkest shade of them where the approved one is white.
struct Mark {
    int darker = 0, lighter = 0;
    int darkest_on_white = 255;
};
Mark draft_mark(const QImage& draft, const QImage& approved) {
    Mark mark;
    for (int y = draft.height() / 5; y < draft.height() * 3 / 5; ++y)
        for (int x = 0; x < draft.width(); ++x) {
            const int d = qGray(draft.pixel(x, y)), a = qGray(approved.pixel(x, y));
            mark.darker += d < a - 8;
            mark.lighter += d > a + 8;
            if (a == 255 && d < 255)
                mark.darkest_on_white = std::min(mark.darkest_on_white, d);
        }
    return mark;
}

std::string png_signature() {
    QImage image(240, 90, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x1A, 0x3C, 0x8C), 5));
    painter.drawLine(10, 70, 120, 15);
    painter.drawLine(120, 15, 230, 80);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// `count` hex digits, as a digest or a signature looks.
std::string hex(std::size_t count, unsigned seed) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        out += "0123456789abcdef"[(seed >> 16) & 0xF];
    }
    return out;
}

database::PrintedSignature block(database::Party party, std::string signer = {},
                                 std::string code = {}) {
    database::PrintedSignature b;
    b.party = party;
    b.organisation = party == database::Party::contractor ? "شرکت سازه‌گستر"
                                                          : "مهندسین مشاور پارس";
    b.representative = party == database::Party::contractor ? "علی رضایی" : "مریم احمدی";
    b.is_signed = !signer.empty();
    b.signer = std::move(signer);
    b.signed_at = b.is_signed ? "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰" : "";
    b.short_code = std::move(code);
    return b;
}

// As the store prints a day the contractor has submitted: the QR text as
// long as a day's with two signatures.
database::PrintedSignOff submitted_day(bool draft) {
    database::PrintedSignOff s;
    s.draft = draft;
    s.blocks = {block(database::Party::contractor, "علی رضایی", "7F3A-91C2"),
                block(database::Party::consultant)};
    s.blocks[0].image_png = png_signature();
    s.qr_text = "DRSO1|site-day|2023-08-08|1|" + hex(64, 1) +
                "|ali|contractor|2023-08-08 18:05:00|" + hex(128, 2) +
                "|maryam|consultant|2023-08-09 09:00:00|" + hex(128, 3);
    s.payload_json = R"({"kind":"site-day","key":"2023-08-08","edit":1,"lines":["سیمان|تن|25"]})";
    return s;
}

database::SiteDayReport day() {
    database::SiteDayReport r;
    r.project_name = "مجتمع مسکونی آفتاب";
    r.report_number = 57;
    r.diary.recorded = true;
    r.diary.day.work_date = "2023-08-08";
    r.diary.day.weather_morning = "صاف";
    r.diary.manpower = {{1, "2023-08-08", std::nullopt, "بتن‌ریز", "پیمانکار اصلی", 12, 8}};
    r.work = {{"بلوک الف", "بتن‌ریزی فونداسیون", "مترمکعب", 48.5}};
    return r;
}

minutes::MeetingReportData minutes_data(int lines) {
    minutes::MeetingReportData m;
    m.area = "بلوک الف";
    m.report_date = "1402/05/31";
    m.previous_date = "1402/04/31";
    m.start_date = "1402/05/01";
    m.end_date = "1402/05/31";
    m.edit_number = "2";
    m.meeting_number = "007";
    m.project.project_name = "مجتمع مسکونی آفتاب";
    m.project.contractor = "شرکت سازه‌گستر";
    for (int i = 0; i < lines; ++i) {
        const std::string name = "ردیف کار " + std::to_string(100 + i);
        m.previous_values.push_back({name, "مترمکعب", "C-1", 10.0 + i});
        m.period_values.push_back({name, "مترمکعب", "C-1", 2.5});
    }
    m.period_values.push_back({"میلگرد", "تن", "C-2", 4});
    return m;
}

class SignedDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensure_app(); }
    test_support::TempDir dir_;
};

TEST_F(SignedDocuments, ASignedSiteReportCarriesItsBlocksQrAndPayload) {
    for (const bool draft : {true, false}) {
        SCOPED_TRACE(draft ? "draft" : "approved");
        const fs::path pdf = dir_ / (draft ? "draft.pdf" : "approved.pdf");
        const database::PrintedSignOff sign_off = submitted_day(draft);
        report_generator::generate_site_report_pdf(day(), pdf, sign_off);

        const auto attached = documents::read_sign_off(pdf);
        ASSERT_TRUE(attached);
        EXPECT_EQ(attached->payload_json, sign_off.payload_json);
        EXPECT_TRUE(std::regex_match(attached->pages_digest, std::regex("[0-9a-f]{64}")));
        EXPECT_EQ(attached->recorded_pages_digest, attached->pages_digest);

        const QString text = pdf_text(pdf);
        EXPECT_TRUE(has(text, "امضا شده توسط: علی رضایی")) << text.toStdString();
        EXPECT_TRUE(has(text, "کد تأیید 7F3A-91C2"));
        EXPECT_TRUE(has(text, "امضا نشده ناظر مقیم پیمانکار مهندسین مشاور پارس"));
        EXPECT_TRUE(has(text, "۱۴۰۵/۱۰/۱۲ ۱۴:۳۰"));
        // The draft mark is drawn, not written: the text stays the page's own.
        EXPECT_FALSE(has(text, "پیش‌نویس"));
        // The blocks take the place of the empty ones.
        EXPECT_FALSE(has(text, "مدیر کارگاه پیمانکار"));

        EXPECT_EQ(decoded_qr(pdf), sign_off.qr_text + "\n");
        // The signature picture, with its transparency as a soft mask.
        const std::string images = run_command("pdfimages -list " + quoted(pdf));
        EXPECT_NE(images.find(" image "), std::string::npos) << images;
        EXPECT_NE(images.find(" smask "), std::string::npos) << images;
    }
    // The mark lies across the draft's page, light, and hides nothing: it
    // only darkens what is under it.
    const Mark mark = draft_mark(page_image(dir_ / "draft.pdf"), page_image(dir_ / "approved.pdf"));
    EXPECT_GT(mark.darker, 1500);
    EXPECT_EQ(mark.lighter, 0);
    EXPECT_GE(mark.darkest_on_white, 200);
}

TEST_F(SignedDocuments, AnEditedPageChangesThePagesDigest) {
    const fs::path pdf = dir_ / "day.pdf";
    report_generator::generate_site_report_pdf(day(), pdf, submitted_day(true));
    // Rewritten with its content streams decoded but not normalised: the
    // pages read the same.
    const fs::path open = dir_ / "open.pdf";
    run_command("qpdf --qdf --object-streams=disable --normalize-content=n " + quoted(pdf) + " " +
                quoted(open));
    const auto same = documents::read_sign_off(open);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pages_digest, same->recorded_pages_digest);

    // "48.5" of the day's work made "98.5": a figure of the page's text is
    // a glyph of its hex string; a place of it is a plain number.
    std::string bytes = test_support::read_file(open);
    const std::smatch place = [&] {
        std::smatch m;
        std::regex_search(bytes, m, std::regex("1 0 0 1 (\\d+)\\.?\\d* \\d+\\.?\\d* Tm"));
        return m;
    }();
    ASSERT_FALSE(place.empty());
    const auto at = static_cast<std::size_t>(place.position(1));
    bytes[at] = bytes[at] == '9' ? '8' : '9';
    const fs::path edited = dir_ / "edited.pdf";
    std::ofstream(edited, std::ios::binary) << bytes;

    const auto changed = documents::read_sign_off(edited);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->recorded_pages_digest, same->recorded_pages_digest);
    EXPECT_NE(changed->pages_digest, changed->recorded_pages_digest);
}

TEST_F(SignedDocuments, TheReaderFindsNothingInAnUnsignedPdfAndRefusesOtherFiles) {
    const fs::path pdf = dir_ / "plain.pdf";
    report_generator::generate_site_report_pdf(day(), pdf);
    EXPECT_FALSE(documents::read_sign_off(pdf));
    // Without a sign-off the day prints the blocks to sign by hand, unmarked.
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(has(text, "مدیر کارگاه پیمانکار"));
    EXPECT_EQ(run_command("pdfimages -list " + quoted(pdf)).find(" image "), std::string::npos);

    const fs::path other = dir_ / "notes.pdf";
    std::ofstream(other) << "not a PDF at all\n";
    EXPECT_THROW(documents::read_sign_off(other), std::runtime_error);
    EXPECT_THROW(documents::read_sign_off(dir_ / "missing.pdf"), std::runtime_error);
}

TEST_F(SignedDocuments, TheMinutesPdfHasItsLinesTotalsAndPageNumbers) {
    const fs::path plain = dir_ / "minutes.pdf";
    meeting_generator::generate_meeting_pdf(minutes_data(60), plain);
    const QString text = pdf_text(plain);
    EXPECT_TRUE(has(text, "صورت جلسه اجرای احجام"));
    EXPECT_TRUE(has(text, "ناحیه: بلوک الف شماره: 007 ویرایش: 2"));
    EXPECT_TRUE(has(text, "پروژه: مجتمع مسکونی آفتاب"));
    EXPECT_TRUE(has(text, "مقدار قبلی تا تاریخ: 1402/04/31"));
    for (const char* line : {"ردیف کار 100", "ردیف کار 159", "میلگرد"})
        EXPECT_TRUE(has(text, line)) << line;
    // 60 lines of 10 to 69 plus 2.5 each: 2,370 previous, 150 + 4 in the period.
    EXPECT_TRUE(has(text, "جمع کل 2,370.00 154.00 2,524.00"));
    EXPECT_TRUE(has(text, "جمع واحد 4.00 تن"));
    EXPECT_TRUE(has(text, "صفحه ۱ از ۲"));
    EXPECT_TRUE(has(text, "صفحه ۲ از ۲"));
    EXPECT_TRUE(has(text, "شرکت سازه‌گستر نماینده: امضاء: تاریخ:"));
    EXPECT_FALSE(documents::read_sign_off(plain));

    database::PrintedSignOff sign_off = submitted_day(false);
    sign_off.blocks.push_back(block(database::Party::employer));
    sign_off.blocks[2].organisation = "سازمان عمران";
    const fs::path signed_pdf = dir_ / "minutes-signed.pdf";
    meeting_generator::generate_meeting_pdf(minutes_data(60), signed_pdf, sign_off);
    const QString signed_text = pdf_text(signed_pdf);
    EXPECT_TRUE(has(signed_text, "کارفرما سازمان عمران کد تأیید 7F3A-91C2"));
    EXPECT_FALSE(has(signed_text, "امضاء:"));
    const auto attached = documents::read_sign_off(signed_pdf);
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->pages_digest, attached->recorded_pages_digest);

    // A draft is marked on every page.
    sign_off.draft = true;
    const fs::path draft = dir_ / "minutes-draft.pdf";
    meeting_generator::generate_meeting_pdf(minutes_data(60), draft, sign_off);
    const int pages = static_cast<int>(signed_text.count(QChar('\f')));
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page)
        EXPECT_GT(draft_mark(page_image(draft, page), page_image(signed_pdf, page)).darker, 1500)
            << page;
}

TEST_F(SignedDocuments, ASignedStatementPrintsTheSignedBlocksInPlaceOfTheEmptyOnes) {
    database::Statement statement;
    statement.number = 3;
    statement.through_date = "2023-03-20";
    database::ProjectInfo project;
    project.project_name = "مجتمع آفتاب";
    database::PrintedSignOff sign_off = submitted_day(true);
    sign_off.blocks.push_back(block(database::Party::employer));
    // The longest QR text: three signatures.
    sign_off.qr_text += "|reza|employer|2023-08-10 10:00:00|" + hex(128, 4);
    const fs::path pdf = dir_ / "statement.pdf";
    report_generator::generate_statement_pdf(statement, project, pdf, sign_off);
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(has(text, "امضا شده توسط: علی رضایی کارفرما"));
    EXPECT_FALSE(has(text, "نام و نام خانوادگی"));
    EXPECT_EQ(decoded_qr(pdf), sign_off.qr_text + "\n");
    const auto attached = documents::read_sign_off(pdf);
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->pages_digest, attached->recorded_pages_digest);
}

// The whole way: a day submitted and approved in the store, its PDF, and the
// payload read back from the PDF checks against the project.
TEST_F(SignedDocuments, ADayApprovedInTheStorePrintsAPdfWhosePayloadChecks) {
    using namespace database;
    test_support::TempProgramFolder folder;
    const std::pair<const char*, Party> people[] = {{"builder", Party::contractor},
                                                    {"supervisor", Party::consultant}};
    for (const auto& [name, party] : people)
        ASSERT_TRUE(
            folder.session()
                .accounts()
                .add_user(name, std::string(name) + "-pw", std::string("Full ") + name, 1, party)
                .success);
    SiteDiaryDay diary;
    diary.day.work_date = "2023-08-08";
    diary.day.notes = "concrete poured";
    const Actor writer{folder.session().accounts().find_user("builder")->id, 1};
    ASSERT_EQ(folder.session().diary().save_site_day(writer, diary).outcome, Outcome::done);
    const SignedItem item{SignedKind::site_day, "2023-08-08", 0};
    for (const auto& [name, party] : people) {
        const std::string password = std::string(name) + "-pw";
        Session session(folder.project());
        session.sign_in(*folder.session().accounts().get_user(name, password), password);
        const StepAction action =
            party == Party::contractor ? StepAction::submit : StepAction::approve;
        ASSERT_EQ(session.sign_off().act({item, action, password, ""}).outcome, Outcome::done);
    }

    const PrintedSignOff printed = folder.session().sign_off().printed(item);
    ASSERT_FALSE(printed.draft);
    const fs::path pdf = dir_ / "approved-day.pdf";
    report_generator::generate_site_report_pdf(day(), pdf, printed);
    const auto attached = documents::read_sign_off(pdf);
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->pages_digest, attached->recorded_pages_digest);
    const auto payload = signing::payload_from_json(attached->payload_json);
    ASSERT_TRUE(payload);
    EXPECT_TRUE(folder.session().sign_off().check(*payload).ok());
    EXPECT_EQ(decoded_qr(pdf), printed.qr_text + "\n");
    EXPECT_TRUE(has(pdf_text(pdf), "امضا شده توسط: Full supervisor"));
}

}  // namespace
