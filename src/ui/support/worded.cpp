/*
 * Turns store notices, reasons and exceptions into texts for the windows, converting the wording
 * functions' std::string to QString.
 */
#include "ui/support/worded.hpp"

#include "app/wording/error_wording.hpp"
#include "app/wording/outcome_wording.hpp"
#include "ui/support/message_box.hpp"

namespace ui {

QString worded(const database::Notice& notice) {
    return QString::fromStdString(wording::sentence(notice));
}

QString worded(database::Reason reason) {
    return QString::fromStdString(wording::sentence(reason));
}

QString error_text(const QString& lead, const std::exception& e) {
    // Without a lead the wording supplies the whole text. Otherwise the detail follows the lead
    // directly, so the lead must end with its own space or line break.
    if (lead.isEmpty()) {
        return QString::fromStdString(wording::error_text(e));
    }
    return lead + QString::fromStdString(wording::error_detail(e));
}

void show_error(QWidget* parent, const QString& lead, const std::exception& e) {
    MessageBox::error(parent, QStringLiteral("خطا"), error_text(lead, e));
}

}  // namespace ui
