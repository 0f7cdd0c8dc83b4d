#include "ui/statement/statement_window.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/statement_documents.hpp"
#include "documents/reports/statement_table.hpp"
#include "store/statements.hpp"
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
    buttons->addWidget(pdf);
    buttons->addWidget(xlsx);
    root->addLayout(buttons);
    connect(pdf, &QPushButton::clicked, this, [this] { write(QStringLiteral("pdf")); });
    connect(xlsx, &QPushButton::clicked, this, [this] { write(QStringLiteral("xlsx")); });

    result_label_ = new QLabel(this);
    result_label_->setObjectName("statement_result_label");
    result_label_->setWordWrap(true);
    root->addWidget(result_label_, 1);
}

void StatementWindow::write(const QString& format) {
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
    const QString chosen = FileDialog::getSaveFileName(
        this, TITLE, format,
        pdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("Excel files (*.xlsx)"),
        QStringLiteral("صورت وضعیت.") + format);
    if (chosen.isEmpty()) {
        return;
    }
    const std::filesystem::path out = to_path(chosen);
    try {
        const database::Statements statements = session_.statements();
        const database::StatementResult result =
            run_with_progress(this, QStringLiteral("⏳ تهیه صورت وضعیت..."), [&](Work&) {
                database::StatementResult r = statements.draw_up(request);
                if (r.outcome != database::StatementOutcome::refused) {
                    const database::ProjectInfo project = session_.particulars().for_documents();
                    if (pdf)
                        report_generator::generate_statement_pdf(r.statement, project, out);
                    else
                        report_generator::generate_statement_excel(r.statement, project, out);
                }
                return r;
            });
        if (result.outcome == database::StatementOutcome::refused) {
            MessageBox::error(this, QStringLiteral("خطا"), worded(result.notice));
            return;
        }
        const database::Statement& st = result.statement;
        QString text =
            QStringLiteral("✅ صورت وضعیت شماره %1 (ویرایش %2)").arg(st.number).arg(st.edit) +
            QStringLiteral("\nخالص قابل پرداخت: ") +
            q(report_generator::statement_table::rials(st.totals.net)) + QStringLiteral(" ریال");
        for (const std::string& warning : report_generator::statement_table::warnings(st))
            text += "\n" + q(warning);
        result_label_->setText(text);
        MessageBox::information(this, TITLE, text);
    } catch (const WorkCancelled&) {
    } catch (const std::exception& e) {
        show_error(this, QStringLiteral("❌ خطا در تهیه صورت وضعیت: "), e);
    }
}

}  // namespace ui
