// The entry form of the main window: its grid of labels and inputs, the
// totals panel beside the description, and what the form does to itself.

#include "ui/main_window/entry_form.hpp"
#include "ui/support/qt_text.hpp"

#include "app/core/typed_quantity.hpp"
#include "calendar/date_utils.hpp"
#include "ui/main_window/item_search_field.hpp"
#include "ui/main_window/today_reports_panel.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/widgets/date_picker.hpp"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace ui {

namespace {

// The returned label belongs to `parent`. An empty `color` leaves the colour rule out, so the text
// keeps its inherited colour, as the unit and contract labels do.
QLabel* sunken_label(const QFont& font, const QString& background, const QString& color,
                     int width_chars, Qt::Alignment align, QWidget* parent) {
    auto* l = new QLabel(parent);
    // QLabel guesses the format by default; with plain text forced, a stored value that contains
    // something like <b> is shown as typed instead of being rendered.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QString css =
        QStringLiteral("QLabel { background-color: %1; border: 2px inset #c8c8c8;").arg(background);
    if (!color.isEmpty()) {
        css += QStringLiteral(" color: %1;").arg(color);
    }
    // The rule opened above stays open until this line adds the closing brace, so any further
    // property has to be appended before it.
    l->setStyleSheet(css + QStringLiteral(" padding: 1px 3px; }"));
    // Absolute, so that Persian text keeps the side asked for.
    l->setAlignment(align | Qt::AlignAbsolute | Qt::AlignVCenter);
    l->setFixedWidth(style::char_width(l, width_chars));
    // Never squeezed below one line of its font: a short window keeps it whole.
    l->setMinimumHeight(l->sizeHint().height());
    return l;
}

// Shows and hides `follower` whenever `leader` is shown or hidden.
class ShownWith : public QObject {
public:
    // Making `leader` the QObject parent ties the filter's life to it: nobody has to keep a
    // pointer, and the filter goes when the leader is deleted.
    ShownWith(QWidget* follower, QWidget* leader) : QObject(leader), follower_(follower) {
        leader->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // These two events follow the leader's own show() and hide(), even while the window is not
        // yet on screen. Plain Show and Hide would also arrive whenever the whole window appears
        // or disappears.
        if (event->type() == QEvent::ShowToParent) {
            follower_->show();
        } else if (event->type() == QEvent::HideToParent) {
            follower_->hide();
        }
        // False passes the event on, so the leader still handles its own showing and hiding.
        return false;
    }

private:
    // Not owned: it must stay alive for as long as the leader can be shown or hidden.
    QWidget* follower_;
};

// A `width_chars` of zero or less skips the fixed width and leaves the size to the layout.
QComboBox* choice_list(const QString& name, int width_chars, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setFont(style::arial(11));
    // Without this, pressing Enter in an editable list would add the typed text to its choices.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(15);
    show_choice_in_text_direction(c);
    if (width_chars > 0) {
        c->setFixedWidth(style::char_width(c, width_chars) + 20);
    }
    return c;
}

// The object name matters beyond lookup: check_quantity() selects the quantity entry by its name
// in a style sheet, so renaming one means renaming the other.
QLineEdit* line_entry(const QString& name, int width_chars, const QFont& font, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(font);
    e->setFixedWidth(style::char_width(e, width_chars));
    return e;
}

// A read-only box of fixed size, two text lines high; longer text wraps at words and is reached by
// scrolling. Its content is set through show_in_box(), which also picks the text's side.
QPlainTextEdit* description_box(const QString& name, const QFont& font, const QString& background,
                                QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setFont(font);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WordWrap);
    // A bar that is always there keeps the wrapping width the same for short and long texts, and
    // its width is counted in the fixed width below.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: %1; border: 1px inset "
                                      "#a0a0a0; }")
                           .arg(background));
    const QFontMetrics fm(font);
    const int scroll = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With an average character of 7 pixels and a scroll bar of 16, the width is 7 * 35 + 12 + 16
    // = 273 pixels.
    box->setFixedWidth(fm.averageCharWidth() * 35 + 12 + scroll);
    // With a line spacing of 17 and a document margin of 4, the height is 17 * 2 + 2 * 4 + 4 = 46
    // pixels. A larger font makes the box taller and uses up room in the window.
    box->setFixedHeight(fm.lineSpacing() * 2 +
                        2 * static_cast<int>(box->document()->documentMargin()) + 4);
    return box;
}

}  // namespace

