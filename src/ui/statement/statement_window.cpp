/*
 * Prices the work through a chosen date and writes the result to a file. write() checks the date,
 * asks for the file, then has a worker draw up the statement and produce the document while the
 * window waits. On success it remembers the statement's number and date, which open_sign_off()
 * tries first before it searches the recorded history. A successful run ends in offer_closure(),
 * which may lock the period just priced.
 */
#include "ui/statement/statement_window.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/statement_documents.hpp"
#include "documents/reports/statement_table.hpp"
#include "store/corrections.hpp"
#include "store/sign_off.hpp"
#include "store/statements.hpp"
#include "ui/sign_off/sign_off_dialog.hpp"
#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/worded.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/date_picker.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ui {

namespace {

const QString TITLE = QStringLiteral("💰 صورت وضعیت موقت");

}  // namespace

StatementWindow::StatementWindow(database::Session& session, QWidget* owner, QString username)
    : QWidget(owner, Qt::Window), session_(session), username_(std::move(username)) {
    // The window deletes itself when closed, so it has to be created with new and a pointer to it
    // is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("statement_window");
    setWindowTitle(TITLE);
    resize(520, 360);
    style::set_background(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(15, 10, 15, 10);
    root->addWidget(style::label(TITLE, style::titr(14, true), style::HEADING, this), 0,
                    Qt::AlignHCenter);
    root->addWidget(style::label(
        QStringLiteral(
            "💡 کارکرد تا تاریخ انتخاب‌شده با فهرست‌های بها و "
            "شرایط پیمان بها داده و ثبت می‌شود؛ همان تاریخ دوباره همان "
            "صورت وضعیت را می‌دهد."),
        style::nazanin(9), style::HINT, this));
    auto* form = new QFormLayout();
    through_field_ = new QLineEdit(this);
    through_field_->setObjectName("statement_through_field");
    through_field_->setFont(style::arial(10));
    through_field_->setText(q(date_utils::get_today_jalali()));
    form->addRow(QStringLiteral("تا تاریخ:"), through_field_);
    new_edit_check_ = new QCheckBox(QStringLiteral("ویرایش تازه"), this);
    new_edit_check_->setObjectName("statement_new_edit_check");
    form->addRow(QString(), new_edit_check_);
    root->addLayout(form);
    attach_date_picker(through_field_);

    auto* buttons = new QHBoxLayout();
    auto* pdf = new QPushButton(QStringLiteral("📄 PDF"), this);
    pdf->setObjectName("statement_pdf_button");
    auto* xlsx = new QPushButton(QStringLiteral("📊 Excel"), this);
    xlsx->setObjectName("statement_xlsx_button");
    auto* sign = new QPushButton(QStringLiteral("✍️ امضا و تأیید"), this);
    sign->setObjectName("statement_sign_off_button");
    buttons->addWidget(pdf);
    buttons->addWidget(xlsx);
    buttons->addWidget(sign);
    root->addLayout(buttons);
    connect(sign, &QPushButton::clicked, this, &StatementWindow::open_sign_off);
    // The format string passed here also serves as the file suffix and picks the dialog's filter
    // and the generator.
    connect(pdf, &QPushButton::clicked, this, [this] { write(QStringLiteral("pdf")); });
    connect(xlsx, &QPushButton::clicked, this, [this] { write(QStringLiteral("xlsx")); });

    result_label_ = new QLabel(this);
    result_label_->setObjectName("statement_result_label");
    result_label_->setWordWrap(true);
    // The stretch gives the label the height left over, since a statement's warnings add one line
    // each.
    root->addWidget(result_label_, 1);
}

void StatementWindow::write(const QString& format) {
    // The field shows a Jalali date; from here on the converted Gregorian text is used for the
    // request, for drawn_through_ and for the closure.
    const std::optional<std::string> date = date_utils::checked_gregorian(
        trimmed(through_field_->text()), date_utils::Years::plausible);
    if (!date) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          q(date_utils::invalid_date_message("تاریخ صورت وضعیت")));
        return;
    }
    database::StatementRequest request;
    request.through_date = *date;
    request.user_id = s(username_);
    request.new_edit = new_edit_check_->isChecked();
    const bool pdf = format == QStringLiteral("pdf");
    // The file is asked for before any work starts, so cancelling here leaves nothing drawn up or
    // recorded.
    const QString chosen = FileDialog::getSaveFileName(
        this, TITLE, format,
        pdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("Excel files (*.xlsx)"),
        QStringLiteral("صورت وضعیت.") + format);
    if (chosen.isEmpty()) {
        return;
    }
    const std::filesystem::path out = to_path(chosen);
    try {
        // The job uses these two objects, the request and the path by reference. That holds
        // because run_with_progress() returns only after the worker has ended.
        const database::Statements statements = session_.statements();
        const database::SignOff sign_off = session_.sign_off();
        const database::StatementResult result =
            run_with_progress(this, QStringLiteral("⏳ تهیه صورت وضعیت..."), [&](Work&) {
                // Drawing up comes first because the document is made from its result. A refusal
                // skips the writing and is handed back as a value, so its notice can be shown on
                // the window thread. The job reports no total, so the bar stays busy.
                database::StatementResult r = statements.draw_up(request);
                if (r.outcome != database::StatementOutcome::refused) {
                    const database::ProjectInfo project = session_.particulars().for_documents();
                    if (pdf)
                        report_generator::generate_statement_pdf(
                            r.statement, project, out,
                            sign_off.printed({database::SignedKind::statement,
                                              std::to_string(r.statement.number), 0}));
                    else
                        report_generator::generate_statement_excel(r.statement, project, out);
                }
                return r;
            });
        // Returning here leaves the number remembered from an earlier statement, and its summary
        // in the label, as they were.
        if (result.outcome == database::StatementOutcome::refused) {
            MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            return;
        }
        const database::Statement& st = result.statement;
        // Number and date are set as a pair, and only once the file is written: an exception from
        // the job skips both lines.
        drawn_number_ = st.number;
        drawn_through_ = *date;
        QString text =
            QStringLiteral("✅ صورت وضعیت شماره %1 (ویرایش %2)").arg(st.number).arg(st.edit) +
            QStringLiteral("\nخالص قابل پرداخت: ") +
            q(report_generator::statement_table::rials(st.totals.net)) + QStringLiteral(" ریال");
        for (const std::string& warning : report_generator::statement_table::warnings(st))
            text += "\n" + q(warning);
        result_label_->setText(text);
        MessageBox::information(this, TITLE, text);
        // Still inside the try, so an exception from the closure calls is caught below as well.
        offer_closure(*date);
    } catch (const WorkCancelled&) {
    } catch (const std::exception& e) {
        show_error(this, QStringLiteral("❌ خطا در تهیه صورت وضعیت: "), e);
    }
}

