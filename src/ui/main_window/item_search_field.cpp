// The item search field of the entry form and its floating list.

#include "ui/main_window/item_search_field.hpp"

#include "ui/widgets/bidi_text.hpp"
#include "ui/support/style.hpp"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>

namespace ui {

namespace {

// Serves both as the greatest height of the list in rows and as the step of the Page keys.
constexpr int VISIBLE_ROWS = 10;
constexpr int LIST_WIDTH = 560;

QString isolate(const std::string& text) {
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
    return QChar(0x2068) + QString::fromStdString(text) + QChar(0x2069);
}

}  // namespace

void EntryDirectionDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Text inside isolates does not count towards the direction of the text around it, so the
    // direction is judged on the plain path that refresh() stores under UserRole. Entries without
    // one fall back to the shown text.
    const QString plain = index.data(Qt::UserRole).toString();
    option->direction = text_direction(plain.isEmpty() ? option->text : plain);
    // Leading side in the entry's own direction; the end is elided.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option->textElideMode = Qt::ElideRight;
}

// Joins the four levels, each in its own isolate, so that right-to-left and left-to-right names
// keep their order around the separators. Levels A, B, C and D with unit m give "A › B › C › D
// (m)"; without a unit the brackets are left out.
QString isolated_path_text(const item_search::Item& item) {
    const QString sep = QStringLiteral(" › ");
    QString text = isolate(item.main) + sep + isolate(item.submain1) + sep +
                   isolate(item.submain2) + sep + isolate(item.description1);
    if (!item.unit.empty()) {
        text += QStringLiteral(" (") + isolate(item.unit) + QLatin1Char(')');
    }
    return text;
}

ItemSearchField::ItemSearchField(QWidget* overlay_parent, QWidget* parent)
    : QLineEdit(parent), overlay_parent_(overlay_parent) {
    setObjectName(QStringLiteral("search_entry"));
    setPlaceholderText(QStringLiteral("🔍 جستجوی شرح کار"));
    setClearButtonEnabled(true);
    // A child of the overlay parent and not of this field, whose edges would otherwise cut the
    // list off.
    list_ = new QListWidget(overlay_parent);
    list_->setObjectName(QStringLiteral("search_list"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setItemDelegate(new EntryDirectionDelegate(list_));
    list_->setFont(style::arial(10));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setUniformItemSizes(true);
    list_->setStyleSheet(
        QStringLiteral("QListWidget#search_list { background: #ffffff; "
                       "border: 1px solid #7f8c8d; }"));
    list_->hide();
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose_row(list_->row(item)); });
    // textEdited is not sent for changes made by code, so the clear() in choose_row() does not
    // open the list again.
    connect(this, &QLineEdit::textEdited, this, &ItemSearchField::refresh);
}

void ItemSearchField::set_items(std::vector<item_search::Item> items) {
    index_ = item_search::Index(std::move(items));
    // The rows on view hold positions in the old index, so they must not stay open to a choice.
    close_list();
}

void ItemSearchField::set_recent(std::vector<std::string> recent) { recent_ = std::move(recent); }

// Rebuilds shown_ and the rows together: row n of the list stands for shown_[n], which
// choose_row() relies on. Change one only with the other.
void ItemSearchField::refresh() {
    shown_ = index_.search(text(), recent_, LIMIT);
    list_->clear();
    // An empty field offers entries only while it has the focus.
    if (text().trimmed().isEmpty() && !hasFocus()) {
        shown_.clear();
    }
    for (const std::size_t i : shown_) {
        const item_search::Item& item = index_.item(i);
        // Giving list_ as parent both appends the entry and hands it over; clear() deletes it on
        // the next search.
        auto* entry = new QListWidgetItem(isolated_path_text(item), list_);
        entry->setData(Qt::UserRole, item_search::path_text(item));
        entry->setToolTip(item_search::path_text(item));
    }
    if (shown_.empty()) {
        list_->hide();
        return;
    }
    // Makes the first hit current, so Enter takes it without an arrow key.
    list_->setCurrentRow(0);
    place_list();
    list_->show();
    list_->raise();
}

void ItemSearchField::close_list() { list_->hide(); }

// Needs at least one row, because the height of row 0 sets the height of all. With rows of 20
// pixels and a frame of 1, 25 hits show 10 rows in 204 pixels and 3 hits need 64.
void ItemSearchField::place_list() {
    if (!overlay_parent_) {
        return;
    }
    const QPoint below = mapTo(overlay_parent_, QPoint(0, height()));
    const int rows = std::min<int>(VISIBLE_ROWS, static_cast<int>(shown_.size()));
    const int row_height = list_->sizeHintForRow(0);
    const int height = rows * row_height + 2 * list_->frameWidth() + 2;
    // Right edges aligned when the list would leave the window on the right.
    int x = below.x();
    if (x + LIST_WIDTH > overlay_parent_->width()) {
        // In a window 900 wide, a field at 400 with width 480 would put the list's end at 960, so
        // it starts at 320 and ends at 880 with the field. A negative start becomes 0.
        x = std::max(0, below.x() + width() - LIST_WIDTH);
    }
    list_->setGeometry(x, below.y() + 1, LIST_WIDTH, height);
}

void ItemSearchField::choose_row(int row) {
    if (row < 0 || row >= static_cast<int>(shown_.size())) {
        return;
    }
    // Read out first; the list is then closed and the field emptied before the signal, so
    // receivers find the search finished.
    const auto position = static_cast<int>(shown_[static_cast<std::size_t>(row)]);
    close_list();
    clear();
    Q_EMIT item_chosen(position);
}

// Keys steer the list while it is open and otherwise go to the line edit, except Up and Down,
// which open it with a fresh search.
void ItemSearchField::keyPressEvent(QKeyEvent* event) {
    const bool open = list_->isVisible();
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (!open) {
                refresh();
            } else {
                const int step = event->key() == Qt::Key_Down ? 1 : -1;
                // Stops at both ends without wrapping. An open list has at least one row, since
                // refresh() hides an empty one, so the upper bound is not below 0.
                const int row = std::clamp(list_->currentRow() + step, 0, list_->count() - 1);
                list_->setCurrentRow(row);
            }
            return;
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            if (open) {
                const int step = event->key() == Qt::Key_PageDown ? VISIBLE_ROWS : -VISIBLE_ROWS;
                // From row 4 of 12, Page Down aims at 14 and stops at 11.
                list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, list_->count() - 1));
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (open) {
                choose_row(list_->currentRow());
                return;
            }
            break;
        case Qt::Key_Escape:
            if (open) {
                // The first Escape only closes the list; with the list closed the key goes on to
                // the base class.
                close_list();
                return;
            }
            break;
        default:
            break;
    }
    QLineEdit::keyPressEvent(event);
}

void ItemSearchField::focusOutEvent(QFocusEvent* event) {
    // A click on the list does not take the focus, so the list stays for it.
    if (event->reason() != Qt::PopupFocusReason) {
        close_list();
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace ui