// Builds the whole form on one grid: column 0 holds the labels, column 1 the inputs, columns 2 and
// 3 what stands beside them. The widgets are children of the form or of holders inside it, so Qt
// deletes them with it. The order of creation is also the Tab order, which Enter follows through
// keyPressEvent(), so moving a block here changes how the keyboard walks the form.
EntryForm::EntryForm(const QString& shown_name, std::optional<std::int64_t> user_id,
                     QWidget* overlay_parent, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("main_frame"));
    style::set_background(this);
    QWidget* const form = this;
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(10);
    // Rows 5 pixels apart keep the whole form inside the 750-pixel window.
    grid->setVerticalSpacing(5);
    const auto add_label = [&](int row, const QString& text) {
        grid->addWidget(style::label(text, style::nazanin(11), QString(), form), row, 0,
                        Qt::AlignLeft | Qt::AlignVCenter);
    };
    const auto cell = Qt::AlignLeft | Qt::AlignVCenter;

    add_label(0, QStringLiteral("📅 تاریخ (شمسی):"));
    date_entry_ = line_entry(QStringLiteral("date_entry"), 20, style::arial(11), form);
    date_entry_->setText(q(date_utils::get_today_jalali()));
    grid->addWidget(date_entry_, 0, 1, cell);
    attach_date_picker(date_entry_);

    add_label(1, QStringLiteral("👤 کاربر:"));
    auto* user_frame = new QWidget(form);
    user_frame->setObjectName(QStringLiteral("user_frame"));
    style::set_background(user_frame);
    auto* user_row = new QHBoxLayout(user_frame);
    user_row->setContentsMargins(0, 0, 0, 0);
    user_row->setSpacing(0);
    user_display_label_ = sunken_label(style::nazanin(11, true), QStringLiteral("#e8f5e9"),
                                       QStringLiteral("#2e7d32"), 25, Qt::AlignLeft, user_frame);
    user_display_label_->setObjectName(QStringLiteral("user_display_label"));
    show_elided(user_display_label_, shown_name);
    user_row->addWidget(user_display_label_);
    user_row->addSpacing(10);
    user_row->addWidget(
        style::label(QStringLiteral("🆔:"), style::nazanin(10), QString(), user_frame));
    user_id_entry_ = line_entry(QStringLiteral("user_id_entry"), 10, style::arial(10), user_frame);
    user_id_entry_->setReadOnly(true);
    // The read-only look: the window colour behind the text, not an entry's white.
    QPalette read_only = user_id_entry_->palette();
    // Only this entry's copy of the palette is changed; other line edits keep their white base.
    read_only.setColor(QPalette::Base, read_only.color(QPalette::Window));
    user_id_entry_->setPalette(read_only);
    // Without a user id the entry stays empty instead of showing a zero.
    user_id_entry_->setText(user_id ? QString::number(*user_id) : QString());
    user_row->addWidget(user_id_entry_);
    grid->addWidget(user_frame, 1, 1, cell);

    add_label(2, QStringLiteral("📍 ناحیه:"));
    area_combo_ = choice_list(QStringLiteral("area_combo"), 25, form);
    grid->addWidget(area_combo_, 2, 1, cell);
    // Beside the cascade: the search that fills all four levels at once.
    search_entry_ = new ItemSearchField(overlay_parent, form);
    search_entry_->setFont(style::arial(11));
    search_entry_->setFixedWidth(style::char_width(search_entry_, 32));
    // One row high and two columns wide, so the search covers columns 2 and 3 beside the area
    // list.
    grid->addWidget(search_entry_, 2, 2, 1, 2, cell);

    add_label(3, QStringLiteral("Main:"));
    main_combo_ = choice_list(QStringLiteral("main_combo"), 25, form);
    grid->addWidget(main_combo_, 3, 1, cell);

    add_label(4, QStringLiteral("Submain 1:"));
    submain1_combo_ = choice_list(QStringLiteral("submain1_combo"), 25, form);
    // Both sub-group lists start disabled because no main group is chosen yet; clear() returns
    // them to this same state.
    combo::set_state(submain1_combo_, combo::State::disabled);
    grid->addWidget(submain1_combo_, 4, 1, cell);

    add_label(5, QStringLiteral("Submain 2:"));
    submain2_combo_ = choice_list(QStringLiteral("submain2_combo"), 25, form);
    combo::set_state(submain2_combo_, combo::State::disabled);
    grid->addWidget(submain2_combo_, 5, 1, cell);

    add_label(6, QStringLiteral("شرح کار:"));
    desc_text_ = description_box(QStringLiteral("desc_text"), style::arial(11),
                                 QStringLiteral("#ffffff"), form);
    grid->addWidget(desc_text_, 6, 1, cell);
    // The totals panel stands 20 pixels right of the description box.
    auto* totals_holder = new QWidget(form);
    style::set_background(totals_holder);
    auto* holder_row = new QHBoxLayout(totals_holder);
    // The left margin of 10 adds to the grid's horizontal spacing of 10, which gives the 20
    // pixels; changing either one moves the panel.
    holder_row->setContentsMargins(10, 0, 0, 0);
    totals_frame_ = create_totals_panel(totals_holder);
    holder_row->addWidget(totals_frame_);
    grid->addWidget(totals_holder, 6, 2, cell);

    // Offered only while the chosen sub-group 2 has several descriptions.
    desc_combo_ = choice_list(QStringLiteral("desc_combo"), 20, form);
    // The size hint then no longer depends on the longest description loaded into the list.
    desc_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // At the top of its row, right under its label.
    grid->addWidget(desc_combo_, 6, 3, Qt::AlignLeft | Qt::AlignTop);
    desc_combo_->hide();
    // Its label sits above it, in the free cell of the row before, so the
    // form grows no taller; it shows and hides with the list.
    auto* desc_choice_label = style::label(QStringLiteral("📋 شرح‌های این گروه:"),
                                           style::nazanin(10), QString(), form);
    desc_choice_label->setObjectName(QStringLiteral("desc_combo_label"));
    grid->addWidget(desc_choice_label, 5, 3, Qt::AlignRight | Qt::AlignBottom);
    // The list was hidden before the filter below is installed, so no event will hide the label
    // for this first state; it has to be done by hand.
    desc_choice_label->hide();
    // No pointer is kept because the object belongs to desc_combo_. From here on, code needs to
    // show or hide only the list.
    new ShownWith(desc_choice_label, desc_combo_);

    add_label(7, QStringLiteral("شرح دوم:"));
    desc2_text_ = description_box(QStringLiteral("desc2_text"), style::arial(10),
                                  QStringLiteral("#e8f5e9"), form);
    grid->addWidget(desc2_text_, 7, 1, cell);

    add_label(8, QStringLiteral("واحد:"));
    unit_label_ = sunken_label(style::arial(10), QStringLiteral("#fff3e0"), QString(), 15,
                               Qt::AlignLeft, form);
    unit_label_->setObjectName(QStringLiteral("unit_label"));
    grid->addWidget(unit_label_, 8, 1, cell);

    add_label(9, QStringLiteral("شماره قرارداد:"));
    contract_label_ = sunken_label(style::arial(10), QStringLiteral("#e3f2fd"), QString(), 20,
                                   Qt::AlignLeft, form);
    contract_label_->setObjectName(QStringLiteral("contract_label"));
    grid->addWidget(contract_label_, 9, 1, cell);

    add_label(10, QStringLiteral("مقدار:"));
    // The entry with the item's unit beside it, and under it the reason a
    // typed value cannot be saved.
    auto* quantity_cell = new QWidget(form);
    quantity_cell->setObjectName(QStringLiteral("quantity_cell"));
    style::set_background(quantity_cell);
    auto* quantity_column = new QVBoxLayout(quantity_cell);
    quantity_column->setContentsMargins(0, 0, 0, 0);
    quantity_column->setSpacing(0);
    auto* quantity_row = new QHBoxLayout;
    quantity_row->setSpacing(8);
    quantity_entry_ =
        line_entry(QStringLiteral("quantity_entry"), 15, style::arial(11), quantity_cell);
    quantity_row->addWidget(quantity_entry_);
    quantity_unit_label_ =
        style::label(QString(), style::arial(10, true), style::HEADING, quantity_cell);
    quantity_unit_label_->setObjectName(QStringLiteral("quantity_unit_label"));
    // The reserved width keeps the label's place while no unit is shown; a longer unit can still
    // widen it.
    quantity_unit_label_->setMinimumWidth(style::char_width(quantity_unit_label_, 12));
    quantity_row->addWidget(quantity_unit_label_);
    quantity_row->addStretch(1);
    quantity_column->addLayout(quantity_row);
    quantity_error_label_ = style::label(QString(), style::nazanin(8), style::RED, quantity_cell);
    quantity_error_label_->setObjectName(QStringLiteral("quantity_error_label"));
    // The check runs only when the text changes, so an untouched, empty entry starts without a
    // reason under it. While hidden, the label takes no height in the column.
    quantity_error_label_->hide();
    quantity_column->addWidget(quantity_error_label_);
    grid->addWidget(quantity_cell, 10, 1, cell);
    // textChanged also fires for changes made by code, so clearing a filled entry or setting its
    // text runs the check too. The error label must exist before the first such change.
    connect(quantity_entry_, &QLineEdit::textChanged, this, &EntryForm::check_quantity);

    add_label(11, QStringLiteral("📝 Remark:"));
    remark_entry_ = line_entry(QStringLiteral("remark_entry"), 55, style::arial(11), form);
    // Spanning the columns on its right keeps the wide remark entry from
    // pushing the totals panel and the description list off the window.
    grid->addWidget(remark_entry_, 11, 1, 1, 3, cell);

    // Under the totals panel, beside the lower rows: today's reports.
    today_panel_ = new TodayReportsPanel(form);
    // Four rows from row 7 reach row 10 and stop above the remark entry, which takes columns 1 to
    // 3 of row 11.
    grid->addWidget(today_panel_, 7, 2, 4, 2, Qt::AlignLeft | Qt::AlignTop);

    // Column 4 holds no widget; it takes up the spare width, so a wider window does not pull the
    // other columns apart.
    grid->setColumnStretch(4, 1);
}

