/*
 * Shows the project's particulars in a dialog and saves them back through the session. One table
 * of fields drives everything: the entries are built in its order, and loading and saving walk it
 * with the same index to pair each entry with a member of ProjectInfo. The contract date is the
 * one field that is converted, to Jalali when loaded and back to Gregorian when saved. The widgets
 * must exist before loading, because loading writes into them and into the status line.
 */
#include "ui/settings/project_info_window.hpp"

#include "calendar/date_utils.hpp"
#include "app/wording/outcome_wording.hpp"
#include "store/session.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/date_picker.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ui {

namespace {

// Ties one entry of the form to the place its value is kept. Adding a particular of text type
// means adding a row to the table, with no change to the loops that load and save.
struct Field {
    const char* object_name;
    const char* label;
    // A pointer to member, so that `info.*member` reads or writes the right string of whichever
    // ProjectInfo is at hand.
    std::string database::ProjectInfo::*member;
};

// The contract date is typed in Jalali and stored in the Gregorian form.
constexpr std::size_t CONTRACT_DATE = 2;

// The position in this table is both the form row and the index into fields_. CONTRACT_DATE must
// keep pointing at the contract date: the name is 0, the number 1 and the date 2, so a row
// inserted above the date means raising the constant.
const std::array<Field, 9>& field_list() {
    static const std::array<Field, 9> fields = {{
        {"project_name_entry", "🏗️ نام پروژه:", &database::ProjectInfo::project_name},
        {"contract_number_entry", "📄 شماره قرارداد:", &database::ProjectInfo::contract_number},
        {"contract_date_entry", "📅 تاریخ قرارداد (شمسی):", &database::ProjectInfo::contract_date},
        {"contractor_entry", "🏢 پیمانکار:", &database::ProjectInfo::contractor},
        {"contractor_representative_entry",
         "👤 نماینده پیمانکار:", &database::ProjectInfo::contractor_representative},
        {"consultant_entry", "🏢 مشاور (ناظر مقیم):", &database::ProjectInfo::consultant},
        {"consultant_representative_entry",
         "👤 نماینده مشاور:", &database::ProjectInfo::consultant_representative},
        {"employer_entry", "🏢 کارفرما:", &database::ProjectInfo::employer},
        {"employer_representative_entry",
         "👤 نماینده کارفرما:", &database::ProjectInfo::employer_representative},
    }};
    return fields;
}

}  // namespace

ProjectInfoWindow::ProjectInfoWindow(database::Session& session, QWidget* owner,
                                     database::Actor actor)
    : QDialog(owner), session_(session), actor_(actor) {
    // Qt deletes the dialog when it closes, so it has to be created with new, and a plain pointer
    // to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("project_info_window"));
    create_widgets();
    // There is no handler in load, so an exception while reading passes through this constructor
    // to the caller.
    load();
}

