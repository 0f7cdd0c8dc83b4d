/*
 * Turns pictures into the JPEG bytes the site diary keeps, and those bytes back into images.
 * Reading a file checks the size in its header first, asks the reader for a reduced decode, then
 * sends the result through the same scale, flatten and encode step as an image already in memory.
 * A refused or unreadable picture is reported by an empty or null result, not by an exception. A
 * separate painter draws made-up photos.
 */
#include "documents/formats/site_photo.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include <mutex>

namespace site_photo {

std::string stored_jpeg(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QImage scaled = image;
    // One side over the limit is enough, and the longer side ends at it: 4000 x 3000 becomes 1600
    // x 1200. Smaller pictures are not enlarged.
    if (image.width() > MAX_PHOTO_SIDE || image.height() > MAX_PHOTO_SIDE) {
        scaled = image.scaled(MAX_PHOTO_SIDE, MAX_PHOTO_SIDE, Qt::KeepAspectRatio,
                              Qt::SmoothTransformation);
    }
    // JPEG has no transparency: paint it on white first.
    if (scaled.hasAlphaChannel()) {
        QImage flat(scaled.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, scaled);
        painter.end();
        scaled = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "JPEG", 85)) {
        return {};
    }
    return bytes.toStdString();
}

void allow_photo_sized_images() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A higher limit already set elsewhere in the process is kept.
        if (QImageReader::allocationLimit() < PHOTO_ALLOCATION_LIMIT_MB) {
            QImageReader::setAllocationLimit(PHOTO_ALLOCATION_LIMIT_MB);
        }
    });
}

PhotoFile read_photo_file(const QString& path) {
    PhotoFile photo;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    photo.size = reader.size();  // read from the header; invalid when the format does not tell
    if (photo.size.isValid()) {
        // Widened to 64 bits because two int sides can overflow when multiplied: 50000 x 50000 is
        // 2.5 billion. Exactly 100 million pixels still passes.
        if (qint64(photo.size.width()) * photo.size.height() > MAX_PHOTO_PIXELS) {
            photo.too_large = true;
            return photo;
        }
        if (photo.size.width() > MAX_PHOTO_SIDE || photo.size.height() > MAX_PHOTO_SIDE) {
            reader.setScaledSize(
                photo.size.scaled(MAX_PHOTO_SIDE, MAX_PHOTO_SIDE, Qt::KeepAspectRatio));
        }
    }
    // Formats that cannot decode scaled decode whole first; the limit lets
    // a picture within the bound through, and stops one of unknown size past it.
    allow_photo_sized_images();
    const QImage image = reader.read();
    // too_large stays false here, which tells an undecodable file from an oversized one.
    if (image.isNull()) {
        return photo;
    }
    // Scales only a picture the reader did not reduce, such as one whose header gave no size.
    std::string bytes = stored_jpeg(image);
    if (!bytes.empty()) {
        photo.jpeg = std::move(bytes);
    }
    return photo;
}

std::optional<std::string> stored_jpeg_of_file(const QString& path) {
    return read_photo_file(path).jpeg;
}

QImage image_of(const std::string& bytes) {
    QImage image;
    // fromRawData copies nothing, so bytes must stay unchanged until the decode returns; the image
    // does not refer to them afterwards.
    image.loadFromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return image;
}

QImage generated_photo(QSize size, int floors, const QString& caption) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    const int horizon = h * 2 / 3;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(110, 160, 215));
    sky.setColorAt(1, QColor(200, 225, 245));
    p.fillRect(0, 0, w, horizon, sky);
    p.fillRect(0, horizon, w, h - horizon, QColor(170, 140, 100));
    // The building: concrete frame floors with dark openings.
    const int floor_height = std::max(8, h / 14);
    const int left = w / 5;
    const int right = w * 3 / 5;
    for (int f = 0; f < floors; ++f) {
        // Floors stack upwards from the horizon, floor 0 standing on it.
        const int top = horizon - (f + 1) * floor_height;
        p.fillRect(left, top, right - left, floor_height, QColor(185, 185, 180));
        p.fillRect(left, top, right - left, floor_height / 6, QColor(120, 120, 118));
        // An opening is drawn only if it ends before the right wall. At width 1600 the walls are
        // at 320 and 960, and openings 53 wide start at 360, 466 and so on to 890, six in all.
        for (int x = left + w / 40; x + w / 30 < right; x += w / 15) {
            p.fillRect(x, top + floor_height / 3, w / 30, floor_height / 2, QColor(60, 60, 70));
        }
    }
    // The crane: mast and jib.
    p.setPen(QPen(QColor(230, 180, 30), std::max(2, w / 200)));
    const int mast = w * 3 / 4;
    // The jib hangs three floor heights above the roof, but at least 10 pixels below the top edge,
    // so a tall building cannot push it out of the picture.
    const int jib = std::max(10, horizon - (floors + 3) * floor_height);
    p.drawLine(mast, horizon, mast, jib);
    p.drawLine(mast - w / 2, jib, mast + w / 8, jib);
    p.drawLine(mast - w / 3, jib, mast - w / 3, jib + h / 5);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(std::max(10, h / 18));
    p.setFont(font);
    p.drawText(QRect(0, h - h / 8, w - w / 40, h / 8), Qt::AlignRight | Qt::AlignVCenter, caption);
    p.end();
    return image;
}

}  // namespace site_photo
