#pragma once
// Choice lists of the entry form: their three states (disabled, read-only,
// editable), their choices and their shown text. Setting the choices keeps
// the shown text, as the form's handlers expect.

#include <QString>

#include <string>
#include <vector>

class QComboBox;

namespace ui::combo {

enum class State { disabled, readonly, normal };

void set_state(QComboBox* combo, State state);
State state(const QComboBox* combo);

void set_choices(QComboBox* combo, const std::vector<std::string>& choices);
QStringList choices(const QComboBox* combo);

// The shown text; "" shows nothing. A read-only list shows only one of its
// choices.
void set_text(QComboBox* combo, const QString& text);
QString text(const QComboBox* combo);

}  // namespace ui::combo
