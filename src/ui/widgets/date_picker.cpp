/*
 * Adds a calendar button to a date field and converts between the field's text and a Jalali date.
 * A click reads the current text as the calendar's starting date; the chosen date comes back later
 * through a callback and is written in the style of a sample text, with the same separator and
 * digit script. Small event filters owned by the field keep the button's enabled state in step and
 * open the calendar from the keyboard. A line edit simply takes the new text, while a non-editable
 * list may first need a new entry.
 */
#include "ui/widgets/date_picker.hpp"

#include "app/core/whole_number.hpp"
#include "ui/widgets/jalali_calendar.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <tuple>

namespace ui {

using date_utils::Date;

namespace {

// A slash wins when both signs occur. The null QChar means neither was found, which callers test
// with isNull().
QChar separator_of(const QString& text) {
    if (text.contains(u'/')) {
        return u'/';
    }
    return text.contains(u'-') ? QChar(u'-') : QChar();
}

// The digit zero of the first digit's script ('0' when there is none).
QChar zero_of(const QString& text) {
    // Subtracting a digit's value from its code gives its script's zero: "۳" is U+06F3 with value
    // 3, so the result is U+06F0.
    for (const QChar c : text) {
        if (c.isDigit()) {
            return QChar(c.unicode() - c.digitValue());
        }
    }
    return u'0';
}

// Pads with ASCII zeros, then shifts each digit to the wanted script: 7 at width 2 becomes "07",
// then "۰۷" for a Persian zero. The value must not be negative, since a minus sign has no digit
// value.
QString digits(int value, int width, QChar zero) {
    QString text = QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    for (QChar& c : text) {
        c = QChar(zero.unicode() + c.digitValue());
    }
    return text;
}

// Keeps the calendar button usable exactly while its field may be changed:
// enabled with the field, and for a line edit only while it is not read-only.
class ButtonFollowsField : public QObject {
public:
    ButtonFollowsField(QWidget* field, QToolButton* button)
        : QObject(field), field_(field), button_(button) {
        field->installEventFilter(this);
        // Sets the starting state; later changes arrive as events.
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) {
            follow();
        }
        return false;
    }

private:
    void follow() {
        // For a combo box the cast gives null, and only the enabled state counts.
        const auto* line = qobject_cast<const QLineEdit*>(field_);
        button_->setEnabled(field_->isEnabled() && !(line && line->isReadOnly()));
    }

    QWidget* field_;
    QToolButton* button_;
};

// Replaces `field` in its layout by a box holding the field and a new
// button, so that the two keep the field's place and alignment.
QToolButton* place_button_beside(QWidget* field) {
    QWidget* parent = field->parentWidget();
    auto* box = new QWidget(parent);
    box->setObjectName(field->objectName() + QStringLiteral("_with_picker"));
    QLayout* layout = parent ? parent->layout() : nullptr;
    QLayoutItem* replaced = layout ? layout->replaceWidget(field, box) : nullptr;
    if (replaced) {
        // replaceWidget hands over the old layout item. Deleting it frees the item only, not the
        // field.
        delete replaced;
    } else {
        // A layout installed later would take the field back out of the box.
        qWarning("attach_date_picker: %s is not yet in its window's layout",
                 qPrintable(field->objectName()));
        box->setGeometry(field->geometry());
    }
    // Noted before the field moves into the box, because a change of parent hides a widget. A
    // field already on screen is shown again at the end.
    const bool shown = field->isVisible();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(field);

    auto* button = new QToolButton(box);
    button->setObjectName(field->objectName() + QStringLiteral("_picker_button"));
    button->setText(QStringLiteral("📅"));
    button->setToolTip(QStringLiteral("انتخاب تاریخ از تقویم"));
    // Out of the tab chain: the dialogs' tab order stays as it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(style::arial(12));
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #a0a0a0; border-radius: 3px; background: #ffffff;"
        " padding: 0px; }"
        " QToolButton:hover { background: #d6eaf8; } QToolButton:pressed { background: #aed6f1; }"
        " QToolButton:disabled { background: #dcdcdc; border-color: #c8c8c8; }"));
    // As tall as the field whatever the row gives it: a squeezed form stays as it was.
    button->setFixedWidth(std::max(field->sizeHint().height(), 24));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    row->addWidget(button);
    new ButtonFollowsField(field, button);
    if (shown) {
        field->show();
        box->show();
    }
    return button;
}

