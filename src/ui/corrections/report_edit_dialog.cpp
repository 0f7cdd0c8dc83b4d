/*
 * Edits one stored report in a modal window of its own. The constructor builds the widgets and
 * then fills them from its private copy of the row, because filling writes into widgets that must
 * already exist. Choosing a catalogue level reloads the choices of the level below and empties
 * what lies deeper, so the combos narrow from main down to the description. save() turns the field
 * texts into a record, lets the corrections store apply it with the confirmations it asks for,
 * hands the row as read back to the callback and closes; a refusal or failure keeps the window
 * open with the typed texts in it.
 */
#include "ui/corrections/report_edit_dialog.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/formats/number_text.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/report_entry.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ui {

// The row is copied and the callback moved in, so the caller's objects may go away while the
// window is open. The session is held by reference and must outlive it.
ReportEditDialog::ReportEditDialog(database::Session& session, QWidget* owner,
                                   const database::ReportRow& row, database::Actor actor,
                                   std::function<void(const database::ReportRow&)> on_saved)
    : QWidget(owner, Qt::Window),
      session_(session),
      row_(row),
      actor_(actor),
      on_saved_(std::move(on_saved)) {
    // Closing deletes the object, so it has to be created with new, and the pointer must not be
    // used after the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window blocks input to the rest of the application but starts no event loop here, so the
    // outcome reaches the caller through on_saved and not through a return value.
    setWindowModality(Qt::ApplicationModal);
    setObjectName("report_edit_dialog");
    setWindowTitle(QStringLiteral("✏️ ویرایش گزارش %1").arg(row.id));
    style::set_background(this);
    create_widgets();
    fill_from_row();
    // The height is asked for only now because sizeHint() depends on the finished layout.
    resize(560, sizeHint().height());
}

void ReportEditDialog::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 15, 20, 15);
    root->addWidget(
        style::label(QStringLiteral("✏️ ویرایش گزارش شماره %1").arg(row_.id),
                     style::titr(14, true), style::HEADING, this),
        0, Qt::AlignHCenter);

    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignLeft);
    const auto entry = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFont(style::arial(11));
        return e;
    };
    // True is passed for the area alone. The four catalogue levels are readonly lists, whose texts
    // come from the catalogue or from the stored row.
    const auto list = [&](const char* name, bool editable) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setFont(style::arial(11));
        c->setMinimumWidth(style::char_width(c, 35));
        combo::set_state(c, editable ? combo::State::normal : combo::State::readonly);
        return c;
    };
    const auto add_row = [&](const QString& text, QWidget* field) {
        form->addRow(style::label(text, style::nazanin(11), {}, this), field);
    };
    date_entry_ = entry("date_entry");
    area_combo_ = list("area_combo", true);
    main_combo_ = list("main_combo", false);
    submain1_combo_ = list("submain1_combo", false);
    submain2_combo_ = list("submain2_combo", false);
    desc_combo_ = list("desc_combo", false);
    quantity_entry_ = entry("quantity_entry");
    remark_entry_ = entry("remark_entry");
    add_row(QStringLiteral("📅 تاریخ:"), date_entry_);
    add_row(QStringLiteral("📍 ناحیه:"), area_combo_);
    add_row(QStringLiteral("Main:"), main_combo_);
    add_row(QStringLiteral("Submain1:"), submain1_combo_);
    add_row(QStringLiteral("Submain2:"), submain2_combo_);
    add_row(QStringLiteral("شرح کار:"), desc_combo_);
    add_row(QStringLiteral("مقدار:"), quantity_entry_);
    add_row(QStringLiteral("Remark:"), remark_entry_);
    root->addLayout(form);

    // activated is emitted when the user picks an item, even the same one again, and not when code
    // sets the text. That lets fill_from_row() set all four levels without these handlers emptying
    // the lower ones.
    connect(main_combo_, &QComboBox::activated, this, &ReportEditDialog::on_main_select);
    connect(submain1_combo_, &QComboBox::activated, this, &ReportEditDialog::on_submain1_select);
    connect(submain2_combo_, &QComboBox::activated, this, &ReportEditDialog::on_submain2_select);

    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    root->addWidget(status_label_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* save_button = style::button(QStringLiteral("💾 ذخیره تغییرات"), style::SAVE,
                                      style::nazanin(10, true), 20, 8, this);
    save_button->setObjectName("save_button");
    auto* cancel_button = style::button(QStringLiteral("✖️ انصراف"), style::CLOSE,
                                        style::nazanin(10, true), 20, 8, this);
    cancel_button->setObjectName("cancel_button");
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(save_button, &QPushButton::clicked, this, &ReportEditDialog::save);
    connect(cancel_button, &QPushButton::clicked, this, &ReportEditDialog::close);
}

