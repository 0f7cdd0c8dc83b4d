/*
 * Narrows the catalogue level by level through four dependent lists, from main down to a single
 * description, and fills the form's item details from the result. A choice in one list runs its
 * handler, which refills the next list, blanks the levels below and clears the automatic fields.
 * The lists themselves hold the state: handlers read the higher levels back from them and do
 * nothing while a needed one is empty. choose_item walks the same path from code, so its levels
 * must be set from top to bottom. Totals and status texts leave as signals.
 */
#include "ui/main_window/item_cascade.hpp"

#include "store/database.hpp"
#include "ui/main_window/entry_form.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/choice_signal.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace ui {

namespace {

// Shows `value` in the list and tells whether the list took it.
bool choose_in(QComboBox* list, const std::string& value) {
    // The text is read back because the list may not accept a value it does not offer; a
    // difference means the item is no longer there.
    combo::set_text(list, q(value));
    return combo::text(list) == q(value);
}

}  // namespace

// The form becomes the QObject parent, so it deletes the cascade along with itself and form_ needs
// no separate cleanup.
ItemCascade::ItemCascade(database::Session& session, EntryForm* form)
    : QObject(form), session_(session), form_(form) {
    setObjectName(QStringLiteral("item_cascade"));
    connect(combo::choice_signal(form->main_combo()), &combo::ChoiceSignal::chosen, this,
            &ItemCascade::on_main_select);
    connect(combo::choice_signal(form->submain1_combo()), &combo::ChoiceSignal::chosen, this,
            &ItemCascade::on_submain1_select);
    connect(combo::choice_signal(form->submain2_combo()), &combo::ChoiceSignal::chosen, this,
            &ItemCascade::on_submain2_select);
    connect(combo::choice_signal(form->desc_combo()), &combo::ChoiceSignal::chosen, this,
            &ItemCascade::on_description1_select);
}

void ItemCascade::load_main_values() {
    const auto names = session_.catalogue().get_distinct_values("main");
    combo::set_choices(form_->main_combo(), names);
    if (!names.empty()) {
        combo::set_text(form_->main_combo(), QString());
    }
}

// Only the second list is opened. Everything deeper belonged to the previous main value and would
// otherwise leave a mixed item on the form.
void ItemCascade::on_main_select() {
    const QString main = combo::text(form_->main_combo());
    if (main.isEmpty()) {
        return;
    }
    QComboBox* const submain1_combo = form_->submain1_combo();
    combo::set_state(submain1_combo, combo::State::readonly);
    combo::set_choices(submain1_combo,
                       session_.catalogue().get_distinct_values("submain1", "main", s(main)));
    combo::set_text(submain1_combo, QString());

    // The old choices stay inside this disabled list; on_submain1_select replaces them before
    // anyone can pick from it again.
    combo::set_state(form_->submain2_combo(), combo::State::disabled);
    combo::set_text(form_->submain2_combo(), QString());

    combo::set_state(form_->desc_combo(), combo::State::disabled);
    combo::set_text(form_->desc_combo(), QString());
    form_->desc_combo()->hide();

    form_->clear_auto_fields();
}

void ItemCascade::on_submain1_select() {
    const QString main = combo::text(form_->main_combo());
    const QString submain1 = combo::text(form_->submain1_combo());
    if (main.isEmpty() || submain1.isEmpty()) {
        return;
    }
    QComboBox* const submain2_combo = form_->submain2_combo();
    combo::set_state(submain2_combo, combo::State::readonly);
    combo::set_choices(submain2_combo, session_.catalogue().get_distinct_values(
                                           "submain2", "submain1", s(submain1)));
    combo::set_text(submain2_combo, QString());

    combo::set_state(form_->desc_combo(), combo::State::disabled);
    combo::set_text(form_->desc_combo(), QString());
    form_->desc_combo()->hide();

    form_->clear_auto_fields();
}

