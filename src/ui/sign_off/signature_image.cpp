/*
 * Takes a picture file from the signed-in person to the store: the chosen file is decoded, shrunk
 * if needed and encoded again as PNG in memory, and those bytes go to the sign-off store under the
 * account's id. An unreadable picture, a refusal by the store and an exception each end in a
 * message box, while a cancelled file dialog ends silently.
 */
#include "ui/sign_off/signature_image.hpp"

#include "store/sign_off.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/worded.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <exception>
#include <string>

namespace ui {

namespace {

const QString TITLE = QStringLiteral("🖊️ تصویر امضا");
constexpr int MAX_WIDTH = 600;
constexpr int MAX_HEIGHT = 240;

}  // namespace

std::optional<QByteArray> signature_png(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // Both limits hold after scaling because the tighter one decides: 1200 x 300 becomes 600 x
    // 150, and 300 x 480 becomes 150 x 240. A smaller picture is not enlarged.
    if (image.width() > MAX_WIDTH || image.height() > MAX_HEIGHT) {
        image = image.scaled(MAX_WIDTH, MAX_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return png;
}

void choose_signature_image(database::Session& session, QWidget* owner) {
    // The account is dereferenced further down, so this check has to come first.
    if (!session.account()) {
        return;
    }
    const QStringList chosen =
        FileDialog::getOpenFileNames(owner, TITLE, QStringLiteral("PNG (*.png)"));
    if (chosen.isEmpty()) {
        return;
    }
    const std::optional<QByteArray> png = signature_png(chosen.front());
    if (!png) {
        MessageBox::error(owner, QStringLiteral("خطا"),
                          QStringLiteral("❌ این فایل تصویر PNG خوانا نیست!"));
        return;
    }
    try {
        const database::UserRow& account = *session.account();
        // The size is passed explicitly because PNG data contains zero bytes, at which a string
        // built from the pointer alone would end.
        const database::ChangeResult result = session.sign_off().set_signature_image(
            {account.id, account.user_level}, account.username,
            std::string(png->constData(), static_cast<std::size_t>(png->size())));
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(owner, QStringLiteral("خطا"),
                              result.notice.empty() ? QStringLiteral("❌ تصویر امضا ثبت نشد!")
                                                    : worded(result.notice));
            return;
        }
        MessageBox::information(
            owner, TITLE,
            QStringLiteral(
                "✅ تصویر امضای شما ثبت شد و در بلوک امضای اسناد چاپ می‌شود."));
    } catch (const std::exception& e) {
        show_error(owner, QStringLiteral("❌ خطا در ثبت تصویر امضا: "), e);
    }
}

}  // namespace ui
