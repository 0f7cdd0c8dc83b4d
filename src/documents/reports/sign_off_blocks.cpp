/*
 * Prints the signature blocks and the QR code of a signed document, and marks the document as a
 * draft or as carrying signatures. print_sign_off_blocks works in two passes: it first measures
 * every title and line to find one size for all blocks and decide where the QR code goes, then
 * draws at fixed coordinates. Measuring and drawing share the same texts, styles and inner width;
 * a change to one side alone would make text overrun its block. mark_signed is separate, as it has
 * to run before the first drawing.
 */
#include "documents/reports/sign_off_blocks.hpp"

#include "documents/formats/pdf_sign_off_reader.hpp"
#include "documents/formats/qr_code.hpp"

#include <algorithm>

namespace report_generator::detail {

namespace {

constexpr double GAP = 10;          // between the blocks, points
constexpr double PADDING = 6;       // inside a block
constexpr double ROOM = 46;         // the signature picture, or room to sign by hand
constexpr double FAIR_WIDTH = 150;  // the narrowest block beside the QR code
constexpr double QR_WIDE = 112;     // the QR code's side, unless its modules need more
constexpr double QR_MODULE = 1.5;   // the smallest module, points
constexpr double CAPTION_GAP = 3;
constexpr double TITLE_PADDING = 3;  // above and below a block's title

const QColor FRAME(0xBD, 0xC3, 0xC7);
const QColor HEADER(0x2C, 0x3E, 0x50);
const QColor UNSIGNED(0x7F, 0x8C, 0x8D);

TextStyle title_style() { return {9.5, 14, Qt::AlignHCenter, QColor(0xF5, 0xF5, 0xF5), 0}; }
TextStyle line_style() { return {8.5, 12.5, Qt::AlignRight, Qt::black, 0}; }
TextStyle caption_style() { return {7.5, 10, Qt::AlignHCenter, UNSIGNED, 0}; }

struct BlockLine {
    std::string text;
    QColor colour = Qt::black;
};

// The lines of one block, top to bottom. Empty fields give no line, so blocks can differ in
// length; the signer's line is added for a signed block even when the name is empty.
std::vector<BlockLine> block_lines(const database::PrintedSignature& block) {
    std::vector<BlockLine> lines;
    if (!block.organisation.empty())
        lines.push_back({block.organisation});
    if (!block.representative.empty())
        lines.push_back({"نماینده: " + block.representative});
    if (block.is_signed) {
        lines.push_back({"امضا شده توسط: " + block.signer});
        if (!block.signed_at.empty())
            lines.push_back({block.signed_at});
        if (!block.short_code.empty())
            lines.push_back({"کد تأیید: " + ltr_isolate(block.short_code)});
    } else {
        lines.push_back({"امضا نشده", UNSIGNED});
    }
    return lines;
}

// The block's own title wins; the party's standard title is the fallback.
std::string title_of(const database::PrintedSignature& block) {
    return block.title.empty() ? party_title(block.party) : block.title;
}

// A null image means nothing to draw: the block is unsigned, has no picture, or the bytes could
// not be decoded. An unsigned block shows no picture even if it carries one.
QImage picture_of(const database::PrintedSignature& block) {
    if (!block.is_signed || block.image_png.empty())
        return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(block.image_png.data()),
                            static_cast<int>(block.image_png.size()));
}

struct Qr {
    documents::QrCode code;
    double module = 0;
    double side = 0;  // with the quiet zone
};

Qr qr_of(const std::string& text) {
    Qr qr;
    qr.code = documents::encode_qr(text);
    // The quiet zone lies on both sides, hence twice. With 56 modules in all, a module is 112 / 56
    // = 2 points and the side 112. With 100, 1.12 is below the smallest module, so 1.5 is used and
    // the side grows to 150.
    const int modules = qr.code.size + 2 * documents::QR_QUIET_ZONE;
    qr.module = std::max(QR_MODULE, QR_WIDE / modules);
    qr.side = qr.module * modules;
    return qr;
}

// The dark modules, a run of a row in one rectangle; the quiet zone is the
// page's own white.
void draw_qr(PdfDocument& doc, const Qr& qr, double left, double top) {
    std::vector<QRectF> runs;
    const double origin = documents::QR_QUIET_ZONE * qr.module;
    for (int y = 0; y < qr.code.size; ++y)
        for (int x = 0; x < qr.code.size;) {
            // The loop header does not advance x, so both branches must. With dark modules at 3, 4
            // and 5, start is 3, x stops at 6, and one rectangle three modules wide is added.
            if (!qr.code.at(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < qr.code.size && qr.code.at(x, y))
                ++x;
            runs.emplace_back(left + origin + start * qr.module, top + origin + y * qr.module,
                              (x - start) * qr.module, qr.module);
        }
    doc.fill_at(runs, Qt::black);
}

// The size all blocks share: the tallest title and the tallest body.
struct BlockSize {
    double width = 0, title = 0, height = 0;
};

void draw_block(PdfDocument& doc, const database::PrintedSignature& block,
                const std::vector<BlockLine>& lines, const BlockSize& size, double left,
                double top) {
    const double inner = size.width - 2 * PADDING;
    doc.fill_at({QRectF(left, top, size.width, size.title)}, HEADER);
    doc.text_at(title_of(block), left + PADDING, top + TITLE_PADDING, inner, title_style());
    double y = top + size.title + PADDING;
    for (const BlockLine& l : lines) {
        // A fresh copy for each line, so that one line's colour does not carry over to the next.
        TextStyle style = line_style();
        style.colour = l.colour;
        y += doc.text_at(l.text, left + PADDING, y, inner, style);
    }
    // The picture at the foot, where a hand would sign.
    const QRectF room(left + PADDING, top + size.height - PADDING - ROOM, inner, ROOM);
    if (const QImage picture = picture_of(block); !picture.isNull())
        doc.image_at(picture, room);
    // Drawn last, so that the title's fill does not cover the frame.
    doc.frame_at(QRectF(left, top, size.width, size.height), FRAME, 0.5);
}

}  // namespace

std::string party_title(database::Party party) {
    switch (party) {
        case database::Party::contractor:
            return "پیمانکار";
        case database::Party::consultant:
            return "ناظر مقیم";
        case database::Party::employer:
            return "کارفرما";
        // A party of none has no title; it leaves the switch and yields the empty text.
        case database::Party::none:
            break;
    }
    return "";
}

void mark_signed(PdfDocument& doc, const database::PrintedSignOff& sign_off) {
    if (sign_off.draft)
        doc.watermark(DRAFT_MARK);
    if (!sign_off.payload_json.empty())
        doc.attach(documents::SIGN_OFF_ATTACHMENT, "application/json", "امضاهای این سند",
                   sign_off.payload_json);
    // Recorded for every document marked here, whether or not it is a draft or has a payload.
    doc.record_pages_digest(documents::PAGES_DIGEST_KEY);
}

void print_sign_off_blocks(PdfDocument& doc, const database::PrintedSignOff& sign_off) {
    const std::size_t count = sign_off.blocks.size();
    const bool has_qr = !sign_off.qr_text.empty();
    const Qr qr = has_qr ? qr_of(sign_off.qr_text) : Qr{};
    const TextStyle caption = caption_style();
    const std::string caption_text = "کد بررسی امضاها";
    const double qr_height =
        has_qr ? qr.side + CAPTION_GAP +
                     static_cast<double>(doc.text_lines(caption_text, qr.side, caption)) *
                         caption.leading
               : 0;
    const double frame = doc.frame_width();
    double blocks_width = frame;
    bool beside = false;
    if (has_qr && count > 0) {
        // On a 515-point frame with a 112-point QR code, room is 393. Two blocks get (393 - 10) /
        // 2 = 191.5 points each and stay beside the code. Three would get about 124, less than
        // FAIR_WIDTH, so the code goes underneath and they share the whole frame at 165 each.
        const double room = frame - qr.side - GAP;
        beside = (room - GAP * static_cast<double>(count - 1)) / static_cast<double>(count) >=
                 FAIR_WIDTH;
        if (beside)
            blocks_width = room;
    }
    const double width = count == 0 ? 0
                                    : (blocks_width - GAP * static_cast<double>(count - 1)) /
                                          static_cast<double>(count);

    // Every block as tall as the tallest.
    BlockSize size;
    size.width = width;
    const TextStyle title = title_style(), line = line_style();
    const double inner = width - 2 * PADDING;
    double body = 0;
    std::vector<std::vector<BlockLine>> lines;
    for (const database::PrintedSignature& block : sign_off.blocks) {
        size.title = std::max(
            size.title,
            static_cast<double>(doc.text_lines(title_of(block), inner, title)) * title.leading);
        lines.push_back(block_lines(block));
        double height = 0;
        for (const BlockLine& l : lines.back())
            height += static_cast<double>(doc.text_lines(l.text, inner, line)) * line.leading;
        body = std::max(body, height);
    }
    // Added once, after the loop has found the tallest title; inside the loop it would pile up
    // with each block.
    size.title += 2 * TITLE_PADDING;
    size.height = count == 0 ? 0 : size.title + PADDING + body + ROOM + PADDING;
    const double total = beside ? std::max(size.height, qr_height)
                                : size.height + (has_qr ? (count > 0 ? GAP : 0) + qr_height : 0);

    doc.space(10);
    // The position is read after keep, which may move on to a new page; a top read earlier would
    // belong to the page before.
    doc.keep(total);
    const double top = doc.position();
    // Placed from the right edge leftwards. Three blocks of 165 points on a 515-point frame start
    // at 350, 175 and 0.
    for (std::size_t i = 0; i < count; ++i)
        draw_block(doc, sign_off.blocks[i], lines[i], size,
                   frame - static_cast<double>(i + 1) * width - static_cast<double>(i) * GAP, top);
    if (has_qr) {
        const double qr_top = beside || count == 0 ? top : top + size.height + GAP;
        draw_qr(doc, qr, 0, qr_top);
        doc.text_at(caption_text, 0, qr_top + qr.side + CAPTION_GAP, qr.side, caption);
    }
    // The blocks were drawn at coordinates of their own, so the flow is moved past them here;
    // without this the next paragraph would be set over them.
    doc.space(total);
}

}  // namespace report_generator::detail