void StatementWindow::open_sign_off() {
    const std::optional<std::string> date = date_utils::checked_gregorian(
        trimmed(through_field_->text()), date_utils::Years::plausible);
    std::optional<std::int64_t> number;
    // The remembered number counts only while the field still shows its date. After the user types
    // another date, the history decides.
    if (drawn_number_ && date && *date == drawn_through_) {
        number = drawn_number_;
    } else if (date) {
        try {
            // The loop runs on after a match, so when several edits share the date the last one in
            // the history's order gives the number.
            for (const database::StatementEdit& edit : session_.statements().get_history()) {
                if (edit.through_date == *date) {
                    number = edit.number;
                }
            }
        } catch (const std::exception& e) {
            show_error(this,
                       QStringLiteral("❌ خطا در خواندن صورت وضعیت‌ها: "),
                       e);
            return;
        }
    }
    // An invalid date and a date without a recorded statement both arrive here with no number and
    // get the same message.
    if (!number) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ صورت وضعیتی تا این تاریخ ثبت نشده است؛ ابتدا آن "
                                         "را تهیه کنید!"));
        return;
    }
    (new SignOffDialog(session_, this,
                       {database::SignedKind::statement, std::to_string(*number), 0}))
        ->show();
}

// The reports a statement has priced stay as priced once their period is
// closed: an administrator is offered the closure of every area through the
// statement's date, unless it is closed already.
void StatementWindow::offer_closure(const std::string& through_date) {
    // The account check also protects the dereference that builds the actor below.
    if (session_.level() < 2 || !session_.account()) {
        return;
    }
    const database::Closures closures = session_.closures();
    for (const database::PeriodLock& lock : closures.get_period_locks()) {
        // A lock without an area covers every area, so a lock on a single area does not prevent
        // the offer. The dates are compared as text, which matches calendar order only for
        // year-first, zero-padded dates: a lock through 2026-03-31 covers a statement through
        // 2026-03-20.
        if (!lock.area && lock.through_date >= through_date) {
            return;
        }
    }
    const QString shown = q(date_utils::to_jalali_display(through_date));
    // The default answer is no, so a hasty Enter does not close the period.
    if (!MessageBox::question(
            this, QStringLiteral("بستن دوره"),
            QStringLiteral(
                "🔒 دوره همه نواحی تا تاریخ %1 بسته شود؟\n"
                "گزارش‌های این دوره پس از بستن فقط با تأیید مدیر تغییر می‌کنند.")
                .arg(shown),
            MessageBox::Default::no)) {
        return;
    }
    const database::Actor actor{session_.account()->id, session_.level()};
    // The empty area means every area, the same kind of lock the loop above looks for, so the next
    // statement through this date or an earlier one brings no second offer.
    const database::ChangeResult result = closures.lock_period(actor, std::nullopt, through_date);
    if (result.outcome == database::Outcome::done) {
        // Appended to the label so that the statement's summary and warnings stay readable.
        result_label_->setText(result_label_->text() + QStringLiteral("\n✅ دوره تا تاریخ ") +
                               shown + QStringLiteral(" بسته شد"));
    } else {
        MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
    }
}

}  // namespace ui