// Also sets the two total labels that set_totals() writes to, so it has to run before any totals
// are shown. Both begin at "0" until then.
QFrame* EntryForm::create_totals_panel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("totals_frame"));
    // The selector names this one frame. A bare QFrame rule would also reach the labels inside,
    // since QLabel derives from QFrame.
    panel->setStyleSheet(
        QStringLiteral("QFrame#totals_frame { background-color: #f0f0f0; border: 2px ridge "
                       "#c8c8c8; }"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 5, 10, 5);
    grid->addWidget(style::label(QStringLiteral("📊 جمع کل گزارشات:"), style::nazanin(10, true),
                                 style::HEADING, panel),
                    0, 0, 1, 2);
    grid->addWidget(
        style::label(QStringLiteral("همه نواحی:"), style::nazanin(9), style::HEADING, panel), 1, 0);
    total_all_label_ = sunken_label(style::arial(10, true), QStringLiteral("#e8f5e9"),
                                    QStringLiteral("#2e7d32"), 12, Qt::AlignRight, panel);
    total_all_label_->setObjectName(QStringLiteral("total_all_label"));
    total_all_label_->setText(QStringLiteral("0"));
    grid->addWidget(total_all_label_, 1, 1);
    grid->addWidget(
        style::label(QStringLiteral("ناحیه انتخابی:"), style::nazanin(9), style::HEADING, panel), 2,
        0);
    total_area_label_ = sunken_label(style::arial(10, true), QStringLiteral("#fff3e0"),
                                     QStringLiteral("#e65100"), 12, Qt::AlignRight, panel);
    total_area_label_->setObjectName(QStringLiteral("total_area_label"));
    total_area_label_->setText(QStringLiteral("0"));
    grid->addWidget(total_area_label_, 2, 1);
    return panel;
}

