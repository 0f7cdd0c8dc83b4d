/*
 * Runs the dialog that computes quantities per area and work description over a date range and
 * either previews them or writes them to a PDF or Excel file. Preview and export both start from
 * the same step, which checks the form, queries the rows and the summary and returns them as one
 * value. Nothing is cached between actions, so each one reads the form and the store afresh.
 * Cancelling, refused input and other failures travel as exceptions up to the action that was
 * clicked, which turns them into a status text or a message box.
 */
#include "ui/reports/analytical_report.hpp"

#include "store/session.hpp"
#include "ui/support/qt_text.hpp"

#include "ui/reports/analytical_preview.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/database.hpp"
#include "ui/support/background_work.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/reports/date_range_form.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iostream>
#include <exception>

namespace ui {

using namespace report_texts;

// The widgets have to exist before the areas are loaded, because load_areas fills the combo box
// that create_widgets stores in area_combo_. The dialog deletes itself on close, so it must be
// created with new.
AnalyticalReportDialog::AnalyticalReportDialog(database::Session& session, QWidget* owner)
    : QDialog(owner), session_(session) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Application modality blocks the other windows but not the dialog's own children, so previews
    // opened from here stay usable beside it.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(
        QStringLiteral("📊 گزارش ناحیه ای - جمع‌بندی شرح کار"));
    resize(600, 400);
    style::set_background(this);
    report_generator::font_setup();
    create_widgets();
    load_areas();
}

void AnalyticalReportDialog::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 15, 0, 0);
    root->setSpacing(0);

    const DateRangeForm form =
        add_date_range_section(root, this, QStringLiteral("📊 گزارش تحلیلی پروژه"),
                               QStringLiteral("💡 این گزارش، جمع مقدار هر شرح کار را بر اساس ناحیه "
                                              "نمایش می‌دهد"),
                               Qt::AlignRight);
    start_entry_ = form.start_entry;
    end_entry_ = form.end_entry;
    area_combo_ = form.area_combo;

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    const auto add_button = [&](const QString& text, const char* color, const char* name) {
        auto* b = style::button(text, color, style::nazanin(11, true), 20, 8, this);
        b->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in a
        // date field could then click one of them and start a report.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    auto* preview =
        add_button(QStringLiteral("👁️ پیش‌نمایش"), style::CHANGE, "preview_button");
    auto* pdf = add_button(QStringLiteral("📄 PDF"), style::DELETE, "pdf_button");
    auto* excel = add_button(QStringLiteral("📊 Excel"), style::SAVE, "excel_button");
    auto* close_button =
        add_button(QStringLiteral("✖️ بستن"), style::CLOSE, "close_button");
    connect(preview, &QPushButton::clicked, this, &AnalyticalReportDialog::preview_report);
    connect(pdf, &QPushButton::clicked, this, &AnalyticalReportDialog::export_pdf);
    connect(excel, &QPushButton::clicked, this, &AnalyticalReportDialog::export_excel);
    connect(close_button, &QPushButton::clicked, this, &AnalyticalReportDialog::close);
    root->addLayout(buttons);
    // The alignment can be set only once the button row is in the root layout; before that the
    // call finds nothing to align.
    root->setAlignment(buttons, Qt::AlignHCenter);
    root->addStretch(1);

    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    style::set_status(status_label_, QStringLiteral("✅ آماده"), style::HEADING);
    root->addSpacing(10);
    root->addWidget(status_label_, 0, Qt::AlignHCenter);
    root->addSpacing(10);
}

void AnalyticalReportDialog::load_areas() { load_area_choices(session_, area_combo_); }

// Collects the form's input and runs both queries for it. The dates exist in two forms: start_g
// and end_g go to the queries, while data.start_date and data.end_date are for display and file
// names. The range is checked before the store is queried. Exceptions are not handled here, so
// callers need the call inside their try block.
AnalyticalReportDialog::ReportData AnalyticalReportDialog::get_report_data() {
    ReportData data;
    const std::string start_g = stored_date(trimmed(start_entry_->text()), START_FIELD);
    const std::string end_g = stored_date(trimmed(end_entry_->text()), END_FIELD);
    check_range(start_g, end_g);
    // The range as the documents and their file names show it, however typed.
    data.start_date = normal_date(start_g);
    data.end_date = normal_date(end_g);
    const QString area_choice = area_combo_->currentText();
    // The choice is compared by its text. For all areas data.area stays empty, and the queries
    // receive an empty string in its place.
    if (area_choice != ALL_AREAS) {
        data.area = s(area_choice);
    }
    const std::string area = data.area.value_or(std::string());
    // The widgets have all been read by now; the callback works on local values and the session.
    // It captures those locals by reference, so it must finish before this function returns.
    return run_with_progress(
        this, QStringLiteral("⏳ در حال محاسبه گزارش تحلیلی..."), [&](Work& work) {
            work.step(0, 2);
            data.rows = session_.reports().get_analytical_report(start_g, end_g, area);
            work.step(1, 2);
            // A cancel during the first query takes effect here and spares the second one.
            work.stop_if_cancelled();
            data.summary = session_.reports().get_analytical_report_summary(start_g, end_g, area);
            work.step(2, 2);
            // `data` belongs to the enclosing function, so a plain return would copy all the rows;
            // the move hands them over, and `data` must not be read afterwards.
            return std::move(data);
        });
}

