/*
 * Lays out text, tables and pictures on A4 pages and writes the PDF operators itself. Flowing
 * calls advance y_, in points below the top margin, and append to page_. end_page queues a
 * finished page, submit_chunk has groups of pages compressed, on worker threads if more than one
 * is configured, and write_oldest_chunk writes them in page order. Drawing helpers take tenths of
 * a point measured downwards and convert them to PDF's upward points on output. finish comes last,
 * because the page count, the glyphs used and the attachments are known only then.
 */
#include "documents/formats/pdf_document.hpp"

#include "documents/formats/pdf_file.hpp"
#include "documents/formats/pdf_font.hpp"
#include "documents/formats/pdf_text_layer.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QPainterPath>
#include <QRawFont>
#include <QPageSize>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace report_generator::detail {

namespace {

// Device units per point: lines are measured and placed in tenths of a point.
constexpr double kUnit = 10.0;
// The area left for content on portrait A4 is about 515.28 by 741.89 points. Page numbers go into
// the bottom margin.
constexpr double kMarginX = 40, kMarginY = 50;  // points
// Pages compressed together by one thread; a few chunks per thread are in
// flight at most.
constexpr std::size_t kChunkPages = 8;
// Pictures drawn by the caller: 300 dpi.
constexpr double kPictureScale = 300.0 / 72.0;

QString qstr(const std::string& s) { return QString::fromStdString(s); }

// Zero means that thread_count chooses by the processor.
std::atomic<unsigned> configured_threads{0};

// The threads that compress pages, started at the first long document.
class Compressors {
public:
    // The threads start in the body, when the mutex, the queue and stopping_ are already
    // initialised, because run uses them at once.
    explicit Compressors(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] { run(); });
    }
    // Jobs still queued are finished before the threads end, since run returns only on an empty
    // queue.
    ~Compressors() {
        {
            // Setting the flag under the mutex keeps a worker from missing it between testing its
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    void submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        // Notified after the lock is released, so that the woken thread does not run straight into
        // a held mutex.
        wake_.notify_one();
    }
    std::size_t size() const { return threads_.size(); }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // The wait has ended with no job left, which can only mean stopping_.
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so that the other workers can fetch jobs meanwhile. An
            // exception escaping from here would end the program; submit_chunk wraps its work in a
            // packaged_task, which stores it in the future instead.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// One pool is shared by the documents and made at the first call. Asking for another count
// replaces it, and the old pool works off its queue while being destroyed.
Compressors& compressors(unsigned count) {
    static std::mutex guard;
    static std::unique_ptr<Compressors> pool;
    std::lock_guard lock(guard);
    if (!pool || pool->size() != count)
        pool = std::make_unique<Compressors>(count);
    return *pool;
}

unsigned thread_count() {
    const unsigned configured = configured_threads.load();
    if (configured > 0)
        return configured;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1. A
    // configured count is taken as it is, without the limit of 16.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

// Writes exactly four digits, the form of a two-byte character code and of a UTF-16 unit. Bits
// above the lowest sixteen are dropped.
void append_hex(std::string& out, std::uint32_t code) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(code >> 12) & 0xF];
    out += digits[(code >> 8) & 0xF];
    out += digits[(code >> 4) & 0xF];
    out += digits[code & 0xF];
}

// A figure with at most two decimals, as short as it goes.
void append_number(std::string& out, double value) {
    // Working on whole hundredths avoids exponents and the locale's decimal sign, neither of which
    // PDF could read. 12.5 becomes 1250 and gives "12.5"; 3.07 becomes 307 and gives "3.07";
    // -0.001 rounds to 0 and gives "0" without a sign.
    long long hundredths = std::llround(value * 100);
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    out += std::to_string(hundredths / 100);
    const int rest = static_cast<int>(hundredths % 100);
    if (rest != 0) {
        out += '.';
        out += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0)
            out += static_cast<char>('0' + rest % 10);
    }
}

// Writes the three components from 0 to 1 and leaves the operator to the caller: rg for filling,
// RG for stroking. A component of 0xF5 comes out as 0.961.
void append_colour(std::string& out, const QColor& colour) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3g %.3g %.3g", colour.redF(), colour.greenF(),
                  colour.blueF());
    out += buffer;
}

// A PDF text string: a literal when plain ASCII, otherwise UTF-16BE with
// its byte order mark, in hex.
std::string text_string(const std::string& utf8) {
    // Brackets and the backslash have a meaning inside a literal, so a text with one of them takes
    // the hex form rather than being escaped. Bytes of multi-byte UTF-8 characters fail the range
    // test whether char is signed or not.
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '(' && c != ')' && c != '\\';
    });
    if (plain)
        return "(" + utf8 + ")";
    std::string out = "<FEFF";
    // A character beyond the 16-bit range goes out as its two surrogate units. "a(b" becomes
    // <FEFF006100280062>.
    for (const char16_t unit : QString::fromStdString(utf8).toStdU16String())
        append_hex(out, unit);
    return out + ">";
}

// A name object: every byte outside the plain letters as #XX.
std::string name_object(const std::string& name) {
    std::string out = "/";
    char buffer[4];
    for (const char c : name) {
        // isalnum is undefined for negative values, hence the unsigned byte. "text/xml" becomes
        // /text#2Fxml.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.' || c == '-' || c == '_') {
            out += c;
        } else {
            std::snprintf(buffer, sizeof buffer, "#%02X", byte);
            out += buffer;
        }
    }
    return out;
}

QString persian_digits(std::size_t n) {
    // QString::number gives ASCII digits whatever the locale, so moving them to the block at
    // U+06F0 is enough: '7' becomes U+06F7.
    QString text = QString::number(n);
    for (QChar& c : text)
        c = QChar(static_cast<char16_t>(0x06F0 + (c.unicode() - u'0')));
    return text;
}

}  // namespace

// Read when a document is constructed, so a change affects later documents and not one already
// under way. Zero returns to the processor's count.
void set_pdf_threads(unsigned threads) { configured_threads = threads; }