// The values are matched to ReportEntry's fields by position alone, and all eight are texts, so a
// swapped pair could pass the compiler unnoticed. They are given as shown, neither trimmed nor
// checked; a quantity marked in red is returned like any other.
ReportEntry EntryForm::entry() const {
    return {date_entry_->text(),          combo::text(area_combo_),     combo::text(main_combo_),
            combo::text(submain1_combo_), combo::text(submain2_combo_), combo::text(desc_combo_),
            quantity_entry_->text(),      remark_entry_->text()};
}

// The unit stands in two places, its own row and beside the quantity. Going through here keeps the
// two the same.
void EntryForm::show_unit(const QString& unit) {
    unit_label_->setText(unit);
    quantity_unit_label_->setText(unit);
}

// Only marks the entry and gives the reason; it neither changes the typed text nor blocks anything
// itself.
void EntryForm::check_quantity() {
    const typed_quantity::Check check = typed_quantity::check(quantity_entry_->text());
    // An empty style sheet removes the red border and brings back the normal look once the value
    // is acceptable.
    quantity_entry_->setStyleSheet(
        check.ok() ? QString()
                   : QStringLiteral("QLineEdit#quantity_entry { border: 2px solid #ff0000; }"));
    quantity_error_label_->setText(check.reason);
    quantity_error_label_->setVisible(!check.ok());
}

