/*
 * Shows two row sets in one list: today's saved reports, then copied lines waiting to be
 * confirmed. Each change replaces or trims a vector and rebuilds the list from both, so a row's
 * position alone tells which vector it belongs to. A double-click sends the row out through
 * line_chosen and, for a copied line, remembers its index. The owner then calls confirm_chosen()
 * after saving it, or forget_chosen() when the form is filled from elsewhere. The panel itself
 * stores nothing.
 */
#include "ui/main_window/today_reports_panel.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "ui/main_window/item_search_field.hpp"
#include "ui/support/style.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int PANEL_WIDTH = 470;
constexpr int PANEL_HEIGHT = 150;
// The order must match the header labels and the texts given to each item in refill(). COLUMNS is
// last, so it equals the number of columns, 5.
enum Column { TIME, DATE, AREA, DESCRIPTION, QUANTITY, COLUMNS };

// Up to 15 significant digits without trailing zeros: 3.0 shows as "3", 12.5 as "12.5", and a sum
// such as 0.1 + 0.2 as "0.3".
QString quantity_text(double quantity) { return QString::number(quantity, 'g', 15); }

}  // namespace

TodayReportsPanel::TodayReportsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("today_panel"));
    setStyleSheet(
        QStringLiteral("QFrame#today_panel { background-color: #f0f0f0; border: 2px "
                       "ridge #c8c8c8; }"));
    setFixedSize(PANEL_WIDTH, PANEL_HEIGHT);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);
    auto* head = new QHBoxLayout;
    head->addWidget(style::label(QStringLiteral("📋 ثبت‌های امروز"),
                                 style::nazanin(10, true), style::HEADING, this));
    head->addStretch(1);
    copy_button_ = style::button(QStringLiteral("کپی از روز قبل"), style::CHANGE,
                                 style::nazanin(9, true), 8, 1, this);
    copy_button_->setObjectName(QStringLiteral("copy_previous_button"));
    copy_button_->setAutoDefault(false);
    // Focus by click only keeps the button, like the list below, out of the Tab order of the form.
    copy_button_->setFocusPolicy(Qt::ClickFocus);
    head->addWidget(copy_button_);
    column->addLayout(head);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("today_list"));
    list_->setFont(style::arial(9));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setFocusPolicy(Qt::ClickFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHeaderLabels({QStringLiteral("ساعت"), QStringLiteral("تاریخ"),
                            QStringLiteral("ناحیه"), QStringLiteral("شرح کار"),
                            QStringLiteral("مقدار")});
    list_->header()->setFont(style::nazanin(9, true));
    list_->header()->setStretchLastSection(false);
    // The widths add up to 420 of the panel's fixed 470, leaving the rest for margins, borders and
    // a scroll bar.
    list_->setColumnWidth(TIME, 45);
    list_->setColumnWidth(DATE, 75);
    list_->setColumnWidth(AREA, 85);
    list_->setColumnWidth(DESCRIPTION, 160);
    list_->setColumnWidth(QUANTITY, 55);
    list_->setItemDelegate(new EntryDirectionDelegate(list_));
    column->addWidget(list_);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { on_double_click(list_->indexOfTopLevelItem(item)); });
    connect(copy_button_, &QPushButton::clicked, this, &TodayReportsPanel::copy_requested);
}

// The remembered choice is left alone: it indexes pending_, which new saved rows do not shift.
void TodayReportsPanel::show_today(std::vector<database::ReportRow> rows) {
    today_ = std::move(rows);
    refill();
}

void TodayReportsPanel::set_pending(std::vector<database::ReportRow> rows) {
    pending_ = std::move(rows);
    // The old index would point at an unrelated line of the new set.
    chosen_pending_.reset();
    refill();
}

void TodayReportsPanel::confirm_chosen() {
    // With nothing chosen no line is removed, so this may be called after any save.
    if (chosen_pending_ && *chosen_pending_ < pending_.size()) {
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(*chosen_pending_));
    }
    chosen_pending_.reset();
    refill();
}

void TodayReportsPanel::refill() {
    list_->clear();
    const auto add = [this](const database::ReportRow& row, const QString& time, bool pending) {
        // The report's own date: a report saved today may be of another day.
        auto* item = new QTreeWidgetItem(
            list_, {time, q(date_utils::to_jalali_display(row.report_date)),
                    q(row.area.value_or("")), q(row.description1), quantity_text(row.quantity)});
        item->setToolTip(DESCRIPTION, q(row.description1));
        if (pending) {
            for (int c = 0; c < COLUMNS; ++c) {
                item->setForeground(c, QColor(style::HINT));
            }
            item->setToolTip(0, QStringLiteral("کپی از روز قبل: با دوبار کلیک در فرم، با «💾 ثبت "
                                               "گزارش» ثبت می‌شود"));
        }
    };
    for (const database::ReportRow& row : today_) {
        // Takes five characters from position 11, the hours and minutes of a text like "2024-05-01
        // 14:32:10", giving "14:32". A text of 11 characters or fewer gives an empty cell.
        add(row, q(row.register_time).mid(11, 5), false);
    }
    // Must follow today's rows: on_double_click() subtracts today_.size() to find a copied line.
    for (const database::ReportRow& row : pending_) {
        add(row, QStringLiteral("⏳"), true);
    }
    // Brings the end of the list into view, where copied lines stand.
    list_->scrollToBottom();
}

void TodayReportsPanel::on_double_click(int row) {
    // indexOfTopLevelItem() gives -1 for an item it does not find.
    if (row < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(row);
    if (index < today_.size()) {
        chosen_pending_.reset();
        Q_EMIT line_chosen(today_[index]);
    } else if (index - today_.size() < pending_.size()) {
        chosen_pending_ = index - today_.size();
        Q_EMIT line_chosen(pending_[*chosen_pending_]);
    }
}

}  // namespace ui
