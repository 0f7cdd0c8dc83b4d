#pragma once
// A flowing PDF document drawn with QPainter: paragraphs and tables that
// break over pages, the table header repeated at the top of every page.
// Every measure here is in points; texts are logical UTF-8.

#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace report_generator::detail {

class LineFont;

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
    void table(const TableLayout& layout, const std::vector<TableRow>& rows);
    // Ends the last page and closes the file; throws when writing failed.
    void finish();

private:
    struct Cell;
    double frame_width() const;
    void new_page();
    std::vector<Cell> layout_row(const std::vector<std::string>& texts, const TableLayout& layout,
                                 const TextStyle& style, double padding_v, double* height);
    void draw_row(const std::vector<Cell>& cells, const TableLayout& layout, double x0, double height,
                  const QColor& fill, const TextStyle& style);

    const LineFont& line_font(double size);

    std::map<double, std::unique_ptr<LineFont>> fonts_;
    QHash<QString, std::vector<QString>> layouts_;
    QFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    double y_ = 0;          // current position from the top of the frame, points
    double page_height_ = 0;  // frame height, points
};

}  // namespace report_generator::detail