// Opens a preview of freshly queried figures. An empty result gives a message and no window, and
// the status line keeps its earlier text, as it does in the last two handlers below.
void AnalyticalReportDialog::preview_report() {
    try {
        const ReportData data = get_report_data();
        if (data.rows.empty()) {
            MessageBox::error(
                this, QStringLiteral("خطا"),
                QStringLiteral(
                    "❌ هیچ داده‌ای در این بازه زمانی یافت نشد!"));
            return;
        }
        open_preview(data);
        style::set_status(
            status_label_,
            QStringLiteral(
                "✅ %1 ردیف (ناحیه و شرح کار) در پیش‌نمایش نمایش داده "
                "شد")
                .arg(static_cast<qint64>(data.rows.size())),
            style::GREEN);
    } catch (const WorkCancelled&) {
        style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
    } catch (const InputRefused& e) {
        // The exception's own text is shown to the user as it stands and is not logged, unlike the
        // general failure below.
        MessageBox::error(this, QStringLiteral("خطا"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        std::cerr << "AnalyticalReportDialog::preview_report: " << e.what() << std::endl;
        MessageBox::error(
            this, QStringLiteral("خطا"),
            error_text(QStringLiteral("❌ خطا در نمایش پیش‌نمایش: "), e));
    }
}

// No pointer is kept, so each call opens a further window. A preview deletes itself when closed,
// and one still open goes with the dialog that is its parent.
void AnalyticalReportDialog::open_preview(const ReportData& data) {
    auto* preview = new AnalyticalPreview(this, data);
    preview->show();
}

void AnalyticalReportDialog::export_pdf() { export_file(Format::Pdf); }
void AnalyticalReportDialog::export_excel() { export_file(Format::Excel); }

// Queries first, then asks for a file name, then writes, so an empty result is reported without
// the save dialog appearing. Both formats share these steps and differ in the suffix, the file
// filter and the generator called.
void AnalyticalReportDialog::export_file(Format format) {
    // `pdf` and `kind` are declared outside the try block because the handlers use them in the log
    // line and the error message.
    const bool pdf = format == Format::Pdf;
    const QString kind = pdf ? QStringLiteral("PDF") : QStringLiteral("Excel");
    try {
        const ReportData data = get_report_data();
        if (data.rows.empty()) {
            MessageBox::error(
                this, QStringLiteral("خطا"),
                QStringLiteral(
                    "❌ هیچ داده‌ای برای خروجی وجود ندارد!"));
            return;
        }
        const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
        const QString path = FileDialog::getSaveFileName(
            this, {}, suffix,
            pdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("Excel files (*.xlsx)"),
            safe_file_name(QStringLiteral("Analytical_Report_%1_to_%2.%3")
                               .arg(q(data.start_date), q(data.end_date), suffix)));
        // An empty path means the save dialog was dismissed, which is reported like a cancelled
        // run.
        if (path.isEmpty()) {
            style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
            return;
        }
        const std::string area = data.area.value_or(std::string());
        const std::filesystem::path target = to_path(path);
        const auto total = static_cast<std::int64_t>(data.rows.size());
        const std::string project = session_.particulars().for_documents().project_name;
        run_with_progress(
            this, QStringLiteral("⏳ در حال ساختن گزارش %1...").arg(ltr_isolate(kind)),
            [&](Work& work) {
                work.progress(0, total);
                // A cancel that arrives before this point stops the run before the generator is
                // called with the target path.
                work.stop_if_cancelled();
                const report_generator::WriteProgress progress = work.write_progress();
                const auto rows = report_generator::AnalyticalSource::of(data.rows);
                if (pdf) {
                    report_generator::generate_analytical_pdf(rows, data.summary, data.start_date,
                                                              data.end_date, target, area, progress,
                                                              project);
                } else {
                    report_generator::generate_analytical_excel(rows, data.summary, data.start_date,
                                                                data.end_date, target, area,
                                                                progress, project);
                }
            });
        // Reached only when the writing returned without an exception, so a cancelled or failed
        // export does not report success.
        MessageBox::information(
            this, QStringLiteral("موفقیت"),
            QStringLiteral("✅ گزارش %1 در %2 ذخیره شد.").arg(kind, ltr_isolate(path)));
        style::set_status(status_label_, QStringLiteral("✅ %1 با موفقیت ذخیره شد").arg(kind),
                          style::GREEN);
    } catch (const WorkCancelled&) {
        style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
    } catch (const InputRefused& e) {
        MessageBox::error(this, QStringLiteral("خطا"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        std::cerr << "AnalyticalReportDialog::export_" << (pdf ? "pdf" : "excel") << ": "
                  << e.what() << std::endl;
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در تولید %1: ").arg(kind), e));
    }
}

}  // namespace ui
