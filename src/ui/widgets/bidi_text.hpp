#pragma once
// Text direction in the windows. The program's layout runs left to right,
// so a Persian text decides its own direction: table cells and the closed
// face of a choice list follow the text's first strong character, and a
// path, date or number inserted into a Persian sentence keeps its order
// inside left-to-right isolates.

#include <QString>
#include <QStyledItemDelegate>

class QApplication;
class QComboBox;
class QLabel;
class QTableView;

namespace ui {

// `text` between LEFT-TO-RIGHT ISOLATE (U+2066) and POP DIRECTIONAL ISOLATE
// (U+2069): inside a right-to-left sentence it reads in its own order, and
// it leaves the order of the sentence around it alone. Empty stays empty.
QString ltr_isolate(const QString& text);

// Right to left when the first strong character of `text` is right to left
// (Persian), else left to right (Latin, or no strong character at all).
Qt::LayoutDirection text_direction(const QString& text);

// The direction a reader gives the paragraph `text`: that of its first
// letter of a script (Persian, Latin, ...). Unlike the first strong character, a leading symbol
// that Unicode counts as left to right (the squared "🆔", "ℹ") does not turn a Persian sentence
// around. Left to right when there is no letter.
Qt::LayoutDirection paragraph_direction(const QString& text);

// `text` as a label shows it in its paragraph direction: a RIGHT-TO-LEFT
// MARK (U+200F) goes in front of a Persian sentence whose first strong
// character is left to right; any other text is returned unchanged.
QString in_paragraph_direction(const QString& text);

// Draws each cell in the direction of its own text; an elided cell keeps the
// start of its text and loses the end.
class CellDirectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives the view a CellDirectionDelegate (owned by the view) and one line per
// cell, elided at the end of the text.
void use_cell_directions(QTableView* view);

// A fixed-width, non-editable choice list: its closed face shows the chosen
// text in the text's own direction, cut at the end with "…" when too long,
// and its tooltip is the whole chosen text. An editable list is left to its
// line edit, which already follows the text's direction.
void show_choice_in_text_direction(QComboBox* combo);

// Every entry of `combo` as it holds them now, in its drop-down and on its
// closed face, at the right edge: a Latin name (an area "Zone A") stands
// where the Persian names stand, still read left to right. Called again
// after the entries are replaced.
void align_entries_right(QComboBox* combo);

// Once for the application: the drop-down of every choice list and every
// plain list (the areas list, completer pop-ups) draw each entry in the
// direction of its own text, aligned as the closed choice list shows it.
// Lists made later get it when they are first shown; a list with a delegate
// of its own keeps it.
void install_entry_directions(QApplication* app);

// Shows `text` in `label`, cut at its end with "…" when the label is too
// narrow, with the whole text as the tooltip; cut again when the label's
// width or font changes.
void show_elided(QLabel* label, const QString& text);

}  // namespace ui