// Opens the calendar on `anchor` starting at `current`, and gives the chosen
// date to `write`.
void open_calendar(QWidget* anchor, const QString& current, std::function<void(Date)> write) {
    // Text that cannot be read as a date starts the calendar from a default Date.
    const Date start = read_field_date(current).value_or(Date{});
    auto* popup = new JalaliCalendarPopup(start, anchor);
    // With `anchor` as context, the connection ends when the field is destroyed, so `write` never
    // runs on a deleted field.
    QObject::connect(popup, &JalaliCalendarPopup::chosen, anchor, std::move(write));
    popup->popup_under(anchor);
}

// Alt+Down and F4 in a line edit open its calendar.
class OpenKeys : public QObject {
public:
    OpenKeys(QLineEdit* field, QToolButton* button) : QObject(field), button_(button) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F4 ||
                (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
                // click() does nothing on a disabled button, so a read-only field opens no
                // calendar; the key is consumed all the same.
                button_->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton* button_;
};

}  // namespace

// Gives a Jalali date, or nothing when the text does not hold exactly three numbers split by one
// kind of separator. "1403/01-02" fails, as the slash splits it into two parts.
std::optional<Date> read_field_date(const QString& text) {
    const QChar separator = separator_of(text);
    if (separator.isNull()) {
        return std::nullopt;
    }
    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() != 3) {
        return std::nullopt;
    }
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<long long> n = whole_number::read(parts[i]);
        // The upper limit also keeps the narrowing to int from losing anything.
        if (!n || *n < 0 || *n > 9999) {
            return std::nullopt;
        }
        numbers[i] = static_cast<int>(*n);
    }
    const Date date{numbers[0], numbers[1], numbers[2]};
    // A hyphen with a year above 1900 marks a Gregorian date: "2024-03-20" becomes 1403, month 1,
    // day 1. "1403-01-01" is taken as Jalali already, and so is any date with slashes.
    if (separator == u'-' && date.year > 1900) {
        return date_utils::gregorian_to_jalali(date);
    }
    // Only the success of the conversion matters here: it tests that the Jalali date exists.
    if (!date_utils::jalali_to_gregorian(date)) {
        return std::nullopt;
    }
    return date;
}

// The sample lends only its separator and digits, not its value: for 1403, 1, 5 the sample
// "۱۴۰۲/۱۲/۲۹" gives "۱۴۰۳/۰۱/۰۵". An empty sample gives the fallback separator and ASCII digits.
QString write_field_date(Date date, const QString& sample, QChar fallback_separator) {
    QChar separator = separator_of(sample);
    if (separator.isNull()) {
        separator = fallback_separator;
    }
    const QChar zero = zero_of(sample);
    return digits(date.year, 4, zero) + separator + digits(date.month, 2, zero) + separator +
           digits(date.day, 2, zero);
}

QToolButton* attach_date_picker(QLineEdit* field) {
    QToolButton* button = place_button_beside(field);
    QObject::connect(button, &QToolButton::clicked, field, [field] {
        open_calendar(field, field->text(), [field](Date date) {
            // An empty field takes its style from the placeholder. The text is read when the date
            // is chosen, not when the calendar opens.
            const QString sample =
                field->text().trimmed().isEmpty() ? field->placeholderText() : field->text();
            field->setText(write_field_date(date, sample, u'-'));
            field->setFocus(Qt::PopupFocusReason);
        });
    });
    new OpenKeys(field, button);
    return button;
}

QToolButton* attach_date_picker(QComboBox* combo) {
    QToolButton* button = place_button_beside(combo);
    QObject::connect(button, &QToolButton::clicked, combo, [combo] {
        open_calendar(combo, combo->currentText(), [combo](Date date) {
            QString sample = combo->currentText();
            // With nothing shown, the first entry that is not blank serves as the sample.
            for (int i = 0; i < combo->count() && sample.trimmed().isEmpty(); ++i) {
                sample = combo->itemText(i);
            }
            const QString text = write_field_date(date, sample, u'/');
            if (combo->isEditable()) {
                combo->setCurrentText(text);
                return;
            }
            // The comparison is by text, so the same date written with other digits or another
            // separator counts as absent.
            int index = combo->findText(text);
            if (index < 0) {
                // Keeps a newest-first list in order by inserting before the first older date.
                // With 1403/02/10, 1403/01/20 and 1402/12/01 listed, 1403/01/25 goes to index 1.
                // Entries that are not dates are passed over, and without an older date the new
                // one goes last.
                index = combo->count();
                for (int i = 0; i < combo->count(); ++i) {
                    const std::optional<Date> listed = read_field_date(combo->itemText(i));
                    if (listed && std::tie(listed->year, listed->month, listed->day) <
                                      std::tie(date.year, date.month, date.day)) {
                        index = i;
                        break;
                    }
                }
                combo->insertItem(index, text);
            }
            combo->setCurrentIndex(index);
        });
    });
    return button;
}

}  // namespace ui
