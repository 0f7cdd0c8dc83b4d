#include "ui/widgets/bidi_text.hpp"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>

namespace ui {

QString ltr_isolate(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    return QChar(0x2066) + text + QChar(0x2069);
}

Qt::LayoutDirection text_direction(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::LayoutDirection paragraph_direction(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        // A letter of a script: "ℹ" is a letter too, but of no script.
        const QChar::Script script = QChar::script(c);
        if (QChar::isLetter(c) && script != QChar::Script_Common &&
            script != QChar::Script_Inherited) {
            const QChar::Direction d = QChar::direction(c);
            return d == QChar::DirR || d == QChar::DirAL ? Qt::RightToLeft : Qt::LeftToRight;
        }
    }
    return Qt::LeftToRight;
}

QString in_paragraph_direction(const QString& text) {
    if (paragraph_direction(text) == Qt::RightToLeft && !text.isRightToLeft()) {
        return QChar(0x200F) + text;
    }
    return text;
}

void CellDirectionDelegate::initStyleOption(QStyleOptionViewItem* option,
                                            const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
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
        // Only paints and tooltips are looked at: other events also arrive
        // while the combo box is being destroyed, when it is no longer one.
        const QEvent::Type type = event->type();
        if (watched != combo_ || (type != QEvent::Paint && type != QEvent::ToolTip) ||
            combo_->isEditable()) {
            return false;
        }
        if (type == QEvent::Paint) {
            paint();
            return true;
        }
        if (type == QEvent::ToolTip && !combo_->currentText().isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), combo_->currentText(),
                               combo_);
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
        const QVariant asked = combo_->itemData(combo_->currentIndex(), Qt::TextAlignmentRole);
        const Qt::Alignment side = asked.isValid()
                                       ? Qt::Alignment(asked.toInt()) & Qt::AlignHorizontal_Mask
                                   : direction == Qt::RightToLeft ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
        QTextOption layout(Qt::AlignVCenter | Qt::AlignAbsolute | side);
        layout.setTextDirection(direction);
        layout.setWrapMode(QTextOption::NoWrap);
        painter.setPen(combo_->palette().color(
            combo_->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(
            field, painter.fontMetrics().elidedText(text, Qt::ElideRight, field.width()), layout);
    }

    QComboBox* combo_;
};

}  // namespace

void show_choice_in_text_direction(QComboBox* combo) { new ChoiceFace(combo); }

void align_entries_right(QComboBox* combo) {
    const int right = int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    for (int i = 0; i < combo->count(); ++i) {
        combo->setItemData(i, right, Qt::TextAlignmentRole);
    }
    if (combo->lineEdit()) {
        combo->lineEdit()->setAlignment(Qt::Alignment(right));
    }
}

namespace {

// An entry of a drop-down or list, drawn in its own text's direction; rows
// stay as tall as the delegate it replaced made them (a drop-down drawn as a
// menu has taller rows than a plain list).
class EntryDirectionDelegate : public CellDirectionDelegate {
public:
    EntryDirectionDelegate(QAbstractItemDelegate* replaced, QObject* parent)
        : CellDirectionDelegate(parent), replaced_(replaced) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = CellDirectionDelegate::sizeHint(option, index);
        if (replaced_) {
            size.setHeight(std::max(size.height(), replaced_->sizeHint(option, index).height()));
        }
        return size;
    }

private:
    QPointer<QAbstractItemDelegate> replaced_;
};

// The delegates Qt gives lists and drop-downs by itself; any other is the
// list's own and stays.
bool is_default_delegate(const QAbstractItemDelegate* delegate) {
    const QByteArray name =
        delegate ? QByteArray(delegate->metaObject()->className()) : QByteArray();
    return name == "QStyledItemDelegate" || name == "QItemDelegate" ||
           name == "QComboBoxDelegate" || name == "QComboMenuDelegate";
}

void adopt(QAbstractItemView* view) {
    QAbstractItemDelegate* current = view->itemDelegate();
    if (is_default_delegate(current)) {
        // The replaced delegate stays with its owner; only its row height is asked.
        view->setItemDelegate(new EntryDirectionDelegate(current, view));
    }
}

// Watches every widget as it is first polished, the moment before it is
// first shown: choice lists and plain lists get the entry delegate.
class EntryDirections : public QObject {
public:
    explicit EntryDirections(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("entry_directions"));
    }

    static void adopt_widget(QObject* object) {
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
            adopt(combo->view());
        } else if (auto* list = qobject_cast<QListView*>(object)) {
            adopt(list);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            adopt_widget(watched);
        }
        return false;
    }
};

}  // namespace

void install_entry_directions(QApplication* app) {
    if (app->findChild<QObject*>(QStringLiteral("entry_directions"), Qt::FindDirectChildrenOnly)) {
        return;
    }
    app->installEventFilter(new EntryDirections(app));
    for (QWidget* widget : QApplication::allWidgets()) {
        EntryDirections::adopt_widget(widget);
    }
}

namespace {

// Keeps a label's shown text the elided form of its whole text (QLabel
// itself never elides).
class ElidedText : public QObject {
public:
    explicit ElidedText(QLabel* label) : QObject(label), label_(label) {
        setObjectName(QStringLiteral("elided_text"));
        label->installEventFilter(this);
    }

    void set_text(const QString& text) {
        whole_ = text;
        label_->setToolTip(text);
        refresh();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Polish:
                refresh();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void refresh() {
        const int room =
            label_->contentsRect().width() - 2 * label_->margin() - std::max(0, label_->indent());
        const QString shown = label_->fontMetrics().elidedText(whole_, Qt::ElideRight, room);
        if (label_->text() != shown) {
            label_->setText(shown);
        }
    }

    QLabel* label_;
    QString whole_;
};

}  // namespace

void show_elided(QLabel* label, const QString& text) {
    // Found by name: the class has no meta-object of its own to cast by.
    auto* elided = static_cast<ElidedText*>(
        label->findChild<QObject*>(QStringLiteral("elided_text"), Qt::FindDirectChildrenOnly));
    if (!elided) {
        elided = new ElidedText(label);
    }
    elided->set_text(text);
}

}  // namespace ui
