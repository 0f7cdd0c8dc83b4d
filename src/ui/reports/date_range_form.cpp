/*
 * Builds the date and area inputs and hands them back as bare pointers in a DateRangeForm. The
 * struct owns nothing: the widgets belong to their Qt parents, so the pointers hold for as long as
 * the dialog does. add_date_range_section wraps create_date_range_form between a heading and a
 * hint, while load_area_choices is a separate, later step because it reads the store and may
 * throw. Typed dates are not checked here.
 */
#include "ui/reports/date_range_form.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "store/database.hpp"
#include "ui/widgets/date_picker.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

using namespace report_texts;

DateRangeForm create_date_range_form(QWidget* parent, Qt::Alignment label_alignment) {
    DateRangeForm f;
    f.widget = new QWidget(parent);
    f.widget->setObjectName("date_form");
    auto* grid = new QGridLayout(f.widget);
    grid->setContentsMargins(30, 0, 30, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    const QString today = q(date_utils::get_today_jalali());
    // The font is set before the width is taken, because char_width is given the widget itself to
    // work from.
    const auto make_entry = [&](const char* name) {
        auto* entry = new QLineEdit(today, f.widget);
        entry->setObjectName(name);
        entry->setFont(style::arial(11));
        entry->setFixedWidth(style::char_width(entry, 20));
        return entry;
    };
    f.start_entry = make_entry("start_date_entry");
    f.end_entry = make_entry("end_date_entry");
    f.area_combo = new QComboBox(f.widget);
    f.area_combo->setObjectName("area_combo");
    f.area_combo->setFont(style::arial(11));
    f.area_combo->setEditable(false);
    f.area_combo->setFixedWidth(style::char_width(f.area_combo, 18));
    show_choice_in_text_direction(f.area_combo);
    // Must stay the first entry: load_area_choices appends behind it and then selects index 0.
    f.area_combo->addItem(ALL_AREAS);

    const auto add_row = [&](int row, const QString& text, QWidget* input) {
        grid->addWidget(style::label(text, style::nazanin(11), {}, f.widget), row, 0,
                        label_alignment);
        grid->addWidget(input, row, 1, Qt::AlignLeft);
    };
    add_row(0, QStringLiteral("📅 از تاریخ (شمسی):"), f.start_entry);
    add_row(1, QStringLiteral("📅 تا تاریخ (شمسی):"), f.end_entry);
    attach_date_picker(f.start_entry);
    attach_date_picker(f.end_entry);
    add_row(2, QStringLiteral("📍 ناحیه (اختیاری):"), f.area_combo);
    return f;
}

DateRangeForm add_date_range_section(QVBoxLayout* root, QWidget* dialog, const QString& heading,
                                     const QString& hint, Qt::Alignment label_alignment) {
    auto* heading_label = style::label(heading, style::titr(14, true), style::HEADING, dialog);
    heading_label->setObjectName("heading_label");
    root->addWidget(heading_label, 0, Qt::AlignHCenter);
    root->addSpacing(15);

    const DateRangeForm form = create_date_range_form(dialog, label_alignment);
    root->addWidget(form.widget, 0, Qt::AlignHCenter);
    root->addSpacing(10);

    auto* hint_label = style::label(hint, style::nazanin(9), style::HINT, dialog);
    hint_label->setObjectName("hint_label");
    root->addWidget(hint_label, 0, Qt::AlignHCenter);
    root->addSpacing(20);
    return form;
}

// Appends without clearing, so a second call on the same combo would list the areas twice. The
// names are read before the first one is added; if the read throws, the combo still holds just the
// entries it had.
void load_area_choices(const database::Session& session, QComboBox* area_combo) {
    for (const std::string& name : session.areas().get_all_areas()) {
        area_combo->addItem(q(name));
    }
    align_entries_right(area_combo);
    area_combo->setCurrentIndex(0);
}

}  // namespace ui
