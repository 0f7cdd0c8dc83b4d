/*
 * Moves a choice list between its states with its shown text kept where it can be, and tells a
 * picked choice from typed text. set_state and set_choices read the text first and put it back
 * through set_text, because the combo box may change it in between. ChoiceSignal filters the
 * events of the combo box and its line edit; typing_ is up while Enter or a loss of focus is
 * handled, and on_activated then emits nothing.
 */
#include "ui/widgets/choice_signal.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace ui::combo {

void set_state(QComboBox* combo, State state) {
    switch (state) {
        case State::disabled:
            combo->setEnabled(false);
            break;
        case State::readonly: {
            const QString shown = text(combo);
            combo->setEditable(false);
            combo->setEnabled(true);
            // With choices "A" and "B", a typed "C" is not found here, so the list ends up showing
            // nothing.
            set_text(combo, shown);
            break;
        }
        case State::normal: {
            const QString shown = text(combo);
            combo->setEditable(true);
            // The typed text stands where the entries stand.
            if (const QVariant side = combo->itemData(0, Qt::TextAlignmentRole); side.isValid()) {
                combo->lineEdit()->setAlignment(Qt::Alignment(side.toInt()));
            }
            // Without this, Enter would add the typed text to the choices.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);  // typed text stays as typed
            combo->setEnabled(true);
            set_text(combo, shown);
            break;
        }
    }
}

State state(const QComboBox* combo) {
    if (!combo->isEnabled()) {
        return State::disabled;
    }
    return combo->isEditable() ? State::normal : State::readonly;
}

void set_choices(QComboBox* combo, const std::vector<std::string>& choices) {
    const QString shown = text(combo);
    QStringList items;
    items.reserve(static_cast<qsizetype>(choices.size()));
    for (const auto& c : choices) {
        items << QString::fromStdString(c);
    }
    // Clearing also drops the entries' item data, such as their alignment, so that has to be set
    // again afterwards.
    combo->clear();
    combo->addItems(items);
    // The drop-down list is as wide as its longest choice.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
    set_text(combo, shown);
}

QStringList choices(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

void set_text(QComboBox* combo, const QString& value) {
    // Empty and unknown texts both give -1, no current choice.
    const int index = value.isEmpty() ? -1 : combo->findText(value, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    if (combo->isEditable()) {
        // Comes after setCurrentIndex, which overwrites the edit text with the entry's own or
        // empties it.
        combo->setEditText(value);
    }
}

QString text(const QComboBox* combo) { return combo->currentText(); }

ChoiceSignal::ChoiceSignal(QComboBox* combo) : QObject(combo), combo_(combo) {
    setObjectName(QStringLiteral("choice_signal"));
    combo->installEventFilter(this);
    watch_line_edit();
    connect(combo, &QComboBox::activated, this, &ChoiceSignal::on_activated);
}

bool ChoiceSignal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_) {
        // Any event of the combo box serves to notice a new line edit, so no call from set_state
        // is needed.
        watch_line_edit();
    }
    if (typing_ || !combo_->isEditable()) {
        return false;
    }
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool ends_typing = event->type() == QEvent::FocusOut ||
                             (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter));
    if (!ends_typing) {
        return false;
    }
    // Handled here, with the flag up, so that an activation it causes is
    // known as typing. An ignored key still goes on to the parent widgets.
    const QScopedValueRollback<bool> during(typing_, true);
    // Calling event() directly does not pass through the event filters again; returning true then
    // keeps Qt from delivering the same event twice.
    watched->event(event);
    return true;
}

void ChoiceSignal::watch_line_edit() {
    // An editable list gets a new line edit each time it becomes editable.
    if (combo_->lineEdit() && combo_->lineEdit() != line_edit_) {
        line_edit_ = combo_->lineEdit();
        line_edit_->installEventFilter(this);
    }
}

void ChoiceSignal::on_activated() {
    if (!typing_) {
        Q_EMIT chosen();
    }
}

ChoiceSignal* choice_signal(QComboBox* combo) {
    // The empty name matches a child of any name, so the type alone decides.
    if (auto* existing = combo->findChild<ChoiceSignal*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new ChoiceSignal(combo);
}

}  // namespace ui::combo
