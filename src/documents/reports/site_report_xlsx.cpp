// The daily site report of one date as an XLSX workbook: the same sections
// as the PDF down one right-to-left sheet, the photos two to a row.
#include "documents/reports/site_report.hpp"

#include "documents/formats/replace_file.hpp"
#include "documents/reports/site_xlsx.hpp"
#include "documents/formats/xml_text.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <optional>

namespace report_generator {

namespace {

using detail::SiteSheet;

constexpr double PHOTO_WIDTH = 300;  // pixels at the sheet's 96 dpi
constexpr double PHOTO_HEIGHT = 225;
constexpr double ROW_PIXELS = 20;   // the default row of 15 points
constexpr int FIRST_PHOTO_COL = 1;  // B..D, and E..G for the second
constexpr int SECOND_PHOTO_COL = 4;

// The photo's size as the workbook lays it out: pixels at 96 dpi, from the
// resolution the file declares, as the XLSX writer reads it. Nothing when
// the bytes are not a picture.
std::optional<QSizeF> laid_out_size(const std::string& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    // A small decode checks the data and reads the declared resolution.
    reader.setScaledSize(QSize(std::max(1, size.width() / 8), std::max(1, size.height() / 8)));
    const QImage probe = reader.read();
    if (probe.isNull())
        return std::nullopt;
    const double dpi_x = probe.dotsPerMeterX() > 0 ? probe.dotsPerMeterX() * 0.0254 : 96;
    const double dpi_y = probe.dotsPerMeterY() > 0 ? probe.dotsPerMeterY() * 0.0254 : 96;
    return QSizeF(size.width() * 96 / std::round(dpi_x), size.height() * 96 / std::round(dpi_y));
}

// Places one photo at the row's column, scaled into its box; returns the
// rows it covers, or 0 when the bytes are no picture the writer can take.
int place_photo(SiteSheet& sheet, int row, int col, const database::SitePhoto& photo) {
    const auto size = laid_out_size(photo.image);
    if (!size)
        return 0;
    const double scale =
        std::min({1.0, PHOTO_WIDTH / size->width(), PHOTO_HEIGHT / size->height()});
    const std::string description = documents_io::xlsx_text(photo.caption);
    lxw_image_options options = {};
    options.x_scale = scale;
    options.y_scale = scale;
    options.x_offset = 4;
    options.y_offset = 4;
    options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
    options.description = const_cast<char*>(description.c_str());
    const lxw_error err = worksheet_insert_image_buffer_opt(
        sheet.sheet(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
        reinterpret_cast<const unsigned char*>(photo.image.data()), photo.image.size(), &options);
    if (err != LXW_NO_ERROR)
        return 0;
    return static_cast<int>(std::ceil((size->height() * scale + 8) / ROW_PIXELS));
}

int write_photos(SiteSheet& sheet, int row, const std::vector<database::SitePhoto>& photos) {
    row = sheet.line_across(row, site::PHOTOS_TITLE, sheet.section);
    if (photos.empty())
        return sheet.line_across(row, site::NOTHING_RECORDED, sheet.line) + 1;
    for (std::size_t i = 0; i < photos.size(); i += 2) {
        int rows = 1;
        std::vector<std::pair<int, std::string>> captions;
        for (std::size_t j = i; j < std::min(photos.size(), i + 2); ++j) {
            const int col = j == i ? FIRST_PHOTO_COL : SECOND_PHOTO_COL;
            const int covered = place_photo(sheet, row, col, photos[j]);
            std::string caption = site::photo_caption(photos[j]);
            if (covered == 0)
                caption += site::UNREADABLE_PHOTO;
            rows = std::max(rows, covered);
            captions.emplace_back(col, std::move(caption));
        }
        row += rows;
        for (const auto& [col, caption] : captions)
            sheet.book().merged(row, col, col + 2, caption, sheet.body);
        row += 2;
    }
    return row;
}

int write_signatures(SiteSheet& sheet, int row) {
    row = sheet.line_across(row, "امضاها", sheet.section);
    const auto& titles = site::signature_titles();
    for (std::size_t i = 0; i < titles.size(); ++i)
        sheet.book().merged(row, 1 + 2 * static_cast<int>(i), 2 + 2 * static_cast<int>(i),
                            titles[i], sheet.header);
    ++row;
    for (const std::string& line : site::signature_lines()) {
        worksheet_set_row(sheet.sheet(), static_cast<lxw_row_t>(row), 30, nullptr);
        for (int i = 0; i < 3; ++i)
            sheet.book().merged(row, 1 + 2 * i, 2 + 2 * i, line, sheet.line);
        ++row;
    }
    return row;
}

void write_site_report(const database::SiteDayReport& report,
                       const std::filesystem::path& file_path) {
    SiteSheet sheet(file_path, site::DAY_REPORT_TITLE, {12, 22, 20, 16, 14, 14, 24},
                    report.project_name);
    int row = sheet.line_across(0, site::DAY_REPORT_TITLE, sheet.title);
    const std::string project = site::project_line(report.project_name);
    if (!project.empty())
        row = sheet.line_across(row, project, sheet.subtitle);
    row = sheet.line_across(row, site::date_line(report), sheet.subtitle);
    const std::string number = site::number_line(report);
    if (!number.empty())
        row = sheet.line_across(row, number, sheet.subtitle);
    ++row;

    const std::vector<site::Table> tables = site::day_tables(report);
    row = sheet.table(row, tables.front());
    if (!report.diary.day.notes.empty())
        row = sheet.line_across(row - 1, "توضیحات: " + report.diary.day.notes, sheet.line) + 1;
    for (std::size_t i = 1; i < tables.size(); ++i)
        row = sheet.table(row, tables[i]);
    row = write_photos(sheet, row, report.diary.photos);
    write_signatures(sheet, row);
    sheet.save();
}

}  // namespace

void generate_site_report_excel(const database::SiteDayReport& report,
                                const std::filesystem::path& file_path) {
    documents_io::write_replacing(file_path, [&](const std::filesystem::path& temporary) {
        write_site_report(report, temporary);
    });
}

}  // namespace report_generator