// One page's operators together with a record of the graphics state they have set, which lets the
// drawing methods leave out repeated operators. PDF resets that state at the start of a page, and
// a fresh Page matches this.
struct PdfDocument::Page {
    std::string content;
    // Object numbers of the pictures drawn here. The same number also forms the resource name, so
    // object 12 is drawn as /I12.
    std::vector<int> images;
    bool symbols = false;
    // The text state of the content written so far.
    bool in_text = false;
    // Compared by address, with null standing for no font selected in the current text object.
    const LineFont* font = nullptr;
    int font_number = 0;
    QRgb fill = 0;
    bool fill_set = false;
    QRgb stroke = 0;
    // A negative width marks a page on which nothing has been stroked, so the first stroke writes
    // both its colour and its width.
    double stroke_width = -1;
};

// Pages that are compressed and written together; deflated[i] belongs to pages[i]. A worker holds
// a plain pointer to the chunk, so it must not be destroyed before done is ready.
struct PdfDocument::Chunk {
    std::vector<Page> pages;
    std::vector<std::string> deflated;
    std::future<void> done;
};

TextStyle custom_title() { return {16, 24, Qt::AlignHCenter, Qt::black, 30}; }
TextStyle custom_normal() { return {10, 14, Qt::AlignRight, Qt::black, 5}; }
TextStyle header_style() { return {9, 12, Qt::AlignHCenter, QColor(0xF5, 0xF5, 0xF5), 0}; }
TextStyle cell_style(double size) { return {size, 10, Qt::AlignHCenter, Qt::black, 0}; }

// The font is kept per cell because a number may have been shrunk to fit its column. A cell
// without lines draws no text.
struct PdfDocument::Cell {
    const LineFont* font = nullptr;
    std::vector<LineFont::Shaped> lines;
};

struct PdfDocument::Table {
    TableLayout layout;
    double x0 = 0;     // left edge, points
    double width = 0;  // all columns together
    std::vector<Cell> header_cells;
    // Points into header_cells, which therefore must keep its size once these pointers are taken.
    Row header;
    double header_height = 0;
    // Laid-out body cells by column and text: tables repeat their values
    // (dates, areas, descriptions, units, users), so each distinct text of
    // a column is shaped and broken into lines once. Number columns hold
    // ever new values and are cheap to lay out, so they are not kept (in
    // `scratch`); a map that reaches CACHE_LIMIT starts afresh, which
    // bounds the memory of a column of mostly distinct texts.
    std::vector<std::unordered_map<std::string, Cell>> cache;
    // One cell per column, overwritten by the next row, so a row has to be drawn before the next
    // is laid out.
    std::vector<Cell> scratch;
    static constexpr std::size_t CACHE_LIMIT = 20000;
};

PdfDocument::PdfDocument(const std::filesystem::path& file_path,
                         QPageLayout::Orientation orientation)
    : file_(std::make_unique<PdfFile>(file_path)),
      device_(1, 1, QImage::Format_ARGB32_Premultiplied),
      threads_(thread_count()),
      page_(std::make_unique<Page>()) {
    // Pictured texts are measured at the page's own scale.
    device_.setDotsPerMeterX(static_cast<int>(std::lround(72 * kUnit / 0.0254)));
    // 720 dots per inch, rounded to 28346 per metre, make one device unit a tenth of a point.
    device_.setDotsPerMeterY(static_cast<int>(std::lround(72 * kUnit / 0.0254)));
    const QSizeF a4 = QPageSize(QPageSize::A4).definitionSize();  // millimetres
    // 210 by 297 mm become about 595.28 by 841.89 points.
    width_ = a4.width() * 72 / 25.4;
    height_ = a4.height() * 72 / 25.4;
    if (orientation == QPageLayout::Landscape)
        std::swap(width_, height_);
    page_height_ = height_ - 2 * kMarginY;
    // Pages refer to these three objects long before finish writes them, so their numbers are set
    // aside now.
    pages_object_ = file_->reserve();
    text_font_ = file_->reserve();
    symbol_font_ = file_->reserve();
    // One flag for each 16-bit character code of the text font. The flags of the symbol font grow
    // on demand in text_line.
    text_glyphs_.assign(0x10000, false);
}

// A document dropped without finish, after an exception for instance, may still have workers using
// its chunks. They have to be done before the chunks are freed; wait does not rethrow their
// errors.
PdfDocument::~PdfDocument() {
    for (auto& chunk : inflight_)
        if (chunk->done.valid())
            chunk->done.wait();
}

double PdfDocument::frame_width() const { return width_ - 2 * kMarginX; }

void PdfDocument::new_page() {
    // Ends the page even when nothing was drawn on it, which is why the automatic breaks in
    // paragraph, image, keep and begin_table first test y_ > 0.
    end_page();
    y_ = 0;
}

const LineFont& PdfDocument::line_font(double size) {
    // Fonts sit behind pointers, so a reference stays valid while other sizes are added. Cells and
    // pages keep such addresses.
    auto& font = fonts_[size];
    if (!font)
        font = std::make_unique<LineFont>(size, &device_, kUnit);
    return *font;
}

// ---- the page's content ----

void PdfDocument::x_of(double device) {
    append_number(page_->content, kMarginX + device / kUnit);
    page_->content += ' ';
}

void PdfDocument::y_of(double device) {
    // PDF counts upwards from the paper's lower edge. On portrait A4 a device y of 0 gives 791.89,
    // and 100 gives 781.89.
    append_number(page_->content, height_ - kMarginY - device / kUnit);
    page_->content += ' ';
}

// For widths, heights and sizes: already in points and not shifted by a margin, unlike x_of and
// y_of.
void PdfDocument::number(double points) {
    append_number(page_->content, points);
    page_->content += ' ';
}

void PdfDocument::end_text() {
    // Paths and pictures are not allowed between BT and ET, so the methods that draw them call
    // this first. Clearing the font makes the next text object select it again.
    if (page_->in_text) {
        page_->content += "ET\n";
        page_->in_text = false;
        page_->font = nullptr;
    }
}

void PdfDocument::set_fill(const QColor& colour) {
    // fill_set is needed because the initial value 0 is itself a possible colour value. The rg
    // operator is allowed inside a text object, so text_line can call this between its pieces.
    if (page_->fill_set && page_->fill == colour.rgba())
        return;
    append_colour(page_->content, colour);
    page_->content += " rg\n";
    page_->fill = colour.rgba();
    page_->fill_set = true;
}

