#include "ui/support/qt_translation.hpp"

#include "app/core/config.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QString install_qt_translation(QCoreApplication& app) {
    const QString name = QStringLiteral("qtbase_fa");
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QString::fromStdString((config::paths().RESOURCE_DIR / "translations").string()),
    };
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) {
            // The catalogue asks for a right-to-left layout; the windows keep
            // their left-to-right one, and each text sets its own direction.
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

}  // namespace ui
