/*
 * Collects an area, a set of Jalali dates, an edit number and a user id, and turns them into
 * minutes that are previewed or saved as Word, Excel or PDF. Both paths start in get_report_data,
 * which checks the fields and reads the quantities from the store. The exports share
 * export_document: it asks for a path, claims the minutes number, and only then writes the file,
 * giving a freshly claimed number back when writing fails. recorded_ remembers the minutes claimed
 * last in this dialog; it decides whether sign-off is open and whether a changed period moves the
 * number field on.
 */
#include "ui/minutes/meeting_report.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/meeting_generator.hpp"
#include "store/database.hpp"
#include "ui/widgets/date_picker.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/worded.hpp"
#include "ui/minutes/minutes_preview.hpp"
#include "ui/sign_off/sign_off_dialog.hpp"
#include "store/sign_off.hpp"

#include "store/project_info.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"
#include "app/core/logging.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <stdexcept>

namespace ui {

namespace {

// Logs a failure under the handler it happened in; noquote() keeps the stream from putting
// quotation marks around the formatted QString.
void print_trace(const char* where, const std::exception& error) {
    qCWarning(ui_log).noquote() << QStringLiteral("MeetingReportDialog::%1:").arg(where)
                                << error.what();
}

const QString ERROR_TITLE = QStringLiteral("خطا");

}  // namespace

// What differs between the Word and the Excel export.
struct MeetingReportDialog::DocumentKind {
    // Goes only to the log, so that a failure in the shared export_document can be traced to the
    // button that started it.
    const char* handler;
    // Serves both as the save dialog's default extension and as the ending of the proposed file
    // name, so a leading dot here would be doubled in that name.
    QString suffix;  // without the dot
    QString filter;
    // The DOCX and XLSX writers; none for the PDF, written with the sign-off.
    void (*writer)(const minutes::MeetingReportData&, const std::filesystem::path&);
    QString saved_message;  // holds %1 for the path
    QString status_text;
    QString failure_message;  // the failure's text follows
};

// The widgets must exist before the user id is filled in and before load_areas runs, since both
// write into fields that create_widgets makes.
MeetingReportDialog::MeetingReportDialog(database::Session& session, QWidget* owner,
                                         const database::Actor& actor)
    : QDialog(owner), session_(session), actor_(actor) {
    setObjectName(QStringLiteral("meeting_report_dialog"));
    setWindowTitle(QStringLiteral("📋 تهیه صورت جلسه اجرای احجام"));
    resize(550, 550);
    setWindowModality(Qt::ApplicationModal);
    // Closing deletes the dialog, so it has to be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    style::set_background(this);
    create_widgets();
    // The minutes are recorded in the name of the signed-in account.
    if (actor_.id != 0) {
        // With an id of 0 the field stays blank, and get_report_data then refuses the input until
        // the user types an id.
        user_id_entry_->setText(QString::number(actor_.id));
    }
    load_areas();
}

void MeetingReportDialog::showEvent(QShowEvent* event) { QDialog::showEvent(event); }

// Builds the form from top to bottom and connects the signals last, so that the starting texts
// given to the fields set off no handler.
void MeetingReportDialog::create_widgets() {
    auto* layout = new QVBoxLayout(this);

    auto* heading = style::label(QStringLiteral("📋 تهیه صورت جلسه اجرای احجام"),
                                 style::titr(16, true), style::HEADING, this);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* form = new QGridLayout;
    int row = 0;
    // Puts a label and its input on the next free grid row; row is captured by reference, so the
    // order of the calls is the order on screen.
    const auto add_row = [&](const QString& text, QWidget* input) {
        auto* label = style::label(text, style::nazanin(11), {}, this);
        form->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        input->setFont(style::arial(11));
        input->setFixedWidth(style::char_width(input, 25));
        form->addWidget(input, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    };
    const auto entry = [this](const char* name, const QString& text = {}) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    area_combo_ = new QComboBox(this);
    area_combo_->setObjectName(QStringLiteral("area_combo"));
    show_choice_in_text_direction(area_combo_);
    add_row(QStringLiteral("📍 ناحیه:"), area_combo_);

    meeting_number_entry_ = entry("meeting_number_entry");
    // The user cannot type here: the text comes from update_meeting_number alone, which keeps the
    // number in step with what the store proposes.
    meeting_number_entry_->setReadOnly(true);
    meeting_number_entry_->setStyleSheet(QStringLiteral("background-color: #ecf0f1;"));
    add_row(QStringLiteral("📄 شماره صورت جلسه:"), meeting_number_entry_);

    report_date_entry_ = entry("report_date_entry", q(date_utils::get_today_jalali()));
    add_row(QStringLiteral("📅 تاریخ گزارش (شمسی):"), report_date_entry_);
    previous_date_entry_ = entry("previous_date_entry");
    add_row(QStringLiteral("📅 تاریخ مقادیر قبلی (شمسی):"), previous_date_entry_);
    start_date_entry_ = entry("start_date_entry");
    add_row(QStringLiteral("📅 از تاریخ دوره (شمسی):"), start_date_entry_);
    end_date_entry_ = entry("end_date_entry");
    add_row(QStringLiteral("📅 تا تاریخ دوره (شمسی):"), end_date_entry_);
    // The edit number starts at 0 and is not among the required fields of get_report_data, so it
    // may also be left blank.
    edit_number_entry_ = entry("edit_number_entry", QStringLiteral("0"));
    add_row(QStringLiteral("✏️ شماره ویرایش:"), edit_number_entry_);
    user_id_entry_ = entry("user_id_entry");
    add_row(QStringLiteral("🆔 شناسه کاربر:"), user_id_entry_);
    layout->addLayout(form);
    // The calendar buttons join the fields once the grid is in the window.
    for (QLineEdit* date :
         {report_date_entry_, previous_date_entry_, start_date_entry_, end_date_entry_}) {
        attach_date_picker(date);
    }

    auto* hint = style::label(
        QStringLiteral(
            "💡 تاریخ‌ها را به صورت شمسی وارد کنید (مثال: %1)")
            .arg(ltr_isolate("1402-05-15")),
        style::nazanin(9), style::HINT, this);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    const auto add_button = [&](const char* name, const QString& text, const char* colour) {
        auto* b =
            style::button(text, QString::fromLatin1(colour), style::nazanin(11, true), 20, 8, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a date
        // field would then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    auto* preview =
        add_button("preview_button", QStringLiteral("👁️ پیش‌نمایش"), style::CHANGE);
    auto* word = add_button("word_button", QStringLiteral("📝 Word"), style::WORD);
    auto* excel = add_button("excel_button", QStringLiteral("📊 Excel"), style::SAVE);
    auto* pdf = add_button("pdf_button", QStringLiteral("📄 PDF"), style::DELETE);
    sign_off_button_ =
        add_button("sign_off_button", QStringLiteral("✍️ امضا و تأیید"), style::WORD);
    // Sign-off needs a recorded number; claim_number enables the button once recorded_ holds one,
    // and a failed export that gives its number back disables it again.
    sign_off_button_->setEnabled(false);
    sign_off_button_->setToolTip(QStringLiteral(
        "پس از ثبت صورت جلسه (ذخیره Word، Excel یا PDF) امضا می‌شود"));
    auto* close_button =
        add_button("close_button", QStringLiteral("✖️ بستن"), style::CLOSE);
    layout->addLayout(buttons);

    status_label_ = style::label({}, style::nazanin(10), {}, this);
    status_label_->setObjectName(QStringLiteral("status_label"));
    status_label_->setAlignment(Qt::AlignCenter);
    style::set_status(status_label_, QStringLiteral("✅ آماده"), style::HEADING);
    layout->addWidget(status_label_);
    layout->addStretch(1);

    // activated fires only for a choice made by the user, so filling the combo in load_areas does
    // not reach on_area_select; load_areas asks for the first number itself.
    connect(area_combo_, &QComboBox::activated, this, &MeetingReportDialog::on_area_select);
    // These three dates make up the period the minutes cover. The report date and the edit number
    // are left out on purpose of this loop: changing them keeps the shown number, and a change of
    // area goes through on_area_select.
    for (QLineEdit* coverage : {previous_date_entry_, start_date_entry_, end_date_entry_}) {
        connect(coverage, &QLineEdit::textChanged, this, &MeetingReportDialog::on_coverage_changed);
    }
    // Level 0 keeps the preview, which records nothing. export_document repeats the check, so the
    // rule does not rest on the disabled buttons alone.
    if (actor_.level < 1) {
        for (QPushButton* b : {word, excel, pdf}) {
            b->setEnabled(false);
            b->setToolTip(worded(database::Reason::may_not_record_minutes));
        }
    }
    connect(preview, &QPushButton::clicked, this, &MeetingReportDialog::preview_report);
    connect(word, &QPushButton::clicked, this, &MeetingReportDialog::export_word);
    connect(excel, &QPushButton::clicked, this, &MeetingReportDialog::export_excel);
    connect(pdf, &QPushButton::clicked, this, &MeetingReportDialog::export_pdf);
    connect(sign_off_button_, &QPushButton::clicked, this, &MeetingReportDialog::open_sign_off);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
}

// Fills the combo and proposes a number for the first area. Both reads share one handler: when
// only the number fails, the areas already added stay and can still be chosen.
void MeetingReportDialog::load_areas() {
    try {
        const std::vector<std::string> areas = session_.areas().get_all_areas();
        for (const std::string& area : areas) {
            area_combo_->addItem(q(area));
        }
        align_entries_right(area_combo_);
        if (!areas.empty()) {
            // Setting the index in code does not emit activated, hence the direct call on the next
            // line.
            area_combo_->setCurrentIndex(0);
            update_meeting_number();
        }
    } catch (const std::exception& e) {
        // Opening goes on without areas or without a proposed number.
        show_store_failure(this, QStringLiteral("خطا در خواندن نواحی و شماره صورت جلسه"), e);
    }
}

void MeetingReportDialog::on_area_select() { update_meeting_number(); }

// Shows the store's next number for the chosen area. This is a proposal: another desktop can be
// shown the same one, and claim_number settles at export who gets it. Without an area the field
// keeps its text, and store failures pass to the caller.
void MeetingReportDialog::update_meeting_number() {
    const QString area = area_combo_->currentText();
    if (area.isEmpty()) {
        return;
    }
    meeting_number_entry_->setText(
        q(session_.minutes().get_next_meeting_number(area.toStdString())));
}

// Gathers the fields and checks them in a fixed order: area, blank fields, real dates, order of
// the period. The store is read only after all of these pass, so refused input costs no query.
// Both the preview and the exports use it, so they accept the same input.
minutes::MeetingReportData MeetingReportDialog::get_report_data() {
    minutes::MeetingReportData data;
    data.area = trimmed(area_combo_->currentText());
    data.report_date = trimmed(report_date_entry_->text());
    data.previous_date = trimmed(previous_date_entry_->text());
    data.start_date = trimmed(start_date_entry_->text());
    data.end_date = trimmed(end_date_entry_->text());
    data.edit_number = trimmed(edit_number_entry_->text());
    data.user_id = trimmed(user_id_entry_->text());
    // Taken as shown and not checked here: a preview works without a number, while claim_number
    // refuses a blank one.
    data.meeting_number = meeting_number_entry_->text().toStdString();

    // The first blank field, named.
    if (data.area.empty()) {
        throw report_texts::InputRefused("❌ لطفاً ناحیه را انتخاب کنید!");
    }
    // The pointers lead into data, so the table sees the trimmed texts just read. Its order
    // decides which field is named: with the previous date and the end date both blank, the
    // message names the previous date.
    const std::pair<const std::string*, const char*> required[] = {
        {&data.report_date, "تاریخ گزارش"},
        {&data.previous_date, "تاریخ مقادیر قبلی"},
        {&data.start_date, "تاریخ شروع دوره"},
        {&data.end_date, "تاریخ پایان دوره"},
        {&data.user_id, "شناسه کاربر"}};
    for (const auto& [text, name] : required) {
        if (text->empty()) {
            throw report_texts::InputRefused(std::string("❌ لطفاً ") + name + " را وارد کنید!");
        }
    }

    using report_texts::normal_date;
    using report_texts::stored_date;
    // The stored forms stay in locals because they are needed for the comparison and the queries
    // below, while data goes on to carry the display form.
    const std::string report = stored_date(data.report_date, "تاریخ گزارش");
    const std::string previous = stored_date(data.previous_date, "تاریخ مقادیر قبلی");
    const std::string start = stored_date(data.start_date, "تاریخ شروع دوره");
    const std::string end = stored_date(data.end_date, "تاریخ پایان دوره");
    // The dates as the documents and the stored header show them, however typed.
    data.report_date = normal_date(report);
    data.previous_date = normal_date(previous);
    data.start_date = normal_date(start);
    data.end_date = normal_date(end);
    // This compares texts, so it relies on stored_date giving a form whose alphabetical order is
    // the order of dates; the texts as typed could not be compared this way. Equal dates pass,
    // which allows a period of a single day.
    if (start > end) {
        throw report_texts::InputRefused("❌ تاریخ شروع دوره نباید بعد از تاریخ پایان دوره باشد!");
    }
    // The queries get the stored forms, not the display forms now held in data.
    data.previous_values = session_.minutes().get_meeting_previous_values(data.area, previous);
    data.period_values = session_.minutes().get_meeting_period_values(data.area, start, end);
    data.project = session_.particulars().for_documents();
    return data;
}

// Shows the minutes without claiming a number or writing a file, which is why it has no level
// check.
void MeetingReportDialog::preview_report() {
    try {
        const minutes::MeetingReportData data = get_report_data();
        // Only two empty lists count as no data. An area with earlier quantities but none in the
        // period, or the reverse, still gives minutes.
        if (data.previous_values.empty() && data.period_values.empty()) {
            MessageBox::error(
                this, ERROR_TITLE,
                QStringLiteral(
                    "❌ هیچ داده‌ای برای این ناحیه و بازه زمانی "
                    "یافت "
                    "نشد!"));
            return;
        }
        const minutes::MergedMinutes merged =
            minutes::merge_meeting_values(data.previous_values, data.period_values);
        // The window is owned by this dialog and deletes itself when closed, so no pointer is
        // kept. It may outlive data and merged, because its constructor copies what it shows into
        // its own widgets and model.
        auto* preview = new MinutesPreview(this, data, merged.lines);
        preview->show();
        // The count is of merged lines, the rows on screen, not of the values read from the two
        // queries.
        style::set_status(
            status_label_,
            QStringLiteral("✅ %1 آیتم در پیش‌نمایش نمایش داده شد")
                .arg(merged.lines.size()),
            style::GREEN);
    } catch (const report_texts::InputRefused& error) {
        // Refused input carries a finished message for the user, so it is shown as it is and not
        // logged; other failures are logged and get a prefix.
        MessageBox::error(this, ERROR_TITLE, QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        print_trace("preview_report", error);
        MessageBox::error(this, ERROR_TITLE,
                          QStringLiteral("❌ خطا در نمایش پیش‌نمایش: ") +
                              QString::fromUtf8(error.what()));
    }
}

// Only describes the Word export; the work is in export_document. The values are matched to the
// members of DocumentKind by position, so a member added there must be added in the three export
// methods at the same place.
void MeetingReportDialog::export_word() {
    static const DocumentKind word{
        "export_word",
        QStringLiteral("docx"),
        QStringLiteral("Word files (*.docx)"),
        &meeting_generator::generate_meeting_word,
        QStringLiteral("✅ صورت جلسه Word در %1 ذخیره شد."),
        QStringLiteral("✅ Word با موفقیت ذخیره شد"),
        QStringLiteral("❌ خطا در تولید Word: "),
    };
    export_document(word);
}

void MeetingReportDialog::export_excel() {
    static const DocumentKind excel{
        "export_excel",
        QStringLiteral("xlsx"),
        QStringLiteral("Excel files (*.xlsx)"),
        &meeting_generator::generate_meeting_excel,
        QStringLiteral("✅ صورت جلسه Excel در %1 ذخیره شد."),
        QStringLiteral("✅ Excel با موفقیت ذخیره شد"),
        QStringLiteral("❌ خطا در تولید Excel: "),
    };
    export_document(excel);
}

// The null writer sends export_document down its PDF branch, because the PDF also needs the
// sign-off looked up under the claimed number, which the common writer signature has no room for.
void MeetingReportDialog::export_pdf() {
    static const DocumentKind pdf{
        "export_pdf",
        QStringLiteral("pdf"),
        QStringLiteral("PDF files (*.pdf)"),
        nullptr,
        QStringLiteral("✅ صورت جلسه PDF در %1 ذخیره شد."),
        QStringLiteral("✅ PDF با موفقیت ذخیره شد"),
        QStringLiteral("❌ خطا در تولید PDF: "),
    };
    export_document(pdf);
}

// Opens sign-off for the number in recorded_, not for the one in the field: after a change of area
// or period the field may already show the next proposal. Before anything is recorded the call
// does nothing.
void MeetingReportDialog::open_sign_off() {
    if (!recorded_) {
        return;
    }
    (new SignOffDialog(session_, this,
                       {database::SignedKind::minutes, recorded_->meeting_number, 0}))
        ->show();
}

// Runs one export from the level check to the success message. The order matters: input and path
// are settled first, then the number is claimed, then the file is written. Every refusal or
// failure returns before the success message, so that message means the writer finished without
// throwing.
void MeetingReportDialog::export_document(const DocumentKind& kind) {
    if (actor_.level < 1) {
        MessageBox::error(this, ERROR_TITLE, worded(database::Reason::may_not_record_minutes));
        return;
    }
    minutes::MeetingReportData data;
    // Declared outside the try because the success message after it needs the path.
    QString file_path;
    try {
        data = get_report_data();
        if (data.previous_values.empty() && data.period_values.empty()) {
            MessageBox::error(
                this, ERROR_TITLE,
                QStringLiteral(
                    "❌ هیچ داده‌ای برای خروجی وجود ندارد!"));
            return;
        }
        // The three values go in with a single arg call, so a percent sign followed by a digit
        // inside an area name is not taken for another placeholder. Area A with number 12 ends in
        // _A_12.docx for Word.
        const QString proposed = report_texts::safe_file_name(
            QStringLiteral("صورت_جلسه_%1_%2.%3")
                .arg(q(data.area), q(data.meeting_number), kind.suffix));
        file_path = FileDialog::getSaveFileName(this, {}, kind.suffix, kind.filter, proposed);
        // An empty path means the user cancelled. It is checked before the claim, so cancelling
        // uses up no number.
        if (file_path.isEmpty()) {
            style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
            return;
        }
        // The number is claimed before the file is written, so that two
        // desktops never write minutes under one number.
        database::MinutesClaim claim;
        // A separate try, because a failure here must tell the user that nothing was recorded and
        // no file written, whereas the outer handler speaks of failing to produce the document.
        try {
            claim = claim_number(data);
        } catch (const std::exception& error) {
            print_trace(kind.handler, error);
            MessageBox::error(this, ERROR_TITLE,
                              QStringLiteral("❌ صورت جلسه ثبت نشد و فایلی نوشته نشد: %1")
                                  .arg(QString::fromUtf8(error.what())));
            return;
        }
        // The store can refuse the account even though the level held by this dialog passed the
        // check at the top.
        if (claim.outcome == database::ClaimOutcome::read_only) {
            MessageBox::error(this, ERROR_TITLE, worded(database::Reason::may_not_record_minutes));
            return;
        }
        // Must come before the plain taken case below, which would move the field to a new number
        // and invite the user to save the same minutes again.
        if (claim.outcome == database::ClaimOutcome::taken && !claim.notice.empty()) {
            // Submitted or approved: these minutes are not recorded again.
            MessageBox::error(this, ERROR_TITLE, worded(claim.notice));
            return;
        }
        // Taken without a notice: the user gets a fresh number and has to press save again, so
        // nothing is written under a number not yet seen on screen.
        if (claim.outcome == database::ClaimOutcome::taken) {
            number_taken(data);
            return;
        }
        try {
            if (kind.writer) {
                kind.writer(data, to_path(file_path));
            } else {
                // The sign-off is looked up under the number the claim returned; when the claim
                // carries none, the number shown in the dialog is used.
                const std::string number =
                    claim.meeting_number.empty() ? data.meeting_number : claim.meeting_number;
                meeting_generator::generate_meeting_pdf(
                    data, to_path(file_path),
                    session_.sign_off().printed({database::SignedKind::minutes, number, 0}));
            }
        } catch (...) {
            // Nothing was written: a number claimed now is given back.
            if (claim.outcome == database::ClaimOutcome::claimed) {
                // Only a number claimed in this very call is given back. With recorded_before the
                // number belonged to the stored minutes already, and a failed rewrite of the file
                // must not release it.
                session_.minutes().give_back_meeting_number(claim.meeting_number);
                // claim_number has just set recorded_ to these minutes; left in place, it would
                // let sign-off open for a number that has been released.
                recorded_.reset();
                sign_off_button_->setEnabled(false);
            }
            // Rethrown so that the handlers below log and report the writing failure; this block
            // only undoes the claim.
            throw;
        }
    } catch (const report_texts::InputRefused& error) {
        MessageBox::error(this, ERROR_TITLE, QString::fromUtf8(error.what()));
        return;
    } catch (const std::exception& error) {
        print_trace(kind.handler, error);
        MessageBox::error(this, ERROR_TITLE,
                          kind.failure_message + QString::fromUtf8(error.what()));
        return;
    }
    // ltr_isolate keeps the path readable inside the right-to-left sentence.
    MessageBox::information(this, QStringLiteral("موفقیت"),
                            kind.saved_message.arg(ltr_isolate(file_path)));
    style::set_status(status_label_, kind.status_text, style::GREEN);
}

void MeetingReportDialog::number_taken(const minutes::MeetingReportData& data) {
    // Recorded meanwhile by another user or by the tool: the minutes take the
    // next free number, and the user saves again.
    update_meeting_number();
    // data still holds the number that was refused and the field already holds the new one, so the
    // message can name both: if 12 was taken and 13 is proposed, it says 12 changed to 13.
    MessageBox::error(
        this, ERROR_TITLE,
        QStringLiteral(
            "❌ شماره صورت‌جلسه %1 در این فاصله ثبت شده است. "
            "شماره "
            "به "
            "%2 "
            "تغییر کرد؛ دوباره ذخیره کنید.")
            .arg(q(data.meeting_number), meeting_number_entry_->text()));
}

// Claims the number together with what the minutes cover, and returns the outcome for
// export_document to act on. It updates recorded_ and the sign-off button on the way, so both are
// already changed when the file is written.
database::MinutesClaim MeetingReportDialog::claim_number(const minutes::MeetingReportData& data) {
    // A blank number would end the numbering: the next number is read from it.
    if (QString::fromStdString(data.meeting_number).trimmed().isEmpty()) {
        throw std::runtime_error("شماره صورت جلسه خالی است");
    }
    using report_texts::stored_date;
    // data holds the display form by now, so the dates are turned back into the stored form for
    // the coverage. The header passed to the claim below keeps the display form.
    const database::MinutesCoverage coverage{data.area,
                                             stored_date(data.previous_date, "تاریخ مقادیر قبلی"),
                                             stored_date(data.start_date, "تاریخ شروع دوره"),
                                             stored_date(data.end_date, "تاریخ پایان دوره"),
                                             stored_date(data.report_date, "تاریخ گزارش")};
    const database::MinutesClaim claim = session_.minutes().claim_meeting_number(
        actor_,
        {data.meeting_number, data.area, data.report_date, data.previous_date, data.edit_number,
         data.user_id},
        coverage);
    // Saving the same minutes again, for example as Excel after Word, counts as recorded as well.
    // The other outcomes leave recorded_ as it was.
    if (claim.outcome == database::ClaimOutcome::claimed ||
        claim.outcome == database::ClaimOutcome::recorded_before) {
        recorded_ = RecordedMinutes{data.meeting_number, data.area, data.previous_date,
                                    data.start_date, data.end_date};
    }
    // Follows recorded_ rather than this outcome: after a refused claim, the minutes recorded
    // earlier in this dialog can still be signed.
    sign_off_button_->setEnabled(recorded_.has_value());
    return claim;
}

// Runs on each change of text, so on every keystroke in a coverage date. With 12 recorded and
// shown, the first change brings up the next proposal, say 13; from then on the field differs from
// the recorded number and further typing returns here without asking the store.
void MeetingReportDialog::on_coverage_changed() {
    if (!recorded_ || meeting_number_entry_->text() != q(recorded_->meeting_number)) {
        return;
    }
    try {
        update_meeting_number();
    } catch (const std::exception& error) {
        // The field keeps the recorded number; recording it again for other
        // minutes fails on the unique number and is reported then.
        print_trace("update_meeting_number", error);
    }
}

}  // namespace ui
