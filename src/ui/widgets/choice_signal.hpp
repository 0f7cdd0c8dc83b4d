#pragma once
// Choice lists of the entry form: their three states (disabled, read-only,
// editable), their choices and their shown text. Setting the choices keeps
// the shown text, as the form's handlers expect.

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;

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

// Signals the user's choice from a list: a pick from the drop-down, or a
// step through the choices with the arrow keys. Qt reports text typed into
// an editable list as an activation too, when it matches a choice and Enter
// is pressed or the field is left; that is typing, not a choice, and runs
// no handler.
class ChoiceSignal : public QObject {
    Q_OBJECT
public:
    explicit ChoiceSignal(QComboBox* combo);

Q_SIGNALS:
    void chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_activated();
    void watch_line_edit();

    QComboBox* combo_;
    QPointer<QLineEdit> line_edit_;
    bool typing_ = false;  // while Enter or leaving the field is handled
};

// The choice signal of `combo`, made at the first call.
ChoiceSignal* choice_signal(QComboBox* combo);

}  // namespace ui::combo
