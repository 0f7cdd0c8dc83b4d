#pragma once
// A flowing PDF document: paragraphs and tables that break over pages, the
// table header repeated at the top of every page, and "صفحه x از y" at the
// foot of every page. Every measure here is in points; texts are logical
// UTF-8. Each page is laid out as it comes (its breaks and glyphs fixed in
// the calling thread), its content compressed on the other cores while the
// next pages are laid out, and written to the file in order, so the memory
// held does not grow with the document and a run on one core writes the
// same bytes: a table is fed one row at a time (begin_table, then table_row
// for each row). A row taller than a page continues on the next page under
// the repeated header. The page numbers are small streams of their own,
// written once the last page is known. The fonts go out last, with the
// glyphs the pages drew and a text layer mapping each glyph to its letters.
// Written by hand rather than with Qt's PDF writer, which keeps every page
// until the end and writes no text layer for shaped Persian glyphs. A signed
// item's document also carries a mark across its pages, an attached file
// and the digest of its pages' content.

#include "documents/formats/persian_text.hpp"

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QRectF>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace report_generator::detail {

class PdfFile;

// How many threads compress the pages of a PDF; 0 (the default) is one per
// core. For tests that compare a run on one core with a run on many.
void set_pdf_threads(unsigned threads);

struct TextStyle {
    double size = 10;
    double leading = 14;
    Qt::Alignment alignment = Qt::AlignRight;
    QColor colour = Qt::black;
    double space_after = 0;
};

// The four paragraph styles of the report documents.
TextStyle custom_title();
TextStyle custom_normal();
TextStyle header_style();
TextStyle cell_style(double size);

struct TableLayout {
    std::vector<double> widths;
    // Columns whose texts are numbers: never broken over lines; a number
    // wider than its column is set in a smaller size until it fits.
    std::vector<bool> whole;
    std::vector<std::string> header;
    TextStyle header_style;
    TextStyle cell_style;
    QColor header_fill{0x2C, 0x3E, 0x50};
    double header_padding_v = 3;
    double padding_h = 3;
    double padding_v = 3;
};

struct TableRow {
    std::vector<std::string> cells;
    QColor fill;
};

class PdfDocument {
public:
    // Opens `file_path` for writing (replacing it); throws std::runtime_error
    // with the file system's message when it cannot.
    PdfDocument(const std::filesystem::path& file_path, QPageLayout::Orientation orientation);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    void paragraph(const std::string& text, const TextStyle& style);
    void space(double points);
    // An image centred on the page, `width` points wide.
    void image(const QImage& image, double width);
    // Starts a new page unless `points` of height are left on this one, so
    // that a heading stays with what follows it.
    void keep(double points);
    // Pictures side by side in one row, the first on the right, each in a
    // box `width` points wide and at most `height` high, with its caption
    // centred under it; the row moves whole to the next page when it does
    // not fit. A null image leaves its box empty with a thin frame.
    struct Figure {
        QImage image;
        std::string caption;
    };
    void figure_row(const std::vector<Figure>& figures, double width, double height, double gap);
    // `height` points of the page for the caller to draw on; `draw` gets
    // the painter and the area in device units (a tenth of a point). The
    // drawing is placed as a picture of 300 dpi.
    void drawing(double height, const std::function<void(QPainter&, const QRectF&)>& draw);
    void table(const TableLayout& layout, const std::vector<TableRow>& rows);
    // Starts a table (drawing its header row); rows follow with table_row.
    void begin_table(const TableLayout& layout);
    void table_row(const std::vector<std::string>& cells, const QColor& fill);

    // ---- a part of the page that the caller lays out ----
    // Places are in points from the frame's top-left corner: reserve the
    // room with keep(), read position(), draw, then space() past it.
    double frame_width() const;
    double position() const { return y_; }
    // How many lines `text` takes set `width` points wide in `style`.
    std::size_t text_lines(const std::string& text, double width, const TextStyle& style);
    // Sets `text` in lines `width` points wide from (`left`, `top`), each
    // aligned by the style; returns the height it took.
    double text_at(const std::string& text, double left, double top, double width,
                   const TextStyle& style);
    // `image` in `box`, scaled to fit with its shape kept and centred; its
    // transparency kept.
    void image_at(const QImage& image, const QRectF& box);
    // Filled rectangles of one colour.
    void fill_at(const std::vector<QRectF>& boxes, const QColor& colour);
    // The outline of `box`, `width` points thick.
    void frame_at(const QRectF& box, const QColor& colour, double width);

    // ---- what a signed document carries; call these before any content ----
    // `text` large and light across every page, at 45 degrees, over the
    // content but multiplied with it, so that nothing under it is hidden.
    // Drawn as outlines: the text layer keeps the page's own text alone.
    void watermark(const std::string& text);
    // A file attached to the document: in the catalog's embedded files and
    // its associated files, as a PDF reader lists attachments.
    void attach(const std::string& name, const std::string& mime_type,
                const std::string& description, std::string data);
    // Records under `key` of the document information the SHA-256 (lower
    // case hex) of the pages' content: every content stream of every page,
    // decoded, in page order and the order of the page's /Contents, one
    // after the other. Read back by documents::read_sign_off.
    void record_pages_digest(const std::string& key);

    // Ends the last page and closes the file; throws when writing failed.
    void finish();

private:
    struct Cell;
    struct Table;
    struct Page;
    struct Chunk;
    struct Attachment {
        std::string name, mime_type, description, data;
    };
    using Row = std::vector<const Cell*>;
    void new_page();
    const Cell& cell(std::size_t column, const std::string& text, const TextStyle& style);
    Row layout_row(const std::vector<std::string>& texts, const TextStyle& style);
    std::size_t line_count(const Row& row) const;
    // Draws lines [first, last) of the row's cells; `centred` centres each
    // cell's lines in the row's height, otherwise they start at its top.
    void draw_row(const Row& row, std::size_t first, std::size_t last, double padding_v,
                  const QColor& fill, const TextStyle& style, bool centred);
    void draw_header();

    const LineFont& line_font(double size);

    // The page's content, in device units from the frame's top left.
    void text_line(const LineFont& font, const QRectF& box, Qt::Alignment alignment,
                   const LineFont::Shaped& line, const QColor& colour);
    void fill(const QRectF& box, const QColor& colour);
    void stroke(const QList<QLineF>& lines, const QColor& colour, double width);
    void picture(const QRectF& box, int image);
    void end_text();
    void set_fill(const QColor& colour);
    void x_of(double device);
    void y_of(double device);
    void number(double points);
    // Writes an image object now and returns its number.
    int image_object(const QImage& image, bool photo);
    void end_page();
    void submit_chunk();
    void write_oldest_chunk();
    void write_page_numbers();
    void draw_watermark();
    // The document information and the catalog, with the attachments.
    int write_info();
    int write_catalog();

    std::map<double, std::unique_ptr<LineFont>> fonts_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<PdfFile> file_;
    QImage device_;                  // the measure of pictured texts
    double width_ = 0, height_ = 0;  // the page, points
    double y_ = 0;                   // current position from the top of the frame, points
    double page_height_ = 0;         // frame height, points
    unsigned threads_ = 1;

    std::unique_ptr<Page> page_;
    std::vector<Page> pending_;
    std::vector<std::unique_ptr<Chunk>> inflight_;
    std::vector<int> page_objects_, number_objects_;
    int pages_object_ = 0, text_font_ = 0, symbol_font_ = 0;
    bool symbols_used_ = false;
    std::vector<bool> text_glyphs_, symbol_glyphs_;
    std::map<std::pair<QString, QRgb>, int> pictures_;

    std::string watermark_, watermark_content_;
    std::vector<Attachment> attachments_;
    std::string digest_key_;
    // While a digest is recorded: the pages' own content, kept until the
    // page numbers that follow each of them are known.
    std::vector<std::string> digest_pages_;
    std::string pages_digest_;
};

}  // namespace report_generator::detail
