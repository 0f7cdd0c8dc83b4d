/*
 * Builds and drives a popup month page whose state is a single selected day. The constructor
 * settles that day, creates the heading, the grid and the today button once, and lets show_month
 * fill them; later page turns only rewrite the texts and flags of the same cells. Keys, the wheel
 * and clicks work out a new date and hand it to select, which drops dates outside the calendar and
 * redraws. choose ends the exchange by closing the popup and emitting the selected day, so a click
 * on a day selects first and chooses second.
 */
#include "ui/widgets/jalali_calendar.hpp"

#include "ui/support/style.hpp"

#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace ui {

using date_utils::Date;

namespace {

// The years the popup moves within; the arithmetic holds well beyond them.
constexpr int FIRST_YEAR = 1;
constexpr int LAST_YEAR = 3000;

// Entry 0 is the first month, so month m is read as MONTHS[m - 1].
const char* const MONTHS[12] = {"فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
                                "مهر",     "آبان",     "آذر",   "دی",  "بهمن",  "اسفند"};
// Saturday first.
const char* const WEEKDAYS[7] = {"ش", "ی", "د", "س", "چ", "پ", "ج"};
// In the same column order as WEEKDAYS, since create_widgets reads both with one index; these full
// names become the tool tips of the short headings.
const char* const WEEKDAY_NAMES[7] = {"شنبه",     "یک‌شنبه",   "دوشنبه", "سه‌شنبه",
                                      "چهارشنبه", "پنج‌شنبه", "جمعه"};
constexpr int FRIDAY = 6;

// The calendar speaks Persian: its numbers are written in Persian digits.
QString persian_digits(int value, int width = 0) {
    // Zeros pad the number up to `width`, then each digit moves to the block starting at U+06F0: 5
    // with width 2 becomes "05" and then "۰۵". Width 0 adds no padding.
    QString text = QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    for (QChar& c : text) {
        if (c.isDigit()) {
            c = QChar(0x06F0 + c.digitValue());
        }
    }
    return text;
}

QString date_text(Date d) {
    return persian_digits(d.year, 4) + u'/' + persian_digits(d.month, 2) + u'/' +
           persian_digits(d.day, 2);
}

Date today_jalali() {
    const QDate now = QDate::currentDate();
    // When the conversion yields no date, the first day of 1400 stands in, so the popup still has
    // a day to open on.
    const std::optional<Date> j =
        date_utils::gregorian_to_jalali({now.year(), now.month(), now.day()});
    return j ? *j : Date{1400, 1, 1};
}

bool exists(Date d) {
    // The month is tested before jalali_month_length is called, so that function is asked here
    // only about months 1 to 12.
    return d.year >= FIRST_YEAR && d.year <= LAST_YEAR && d.month >= 1 && d.month <= 12 &&
           d.day >= 1 && d.day <= date_utils::jalali_month_length(d.year, d.month);
}

void set_flag(QToolButton* cell, const char* name, bool on) {
    // A property that was never set reads as false, so switching a flag off on a fresh cell does
    // nothing. Skipping unchanged flags spares a repolish for the cells that look the same after
    // show_month.
    if (cell->property(name).toBool() != on) {
        cell->setProperty(name, on);
        // Style sheets read dynamic properties only when polished again.
        cell->style()->unpolish(cell);
        cell->style()->polish(cell);
    }
}

// Rule order matters: among rules of equal weight the later one wins. A cell that is both today
// and selected gets the blue background and white text of the last cell rule but keeps the border
// and bold type of today, which that rule does not set.
const char* const STYLE = R"(
#jalali_calendar_popup { background: #ffffff; border: 1px solid #7f8c8d; }
QLabel#month_year_label { color: #2c3e50; }
QLabel[weekday="true"] { color: #2c3e50; background: #ecf0f1; }
QLabel[friday="true"] { color: #c0392b; }
QToolButton { border: none; border-radius: 3px; background: transparent; color: #2c3e50; }
QToolButton:hover { background: #d6eaf8; }
QToolButton[friday="true"] { color: #c0392b; }
QToolButton[today="true"] { background: #fff3c4; border: 1px solid #f39c12; font-weight: bold; }
QToolButton[selected="true"] { background: #3498db; color: #ffffff; }
QToolButton#today_button { color: #2980b9; }
)";

}  // namespace

JalaliCalendarPopup::JalaliCalendarPopup(Date selected, QWidget* parent)
    : QFrame(parent, Qt::Popup), selected_(selected), today_(today_jalali()) {
    // Settled before anything is drawn, because show_month and the move methods take selected_ to
    // be an existing date.
    if (!exists(selected_)) {
        selected_ = today_;
    }
    setObjectName(QStringLiteral("jalali_calendar_popup"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A click on the field's button closes the calendar rather than reopening it.
    setAttribute(Qt::WA_NoMouseReplay);
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QString::fromUtf8(STYLE));
    // show_month writes through title_ and cells_, which are null until create_widgets has run.
    create_widgets();
    show_month();
}

int JalaliCalendarPopup::weekday_column(Date jalali) {
    const std::optional<Date> g = date_utils::jalali_to_gregorian(jalali);
    // A date without a Gregorian counterpart gets column 0, the same as a Saturday. Otherwise
    // Monday gives (1 + 1) % 7 = 2 and Friday (5 + 1) % 7 = 6.
    if (!g) {
        return 0;
    }
    // Qt counts Monday 1 ... Sunday 7; Saturday is 6.
    return (QDate(g->year, g->month, g->day).dayOfWeek() + 1) % 7;
}

QString JalaliCalendarPopup::month_name(int month) {
    return month >= 1 && month <= 12 ? QString::fromUtf8(MONTHS[month - 1]) : QString();
}

void JalaliCalendarPopup::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // Heading: in the right-to-left row the earlier months lie to the right.
    auto* heading = new QHBoxLayout;
    // The helper runs only within this method, so it may capture by reference; the click handler
    // outlives the call and therefore copies `months`. NoFocus leaves the keyboard with the popup,
    // where keyPressEvent reads it.
    const auto nav = [&](const char* name, const char* arrow, const char* tip, int months) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(arrow));
        b->setToolTip(QString::fromUtf8(tip));
        b->setFont(style::arial(12, true));
        // Drawn as given: a right-to-left button would mirror the arrow.
        b->setLayoutDirection(Qt::LeftToRight);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(28, 28);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, months] { move_months(months); });
        heading->addWidget(b);
    };
    // The order of calls is the order in the row, starting from the right. The title's stretch of
    // 1 gives it the spare width between the two pairs of buttons.
    nav("previous_year_button", "»", "سال قبل", -12);
    nav("previous_month_button", "›", "ماه قبل", -1);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("month_year_label"));
    title_->setFont(style::nazanin(13, true));
    title_->setAlignment(Qt::AlignCenter);
    heading->addWidget(title_, 1);
    nav("next_month_button", "‹", "ماه بعد", 1);
    nav("next_year_button", "«", "سال بعد", 12);
    root->addLayout(heading);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int column = 0; column < COLUMNS; ++column) {
        auto* day_name = new QLabel(QString::fromUtf8(WEEKDAYS[column]), this);
        day_name->setObjectName(QStringLiteral("weekday_label_%1").arg(column));
        day_name->setToolTip(QString::fromUtf8(WEEKDAY_NAMES[column]));
        day_name->setFont(style::nazanin(11, true));
        day_name->setAlignment(Qt::AlignCenter);
        day_name->setProperty("weekday", true);
        day_name->setProperty("friday", column == FRIDAY);
        day_name->setFixedHeight(26);
        grid->addWidget(day_name, 0, column);
    }
    // Grid row 0 holds the weekday names, so day row r sits in grid row r + 1. cells_ is filled
    // row by row, with row 2, column 3 at 2 * 7 + 3 = 17, and show_month relies on that order to
    // turn an index into a day.
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            auto* cell = new QToolButton(this);
            cell->setObjectName(QStringLiteral("day_cell_%1_%2").arg(row).arg(column));
            cell->setFont(style::nazanin(11));
            cell->setFixedSize(36, 30);
            cell->setFocusPolicy(Qt::NoFocus);
            cell->setProperty("friday", column == FRIDAY);
            connect(cell, &QToolButton::clicked, this, &JalaliCalendarPopup::on_day_clicked);
            grid->addWidget(cell, row + 1, column);
            cells_[static_cast<size_t>(row * COLUMNS + column)] = cell;
        }
    }
    root->addLayout(grid);

    auto* today = new QToolButton(this);
    today->setObjectName(QStringLiteral("today_button"));
    today->setText(QStringLiteral("امروز: ") + date_text(today_));
    today->setFont(style::nazanin(10));
    today->setFocusPolicy(Qt::NoFocus);
    today->setCursor(Qt::PointingHandCursor);
    connect(today, &QToolButton::clicked, this, &JalaliCalendarPopup::on_today_clicked);
    root->addWidget(today, 0, Qt::AlignHCenter);
}

