/*
 * Draws text, images and tables down an A4 page through one painter, with `y_` as the shared
 * cursor in points from the top of the frame. Paragraphs, images and tables test whether the next
 * line, image or row fits, call new_page when it does not, draw at `y_` and move it on. Measures
 * stay in points until they are multiplied by kUnit for Qt or LineFont. finish comes last and
 * reports write errors.
 */
#include "documents/pdf_document.hpp"

#include "documents/persian_text.hpp"

#include <QPageSize>

#include <numeric>
#include <stdexcept>

namespace report_generator::detail {

namespace {

// Device units per point: the writer works at 720 dpi so that glyph advances
// are measured finely.
constexpr double kUnit = 10.0;
// Must stay 72 times kUnit; changing one alone would scale the drawing against the page.
constexpr int kResolution = 72 * 10;

QString qstr(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TextStyle custom_title() { return {16, 24, Qt::AlignHCenter, Qt::black, 30}; }
TextStyle custom_normal() { return {10, 14, Qt::AlignRight, Qt::black, 5}; }
TextStyle header_style() { return {9, 12, Qt::AlignHCenter, QColor(0xF5, 0xF5, 0xF5), 0}; }
TextStyle cell_style(double size) { return {size, 10, Qt::AlignHCenter, Qt::black, 0}; }

struct PdfDocument::Cell {
    std::vector<QString> lines;
};

PdfDocument::PdfDocument(const std::filesystem::path& file_path, QPageLayout::Orientation orientation)
    : file_(QString::fromStdString(file_path.string())) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file_.errorString().toStdString() + ": " + file_path.string());
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(kResolution);
    // Portrait A4 is 595 by 842 points, so these margins leave a frame of 515 by 742. The
    // painter's origin is the frame's corner, so positions start at 0.
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                       QMarginsF(40, 50, 40, 50), QPageLayout::Point));
    if (!painter_.begin(writer_.get())) throw std::runtime_error("cannot start the PDF writer");
    page_height_ = writer_->pageLayout().paintRect(QPageLayout::Point).height();
}

// Defined here because deleting the entries of fonts_ needs the complete LineFont. When finish was
// not reached, the painter ends while the writer and file still exist.
PdfDocument::~PdfDocument() {
    if (painter_.isActive()) painter_.end();
}

double PdfDocument::frame_width() const {
    return writer_->pageLayout().paintRect(QPageLayout::Point).width();
}

void PdfDocument::new_page() {
    writer_->newPage();
    y_ = 0;
}

const LineFont& PdfDocument::line_font(double size) {
    auto& font = fonts_[size];
    if (!font) font = std::make_unique<LineFont>(size, writer_.get(), kUnit);
    return *font;
}

void PdfDocument::paragraph(const std::string& text, const TextStyle& style) {
    const LineFont& font = line_font(style.size);
    painter_.setPen(style.colour);
    const double width = frame_width();
    for (const QString& line : layout_lines(qstr(text), font, width * kUnit, width * kUnit)) {
        // With a leading of 14 on a 742-point frame, the 53rd line ends exactly at 742 and fits;
        // the 54th opens a page. Testing `y_` avoids a blank page before a line taller than the
        // frame.
        if (y_ + style.leading > page_height_ && y_ > 0) new_page();
        LineFont::Batch batch;
        font.place(batch, QRectF(0, y_ * kUnit, width * kUnit, style.leading * kUnit), style.alignment, line);
        font.flush(painter_, batch);
        y_ += style.leading;
    }
    y_ += style.space_after;
}

// Does not break the page: `y_` may pass the bottom, and the next line, image or row then starts a
// new one.
void PdfDocument::space(double points) { y_ += points; }

void PdfDocument::image(const QImage& image, double width) {
    const double height = width * image.height() / std::max(1, image.width());
    if (y_ + height > page_height_ && y_ > 0) new_page();
    const double x = (frame_width() - width) / 2;
    painter_.drawImage(QRectF(x * kUnit, y_ * kUnit, width * kUnit, height * kUnit), image);
    y_ += height + 12;
}

