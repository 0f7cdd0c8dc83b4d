#pragma once
// Photos of the site diary as they are stored: scaled down to at most
// MAX_PHOTO_SIDE pixels on the longer side and encoded as JPEG.

#include <QImage>
#include <QString>

#include <optional>
#include <string>

namespace site_photo {

inline constexpr int MAX_PHOTO_SIDE = 1600;

// The stored bytes of an image; empty when it cannot be encoded.
std::string stored_jpeg(const QImage& image);
// A picture file read, turned upright as its camera says, and encoded;
// nothing when the file is no readable picture.
std::optional<std::string> stored_jpeg_of_file(const QString& path);
// The stored bytes decoded (a null image when they are no picture).
QImage image_of(const std::string& bytes);
// A made-up site photo of `size` for generated data: sky, ground, a building
// of `floors` floors, a crane, and the caption in the corner.
QImage generated_photo(QSize size, int floors, const QString& caption);

}  // namespace site_photo
