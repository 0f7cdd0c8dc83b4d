/*
 * Paints a PDF from top to bottom, with y_ as the shared cursor in points: each drawing method
 * breaks the page if its content does not fit, draws at y_ and moves it down. Coordinates are
 * multiplied by kUnit only when handed to the painter or the font code. For a table, begin_table
 * sets up table_ and draws the header, then table_row lays out cells through cell and layout_row
 * and paints them with draw_row, repeating the header after a page break. finish comes last, since
 * it ends the painter, closes the file and then reworks the text layer on disk.
 */
#include "documents/formats/pdf_document.hpp"

#include "documents/formats/persian_text.hpp"
#include "documents/formats/pdf_text_layer.hpp"

#include <QPageSize>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace report_generator::detail {

namespace {

// Device units per point: the writer works at 720 dpi so that glyph advances
// are measured finely.
constexpr double kUnit = 10.0;
// Must stay 72 times kUnit: one point is then exactly kUnit device units, which the drawing code
// relies on.
constexpr int kResolution = 72 * 10;

QString qstr(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TextStyle custom_title() { return {16, 24, Qt::AlignHCenter, Qt::black, 30}; }
TextStyle custom_normal() { return {10, 14, Qt::AlignRight, Qt::black, 5}; }
TextStyle header_style() { return {9, 12, Qt::AlignHCenter, QColor(0xF5, 0xF5, 0xF5), 0}; }
// The leading stays 10 points whatever the size, so row heights do not depend on the size passed
// in.
TextStyle cell_style(double size) { return {size, 10, Qt::AlignHCenter, Qt::black, 0}; }

// A laid-out text: its shaped lines and the font they were shaped with. The font belongs to
// fonts_, and in a number column it can be smaller than the style's own, so drawing has to use
// this pointer.
struct PdfDocument::Cell {
    const LineFont* font = nullptr;
    std::vector<LineFont::Shaped> lines;
};

// State of the table being drawn, replaced by the next begin_table. The header row holds pointers
// into header_cells, so that vector must not be resized once the header is built.
struct PdfDocument::Table {
    TableLayout layout;
    double x0 = 0;     // left edge, points
    double width = 0;  // all columns together
    std::vector<Cell> header_cells;
    Row header;
    double header_height = 0;
    // Laid-out body cells by column and text: tables repeat their values
    // (dates, areas, descriptions, units, users), so each distinct text of
    // a column is shaped and broken into lines once. Number columns hold
    // ever new values and are cheap to lay out, so they are not kept (in
    // `scratch`); a map that reaches CACHE_LIMIT starts afresh, which
    // bounds the memory of a column of mostly distinct texts.
    std::vector<std::unordered_map<std::string, Cell>> cache;
    // One slot per column, overwritten by the next row, so a laid-out row must be drawn before
    // another is laid out.
    std::vector<Cell> scratch;
    static constexpr std::size_t CACHE_LIMIT = 20000;
};

PdfDocument::PdfDocument(const std::filesystem::path& file_path,
                         QPageLayout::Orientation orientation)
    : file_(QString::fromStdString(file_path.string())) {
#ifdef __GLIBC__
    // Qt's PDF engine takes two 10 MB buffers to compress every page. By
    // default glibc maps such buffers afresh each time and returns the
    // memory after every page, so each page pays for faulting it in again
    // (a sixth of the time of a long report); keeping them in the heap
    // costs a few tens of MB at most.
    static const bool tuned = [] {
        // With the threshold at 32 MB, the 10 MB buffers come from the heap, and the 64 MB trim
        // limit keeps freed memory there. Both settings affect the whole process, hence the static
        // that runs them once.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)tuned;
#endif
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file_.errorString().toStdString() + ": " + file_path.string());
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(kResolution);
    // Resolution and page layout are set before the painter begins, because that starts the first
    // page. The margins leave a portrait A4 frame about 515 points wide and 742 high, and painting
    // starts at the frame's corner, so y_ = 0 is the top of the text area.
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                       QMarginsF(40, 50, 40, 50), QPageLayout::Point));
    if (!painter_.begin(writer_.get()))
        throw std::runtime_error("cannot start the PDF writer");
    page_height_ = writer_->pageLayout().paintRect(QPageLayout::Point).height();
}

