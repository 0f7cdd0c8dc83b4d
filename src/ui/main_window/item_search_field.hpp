#pragma once
// The entry form's "🔍 جستجوی شرح کار" field: typing lists the catalogue
// items that hold the typed words, recent items of the user first; the
// arrow keys move through the list, Enter or a click chooses, Escape closes.
// The list floats over the form below the field, so the form's layout does
// not change; each entry is laid out in the direction of its first strong
// letter.

#include "store/item_search.hpp"

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

class QListWidget;

namespace ui {

// Draws a list entry in the direction of the first strong letter of its
// plain text (kept in Qt::UserRole), aligned to that side.
class EntryDirectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// An item's path as the list shows it: each level in a first-strong isolate,
// so Latin codes and Persian names keep their own order and the levels follow
// the entry's reading direction.
QString isolated_path_text(const item_search::Item& item);

class ItemSearchField : public QLineEdit {
    Q_OBJECT
public:
    // The list is a child of `overlay_parent` (the window's central widget),
    // drawn above the form.
    ItemSearchField(QWidget* overlay_parent, QWidget* parent = nullptr);

    // The catalogue and the user's recent descriptions (most recent first).
    void set_items(std::vector<item_search::Item> items);
    void set_recent(std::vector<std::string> recent);
    const item_search::Index& index() const { return index_; }

    QListWidget* list() const { return list_; }
    // The shown entries' positions in the index, in order.
    const std::vector<std::size_t>& shown() const { return shown_; }

    // Refills the list for the current text and shows it (hides it when empty).
    void refresh();
    void close_list();

    static constexpr std::size_t LIMIT = 50;

Q_SIGNALS:
    // An item was chosen: its position in index().
    void item_chosen(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void choose_row(int row);
    void place_list();

    item_search::Index index_;
    std::vector<std::string> recent_;
    std::vector<std::size_t> shown_;
    QPointer<QWidget> overlay_parent_;
    QListWidget* list_ = nullptr;
};

}  // namespace ui