void JalaliCalendarPopup::show_month() {
    title_->setText(month_name(selected_.month) + u' ' + persian_digits(selected_.year));
    // The first day's column is the number of blank cells before it. With first = 3, cells 0 to 2
    // work out as days -2 to 0 and stay blank, and cell 3 is day 1. Six rows are enough: a 31-day
    // month starting in column 6 ends at index 36 of 41.
    const int first = weekday_column({selected_.year, selected_.month, 1});
    const int length = date_utils::jalali_month_length(selected_.year, selected_.month);
    for (int i = 0; i < ROWS * COLUMNS; ++i) {
        QToolButton* cell = cells_[static_cast<size_t>(i)];
        const int day = i - first + 1;
        const bool in_month = day >= 1 && day <= length;
        const Date date{selected_.year, selected_.month, day};
        cell->setText(in_month ? persian_digits(day) : QString());
        cell->setEnabled(in_month);
        // 0 marks a blank cell, which on_day_clicked ignores.
        cell->setProperty("day", in_month ? day : 0);
        set_flag(cell, "today", in_month && date == today_);
        set_flag(cell, "selected", in_month && date == selected_);
    }
}

void JalaliCalendarPopup::select(Date date) {
    // After construction selected_ changes only here. A date outside the calendar is dropped
    // silently, so a step beyond the first or last year leaves the selection and the page as they
    // were.
    if (exists(date)) {
        selected_ = date;
        show_month();
    }
}