// The number of descriptions decides what follows. With none the description list stays hidden and
// the status reports 0; with one, that item is chosen at once; with two or more the list appears
// and the user picks.
void ItemCascade::on_submain2_select() {
    const QString main = combo::text(form_->main_combo());
    const QString submain1 = combo::text(form_->submain1_combo());
    const QString submain2 = combo::text(form_->submain2_combo());
    if (main.isEmpty() || submain1.isEmpty() || submain2.isEmpty()) {
        return;
    }
    const auto descriptions =
        session_.catalogue().get_descriptions(s(main), s(submain1), s(submain2));
    const auto count = descriptions.size();

    QComboBox* const desc_combo = form_->desc_combo();
    combo::set_choices(desc_combo, descriptions);
    combo::set_state(desc_combo, combo::State::readonly);
    combo::set_text(desc_combo, QString());
    desc_combo->setVisible(count > 1);

    form_->clear_auto_fields();
    // Sent after the description list has been blanked, with an empty description, to ask for the
    // group's totals. If there is a single item, the second signal below asks for that item's
    // totals instead.
    Q_EMIT totals_wanted(QString(), submain2);

    if (count == 1) {
        const QString description = q(descriptions.front());
        // Set even though the list is hidden: choose_item and the totals read the chosen
        // description from it.
        combo::set_text(desc_combo, description);
        EntryForm::show_in_box(form_->desc_text(), description);
        Q_EMIT totals_wanted(description, submain2);
        const auto details = session_.catalogue().get_item_details(s(main), s(submain1),
                                                                   s(submain2), s(description));
        if (details) {
            EntryForm::show_in_box(form_->desc2_text(), q(details->description2.value_or("")));
            form_->show_unit(q(details->unit));
            form_->contract_label()->setText(q(details->contract_no));
            form_->quantity_entry()->setFocus();
        }
    }
    Q_EMIT status(QStringLiteral("✅ %1 آیتم شرح کار یافت شد").arg(static_cast<qulonglong>(count)),
                  style::GREEN);
}

// The details are looked up before anything is shown, so an item the catalogue cannot find leaves
// the form unchanged. Unlike the handlers above, this one does not call clear_auto_fields.
void ItemCascade::on_description1_select() {
    const QString main = combo::text(form_->main_combo());
    const QString submain1 = combo::text(form_->submain1_combo());
    const QString submain2 = combo::text(form_->submain2_combo());
    const QString description = combo::text(form_->desc_combo());
    if (main.isEmpty() || submain1.isEmpty() || submain2.isEmpty() || description.isEmpty()) {
        return;
    }
    const auto details =
        session_.catalogue().get_item_details(s(main), s(submain1), s(submain2), s(description));
    if (!details) {
        return;
    }
    EntryForm::show_in_box(form_->desc_text(), description);
    EntryForm::show_in_box(form_->desc2_text(), q(details->description2.value_or("")));
    form_->show_unit(q(details->unit));
    form_->contract_label()->setText(q(details->contract_no));
    Q_EMIT totals_wanted(description, submain2);
    Q_EMIT status(QStringLiteral("✅ انتخاب شد: %1").arg(description), style::GREEN);
    form_->quantity_entry()->setFocus();
}

// Stops at the first level that does not take its value and returns false; the levels already
// chosen above it stay chosen. The caller reports the failure and sets the quantity only
// afterwards, since the handlers empty it.
bool ItemCascade::choose_item(const std::string& main, const std::string& submain1,
                              const std::string& submain2, const std::string& description1) {
    // Level by level, as a choice in each list would do.
    if (!choose_in(form_->main_combo(), main)) {
        return false;
    }
    // Fills the second list for this main value; without it the next choose_in would search the
    // choices of the previous item.
    on_main_select();
    if (!choose_in(form_->submain1_combo(), submain1)) {
        return false;
    }
    on_submain1_select();
    if (!choose_in(form_->submain2_combo(), submain2)) {
        return false;
    }
    on_submain2_select();
    // When the group has one description, on_submain2_select has already chosen it and shown its
    // details, so a second lookup and a second round of signals are skipped. With several, the
    // list is blank here and the choice is still to be made.
    if (combo::text(form_->desc_combo()) != q(description1)) {
        if (!choose_in(form_->desc_combo(), description1)) {
            return false;
        }
        on_description1_select();
    }
    return true;
}

}  // namespace ui