void PdfDocument::fill(const QRectF& box, const QColor& colour) {
    end_text();
    set_fill(colour);
    x_of(box.left());
    // The re operator starts at the lower left corner, hence the bottom edge.
    y_of(box.bottom());
    number(box.width() / kUnit);
    number(box.height() / kUnit);
    page_->content += "re f\n";
}

void PdfDocument::stroke(const QList<QLineF>& lines, const QColor& colour, double width) {
    end_text();
    std::string& out = page_->content;
    // Colour and width are tracked separately, so a table's grid lines, alike in both, set them
    // once per page.
    if (page_->stroke != colour.rgba() || page_->stroke_width < 0) {
        append_colour(out, colour);
        out += " RG\n";
        page_->stroke = colour.rgba();
    }
    if (page_->stroke_width != width) {
        number(width / kUnit);
        // The width comes with square line ends (2 J), which reach half a width past the end
        // points and so close the corners where grid lines meet.
        out += "w 2 J\n";
        page_->stroke_width = width;
    }
    for (const QLineF& line : lines) {
        x_of(line.x1());
        y_of(line.y1());
        out += "m ";
        x_of(line.x2());
        y_of(line.y2());
        out += "l\n";
    }
    out += "S\n";
}

void PdfDocument::picture(const QRectF& box, int image) {
    end_text();
    std::string& out = page_->content;
    // PDF draws an image into a unit square. The matrix stretches that square to the box and moves
    // it to the box's lower left corner, and q and Q confine the change, so the tracked colours
    // stay true.
    out += "q ";
    number(box.width() / kUnit);
    out += "0 0 ";
    number(box.height() / kUnit);
    x_of(box.left());
    y_of(box.bottom());
    out += "cm /I" + std::to_string(image) + " Do Q\n";
    // A picture repeated on a page must be listed once, since its name is a key in the page's
    // resource dictionary.
    if (std::find(page_->images.begin(), page_->images.end(), image) == page_->images.end())
        page_->images.push_back(image);
}

void PdfDocument::text_line(const LineFont& font, const QRectF& box, Qt::Alignment alignment,
                            const LineFont::Shaped& line, const QColor& colour) {
    // Without the right or centre flag the line starts at the left edge.
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - line.width;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - line.width) / 2;
    const FontFace& face = text_face();
    const double pixel = font.point_size() * kUnit;
    const double ascent = face.ascent() * pixel / 1000, descent = face.descent() * pixel / 1000;
    // Centres ascent plus descent in the box. With an ascent of 900 and a descent of 300 at 10 pt
    // they are 90 and 30 units, so in a box of 140 the baseline lies 100 below its top. Symbols
    // and pictures use this baseline too, which keeps mixed lines level.
    const double baseline = box.top() + (box.height() - (ascent + descent)) / 2 + ascent;
    std::string& out = page_->content;
    for (const LineFont::Piece& piece : line.pieces) {
        if (piece.source == LineFont::Source::painter) {
            // Text of this kind is placed as a picture. The key holds the text and colour but not
            // the size, so the object first made is reused at other sizes, scaled into its box.
            const auto key = std::make_pair(piece.text, colour.rgba());
            auto it = pictures_.find(key);
            if (it == pictures_.end())
                it = pictures_.emplace(key, image_object(font.picture(piece.text, colour), false))
                         .first;
            const QImage& image = font.picture(piece.text, colour);
            // The picture's height in device units over its height in pixels; the lower bound
            // avoids dividing by zero.
            const double scale = font.picture_height() / std::max(1, image.height());
            picture(QRectF(x, baseline - font.picture_ascent(), image.width() * scale,
                           font.picture_height()),
                    it->second);
            x += piece.width;
            continue;
        }
        const bool main = piece.source == LineFont::Source::main;
        // A picture in the middle of a line closes the text object, so this is tested for each
        // piece and not once per line.
        if (!page_->in_text) {
            out += "BT\n";
            page_->in_text = true;
        }
        set_fill(colour);
        // The numbers match the names /F1 and /F2 that write_oldest_chunk gives to the text and
        // symbol fonts.
        const int number_of_font = main ? 1 : 2;
        if (page_->font != &font || page_->font_number != number_of_font) {
            out += main ? "/F1 " : "/F2 ";
            number(font.point_size());
            out += "Tf\n";
            page_->font = &font;
            page_->font_number = number_of_font;
        }
        // An absolute position for each piece, so that nothing depends on how far the previous one
        // moved the pen.
        out += "1 0 0 1 ";
        x_of(x);
        y_of(baseline);
        out += "Tm<";
        std::vector<bool>& used = main ? text_glyphs_ : symbol_glyphs_;
        // Main pieces carry character codes and symbol pieces carry glyph numbers, so the two sets
        // of flags must not be mixed. finish passes the flagged ones to the fonts it writes.
        for (const quint32 g : piece.glyphs) {
            append_hex(out, g);
            if (g >= used.size())
                used.resize(g + 1, false);
            used[g] = true;
        }
        out += ">Tj\n";
        if (!main) {
            // The page flag adds /F2 to this page's resources; the document flag makes finish
            // write the symbol font.
            page_->symbols = true;
            symbols_used_ = true;
        }
        x += piece.width;
    }
}