void JalaliCalendarPopup::move_days(int days) {
    Date d = selected_;
    // The day may leave its month for a moment and is carried month by month. Seven days before
    // 1403/01/03 is day -4; stepping back to month 12 of 1402 adds its 29 days and gives
    // 1402/12/25. The month length must be read after the step back, but before the step forward.
    d.day += days;
    while (d.day < 1) {
        if (--d.month < 1) {
            d.month = 12;
            --d.year;
        }
        d.day += date_utils::jalali_month_length(d.year, d.month);
    }
    while (d.day > date_utils::jalali_month_length(d.year, d.month)) {
        d.day -= date_utils::jalali_month_length(d.year, d.month);
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    select(d);
}

void JalaliCalendarPopup::move_months(int months) {
    // With the month counted from 0, the carry into the year is plain division: 1403/12 plus one
    // month is 1403 * 12 + 11 + 1 = 16848, giving year 1404 and month 0 + 1.
    const int index = selected_.year * 12 + (selected_.month - 1) + months;
    Date d{index / 12, index % 12 + 1, selected_.day};
    // 30 Esfand of a leap year becomes the 29th of a common one, and so on.
    d.day = std::min(d.day, date_utils::jalali_month_length(d.year, d.month));
    select(d);
}

void JalaliCalendarPopup::choose() {
    // The popup is hidden before receivers of `chosen` run. Emitting after close() works because
    // WA_DeleteOnClose defers the deletion to the event loop.
    const Date date = selected_;
    close();
    Q_EMIT chosen(date);
}

void JalaliCalendarPopup::on_day_clicked() {
    const auto* cell = qobject_cast<const QToolButton*>(sender());
    // sender() is set only while a signal is being delivered; without a cell the day is 0 and
    // nothing is chosen.
    const int day = cell ? cell->property("day").toInt() : 0;
    if (day > 0) {
        select({selected_.year, selected_.month, day});
        choose();
    }
}

void JalaliCalendarPopup::on_today_clicked() {
    select(today_);
    choose();
}

void JalaliCalendarPopup::popup_under(const QWidget* anchor) {
    // The size must be final first, as the position is worked out from width() and height().
    adjustSize();
    const QPoint bottom_right = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    QPoint at(bottom_right.x() - width(), bottom_right.y() + 2);
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        if (at.y() + height() > free.bottom()) {
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
        }
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the popup is wider than the screen. The vertical limit favours the top
        // edge, so the heading stays visible.
        at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - width())));
        at.setY(std::max(at.y(), free.top()));
    }
    move(at);
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void JalaliCalendarPopup::wheelEvent(QWheelEvent* event) {
    // A wheel notch reports 120, so 240 turns two months at once and anything smaller than 120
    // divides to 0 and turns none.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        move_months(-steps);  // rolling away from the reader turns back
    }
    event->accept();
}

void JalaliCalendarPopup::keyPressEvent(QKeyEvent* event) {
    // Only Page Up and Page Down look at this; the other keys act the same with or without Shift
    // or Ctrl.
    const bool by_year = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Days run right to left: the key pointing left goes forward in time.
    const int left = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    switch (event->key()) {
        case Qt::Key_Left:
            move_days(left);
            break;
        case Qt::Key_Right:
            move_days(-left);
            break;
        case Qt::Key_Up:
            move_days(-7);
            break;
        case Qt::Key_Down:
            move_days(7);
            break;
        case Qt::Key_PageUp:
            move_months(by_year ? -12 : -1);
            break;
        case Qt::Key_PageDown:
            move_months(by_year ? 12 : 1);
            break;
        case Qt::Key_Home:
            select({selected_.year, selected_.month, 1});
            break;
        case Qt::Key_End:
            select({selected_.year, selected_.month,
                    date_utils::jalali_month_length(selected_.year, selected_.month)});
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            choose();
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            // Returning here skips the accept below, leaving the fate of other keys to the base
            // class.
            QFrame::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace ui
