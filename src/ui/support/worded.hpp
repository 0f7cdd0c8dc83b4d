#pragma once
// The windows' side of the wording library: the store's answers and the
// errors caught around its calls as the texts a window shows.

#include "store/outcome_records.hpp"

#include <QString>

#include <exception>

class QWidget;

namespace ui {

// The sentence of a store's answer (wording::sentence).
QString worded(const database::Notice& notice);
QString worded(database::Reason reason);

// The text for an error caught in a window: the window's own sentence
// `lead` ("❌ خطا در ذخیره دفتر روزانه: ") with the error's detail after it
// (wording::error_detail); without a lead, the sentence of the error's kind
// with the detail below it (wording::error_text). Never bare SQL text.
QString error_text(const QString& lead, const std::exception& e);
// An error box titled "خطا" with error_text(lead, e).
void show_error(QWidget* parent, const QString& lead, const std::exception& e);

}  // namespace ui