// Writes a new object on every call and returns its number; only text pictures are shared, through
// pictures_. A photo becomes a JPEG and loses any transparency. Other images keep their exact
// pixels, with transparency in a mask of its own.
int PdfDocument::image_object(const QImage& source, bool photo) {
    const int number = file_->reserve();
    const QImage& image = source;
    const bool alpha = image.hasAlphaChannel() && !photo;
    std::string dictionary = "/Type/XObject/Subtype/Image/Width " + std::to_string(image.width()) +
                             "/Height " + std::to_string(image.height()) +
                             "/ColorSpace/DeviceRGB/BitsPerComponent 8";
    if (photo) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        if (!writer.write(image.convertToFormat(QImage::Format_RGB888)))
            throw std::runtime_error("cannot encode a photo for the PDF");
        // The last argument is false because JPEG data is compressed already and deflating it
        // again would gain next to nothing.
        file_->stream(number, dictionary + "/Filter/DCTDecode",
                      std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())),
                      false);
        return number;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * 3 *
                   static_cast<std::size_t>(rgb.height()));
    // Copied row by row because QImage pads its rows to four bytes: five pixels take 15 bytes of a
    // 16-byte row, and the padding would shift the picture.
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                      static_cast<std::size_t>(rgb.width()) * 3);
    // RGB samples have no room for transparency, so it goes into a grey image of the same size,
    // where 0 hides a pixel and 255 shows it fully.
    if (alpha) {
        const QImage mask = image.convertToFormat(QImage::Format_Alpha8);
        std::string shades;
        for (int y = 0; y < mask.height(); ++y)
            shades.append(reinterpret_cast<const char*>(mask.constScanLine(y)),
                          static_cast<std::size_t>(mask.width()));
        const int soft = file_->reserve();
        file_->stream(soft,
                      "/Type/XObject/Subtype/Image/Width " + std::to_string(mask.width()) +
                          "/Height " + std::to_string(mask.height()) +
                          "/ColorSpace/DeviceGray/BitsPerComponent 8",
                      shades, true);
        dictionary += "/SMask " + std::to_string(soft) + " 0 R";
    }
    file_->stream(number, dictionary, pixels, true);
    return number;
}

// ---- pages, compressed on the other cores ----

void PdfDocument::end_page() {
    end_text();
    // Copied because submit_chunk frees the page's text once it is compressed, while the digest
    // can be worked out only when the page numbers exist.
    if (!digest_key_.empty())
        digest_pages_.push_back(page_->content);
    pending_.push_back(std::move(*page_));
    *page_ = Page{};
    if (pending_.size() >= kChunkPages)
        submit_chunk();
}

void PdfDocument::submit_chunk() {
    if (pending_.empty())
        return;
    auto chunk = std::make_unique<Chunk>();
    chunk->pages = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // pages go in.
    pending_.clear();
    chunk->deflated.resize(chunk->pages.size());
    // Moving the unique_ptr into inflight_ later does not move the chunk itself, so this pointer
    // stays good.
    Chunk* job = chunk.get();
    const auto work = [job] {
        for (std::size_t i = 0; i < job->pages.size(); ++i) {
            job->deflated[i] = deflate(job->pages[i].content);
            // Swapping with an empty string releases the memory, which clear() need not do.
            std::string().swap(job->pages[i].content);
        }
    };
    // With one thread the work is done right here. The ready future lets write_oldest_chunk treat
    // both cases alike.
    if (threads_ <= 1) {
        std::promise<void> ready;
        work();
        ready.set_value();
        chunk->done = ready.get_future();
    } else {
        // std::function needs a copyable target and packaged_task is not copyable, hence the
        // shared pointer.
        auto task = std::make_shared<std::packaged_task<void()>>(work);
        chunk->done = task->get_future();
        compressors(threads_).submit([task] { (*task)(); });
    }
    inflight_.push_back(std::move(chunk));
    // Bounds the memory when pages are made faster than they are compressed. With 4 threads at
    // most 8 chunks, or 64 pages, stay in flight before this waits for the oldest.
    while (inflight_.size() > 2 * static_cast<std::size_t>(threads_))
        write_oldest_chunk();
}

void PdfDocument::write_oldest_chunk() {
    // Taking chunks from the front keeps the pages in order, whichever worker finishes first.
    std::unique_ptr<Chunk> chunk = std::move(inflight_.front());
    inflight_.erase(inflight_.begin());
    // Waits for the chunk and rethrows what its compression threw.
    chunk->done.get();
    const std::string parent = "/Parent " + std::to_string(pages_object_) + " 0 R";
    std::string media = "/MediaBox[0 0 ";
    append_number(media, width_);
    media += ' ';
    append_number(media, height_);
    media += ']';
    for (std::size_t i = 0; i < chunk->pages.size(); ++i) {
        const Page& page = chunk->pages[i];
        const int content = file_->reserve();
        file_->deflated_stream(content, "", chunk->deflated[i]);
        std::string().swap(chunk->deflated[i]);
        // Reserved empty: the page lists this stream after its own content, and write_page_numbers
        // fills it once the total is known.
        const int numbers = file_->reserve();
        const int object = file_->reserve();
        std::string resources = "/Font<</F1 " + std::to_string(text_font_) + " 0 R";
        if (page.symbols)
            resources += "/F2 " + std::to_string(symbol_font_) + " 0 R";
        resources += ">>";
        // Decided as the page is written, so the watermark has to be set before the first chunk
        // goes out.
        if (!watermark_.empty())
            resources += "/ExtGState<</GW<</Type/ExtGState/BM/Multiply>>>>";
        if (!page.images.empty()) {
            resources += "/XObject<<";
            for (const int image : page.images)
                resources += "/I" + std::to_string(image) + " " + std::to_string(image) + " 0 R";
            resources += ">>";
        }
        file_->object(object, "<</Type/Page" + parent + media + "/Resources<<" + resources +
                                  ">>/Contents[" + std::to_string(content) + " 0 R " +
                                  std::to_string(numbers) + " 0 R]>>");
        page_objects_.push_back(object);
        number_objects_.push_back(numbers);
    }
}