// Covers a document abandoned before finish, for example by an exception: the painter is ended
// while the writer and file it paints to still exist.
PdfDocument::~PdfDocument() {
    if (painter_.isActive())
        painter_.end();
}

double PdfDocument::frame_width() const {
    return writer_->pageLayout().paintRect(QPageLayout::Point).width();
}

// Resets the cursor but draws nothing; inside a table the caller must follow it with draw_header.
void PdfDocument::new_page() {
    writer_->newPage();
    y_ = 0;
}

// Creates each size once and keeps it for the life of the document. The fonts sit behind
// unique_ptr, so references stay valid as the map grows, and draw_row can compare fonts by
// address.
const LineFont& PdfDocument::line_font(double size) {
    auto& font = fonts_[size];
    if (!font)
        font = std::make_unique<LineFont>(size, writer_.get(), kUnit);
    return *font;
}

void PdfDocument::paragraph(const std::string& text, const TextStyle& style) {
    const LineFont& font = line_font(style.size);
    painter_.setPen(style.colour);
    const double width = frame_width();
    for (const QString& line : layout_lines(qstr(text), font, width * kUnit, width * kUnit)) {
        // The break is tested line by line, so a paragraph can run over pages. Without y_ > 0, a
        // line taller than the frame would leave an empty page before it.
        if (y_ + style.leading > page_height_ && y_ > 0)
            new_page();
        LineFont::Batch batch;
        font.place(batch, QRectF(0, y_ * kUnit, width * kUnit, style.leading * kUnit),
                   style.alignment, line);
        font.flush(painter_, batch);
        y_ += style.leading;
    }
    y_ += style.space_after;
}

// May move the cursor past the bottom of the frame; the page changes when the next content is
// drawn.
void PdfDocument::space(double points) { y_ += points; }

void PdfDocument::image(const QImage& image, double width) {
    // The height follows the picture's proportions: 800 by 400 pixels at a width of 400 points
    // gives 200. The max avoids a division by zero for a null image.
    const double height = width * image.height() / std::max(1, image.width());
    if (y_ + height > page_height_ && y_ > 0)
        new_page();
    const double x = (frame_width() - width) / 2;
    painter_.drawImage(QRectF(x * kUnit, y_ * kUnit, width * kUnit, height * kUnit), image);
    y_ += height + 12;
}

void PdfDocument::keep(double points) {
    if (y_ + points > page_height_ && y_ > 0)
        new_page();
}

