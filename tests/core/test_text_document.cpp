/*
 * Exercises the path from plain text to PDF: a raw text is split into a title and paragraphs, and
 * a list of such paragraphs is laid out as a file that pdfinfo and pdftotext then read back.
 */
#include "documents/formats/text_document.hpp"
#include "support/test_support.hpp"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// QGuiApplication keeps references to argc and argv for its whole life, so both are static; the
// static pointer makes later calls reuse the one application.
void ensure_app() {
    static int argc = 1;
    static char name[] = "test_text_document";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font cache is gone by the time statics end.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

TEST(TextDocument, SourceSplitsIntoTitleHeadingsAndParagraphs) {
    std::string title;
    const auto paragraphs =
        report_generator::split_paragraphs("راهنما\r\nمتن اول\n\n# ورود\n  \nمتن دوم\n", &title);
    EXPECT_EQ(title, "راهنما");
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"متن اول", "# ورود", "متن دوم"}));
}

TEST(TextDocument, WritesEveryWordOfTitleHeadingsAndParagraphs) {
    ensure_app();
    test_support::TempDir dir;
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    std::vector<std::string> paragraphs = {"# ورود به برنامه",
                                           "نام کاربری و رمز عبور را وارد کنید."};
    // Enough paragraphs to run over several pages; the last one's number, 80, is looked up in the
    // extracted text, so a cut at a page end shows.
    for (int i = 0; i < 80; ++i)
        paragraphs.push_back("پاراگراف شماره " + std::to_string(i + 1));
    report_generator::generate_text_document("راهنمای برنامه", paragraphs, dir / "about.pdf", logo);

    const std::string info =
        test_support::run_command("pdfinfo '" + (dir / "about.pdf").string() + "'");
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;  // the text flows on
    // NFKC turns shaped Arabic letters back into plain ones, which the words below are written in.
    const QString text =
        QString::fromStdString(
            test_support::run_command("pdftotext '" + (dir / "about.pdf").string() + "' -"))
            .normalized(QString::NormalizationForm_KC);
    for (const char* word : {"راهنمای", "برنامه", "ورود", "کاربری", "عبور", "پاراگراف", "80"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    EXPECT_THROW(report_generator::generate_text_document("x", {}, dir / "missing" / "a.pdf"),
                 std::runtime_error);
}

}  // namespace
