// The daily site report of one date as PDF (A4 portrait).
#include "documents/reports/site_report.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/persian_text.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/sign_off_blocks.hpp"
#include "documents/reports/site_pdf.hpp"

#include <QBuffer>
#include <QImageReader>

namespace report_generator {

namespace {

using namespace detail;

// Prints the site report of one day: heading, the day's tables with the notes after the first, the
// photos two to a row, and the signatures. generate_site_report_pdf passes a temporary path to
// write_site_report, which draws strictly from top to bottom on one PdfDocument. A given sign-off
// changes both ends of that path: the document is marked before anything is drawn, and the
// recorded signature blocks replace the empty table for signing by hand.
constexpr double PHOTO_WIDTH = 250;  // points; two to a row on the 515-point frame
constexpr double PHOTO_HEIGHT = 190;
// Two boxes and the gap fill the frame exactly: 250 + 15 + 250 = 515.
constexpr double PHOTO_GAP = 15;

// The photo decoded at about 150 dpi for its box: the JPEG decoder scales
// while decoding, much faster than decoding whole and scaling after.
QImage photo_image(const std::string& bytes) {
    // The bytes are not copied, so `bytes` must outlive the reader; it does, as the decoding ends
    // within this function.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size comes from the image's header, before decoding. Without one the null image tells
    // print_photos that the photo is unreadable.
    if (!size.isValid())
        return {};
    // Two pixels to a point, so 500 by 380. A photo of 4000 by 3000 is decoded at 500 by 375; one
    // that already fits the box keeps its size, as enlarging adds no detail.
    const QSize box(static_cast<int>(PHOTO_WIDTH * 2), static_cast<int>(PHOTO_HEIGHT * 2));
    if (size.width() > box.width() || size.height() > box.height())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    return image;
}

void print_photos(PdfDocument& doc, const std::vector<database::SitePhoto>& photos) {
    // Asks for room for the title and the first row of photos together, so the title is not left
    // alone at the foot of a page.
    doc.keep(PHOTO_HEIGHT + 40);
    doc.paragraph(site::PHOTOS_TITLE, section_style());
    if (photos.empty()) {
        doc.paragraph(site::NOTHING_RECORDED, custom_normal());
        doc.space(8);
        return;
    }
    for (std::size_t i = 0; i < photos.size(); i += 2) {
        std::vector<PdfDocument::Figure> row;
        // The bound leaves a single figure in the last row when the number of photos is odd: five
        // photos give rows of 2, 2 and 1.
        for (std::size_t j = i; j < std::min(photos.size(), i + 2); ++j) {
            QImage image = photo_image(photos[j].image);
            std::string caption = site::photo_caption(photos[j]);
            // Checked before the image is moved into the row. An unreadable photo keeps its place
            // and caption, so the reader sees that it exists.
            if (image.isNull())
                caption += site::UNREADABLE_PHOTO;
            row.push_back({std::move(image), std::move(caption)});
        }
        doc.figure_row(row, PHOTO_WIDTH, PHOTO_HEIGHT, PHOTO_GAP);
    }
}

void print_signatures(PdfDocument& doc) {
    TableLayout layout;
    const auto& titles = site::signature_titles();
    // Reversed, so that the first title stands in the last column. The lines below are the same in
    // each column and need no reversing.
    layout.header.assign(titles.rbegin(), titles.rend());
    layout.widths = {171, 171, 171};
    layout.header_style = header_style();
    layout.cell_style = cell_style(9);
    layout.cell_style.alignment = Qt::AlignRight;
    layout.padding_v = 9;
    layout.padding_h = 6;
    doc.keep(150);
    doc.space(10);
    doc.begin_table(layout);
    for (const std::string& line : site::signature_lines())
        doc.table_row({line, line, line}, Qt::white);
    doc.table_row({"", "", ""}, Qt::white);
}

void write_site_report(const database::SiteDayReport& report,
                       const std::filesystem::path& file_path,
                       const std::optional<database::PrintedSignOff>& sign_off) {
    PdfDocument doc(file_path, QPageLayout::Portrait);
    // Has to come before the first paragraph, as mark_signed requires a document on which nothing
    // is drawn yet.
    if (sign_off)
        mark_signed(doc, *sign_off);
    TextStyle title = custom_title();
    title.space_after = 8;
    doc.paragraph(site::DAY_REPORT_TITLE, title);
    TextStyle centred = custom_normal();
    centred.alignment = Qt::AlignHCenter;
    const std::string project = site::project_line(report.project_name);
    if (!project.empty())
        doc.paragraph(project, centred);
    const std::string number = site::number_line(report);
    doc.paragraph(site::date_line(report) + (number.empty() ? "" : "  |  " + number), centred);
    doc.space(10);

    const std::vector<site::Table> tables = site::day_tables(report);
    // Relies on day_tables returning at least one table. The first is printed apart from the rest
    // so that the day's notes can follow it directly.
    print_site_table(doc, tables.front());
    if (!report.diary.day.notes.empty()) {
        doc.paragraph("توضیحات: " + report.diary.day.notes, custom_normal());
        doc.space(8);
    }
    for (std::size_t i = 1; i < tables.size(); ++i)
        print_site_table(doc, tables[i]);
    print_photos(doc, report.diary.photos);
    if (sign_off)
        print_sign_off_blocks(doc, *sign_off);
    else
        print_signatures(doc);
    doc.space(18);
    doc.paragraph("تولید شده در: " + ltr_isolate(date_utils::jalali_now()), custom_normal());
    doc.finish();
}

}  // namespace

void generate_site_report_pdf(const database::SiteDayReport& report,
                              const std::filesystem::path& file_path,
                              const std::optional<database::PrintedSignOff>& sign_off) {
    font_setup();
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        // The document is closed and gone when write_site_report returns, before the temporary
        // file replaces the target.
        write_site_report(report, temporary, sign_off);
    });
}

}  // namespace report_generator