// Works in two passes: the first measures pictures and captions to get the height of the whole
// row, the second draws after keep has settled the page.
void PdfDocument::figure_row(const std::vector<Figure>& figures, double width, double height,
                             double gap) {
    if (figures.empty())
        return;
    const TextStyle style = cell_style(9);
    const LineFont& font = line_font(style.size);
    std::vector<std::vector<QString>> captions;
    std::vector<QSizeF> sizes;
    double tallest = 0;
    std::size_t most_lines = 0;
    for (const Figure& f : figures) {
        QSizeF size(width, height);
        // The picture is scaled to fit the box: 800 by 400 in a box of 200 by 150 becomes 200 by
        // 100. A null image keeps the full box size for its frame.
        if (!f.image.isNull())
            size = QSizeF(f.image.size()).scaled(width, height, Qt::KeepAspectRatio);
        sizes.push_back(size);
        tallest = std::max(tallest, size.height());
        captions.push_back(layout_lines(qstr(f.caption), font, width * kUnit, width * kUnit));
        most_lines = std::max(most_lines, captions.back().size());
    }
    const double row_height = tallest + 4 + static_cast<double>(most_lines) * style.leading;
    keep(row_height);
    const double total =
        static_cast<double>(figures.size()) * width + static_cast<double>(figures.size() - 1) * gap;
    // The row is centred and filled from its right edge leftwards. Two boxes of 200 with a gap of
    // 20 in a 515-point frame total 420, so the first spans 267.5 to 467.5 and the second 47.5 to
    // 247.5.
    double right = (frame_width() + total) / 2;
    LineFont::Batch batch;
    for (std::size_t i = 0; i < figures.size(); ++i, right -= width + gap) {
        const double left = right - width;
        const QRectF box((left + (width - sizes[i].width()) / 2) * kUnit, y_ * kUnit,
                         sizes[i].width() * kUnit, sizes[i].height() * kUnit);
        if (figures[i].image.isNull()) {
            painter_.setPen(QPen(QColor(0xBD, 0xC3, 0xC7), 0.5 * kUnit));
            painter_.drawRect(box);
        } else {
            painter_.drawImage(box, figures[i].image);
        }
        // Captions start below the tallest picture, not below their own, so they line up across
        // the row.
        double line_top = y_ + tallest + 4;
        for (const QString& line : captions[i]) {
            font.place(batch,
                       QRectF(left * kUnit, line_top * kUnit, width * kUnit, style.leading * kUnit),
                       Qt::AlignHCenter, line);
            line_top += style.leading;
        }
    }
    // Drawing an empty frame leaves the pen grey, so the text colour is set again before the
    // collected captions are painted.
    painter_.setPen(style.colour);
    font.flush(painter_, batch);
    y_ += row_height + 10;
}

void PdfDocument::drawing(double height,
                          const std::function<void(QPainter&, const QRectF&)>& draw) {
    // keep may change y_, so it has to run before the area is computed. The save and restore
    // around the callback stop its pen, brush or transform from leaking into later content.
    keep(height);
    painter_.save();
    draw(painter_, QRectF(0, y_ * kUnit, frame_width() * kUnit, height * kUnit));
    painter_.restore();
    y_ += height;
}

// Returns the laid-out text of one body cell, from the cache where possible. The cache key is the
// text alone, which works because table_row passes the same style for the whole table.
const PdfDocument::Cell& PdfDocument::cell(std::size_t column, const std::string& text,
                                           const TextStyle& style) {
    const TableLayout& layout = table_->layout;
    const bool whole = column < layout.whole.size() && layout.whole[column];
    auto& cache = table_->cache[column];
    if (!whole) {
        if (const auto it = cache.find(text); it != cache.end())
            return it->second;
        // Clearing destroys cells that earlier rows pointed to, but those are already drawn, and a
        // row asks each column once, so none of its own pointers is lost.
        if (cache.size() >= Table::CACHE_LIMIT)
            cache.clear();
    }

    const double inner = layout.widths[column] - 2 * layout.padding_h;
    Cell& cell = whole ? table_->scratch[column] : cache[text];
    cell.font = &line_font(style.size);
    cell.lines.clear();
    const QString logical = qstr(text);
    if (whole) {
        // A number stays on one line: a smaller size until it fits.
        const QString visual = visual_line(logical);
        LineFont::Shaped line = cell.font->shape(visual);
        double size = style.size;
        // Scales the size by the overshoot, rounds down to a quarter point and measures again: a
        // 60-point number at size 9 in 50 points of room goes to 7.5. Each pass drops at least
        // 0.25, so the loop ends, at size 1 at the latest even if the number is still too wide.
        // Quarter steps also limit how many fonts are created.
        while (line.width > inner * kUnit && size > 1) {
            size = std::max(
                1.0, std::min(size - 0.25, std::floor(size * inner * kUnit / line.width * 4) / 4));
            cell.font = &line_font(size);
            line = cell.font->shape(visual);
        }
        cell.lines.push_back(std::move(line));
    } else {
        for (const QString& line :
             layout_lines(logical, *cell.font, inner * kUnit, layout.widths[column] * kUnit))
            cell.lines.push_back(cell.font->shape(line));
    }
    return cell;
}

