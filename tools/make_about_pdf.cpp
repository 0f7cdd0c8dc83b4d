// Usage: make-about-pdf <about.md> <about.pdf> <logo.png>
// Draws the program logo into <logo.png> and writes the help document
// <about.pdf> from the text source, with the logo on top.
#include "documents/formats/text_document.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// A clipboard with a rising bar chart on the heading colour of the program.
QImage draw_logo() {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the rounded background does not reach the edges or
    // corners, so they must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 0, 256);
    background.setColorAt(0, QColor(0x34, 0x49, 0x5e));
    background.setColorAt(1, QColor(0x2c, 0x3e, 0x50));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // Shapes are painted back to front: the sheet, then the clip overlapping its top edge (y 40 to
    // 70 against 56), then the dot on the clip. Reordering them would hide parts.
    p.setBrush(QColor(0xf5, 0xf5, 0xf5));
    p.drawRoundedRect(QRectF(60, 56, 136, 160), 14, 14);
    p.setBrush(QColor(0x95, 0xa5, 0xa6));
    p.drawRoundedRect(QRectF(98, 40, 60, 30), 10, 10);
    p.setBrush(QColor(0x2c, 0x3e, 0x50));
    p.drawEllipse(QPointF(128, 52), 6, 6);

    const QColor bars[] = {QColor(0x27, 0xae, 0x60), QColor(0x34, 0x98, 0xdb),
                           QColor(0xe6, 0x7e, 0x22)};
    const double heights[] = {44, 72, 104};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // Every bar ends at y = 192 and grows upwards. With a step of 34 and a width of 26 the
        // gaps are 8; the last bar starts at x = 148, y = 88 and is 104 high.
        p.drawRoundedRect(QRectF(80 + i * 34, 192 - heights[i], 26, heights[i]), 4, 4);
    }
    p.setPen(QPen(QColor(0x2c, 0x3e, 0x50), 4, Qt::SolidLine, Qt::RoundCap));
    // The pen is 4 wide, so the line covers y 192 to 196 and touches the feet of the bars.
    p.drawLine(QPointF(74, 194), QPointF(182, 194));
    // Ends painting before the image is handed back, so no painter is still active on it.
    p.end();
    return image;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when reading, writing or generating fails, and 0 on
// success. The logo is saved before the document is made, so it may exist even after a failed run.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make-about-pdf <about.md> <about.pdf> <logo.png>\n";
        return 2;
    }
    QGuiApplication app(argc, argv);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream source;
    // An empty file sets the fail bit on source, but source.str() then simply yields an empty
    // string.
    source << in.rdbuf();

    const QImage logo = draw_logo();
    // The format is named outright, so the result is a PNG whatever extension the path has.
    if (!logo.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::cerr << "cannot write " << argv[3] << "\n";
        return 1;
    }
    try {
        std::string title;
        // The title comes back through the pointer and the paragraphs as the result; both go on to
        // the generator with the logo still in memory, not reread from disk.
        const auto paragraphs = report_generator::split_paragraphs(source.str(), &title);
        report_generator::generate_text_document(title, paragraphs, argv[2], logo);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