void ProjectInfoWindow::create_widgets() {
    setWindowTitle(QStringLiteral("🏗️ مشخصات پروژه"));
    style::set_background(this);

    auto* layout = new QVBoxLayout(this);
    QLabel* heading =
        style::label(QStringLiteral("🏗️ مشخصات پروژه و امضاکنندگان"),
                     style::titr(14, true), QString::fromUtf8(style::HEADING), this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* form = new QGridLayout;
    for (std::size_t i = 0; i < field_list().size(); ++i) {
        const Field& f = field_list()[i];
        const int row = static_cast<int>(i);
        form->addWidget(style::label(QString::fromUtf8(f.label), style::nazanin(11), {}, this), row,
                        0, Qt::AlignRight | Qt::AlignVCenter);
        auto* entry = new QLineEdit(this);
        entry->setObjectName(QString::fromLatin1(f.object_name));
        entry->setFont(style::arial(11));
        entry->setMinimumWidth(style::char_width(entry, 35));
        form->addWidget(entry, row, 1);
        // Stored under the table's index, which is how load and save find the entry again.
        fields_[i] = entry;
    }
    layout->addLayout(form);
    // The placeholder shows the expected Jalali form, year first; the picker is attached to this
    // entry alone.
    fields_[CONTRACT_DATE]->setPlaceholderText(QStringLiteral("1402-05-15"));
    attach_date_picker(fields_[CONTRACT_DATE]);

    auto* hint = style::label(
        QStringLiteral("💡 نام پروژه سربرگ همه گزارش‌ها است؛ "
                       "خالی بماند، PROJECT_NAME فایل settings.ini می‌آید."),
        style::nazanin(9), QString::fromUtf8(style::HINT), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    QPushButton* save_button =
        style::button(QStringLiteral("💾 ذخیره"), QString::fromUtf8(style::SAVE),
                      style::nazanin(10, true), 20, 8, this);
    save_button->setObjectName(QStringLiteral("save_button"));
    QPushButton* close_button =
        style::button(QStringLiteral("✖️ بستن"), QString::fromUtf8(style::CLOSE),
                      style::nazanin(10, true), 20, 8, this);
    close_button->setObjectName(QStringLiteral("close_button"));
    for (QPushButton* b : {save_button, close_button}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in a text entry would
        // press one of them and could save half-typed values.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    status_ = style::label({}, style::nazanin(9), {}, this);
    status_->setObjectName(QStringLiteral("status_label"));
    layout->addWidget(status_);

    connect(save_button, &QPushButton::clicked, this, &ProjectInfoWindow::save);
    // Closing asks nothing and saves nothing, so edits that were not saved are dropped.
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
}

// Fills every entry from the store, replacing whatever was typed.
void ProjectInfoWindow::load() {
    const database::ProjectInfo info = session_.particulars().get_project_info();
    for (std::size_t i = 0; i < field_list().size(); ++i) {
        QString text = q(info.*field_list()[i].member);
        // An empty contract date stays empty and is not sent to the converter. A stored date of 6
        // August 2023 is the day 1402-05-15 in the Jalali calendar.
        if (i == CONTRACT_DATE && !text.isEmpty()) {
            text = q(date_utils::to_jalali_display(info.contract_date));
        }
        fields_[i]->setText(text);
    }
    style::set_status(status_, QStringLiteral("✅ آماده"), QString::fromUtf8(style::HEADING));
}

// Builds a complete ProjectInfo from the entries, so a field the user cleared is saved as empty
// and does not keep its former value.
void ProjectInfoWindow::save() {
    database::ProjectInfo info;
    for (std::size_t i = 0; i < field_list().size(); ++i) {
        info.*field_list()[i].member = trimmed(fields_[i]->text());
    }
    // The contract date may be left blank; only a typed one is checked.
    if (!info.contract_date.empty()) {
        const auto stored = date_utils::checked_gregorian(info.contract_date);
        // An invalid date stops the save before the store is called, so the other fields are not
        // saved either, and the entries keep their text for correction.
        if (!stored) {
            MessageBox::error(this, QStringLiteral("خطا"),
                              q(wording::sentence(database::Reason::contract_date_invalid)));
            return;
        }
        // The typed Jalali text is overwritten in `info` only; the entry goes on showing what the
        // user typed.
        info.contract_date = *stored;
    }
    try {
        const database::ChangeResult result =
            session_.particulars().save_project_info(actor_, info);
        // Anything but done counts as not saved. The reason is shown in the box and stays on the
        // status line after the box is closed.
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(this, QStringLiteral("خطا"), q(wording::sentence(result.notice)));
            style::set_status(status_, q(wording::sentence(result.notice)),
                              QString::fromUtf8(style::RED));
            return;
        }
        // Set before the message box opens, so the status line already shows the result while the
        // box waits.
        style::set_status(status_, q(wording::sentence(result.notice)),
                          QString::fromUtf8(style::GREEN));
        MessageBox::information(this, QStringLiteral("موفقیت"),
                                q(wording::sentence(result.notice)));
    } catch (const std::exception& e) {
        // Only exceptions from the store call arrive here; refusals come back as an outcome and
        // are handled above.
        MessageBox::error(
            this, QStringLiteral("خطا"),
            QStringLiteral("❌ خطا در ذخیره مشخصات پروژه: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace ui
