/*
 * Shows text in its own reading direction instead of that of the surrounding widget, for plain
 * strings, table cells and closed combo boxes. The direction comes from one test on the text
 * itself, which the cell delegate and the combo box painter share. Both helper objects are
 * children of the widget they serve, so one call sets them up and Qt deletes them with that
 * widget.
 */
#include "ui/bidi_text.hpp"

#include <QTableView>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextOption>
#include <QToolTip>

namespace ui {

// Wraps the text in U+2066 (left-to-right isolate) and U+2069 (pop isolate), so right-to-left text
// around it cannot reorder it. Empty text stays empty instead of becoming two invisible
// characters.
QString ltr_isolate(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    return QChar(0x2066) + text + QChar(0x2069);
}

Qt::LayoutDirection text_direction(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

void CellDirectionDelegate::initStyleOption(QStyleOptionViewItem* option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Has to follow the base call, which fills option->text from the index.
    option->direction = text_direction(option->text);
    // The end of the text in reading order, whichever side that is on.
    option->textElideMode = Qt::ElideRight;
}

void use_cell_directions(QTableView* view) {
    view->setItemDelegate(new CellDirectionDelegate(view));
    view->setTextElideMode(Qt::ElideRight);
    view->setWordWrap(false);
}

namespace {

// Paints a non-editable combo box in place of QComboBox::paintEvent, whose
// label is always laid out in the widget's direction and never elided, and
// answers its tooltip requests with the whole chosen text.
class ChoiceFace : public QObject {
public:
    explicit ChoiceFace(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Tested at each event, so a combo box that becomes editable later goes back to its own
        // painting.
        if (watched != combo_ || combo_->isEditable()) {
            return false;
        }
        if (event->type() == QEvent::Paint) {
            paint();
            // Swallowing the event keeps QComboBox from painting over this, so paint() must draw
            // the frame, arrow and label itself.
            return true;
        }
        if (event->type() == QEvent::ToolTip && !combo_->currentText().isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               combo_->currentText(), combo_);
            return true;
        }
        return false;
    }

private:
    void paint() {
        QStylePainter painter(combo_);
        QStyleOptionComboBox option;
        option.initFrom(combo_);
        option.editable = false;
        option.frame = combo_->hasFrame();
        option.subControls = QStyle::SC_All;
        option.currentIcon = combo_->itemIcon(combo_->currentIndex());
        option.iconSize = combo_->iconSize();
        if (combo_->view()->isVisible()) {
            option.state |= QStyle::State_On;
        }
        painter.drawComplexControl(QStyle::CC_ComboBox, option);

        const QString text = combo_->currentText();
        QRect field = combo_->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, combo_);
        field.adjust(2, 0, -2, 0);
        const Qt::LayoutDirection direction = text_direction(text);
        // AlignAbsolute keeps left and right literal; without it Qt mirrors them under a
        // right-to-left direction and such text would land on the left.
        QTextOption layout(Qt::AlignVCenter | Qt::AlignAbsolute |
                           (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        layout.setTextDirection(direction);
        layout.setWrapMode(QTextOption::NoWrap);
        painter.setPen(combo_->palette().color(combo_->isEnabled() ? QPalette::Active
                                                                   : QPalette::Disabled,
                                               QPalette::ButtonText));
        painter.drawText(field, painter.fontMetrics().elidedText(text, Qt::ElideRight, field.width()),
                         layout);
    }

    QComboBox* combo_;
};

}  // namespace

void show_choice_in_text_direction(QComboBox* combo) { new ChoiceFace(combo); }

}  // namespace ui
