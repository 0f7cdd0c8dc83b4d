#pragma once
// A Jalali month calendar in a popup window, on the program's own calendar
// arithmetic (Qt's Jalali calendar places some leap years differently from
// the official calendar). Laid out right to left: Saturday is the first,
// rightmost column and Friday, the holiday, is marked. The selection always
// lies in the month shown; moving it past the month's end turns the page.
//
// Keys: arrows move the selection by a day (left is the next day, as the
// days run right to left) or a week; Page Up/Down by a month, with Shift or
// Ctrl by a year; Home/End to the month's first/last day; Enter chooses;
// Escape closes without choosing.

#include "calendar/date_utils.hpp"

#include <QFrame>

#include <array>

class QLabel;
class QToolButton;

namespace ui {

class JalaliCalendarPopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int ROWS = 6;
    static constexpr int COLUMNS = 7;

    // Opens on `selected` (today when it is not a date of the calendar).
    explicit JalaliCalendarPopup(date_utils::Date selected, QWidget* parent = nullptr);

    date_utils::Date selected() const { return selected_; }
    date_utils::Date today() const { return today_; }

    // The column of a date's weekday: 0 for Saturday ... 6 for Friday.
    static int weekday_column(date_utils::Date jalali);
    // "فروردین" ... "اسفند" for months 1 to 12.
    static QString month_name(int month);

    // Shows the popup below `anchor` (above when there is no room), with
    // their right edges aligned, and takes the keyboard.
    void popup_under(const QWidget* anchor);

Q_SIGNALS:
    // The user chose a day; the popup closes itself right after.
    void chosen(date_utils::Date date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;  // a notch turns a month

private:
    void create_widgets();
    void show_month();
    void select(date_utils::Date date);
    void move_days(int days);
    void move_months(int months);
    void choose();
    void on_day_clicked();
    void on_today_clicked();

    date_utils::Date selected_;
    date_utils::Date today_;
    QLabel* title_ = nullptr;
    std::array<QToolButton*, ROWS * COLUMNS> cells_{};
};

}  // namespace ui