// Sets `height` from the cell with the most lines: two lines of leading 10 with padding 3 give 26.
// Missing texts leave empty cells, surplus texts are ignored, and a row of empty texts keeps the
// height of one line.
std::vector<PdfDocument::Cell> PdfDocument::layout_row(const std::vector<std::string>& texts,
                                                       const TableLayout& layout, const TextStyle& style,
                                                       double padding_v, double* height) {
    const LineFont& font = line_font(style.size);
    std::vector<Cell> cells(layout.widths.size());
    std::size_t most_lines = 1;
    for (std::size_t c = 0; c < cells.size() && c < texts.size(); ++c) {
        // In a column of 35 with padding 3 this is 29. A word 32 wide stays whole and runs into
        // the padding; only one wider than 35 is broken.
        const double inner = layout.widths[c] - 2 * layout.padding_h;
        // Tables repeat their values (dates, areas, units), so laid-out
        // cells are kept by style, width and text.
        const QString key = QString::number(style.size) + QLatin1Char('|') + QString::number(layout.widths[c]) +
                            QLatin1Char('|') + qstr(texts[c]);
        auto cached = layouts_.constFind(key);
        if (cached == layouts_.constEnd())
            cached = layouts_.insert(key, layout_lines(qstr(texts[c]), font, inner * kUnit, layout.widths[c] * kUnit));
        // Copied, since a later insert may move the cached entries while table still holds the
        // header's cells.
        cells[c].lines = *cached;
        most_lines = std::max(most_lines, cells[c].lines.size());
    }
    *height = static_cast<double>(most_lines) * style.leading + 2 * padding_v;
    return cells;
}

// Does not check for room, so the caller breaks the page first. `cells` must come from layout_row
// with the same layout.
void PdfDocument::draw_row(const std::vector<Cell>& cells, const TableLayout& layout, double x0,
                           double height, const QColor& fill, const TextStyle& style) {
    // The fill first, then the grid over it, then the texts. The grid is
    // drawn as the row's own lines: its top and bottom and one line at every
    // column edge.
    const double width = std::accumulate(layout.widths.begin(), layout.widths.end(), 0.0);
    const double top = y_ * kUnit;
    const double bottom = (y_ + height) * kUnit;
    if (fill.isValid()) painter_.fillRect(QRectF(x0 * kUnit, top, width * kUnit, bottom - top), fill);
    QList<QLineF> grid{QLineF(x0 * kUnit, top, (x0 + width) * kUnit, top),
                       QLineF(x0 * kUnit, bottom, (x0 + width) * kUnit, bottom)};
    double x = x0;
    // One more edge than there are cells, hence `<=`; the last pass must not read a width.
    for (std::size_t c = 0; c <= cells.size(); ++c) {
        grid.append(QLineF(x * kUnit, top, x * kUnit, bottom));
        if (c < cells.size()) x += layout.widths[c];
    }
    painter_.setPen(QPen(QColor(0xBD, 0xC3, 0xC7), 0.5 * kUnit, Qt::SolidLine, Qt::SquareCap));
    painter_.drawLines(grid);

    const LineFont& font = line_font(style.size);
    painter_.setPen(style.colour);
    LineFont::Batch batch;
    x = x0;
    for (std::size_t c = 0; c < cells.size(); x += layout.widths[c], ++c) {
        const auto& lines = cells[c].lines;
        // In points, unlike the outer `top`. One line of leading 10 in a row 26 high starts 8
        // below the row's top.
        double top = y_ + (height - static_cast<double>(lines.size()) * style.leading) / 2;
        for (const QString& line : lines) {
            font.place(batch,
                       QRectF((x + layout.padding_h) * kUnit, top * kUnit,
                              (layout.widths[c] - 2 * layout.padding_h) * kUnit, style.leading * kUnit),
                       style.alignment, line);
            top += style.leading;
        }
    }
    font.flush(painter_, batch);
    y_ += height;
}

void PdfDocument::table(const TableLayout& layout, const std::vector<TableRow>& rows) {
    const double total = std::accumulate(layout.widths.begin(), layout.widths.end(), 0.0);
    const double x0 = (frame_width() - total) / 2;
    double header_height = 0;
    const auto header = layout_row(layout.header, layout, layout.header_style, layout.header_padding_v, &header_height);

    if (y_ + header_height > page_height_ && y_ > 0) new_page();
    draw_row(header, layout, x0, header_height, layout.header_fill, layout.header_style);
    for (const TableRow& row : rows) {
        double height = 0;
        const auto cells = layout_row(row.cells, layout, layout.cell_style, layout.padding_v, &height);
        // Just after a repeated header `y_` equals header_height. A row too tall even then is
        // drawn there, since another page would give no more room.
        if (y_ + height > page_height_ && y_ > header_height) {
            new_page();
            draw_row(header, layout, x0, header_height, layout.header_fill, layout.header_style);
        }
        draw_row(cells, layout, x0, height, row.fill, layout.cell_style);
    }
}

void PdfDocument::finish() {
    // Ending the painter writes the rest of the PDF, so it has to come before the close.
    if (!painter_.end()) throw std::runtime_error("the PDF writer failed");
    file_.close();
    if (file_.error() != QFileDevice::NoError) throw std::runtime_error(file_.errorString().toStdString());
}

}  // namespace report_generator::detail