PdfDocument::Row PdfDocument::layout_row(const std::vector<std::string>& texts,
                                         const TextStyle& style) {
    // Stands in for empty or missing texts; texts beyond the last column are ignored. Its font is
    // null, so draw_row must skip cells without lines before touching the font.
    static const Cell empty;
    Row row(table_->layout.widths.size(), &empty);
    for (std::size_t c = 0; c < row.size() && c < texts.size(); ++c)
        if (!texts[c].empty())
            row[c] = &cell(c, texts[c], style);
    return row;
}

std::size_t PdfDocument::line_count(const Row& row) const {
    // Starting at one gives a row of empty cells the height of a single line.
    std::size_t most = 1;
    for (const Cell* c : row)
        most = std::max(most, c->lines.size());
    return most;
}

void PdfDocument::draw_row(const Row& row, std::size_t first, std::size_t last, double padding_v,
                           const QColor& fill, const TextStyle& style, bool centred) {
    // The fill first, then the grid over it, then the texts. The grid is
    // drawn as the row's own lines: its top and bottom and one line at every
    // column edge.
    const TableLayout& layout = table_->layout;
    const double height = static_cast<double>(last - first) * style.leading + 2 * padding_v;
    const double x0 = table_->x0;
    const double top = y_ * kUnit;
    const double bottom = (y_ + height) * kUnit;
    // A default-constructed QColor is invalid and means no fill.
    if (fill.isValid())
        painter_.fillRect(QRectF(x0 * kUnit, top, table_->width * kUnit, bottom - top), fill);
    QList<QLineF> grid{QLineF(x0 * kUnit, top, (x0 + table_->width) * kUnit, top),
                       QLineF(x0 * kUnit, bottom, (x0 + table_->width) * kUnit, bottom)};
    double x = x0;
    // Runs one step past the last column to draw the closing right edge.
    for (std::size_t c = 0; c <= row.size(); ++c) {
        grid.append(QLineF(x * kUnit, top, x * kUnit, bottom));
        if (c < row.size())
            x += layout.widths[c];
    }
    painter_.setPen(QPen(QColor(0xBD, 0xC3, 0xC7), 0.5 * kUnit, Qt::SolidLine, Qt::SquareCap));
    painter_.drawLines(grid);

    // Cells in the style's own size share one glyph run; a number set
    // smaller goes out in its own.
    const LineFont& font = line_font(style.size);
    painter_.setPen(style.colour);
    LineFont::Batch batch;
    x = x0;
    // x moves on in the loop header, so a cell skipped by continue still takes up its column.
    for (std::size_t c = 0; c < row.size(); x += layout.widths[c], ++c) {
        const Cell& cell = *row[c];
        // A short cell in a split row may have no lines left in this part; it is then skipped
        // while its borders remain.
        const std::size_t end = std::min(last, cell.lines.size());
        if (first >= end)
            continue;
        LineFont::Batch own;
        LineFont::Batch& into = cell.font == &font ? batch : own;
        double line_top = y_ + padding_v;
        // One line of leading 10 in a row 36 points high starts 13 points below the top.
        if (centred)
            line_top = y_ + (height - static_cast<double>(end - first) * style.leading) / 2;
        for (std::size_t i = first; i < end; ++i) {
            cell.font->place(
                into,
                QRectF((x + layout.padding_h) * kUnit, line_top * kUnit,
                       (layout.widths[c] - 2 * layout.padding_h) * kUnit, style.leading * kUnit),
                style.alignment, cell.lines[i]);
            line_top += style.leading;
        }
        if (&into == &own)
            cell.font->flush(painter_, own);
    }
    font.flush(painter_, batch);
    y_ += height;
}

// Advances y_ by the same amount as header_height, which table_row subtracts to find the room on a
// fresh page; the two formulas must stay in step.
void PdfDocument::draw_header() {
    const std::size_t lines = line_count(table_->header);
    draw_row(table_->header, 0, lines, table_->layout.header_padding_v, table_->layout.header_fill,
             table_->layout.header_style, true);
}