void PdfDocument::write_page_numbers() {
    // "صفحه x از y" centred in the bottom margin, each page's in its own
    // small stream now that the count is known.
    const std::size_t count = page_objects_.size();
    // The number's colour and size do not depend on the document's styles.
    const TextStyle style{8, 10, Qt::AlignHCenter, QColor(0x7F, 0x8C, 0x8D), 0};
    const LineFont& font = line_font(style.size);
    const QString of_count = QStringLiteral(" از ") + persian_digits(count);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // page_ serves as a scratch page in this loop, so that text_line can be reused. The last real
    // page must have been taken by end_page before.
    for (std::size_t i = 0; i < count; ++i) {
        *page_ = Page{};
        const QString text = QStringLiteral("صفحه ") + persian_digits(i + 1) + of_count;
        // The box is centred 25 points above the paper's lower edge, halfway into the bottom
        // margin.
        const QRectF box(0, (page_height_ + kMarginY / 2) * kUnit - style.leading * kUnit / 2,
                         frame_width() * kUnit, style.leading * kUnit);
        text_line(font, box, style.alignment, font.shape(visual_line(text, true)), style.colour);
        end_text();
        if (!watermark_.empty())
            draw_watermark();
        // One SHA-256 runs over the whole document: page by page, first the content and then the
        // stream with its number and watermark, both uncompressed. Checking the digest means
        // hashing in that same order.
        if (!digest_key_.empty()) {
            digest.addData(QByteArrayView(digest_pages_[i].data(),
                                          static_cast<qsizetype>(digest_pages_[i].size())));
            digest.addData(QByteArrayView(page_->content.data(),
                                          static_cast<qsizetype>(page_->content.size())));
            std::string().swap(digest_pages_[i]);
        }
        // The mark's outlines are worth compressing; a page number alone is not.
        file_->stream(number_objects_[i], "", page_->content, !watermark_.empty());
    }
    if (!digest_key_.empty())
        pages_digest_ = digest.result().toHex().toStdString();
    *page_ = Page{};
}

void PdfDocument::draw_watermark() {
    // Half the page's diagonal long, through its centre, rising at 45
    // degrees; light grey multiplied with what lies under it, so that dark
    // text stays as dark as it was. Drawn as the glyphs' outlines, so that
    // the text layer holds the page's own text only. Every page has the
    // same, drawn once.
    std::string& out = page_->content;
    page_->fill_set = false;
    // The stored operators fit any page because the document has a single page size.
    if (!watermark_content_.empty()) {
        out += watermark_content_;
        return;
    }
    const std::size_t start = out.size();
    const QString visual = visual_line(qstr(watermark_), true);
    // Width grows in proportion to size, so one measurement at 100 pt is enough. Half the diagonal
    // of A4 is about 515.6 points; a text 400 points wide at 100 pt gives size 129. The lower
    // bound of 1 avoids dividing by zero for a text without width.
    const double measured = line_font(100).shape(visual).width / kUnit;
    const double size =
        std::round(100 * 0.5 * std::hypot(width_, height_) / std::max(1.0, measured));
    const LineFont& font = line_font(size);
    const LineFont::Shaped line = font.shape(visual);
    const FontFace& face = text_face();
    QRawFont outlines = QRawFont::fromFont(pdf_font(10));
    // With the pixel size equal to the size in points, the outlines come out in points and need no
    // scaling.
    outlines.setPixelSize(size);
    const double c = std::sqrt(0.5), s = c;
    const double length = line.width / kUnit;
    // How far the middle of the letters lies above the baseline; the metrics are thousandths of
    // the size, and half of their difference is wanted.
    const double middle = (face.ascent() - face.descent()) * size / 2000;
    out += "q /GW gs 0.87 0.87 0.87 rg 0.7071 0.7071 -0.7071 0.7071 ";
    // Starts from the page's centre, goes back half the length along the slanted baseline and then
    // down by `middle` at right angles to it. The text's own centre thus lands on the page's.
    number(width_ / 2 - length / 2 * c + middle * s);
    number(height_ / 2 - length / 2 * s - middle * c);
    out += "cm\n";
    // In the text's own frame: the baseline along x, y up.
    double pen = 0;
    for (const LineFont::Piece& piece : line.pieces) {
        // Only pieces in the text font are outlined. Others leave a gap of their width, because
        // the pen still moves on below.
        for (qsizetype i = 0; piece.source == LineFont::Source::main && i < piece.glyphs.size();
             ++i) {
            const double x = pen + piece.positions[i].x() / kUnit;
            const QPainterPath path =
                outlines.pathForGlyph(face.glyph(static_cast<char32_t>(piece.glyphs[i])));
            for (int e = 0; e < path.elementCount(); ++e) {
                // Qt stores a cubic curve as one CurveToElement and two data elements, one point
                // each. The three points are written as they come, and the operator c follows the
                // last of them. Qt's y runs down, hence the minus sign.
                const QPainterPath::Element element = path.elementAt(e);
                number(x + element.x);
                number(-element.y);
                if (element.isMoveTo())
                    out += "m\n";
                else if (element.isLineTo())
                    out += "l\n";
                else if (element.type == QPainterPath::CurveToDataElement &&
                         (e + 1 == path.elementCount() ||
                          path.elementAt(e + 1).type != QPainterPath::CurveToDataElement))
                    out += "c\n";
            }
        }
        pen += piece.width / kUnit;
    }
    out += "f Q\n";
    // Taken from `start`, so the page number already in the stream is not repeated on the other
    // pages.
    watermark_content_ = out.substr(start);
}

// ---- flowing content ----

void PdfDocument::paragraph(const std::string& text, const TextStyle& style) {
    const LineFont& font = line_font(style.size);
    const double width = frame_width();
    for (const QString& line : layout_lines(qstr(text), font, width * kUnit, width * kUnit, true)) {
        // Tested line by line, so a paragraph may run over several pages. Without y_ > 0, a line
        // taller than a page would leave an empty page before it.
        if (y_ + style.leading > page_height_ && y_ > 0)
            new_page();
        text_line(font, QRectF(0, y_ * kUnit, width * kUnit, style.leading * kUnit),
                  style.alignment, font.shape(line), style.colour);
        y_ += style.leading;
    }
    // May take y_ past the end of the page; the next content then breaks by its own test.
    y_ += style.space_after;
}

// Starts no page itself, even when the gap runs past the end of this one.
void PdfDocument::space(double points) { y_ += points; }

void PdfDocument::image(const QImage& image, double width) {
    // Keeps the picture's proportions; the lower bound guards against a width of zero.
    const double height = width * image.height() / std::max(1, image.width());
    if (y_ + height > page_height_ && y_ > 0)
        new_page();
    const double x = (frame_width() - width) / 2;
    picture(QRectF(x * kUnit, y_ * kUnit, width * kUnit, height * kUnit),
            image_object(image, false));
    y_ += height + 12;
}

