/*
 * Gives combo boxes three states built from Qt's enabled and editable flags, and replaces their
 * choices without losing the shown text. No state is stored here; it is read back from the widget.
 * Changes of mode or list save the text first and put it back through set_text.
 */
#include "ui/gui_combo.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace ui::combo {

void set_state(QComboBox* combo, State state) {
    switch (state) {
    case State::disabled:
        combo->setEnabled(false);
        break;
    case State::readonly: {
        // Read before the mode changes; typed text that matches no choice comes back blank, since
        // a read-only box can show only its items.
        const QString shown = text(combo);
        combo->setEditable(false);
        combo->setEnabled(true);
        set_text(combo, shown);
        break;
    }
    case State::normal: {
        const QString shown = text(combo);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);  // typed text stays as typed
        combo->setEnabled(true);
        set_text(combo, shown);
        break;
    }
    }
}

State state(const QComboBox* combo) {
    // Checked first, because disabling leaves the editable flag as it was.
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
    // With choices "A" and "B", "C" gives -1, which deselects; an editable box still shows "C".
    const int index = value.isEmpty() ? -1 : combo->findText(value, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    if (combo->isEditable()) {
        combo->setEditText(value);
    }
}

QString text(const QComboBox* combo) { return combo->currentText(); }

}  // namespace ui::combo