// Each list is read with the stored values above it: a report with main A, submain1 B and submain2
// C gets the submain1 choices under A, the submain2 choices under B and the descriptions under A,
// B and C. Choices are set before the text of the same box. A missing area or remark shows as an
// empty field.
void ReportEditDialog::fill_from_row() {
    date_entry_->setText(q(date_utils::to_jalali_display(row_.report_date)));
    combo::set_choices(area_combo_, session_.areas().get_all_areas());
    align_entries_right(area_combo_);
    combo::set_text(area_combo_, q(row_.area.value_or("")));
    combo::set_choices(main_combo_, session_.catalogue().get_distinct_values("main"));
    combo::set_choices(submain1_combo_,
                       session_.catalogue().get_distinct_values("submain1", "main", row_.main));
    combo::set_choices(submain2_combo_, session_.catalogue().get_distinct_values(
                                            "submain2", "submain1", row_.submain1));
    combo::set_choices(desc_combo_, session_.catalogue().get_descriptions(row_.main, row_.submain1,
                                                                          row_.submain2));
    // A report keeps the texts it was saved with, also when the catalogue has
    // changed since: they are shown even when no longer among the choices.
    for (auto [box, value] :
         {std::pair{main_combo_, row_.main}, std::pair{submain1_combo_, row_.submain1},
          std::pair{submain2_combo_, row_.submain2}, std::pair{desc_combo_, row_.description1}}) {
        // findText() matches the whole text and its case, so a stored "Pipe" beside the choices
        // "pipe" and "Valve" is appended as a third item. An empty stored value is appended in the
        // same way when the list has no empty item.
        if (box->findText(q(value)) < 0) {
            box->addItem(q(value));
        }
        combo::set_text(box, q(value));
    }
    quantity_entry_->setText(q(number_text::plain(row_.quantity)));
    remark_entry_->setText(q(row_.remark.value_or("")));
}

// An empty main changes nothing. Otherwise the lower levels lose their values, so none is left
// over from the main chosen before.
void ReportEditDialog::on_main_select() {
    const QString main = combo::text(main_combo_);
    if (main.isEmpty()) {
        return;
    }
    combo::set_choices(submain1_combo_,
                       session_.catalogue().get_distinct_values("submain1", "main", trimmed(main)));
    combo::set_text(submain1_combo_, QString());
    // These two get no new choices yet, since theirs depend on a submain1 that has just been
    // emptied; the handlers below fill them step by step.
    for (QComboBox* below : {submain2_combo_, desc_combo_}) {
        below->clear();
    }
}

// Works like on_main_select() one level down: submain2 gets new choices and an empty text, and the
// description waits until submain2 is chosen.
void ReportEditDialog::on_submain1_select() {
    const QString submain1 = combo::text(submain1_combo_);
    if (combo::text(main_combo_).isEmpty() || submain1.isEmpty()) {
        return;
    }
    combo::set_choices(submain2_combo_, session_.catalogue().get_distinct_values(
                                            "submain2", "submain1", trimmed(submain1)));
    combo::set_text(submain2_combo_, QString());
    desc_combo_->clear();
}

// Descriptions depend on all three levels together, so nothing is looked up until each of them has
// a text.
void ReportEditDialog::on_submain2_select() {
    const QString main = combo::text(main_combo_);
    const QString submain1 = combo::text(submain1_combo_);
    const QString submain2 = combo::text(submain2_combo_);
    if (main.isEmpty() || submain1.isEmpty() || submain2.isEmpty()) {
        return;
    }
    const auto descriptions =
        session_.catalogue().get_descriptions(trimmed(main), trimmed(submain1), trimmed(submain2));
    combo::set_choices(desc_combo_, descriptions);
    // A single description is filled in at once. With none or with several, say three, the field
    // stays empty and the choice is left to the user, while the status line tells how many were
    // found.
    combo::set_text(desc_combo_, descriptions.size() == 1 ? q(descriptions.front()) : QString());
    style::set_status(status_label_,
                      QStringLiteral("✅ %1 آیتم شرح کار یافت شد").arg(descriptions.size()),
                      style::GREEN);
}

void ReportEditDialog::save() {
    const QString title = QStringLiteral("خطا");
    try {
        // The texts are matched by position: date, area, main, submain1, submain2, description,
        // quantity, remark. Most are plain strings, so two swapped ones would still compile and
        // end up in each other's fields.
        const AssembledReport assembled = assemble_report(
            session_, {date_entry_->text(), combo::text(area_combo_), combo::text(main_combo_),
                       combo::text(submain1_combo_), combo::text(submain2_combo_),
                       combo::text(desc_combo_), quantity_entry_->text(), remark_entry_->text()});
        // Without a record there is a text in error to show, and the store is not called.
        if (!assembled.record) {
            MessageBox::error(this, title, assembled.error);
            return;
        }
        const database::ReportRecord& record = *assembled.record;

        // The store asks again with every answer given, in the transaction
        // that writes.
        database::NewReportAnswers answers;
        // The update lambda holds answers by reference, so a repeated call sends the same record
        // with the answers gathered so far. A copy would keep repeating the first, unanswered
        // request.
        const database::ChangeResult result = confirm_report_and_retry(
            this, answers,
            [&] { return session_.corrections().update_report(actor_, row_.id, record, answers); },
            [](const database::ChangeResult& asked) { return worded(asked.notice); });
        // Declining is the user's own choice, so no message follows and the fields stay open for
        // further editing.
        if (result.outcome == database::Outcome::confirm) {  // declined
            return;
        }
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(this, title, worded(result.notice));
            return;
        }
        MessageBox::information(this, QStringLiteral("موفقیت"), worded(result.notice));
        // The row is read again so that the callback gets what the store now holds and not the
        // typed texts. If the row isn't found or no callback was given, the window still closes.
        if (const auto stored = session_.corrections().get_report(row_.id); stored && on_saved_) {
            on_saved_(*stored);
        }
        // Comes last because closing also schedules the deletion of this object.
        close();
    } catch (const std::exception& e) {
        MessageBox::error(this, title, error_text(QStringLiteral("❌ خطا در ویرایش گزارش: "), e));
        // The message box goes away with a click; the status line keeps the reason in view while
        // the user corrects the fields.
        style::set_status(status_label_, error_text(QStringLiteral("❌ خطا: "), e), style::RED);
    }
}

}  // namespace ui
