#pragma once
// Photos of the site diary as they are stored: scaled down to at most
// MAX_PHOTO_SIDE pixels on the longer side and encoded as JPEG.

#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace site_photo {

inline constexpr int MAX_PHOTO_SIDE = 1600;
// The largest picture read, in pixels (100 MP: a 48 MP camera's photos and
// well beyond); a larger one is refused by its size, before it is decoded.
inline constexpr qint64 MAX_PHOTO_PIXELS = 100'000'000;
// What decoding a picture of MAX_PHOTO_PIXELS may take at most (four bytes
// a pixel), in megabytes: the reader's allocation limit, which otherwise
// refuses pictures from 128 MB on (about 33 MP).
inline constexpr int PHOTO_ALLOCATION_LIMIT_MB =
    static_cast<int>(MAX_PHOTO_PIXELS * 4 / (1024 * 1024)) + 1;

// A picture file as it is stored: its bytes, or why it is refused.
struct PhotoFile {
    std::optional<std::string> jpeg;  // nothing when refused
    QSize size;                       // the picture's own size, when the file tells it
    bool too_large = false;           // refused: more pixels than MAX_PHOTO_PIXELS
};

// The stored bytes of an image; empty when it cannot be encoded.
std::string stored_jpeg(const QImage& image);
// Raises, once for the process, Qt's image allocation limit to
// PHOTO_ALLOCATION_LIMIT_MB (it is one for all readers); read_photo_file
// calls it, and a window calls it first on its own thread.
void allow_photo_sized_images();

// A picture file read already scaled to at most MAX_PHOTO_SIDE (so that a
// large photo is never decoded whole where the format allows), turned upright
// as its camera says, and encoded; refused when it has more than
// MAX_PHOTO_PIXELS, or is no readable picture.
PhotoFile read_photo_file(const QString& path);
// The stored bytes of read_photo_file; nothing when it is refused.
std::optional<std::string> stored_jpeg_of_file(const QString& path);
// The stored bytes decoded (a null image when they are no picture).
QImage image_of(const std::string& bytes);
// A made-up site photo of `size` for generated data: sky, ground, a building
// of `floors` floors, a crane, and the caption in the corner.
QImage generated_photo(QSize size, int floors, const QString& caption);

}  // namespace site_photo
