/*
 * Installs the first Persian Qt catalogue that both loads and installs, trying Qt's own
 * translations folder before the carried copy.
 */
#include "ui/support/qt_translation.hpp"

#include "app/core/config.hpp"

#include <QCoreApplication>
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
        // The catalogue asks for the right-to-left layout the program has
        // set already (set_up_application).
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator)) {
            // The translator is kept, as a child of `app`; it must outlive this call for the texts
            // to stay translated. One that failed is deleted at once.
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

}  // namespace ui