// Empties what belongs to the chosen item, together with the quantity typed for it. The group
// lists, the area, the date and the remark stay, so this can be used while a choice in the cascade
// is changing. The description list loses only its shown text here, not its choices or its
// visibility.
void EntryForm::clear_auto_fields() {
    show_in_box(desc_text_, QString());
    show_in_box(desc2_text_, QString());
    show_unit(QString());
    contract_label_->clear();
    quantity_entry_->clear();
    combo::set_text(desc_combo_, QString());
}

// Prepares the form for another report. The date and the area are left as they are, so several
// reports for one day and place need them only once; the totals are not touched either.
void EntryForm::clear() {
    combo::set_text(main_combo_, QString());
    combo::set_text(submain1_combo_, QString());
    combo::set_text(submain2_combo_, QString());
    combo::set_text(desc_combo_, QString());
    quantity_entry_->clear();
    remark_entry_->clear();

    // With no main group shown, the lower levels have nothing to offer, so they go back to
    // disabled while the main list stays usable.
    combo::set_state(submain1_combo_, combo::State::disabled);
    combo::set_state(submain2_combo_, combo::State::disabled);
    combo::set_state(desc_combo_, combo::State::disabled);
    // This also hides the label above the list, through ShownWith.
    desc_combo_->hide();

    clear_auto_fields();
}

// The texts are shown exactly as given, so the caller does the number formatting.
void EntryForm::set_totals(const QString& all, const QString& in_area) {
    total_all_label_->setText(all);
    total_area_label_->setText(in_area);
}

// The user id and description boxes are not in this list because they are read-only from the
// start.
void EntryForm::disable_inputs() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             date_entry_, area_combo_, main_combo_, submain1_combo_, submain2_combo_, desc_combo_,
             quantity_entry_, remark_entry_, search_entry_}) {
        w->setEnabled(false);
    }
}

void EntryForm::enable_inputs() {
    for (QLineEdit* e : {date_entry_, quantity_entry_, remark_entry_}) {
        // Being enabled is not enough for typing: a QLineEdit left read-only would still refuse
        // it, so both states are set.
        e->setReadOnly(false);
        e->setEnabled(true);
    }
    for (QComboBox* c : {area_combo_, main_combo_, submain1_combo_, submain2_combo_, desc_combo_}) {
        combo::set_state(c, combo::State::normal);
    }
}

void EntryForm::show_in_box(QPlainTextEdit* box, const QString& text) {
    // Replaces the whole content; the read-only flag stops only the user's typing, not this call.
    // An empty text clears the box.
    box->setPlainText(text);
    // The widget's own direction is left to right: each text sets its own, so
    // wrapped Persian lines sit at the right.
    const Qt::LayoutDirection direction = text_direction(text);
    // Working on a copy of the document's current option keeps its other settings; the change
    // takes effect only when the copy is set back below.
    QTextOption option = box->document()->defaultTextOption();
    option.setTextDirection(direction);
    // Without AlignAbsolute, Qt mirrors left and right for right-to-left text, and Persian lines
    // would end up at the left.
    option.setAlignment(Qt::AlignAbsolute |
                        (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    box->document()->setDefaultTextOption(option);
}

// Receives the key presses that a focused child leaves unhandled, as a QLineEdit does with Enter,
// so one handler here serves the fields of the form.
void EntryForm::keyPressEvent(QKeyEvent* event) {
    // The Enter key of the number pad carries KeypadModifier, so that bit is masked out and both
    // Enter keys behave alike. Shift+Enter or Ctrl+Enter still leaves a modifier set and goes to
    // the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        // Returning without the base class leaves the event accepted, so the same Enter does not
        // travel on to the window.
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace ui