void PdfDocument::begin_table(const TableLayout& layout) {
    table_ = std::make_unique<Table>();
    table_->layout = layout;
    table_->width = std::accumulate(layout.widths.begin(), layout.widths.end(), 0.0);
    // A table wider than the frame gets a negative x0 and overhangs both sides equally.
    table_->x0 = (frame_width() - table_->width) / 2;
    table_->cache.resize(layout.widths.size());
    table_->scratch.resize(layout.widths.size());
    // The header's cells are laid out once and kept apart from the body's.
    table_->header_cells.resize(layout.widths.size());
    for (std::size_t c = 0; c < layout.widths.size(); ++c) {
        Cell& cell = table_->header_cells[c];
        cell.font = &line_font(layout.header_style.size);
        const double inner = layout.widths[c] - 2 * layout.padding_h;
        if (c < layout.header.size())
            for (const QString& line : layout_lines(qstr(layout.header[c]), *cell.font,
                                                    inner * kUnit, layout.widths[c] * kUnit))
                cell.lines.push_back(cell.font->shape(line));
        table_->header.push_back(&cell);
    }
    table_->header_height =
        static_cast<double>(line_count(table_->header)) * layout.header_style.leading +
        2 * layout.header_padding_v;

    if (y_ + table_->header_height > page_height_ && y_ > 0)
        new_page();
    draw_header();
}

// Needs a preceding begin_table. A row is drawn here if it fits, moved whole to the next page if
// it fits there, and otherwise split.
void PdfDocument::table_row(const std::vector<std::string>& cells, const QColor& fill) {
    const TableLayout& layout = table_->layout;
    const TextStyle& style = layout.cell_style;
    const Row row = layout_row(cells, style);
    const std::size_t lines = line_count(row);
    const double height = static_cast<double>(lines) * style.leading + 2 * layout.padding_v;
    const double room = page_height_ - table_->header_height;  // below the header on a fresh page
    if (y_ + height <= page_height_) {
        draw_row(row, 0, lines, layout.padding_v, fill, style, true);
        return;
    }
    // A row too tall for any page starts in the space left here, unless not even one line with its
    // padding fits.
    if (height <= room || y_ + layout.padding_v * 2 + style.leading > page_height_) {
        new_page();
        draw_header();
        if (height <= room) {
            draw_row(row, 0, lines, layout.padding_v, fill, style, true);
            return;
        }
    }
    // Taller than a page: the row's lines continue page after page, each
    // part under the repeated header, every cell's lines from the top.
    std::size_t first = 0;
    while (first < lines) {
        // With 42 points left, padding of 3 and leading of 10, (42 - 6) / 10 gives 3 lines. The
        // minimum of one line makes each pass advance, even where nothing fits.
        const double fits = std::floor((page_height_ - y_ - 2 * layout.padding_v) / style.leading);
        const std::size_t count = static_cast<std::size_t>(std::max(1.0, fits));
        const std::size_t last = std::min(lines, first + count);
        draw_row(row, first, last, layout.padding_v, fill, style, false);
        first = last;
        // No new page after the last part, so the next row continues right below it.
        if (first < lines) {
            new_page();
            draw_header();
        }
    }
}

void PdfDocument::table(const TableLayout& layout, const std::vector<TableRow>& rows) {
    begin_table(layout);
    for (const TableRow& row : rows)
        table_row(row.cells, row.fill);
}

// The order matters: ending the painter writes the last page and the closing structure, and
// closing flushes the file. The error is checked after that, so a failed flush is noticed too, and
// the text mapping gets the path of a complete file.
void PdfDocument::finish() {
    if (!painter_.end())
        throw std::runtime_error("the PDF writer failed");
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        throw std::runtime_error(file_.errorString().toStdString());
    // Search and copy find ordinary Persian letters, not the drawn forms.
    map_text_to_letters(std::filesystem::path(file_.fileName().toStdString()));
}

}  // namespace report_generator::detail