void PdfDocument::keep(double points) {
    // Does nothing at the top of a page, where a break would gain no room.
    if (y_ + points > page_height_ && y_ > 0)
        new_page();
}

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
        // A missing image keeps the full size of its place, which is later drawn as an empty
        // frame.
        if (!f.image.isNull())
            size = QSizeF(f.image.size()).scaled(width, height, Qt::KeepAspectRatio);
        sizes.push_back(size);
        tallest = std::max(tallest, size.height());
        captions.push_back(layout_lines(qstr(f.caption), font, width * kUnit, width * kUnit, true));
        most_lines = std::max(most_lines, captions.back().size());
    }
    // The captions are broken into lines before anything is drawn because the row's height depends
    // on the longest one. The row can then be kept whole on one page.
    const double row_height = tallest + 4 + static_cast<double>(most_lines) * style.leading;
    keep(row_height);
    const double total =
        static_cast<double>(figures.size()) * width + static_cast<double>(figures.size() - 1) * gap;
    // The first figure stands at the right and the others follow to its left. Three figures 160
    // wide with gaps of 10 take 500 points, so on portrait A4 the right edges are at 507.64,
    // 337.64 and 167.64.
    double right = (frame_width() + total) / 2;
    for (std::size_t i = 0; i < figures.size(); ++i, right -= width + gap) {
        const double left = right - width;
        const QRectF box((left + (width - sizes[i].width()) / 2) * kUnit, y_ * kUnit,
                         sizes[i].width() * kUnit, sizes[i].height() * kUnit);
        if (figures[i].image.isNull()) {
            stroke(
                {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                 QLineF(box.bottomRight(), box.bottomLeft()),
                 QLineF(box.bottomLeft(), box.topLeft())},
                QColor(0xBD, 0xC3, 0xC7), 0.5 * kUnit);
        } else {
            picture(box, image_object(figures[i].image, true));
        }
        // Captions start under the tallest figure and so line up across the row, even below a
        // shorter one.
        double line_top = y_ + tallest + 4;
        for (const QString& line : captions[i]) {
            text_line(font,
                      QRectF(left * kUnit, line_top * kUnit, width * kUnit, style.leading * kUnit),
                      Qt::AlignHCenter, font.shape(line), style.colour);
            line_top += style.leading;
        }
    }
    y_ += row_height + 10;
}

void PdfDocument::drawing(double height,
                          const std::function<void(QPainter&, const QRectF&)>& draw) {
    keep(height);
    // Drawn on a picture at the page's scale in device units, 300 dpi.
    const double width = frame_width();
    // On portrait A4 the picture is 2147 pixels wide.
    QImage image(static_cast<int>(std::ceil(width * kPictureScale)),
                 static_cast<int>(std::ceil(height * kPictureScale)),
                 QImage::Format_ARGB32_Premultiplied);
    // Tells the painter that the picture has 720 dots per inch, so a 10 pt font is 100 units high,
    // as elsewhere in the document. The scale below then shrinks those units to 300 dpi.
    image.setDotsPerMeterX(static_cast<int>(std::lround(72 * kUnit / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(72 * kUnit / 0.0254)));
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(kPictureScale / kUnit, kPictureScale / kUnit);
        draw(painter, QRectF(0, 0, width * kUnit, height * kUnit));
    }
    picture(QRectF(0, y_ * kUnit, width * kUnit, height * kUnit), image_object(image, false));
    y_ += height;
}

const PdfDocument::Cell& PdfDocument::cell(std::size_t column, const std::string& text,
                                           const TextStyle& style) {
    const TableLayout& layout = table_->layout;
    // Marks the columns whose text must stay on one line; a column beyond the end of the list
    // wraps.
    const bool whole = column < layout.whole.size() && layout.whole[column];
    auto& cache = table_->cache[column];
    if (!whole) {
        // The key is the text alone, which holds because table_row passes the table's one cell
        // style.
        if (const auto it = cache.find(text); it != cache.end())
            return it->second;
        // A row takes one cell from a column, and this column's has not been taken yet, so
        // clearing cannot break the row being laid out. Cells of earlier rows become invalid here.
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
        const QString visual = visual_line(logical, true);
        LineFont::Shaped line = cell.font->shape(visual);
        double size = style.size;
        // Estimates the size from the ratio of the widths, rounded down to a quarter point. At
        // size 9, a text 50 points wide in a space of 40 gives 7.2 and so 7. A step is at least a
        // quarter point, so the loop ends, at size 1 if the text still does not fit.
        while (line.width > inner * kUnit && size > 1) {
            size = std::max(
                1.0, std::min(size - 0.25, std::floor(size * inner * kUnit / line.width * 4) / 4));
            cell.font = &line_font(size);
            line = cell.font->shape(visual);
        }
        cell.lines.push_back(std::move(line));
    } else {
        for (const QString& line :
             layout_lines(logical, *cell.font, inner * kUnit, layout.widths[column] * kUnit, true))
            cell.lines.push_back(cell.font->shape(line));
    }
    return cell;
}

PdfDocument::Row PdfDocument::layout_row(const std::vector<std::string>& texts,
                                         const TextStyle& style) {
    // One shared cell stands for missing and empty texts. Texts beyond the last column are
    // ignored.
    static const Cell empty;
    Row row(table_->layout.widths.size(), &empty);
    for (std::size_t c = 0; c < row.size() && c < texts.size(); ++c)
        if (!texts[c].empty())
            row[c] = &cell(c, texts[c], style);
    return row;
}

std::size_t PdfDocument::line_count(const Row& row) const {
    // Starting from one gives a row without any text the height of a line.
    std::size_t most = 1;
    for (const Cell* c : row)
        most = std::max(most, c->lines.size());
    return most;
}

