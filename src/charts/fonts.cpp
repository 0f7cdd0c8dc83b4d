/*
 * Builds fonts by family name alone and leaves it to Qt's application-wide substitution table,
 * filled by install_fonts, what is drawn when a family is missing. Call install_fonts once the
 * QGuiApplication exists, since the font database depends on it.
 */
#include "charts/fonts.hpp"

#include "app/core/config.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace fonts {

namespace {
QFont make_font(const char* family, int point_size, bool bold) {
    QFont f(QString::fromUtf8(family));
    f.setPointSize(point_size);
    f.setBold(bold);
    return f;
}
}  // namespace

QFont titr(int point_size, bool bold) { return make_font("B Titr", point_size, bold); }
QFont nazanin(int point_size, bool bold) { return make_font("B Nazanin", point_size, bold); }
QFont arial(int point_size, bool bold) { return make_font("Arial", point_size, bold); }

void install_fonts() {
    const auto font_file = config::paths().RESOURCE_DIR / "fonts" / "Vazirmatn-Regular.ttf";
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(font_file.string()));
    // addApplicationFont returns -1 on failure; no substitute is then registered and Qt picks a
    // fallback itself.
    if (id < 0) {
        return;
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        return;
    }
    for (const char* wanted : {"B Titr", "B Nazanin"}) {
        const QString family = QString::fromUtf8(wanted);
        // An installed family keeps its own glyphs and gets no entry in the table.
        if (!QFontDatabase::hasFamily(family)) {
            QFont::insertSubstitution(family, families.front());
        }
    }
    // Persian glyphs inside "Arial" entries fall back to Vazirmatn as well.
    QFont::insertSubstitution(QStringLiteral("Arial"), families.front());
}

}  // namespace fonts
