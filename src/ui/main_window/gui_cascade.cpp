// Cascading item selection and clearing of the entry form.

#include "ui/main_window/gui.hpp"
#include "ui/support/qt_text.hpp"

#include "store/database.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

namespace {}  // namespace

// Narrows the choice of a work item level by level, from main through submain1 and submain2 to a
// description. Each handler reads the levels above it and returns early if one is empty. The first
// two fill the next list from the database, then empty and disable the lists below it, so a lower
// choice can't outlive the one it depended on. The last two fill the description boxes, unit,
// contract number and totals, then move the focus to the quantity. Both clearing methods bring the
// form back to an unfilled state.
void ProjectReportApp::on_main_select() {
    const QString main = combo::text(main_combo);
    if (main.isEmpty()) {
        return;
    }
    combo::set_state(submain1_combo, combo::State::readonly);
    combo::set_choices(submain1_combo, database::get_distinct_values("submain1", "main", s(main)));
    combo::set_text(submain1_combo, QString());

    combo::set_state(submain2_combo, combo::State::disabled);
    combo::set_text(submain2_combo, QString());

    combo::set_state(desc_combo, combo::State::disabled);
    combo::set_text(desc_combo, QString());
    desc_combo->hide();

    clear_auto_fields();
}

void ProjectReportApp::on_submain1_select() {
    const QString main = combo::text(main_combo);
    const QString submain1 = combo::text(submain1_combo);
    if (main.isEmpty() || submain1.isEmpty()) {
        return;
    }
    combo::set_state(submain2_combo, combo::State::readonly);
    combo::set_choices(submain2_combo,
                       database::get_distinct_values("submain2", "submain1", s(submain1)));
    combo::set_text(submain2_combo, QString());

    // Descriptions depend on submain2, which has just been emptied, so this list stays hidden and
    // disabled until on_submain2_select fills it.
    combo::set_state(desc_combo, combo::State::disabled);
    combo::set_text(desc_combo, QString());
    desc_combo->hide();

    clear_auto_fields();
}

// The number of descriptions decides what happens. With 3, the list is shown and
// on_description1_select finishes the work; with 1, the list stays hidden and that item is filled
// in here; with 0, it stays hidden and the status line reports 0.
void ProjectReportApp::on_submain2_select() {
    const QString main = combo::text(main_combo);
    const QString submain1 = combo::text(submain1_combo);
    const QString submain2 = combo::text(submain2_combo);
    if (main.isEmpty() || submain1.isEmpty() || submain2.isEmpty()) {
        return;
    }
    const auto descriptions = database::get_descriptions(s(main), s(submain1), s(submain2));
    const auto count = descriptions.size();

    combo::set_choices(desc_combo, descriptions);
    combo::set_state(desc_combo, combo::State::readonly);
    combo::set_text(desc_combo, QString());
    desc_combo->setVisible(count > 1);

    // Must run before the single-item branch below, because it empties the description, unit and
    // contract fields which that branch fills.
    clear_auto_fields();
    // Totals for the whole submain2, with no description yet; a single description replaces them
    // below.
    update_total_display(QString(), submain2);

    if (count == 1) {
        const QString description = QString::fromStdString(descriptions.front());
        combo::set_text(desc_combo, description);
        show_in_box(desc_text, description);
        update_total_display(description, submain2);
        const auto details =
            database::get_item_details(s(main), s(submain1), s(submain2), s(description));
        // Without details the description stays filled in, but unit and contract number remain
        // empty and the focus doesn't move.
        if (details) {
            show_in_box(desc2_text, QString::fromStdString(details->description2.value_or("")));
            show_unit(QString::fromStdString(details->unit));
            contract_label->setText(QString::fromStdString(details->contract_no));
            quantity_entry->setFocus();
        }
    }
    style::set_status(
        status_label,
        QStringLiteral("✅ %1 آیتم شرح کار یافت شد").arg(static_cast<qulonglong>(count)),
        style::GREEN);
}

void ProjectReportApp::on_description1_select() {
    const QString main = combo::text(main_combo);
    const QString submain1 = combo::text(submain1_combo);
    const QString submain2 = combo::text(submain2_combo);
    const QString description = combo::text(desc_combo);
    if (main.isEmpty() || submain1.isEmpty() || submain2.isEmpty() || description.isEmpty()) {
        return;
    }
    const auto details =
        database::get_item_details(s(main), s(submain1), s(submain2), s(description));
    // Returns before anything on the form has been changed.
    if (!details) {
        return;
    }
    // The boxes are overwritten directly: clear_auto_fields would also empty desc_combo, which
    // holds the choice just made, and any quantity already typed.
    show_in_box(desc_text, description);
    show_in_box(desc2_text, QString::fromStdString(details->description2.value_or("")));
    show_unit(QString::fromStdString(details->unit));
    contract_label->setText(QString::fromStdString(details->contract_no));
    update_total_display(description, submain2);
    style::set_status(status_label, QStringLiteral("✅ انتخاب شد: %1").arg(description),
                      style::GREEN);
    quantity_entry->setFocus();
}

// Empties what follows from the chosen item, and the quantity with it. desc_combo loses its text
// only; its choices and enabled state are left alone, so on_submain2_select can call this after
// filling the list.
void ProjectReportApp::clear_auto_fields() {
    show_in_box(desc_text, QString());
    show_in_box(desc2_text, QString());
    show_unit(QString());
    contract_label->clear();
    quantity_entry->clear();
    combo::set_text(desc_combo, QString());
}

void ProjectReportApp::clear_form() {
    combo::set_text(main_combo, QString());
    combo::set_text(submain1_combo, QString());
    combo::set_text(submain2_combo, QString());
    combo::set_text(desc_combo, QString());
    quantity_entry->clear();
    remark_entry->clear();

    // With main empty the lower levels have nothing to depend on, so they're locked until
    // on_main_select opens submain1 again.
    combo::set_state(submain1_combo, combo::State::disabled);
    combo::set_state(submain2_combo, combo::State::disabled);
    combo::set_state(desc_combo, combo::State::disabled);
    desc_combo->hide();

    clear_auto_fields();
    style::set_status(status_label, QStringLiteral("🔄 فرم پاک شد (ناحیه حفظ شد)"), style::BLUE);
}

}  // namespace ui