// Draws the lines from `first` up to but not including `last`, and moves y_ below the row. It does
// not test for the end of the page; its callers do. A row split over pages passes `centred` as
// false, so that its cells continue from the top.
void PdfDocument::draw_row(const Row& row, std::size_t first, std::size_t last, double padding_v,
                           const QColor& fill_colour, const TextStyle& style, bool centred) {
    // The fill first, then the grid over it, then the texts. The grid is
    // drawn as the row's own lines: its top and bottom and one line at every
    // column edge.
    const TableLayout& layout = table_->layout;
    const double height = static_cast<double>(last - first) * style.leading + 2 * padding_v;
    const double x0 = table_->x0;
    const double top = y_ * kUnit;
    const double bottom = (y_ + height) * kUnit;
    if (fill_colour.isValid())
        fill(QRectF(x0 * kUnit, top, table_->width * kUnit, bottom - top), fill_colour);
    QList<QLineF> grid{QLineF(x0 * kUnit, top, (x0 + table_->width) * kUnit, top),
                       QLineF(x0 * kUnit, bottom, (x0 + table_->width) * kUnit, bottom)};
    double x = x0;
    // Runs one step past the last column, because n columns have n + 1 edges.
    for (std::size_t c = 0; c <= row.size(); ++c) {
        grid.append(QLineF(x * kUnit, top, x * kUnit, bottom));
        if (c < row.size())
            x += layout.widths[c];
    }
    stroke(grid, QColor(0xBD, 0xC3, 0xC7), 0.5 * kUnit);

    x = x0;
    for (std::size_t c = 0; c < row.size(); x += layout.widths[c], ++c) {
        const Cell& cell = *row[c];
        // A cell with fewer lines than the row stays blank in the later parts of a split row.
        const std::size_t end = std::min(last, cell.lines.size());
        if (first >= end)
            continue;
        double line_top = y_ + padding_v;
        if (centred)
            line_top = y_ + (height - static_cast<double>(end - first) * style.leading) / 2;
        for (std::size_t i = first; i < end; ++i) {
            text_line(
                *cell.font,
                QRectF((x + layout.padding_h) * kUnit, line_top * kUnit,
                       (layout.widths[c] - 2 * layout.padding_h) * kUnit, style.leading * kUnit),
                style.alignment, cell.lines[i], style.colour);
            line_top += style.leading;
        }
    }
    y_ += height;
}

void PdfDocument::draw_header() {
    const std::size_t lines = line_count(table_->header);
    draw_row(table_->header, 0, lines, table_->layout.header_padding_v, table_->layout.header_fill,
             table_->layout.header_style, true);
}

void PdfDocument::begin_table(const TableLayout& layout) {
    table_ = std::make_unique<Table>();
    table_->layout = layout;
    table_->width = std::accumulate(layout.widths.begin(), layout.widths.end(), 0.0);
    // Centred in the frame; a table wider than the frame gets a negative x0 and reaches into both
    // margins equally.
    table_->x0 = (frame_width() - table_->width) / 2;
    table_->cache.resize(layout.widths.size());
    table_->scratch.resize(layout.widths.size());
    // The header's cells are laid out once and kept apart from the body's.
    table_->header_cells.resize(layout.widths.size());
    for (std::size_t c = 0; c < layout.widths.size(); ++c) {
        // header_cells has its final size by now, so the address taken here stays valid. A column
        // without a header text keeps a cell without lines.
        Cell& cell = table_->header_cells[c];
        cell.font = &line_font(layout.header_style.size);
        const double inner = layout.widths[c] - 2 * layout.padding_h;
        if (c < layout.header.size())
            for (const QString& line : layout_lines(qstr(layout.header[c]), *cell.font,
                                                    inner * kUnit, layout.widths[c] * kUnit, true))
                cell.lines.push_back(cell.font->shape(line));
        table_->header.push_back(&cell);
    }
    table_->header_height =
        static_cast<double>(line_count(table_->header)) * layout.header_style.leading +
        2 * layout.header_padding_v;

    // Only the header has to fit here. If the first row does not fit beneath it, table_row goes to
    // a new page and repeats the header there.
    if (y_ + table_->header_height > page_height_ && y_ > 0)
        new_page();
    draw_header();
}

// Needs a table opened by begin_table. The row is drawn here if it fits, moved whole to a new page
// if it fits below the header there, and split otherwise.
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
    // A row too tall for a fresh page still moves on when not even one of its lines fits here;
    // otherwise it uses up the room left.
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
        // With a leading of 10, a padding of 4, a header of 20 and y_ at 700 on portrait A4, a row
        // of 100 lines places 3 here, 71 on the next page and 26 on the one after. Taking at least
        // one line makes sure that the loop ends.
        const double fits = std::floor((page_height_ - y_ - 2 * layout.padding_v) / style.leading);
        const std::size_t count = static_cast<std::size_t>(std::max(1.0, fits));
        const std::size_t last = std::min(lines, first + count);
        draw_row(row, first, last, layout.padding_v, fill, style, false);
        first = last;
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

void PdfDocument::finish() {
    // The current page is taken even when blank, so a document has at least one page.
    end_page();
    submit_chunk();
    while (!inflight_.empty())
        write_oldest_chunk();
    // Needs the final page count, and has to come before the text font is written because it marks
    // the glyphs of the numbers as used.
    write_page_numbers();

    std::string kids;
    for (const int page : page_objects_)
        kids += std::to_string(page) + " 0 R ";
    file_->object(pages_object_, "<</Type/Pages/Count " + std::to_string(page_objects_.size()) +
                                     "/Kids[" + kids + "]>>");
    // The text layer: each glyph of the text font maps to its letters.
    std::map<std::uint32_t, std::u16string> text_used;
    for (std::size_t c = 0; c < text_glyphs_.size(); ++c)
        if (text_glyphs_[c])
            text_used.emplace(static_cast<std::uint32_t>(c),
                              letters(std::u16string(1, static_cast<char16_t>(c))));
    text_face().write(*file_, text_font_, text_used, true);
    const FontFace* symbols = symbol_face();
    if (symbols_used_ && symbols) {
        std::map<std::uint32_t, std::u16string> symbol_used;
        for (std::size_t g = 0; g < symbol_glyphs_.size(); ++g)
            if (symbol_glyphs_[g])
                symbol_used.emplace(static_cast<std::uint32_t>(g),
                                    symbols->text_of(static_cast<std::uint16_t>(g)));
        symbols->write(*file_, symbol_font_, symbol_used, false);
    } else {
        // The number was reserved in the constructor, so it gets an object even when no symbol was
        // drawn.
        file_->object(symbol_font_, "null");
    }
    const int catalog = write_catalog();
    // The info dictionary repeats the digest that write_page_numbers worked out.
    file_->finish(catalog, write_info());
}

