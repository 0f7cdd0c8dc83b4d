#pragma once
// "🖊️ تصویر امضا": the signed-in person chooses the PNG picture printed in
// their signature blocks (scaled down to a block's size). The cryptographic
// signature does not depend on it.

#include "store/session.hpp"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The PNG bytes to store for the picture in `path`: read, scaled down to at
// most 600 x 240 pixels and written again as PNG. Nothing when the file is
// no picture.
std::optional<QByteArray> signature_png(const QString& path);

// Asks for the file (the file-dialog seam) and stores it for the signed-in
// account, saying how that went.
void choose_signature_image(database::Session& session, QWidget* owner);

}  // namespace ui