int PdfDocument::write_catalog() {
    std::string names, associated;
    // The names of a PDF name tree must be in sorted order, because readers may search it by
    // halves.
    std::sort(attachments_.begin(), attachments_.end(),
              [](const Attachment& a, const Attachment& b) { return a.name < b.name; });
    for (const Attachment& a : attachments_) {
        const int stream = file_->reserve();
        file_->stream(stream,
                      "/Type/EmbeddedFile/Subtype" + name_object(a.mime_type) + "/Params<</Size " +
                          std::to_string(a.data.size()) + ">>",
                      a.data, true);
        // An attachment takes two objects: the stream with its bytes and a file specification
        // pointing to it. The name tree and the /AF array both refer to the latter.
        const int file_entry = file_->reserve();
        const std::string name = text_string(a.name);
        file_->object(file_entry, "<</Type/Filespec/F" + name + "/UF" + name + "/Desc" +
                                      text_string(a.description) + "/AFRelationship/Data/EF<</F " +
                                      std::to_string(stream) + " 0 R/UF " + std::to_string(stream) +
                                      " 0 R>>>>");
        names += name + " " + std::to_string(file_entry) + " 0 R ";
        associated += std::to_string(file_entry) + " 0 R ";
    }
    std::string body = "<</Type/Catalog/Pages " + std::to_string(pages_object_) +
                       " 0 R/ViewerPreferences<</Direction/R2L>>";
    if (!attachments_.empty())
        body += "/Names<</EmbeddedFiles<</Names[" + names + "]>>>>/AF[" + associated + "]";
    const int catalog = file_->reserve();
    file_->object(catalog, body + ">>");
    return catalog;
}

int PdfDocument::write_info() {
    std::string body = "<</Producer(daily-report)";
    // The key may hold characters that a name cannot, hence name_object; the hex digest needs no
    // escaping.
    if (!digest_key_.empty())
        body += name_object(digest_key_) + "(" + pages_digest_ + ")";
    const int info = file_->reserve();
    file_->object(info, body + ">>");
    return info;
}

// ---- a signed document's marks ----

void PdfDocument::watermark(const std::string& text) { watermark_ = text; }

void PdfDocument::attach(const std::string& name, const std::string& mime_type,
                         const std::string& description, std::string data) {
    // The data stays in memory until finish writes it.
    attachments_.push_back({name, mime_type, description, std::move(data)});
}

void PdfDocument::record_pages_digest(const std::string& key) {
    // write_page_numbers looks the contents up by page index, so a page already queued without its
    // copy would put them out of step. The page now being drawn is no obstacle, as end_page copies
    // it whole.
    if (!page_objects_.empty() || !pending_.empty() || !inflight_.empty())
        throw std::logic_error("the pages' digest is recorded from the first page on");
    digest_key_ = key;
}

// ---- the caller's own layout ----

std::size_t PdfDocument::text_lines(const std::string& text, double width, const TextStyle& style) {
    // Breaks lines just as text_at does, so the count times the leading is the height that text_at
    // will return.
    return layout_lines(qstr(text), line_font(style.size), width * kUnit, width * kUnit, true)
        .size();
}

// Positions are points from the top left of the frame. The flow is left alone: y_ stays, and no
// page is started. The height used is returned so that the caller can go on below.
double PdfDocument::text_at(const std::string& text, double left, double top, double width,
                            const TextStyle& style) {
    const LineFont& font = line_font(style.size);
    double line_top = top;
    for (const QString& line : layout_lines(qstr(text), font, width * kUnit, width * kUnit, true)) {
        text_line(font,
                  QRectF(left * kUnit, line_top * kUnit, width * kUnit, style.leading * kUnit),
                  style.alignment, font.shape(line), style.colour);
        line_top += style.leading;
    }
    return line_top - top;
}

void PdfDocument::image_at(const QImage& image, const QRectF& box) {
    if (image.isNull() || box.isEmpty())
        return;
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    // No more than about 300 dpi of the box is kept.
    QImage kept = image;
    // A space 72 points wide keeps at most 300 pixels, so a picture 1200 pixels wide is reduced to
    // 300. Smaller pictures are not enlarged.
    const QSize most(static_cast<int>(std::ceil(size.width() * kPictureScale)),
                     static_cast<int>(std::ceil(size.height() * kPictureScale)));
    if (kept.width() > most.width() || kept.height() > most.height())
        kept = kept.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The picture keeps its proportions and is centred along the side that it does not fill.
    const QRectF placed(box.left() + (box.width() - size.width()) / 2,
                        box.top() + (box.height() - size.height()) / 2, size.width(),
                        size.height());
    picture(QRectF(placed.left() * kUnit, placed.top() * kUnit, placed.width() * kUnit,
                   placed.height() * kUnit),
            image_object(kept, false));
}

void PdfDocument::fill_at(const std::vector<QRectF>& boxes, const QColor& colour) {
    if (boxes.empty())
        return;
    end_text();
    set_fill(colour);
    // The boxes form one path that a single f fills at the end. Positions are scaled because x_of
    // and y_of take device units, while number takes points.
    for (const QRectF& box : boxes) {
        x_of(box.left() * kUnit);
        y_of(box.bottom() * kUnit);
        number(box.width());
        number(box.height());
        page_->content += "re\n";
    }
    page_->content += "f\n";
}

void PdfDocument::frame_at(const QRectF& box, const QColor& colour, double width) {
    const QRectF d(box.left() * kUnit, box.top() * kUnit, box.width() * kUnit,
                   box.height() * kUnit);
    // A PDF line is centred on its path, so half of `width` lies outside the box.
    stroke({QLineF(d.topLeft(), d.topRight()), QLineF(d.topRight(), d.bottomRight()),
            QLineF(d.bottomRight(), d.bottomLeft()), QLineF(d.bottomLeft(), d.topLeft())},
           colour, width * kUnit);
}

}  // namespace report_generator::detail
