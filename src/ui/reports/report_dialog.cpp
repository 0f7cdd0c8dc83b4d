/*
 * Turns a typed Jalali range and an optional area into a saved document. The constructor builds
 * the widgets and then fills the area list; both buttons lead to generate(), which checks the
 * input, counts the matching rows, asks for a file name and writes the file under a progress
 * dialog. Rows are streamed from the store to the writer through a ReportSource rather than
 * collected first. Refusals, cancellation and errors all end inside generate(), so the dialog
 * stays open for another try.
 */
#include "ui/reports/report_dialog.hpp"

#include "store/session.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/database.hpp"
#include "ui/support/background_work.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "store/report_stream.hpp"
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

#include <exception>

namespace ui {

using namespace report_texts;

namespace {
// Shown both when the file choice is dismissed and when running work is stopped.
const QString CANCELLED = QStringLiteral("❌ عملیات لغو شد");
}  // namespace

// The dialog deletes itself when closed, so it has to be created with new and must not be used
// after closing. create_widgets() comes before load_areas(), which fills the combo box made there.
ReportDialog::ReportDialog(database::Session& session, QWidget* owner)
    : QDialog(owner), session_(session) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("📊 گزارش‌گیری - بازه زمانی"));
    resize(450, 420);
    style::set_background(this);
    report_generator::font_setup();
    create_widgets();
    load_areas();
}

void ReportDialog::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 15, 0, 10);
    root->setSpacing(0);

    const DateRangeForm form = add_date_range_section(
        root, this, QStringLiteral("📊 گزارش‌گیری از پروژه"),
        QStringLiteral("💡 تاریخ را به صورت شمسی وارد کنید (مثال: %1)")
            .arg(ltr_isolate("1402-05-15")),
        Qt::AlignLeft);
    // The form is a local struct, but the widgets it points to are children of this dialog, so
    // keeping the pointers is enough.
    start_entry_ = form.start_entry;
    end_entry_ = form.end_entry;
    area_combo_ = form.area_combo;

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* pdf = style::button(QStringLiteral("📄 PDF"), style::DELETE, style::nazanin(11, true), 25,
                              8, this);
    pdf->setObjectName("pdf_button");
    auto* excel = style::button(QStringLiteral("📊 Excel"), style::SAVE, style::nazanin(11, true),
                                25, 8, this);
    excel->setObjectName("excel_button");
    auto* close_button = style::button(QStringLiteral("✖️ بستن"), style::CLOSE,
                                       style::nazanin(11, true), 20, 8, this);
    close_button->setObjectName("close_button");
    // Push buttons in a QDialog are auto-default, so without this Enter in a date entry would
    // press one of them and start an export.
    for (QPushButton* b : {pdf, excel, close_button}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(pdf, &QPushButton::clicked, this, &ReportDialog::generate_pdf);
    connect(excel, &QPushButton::clicked, this, &ReportDialog::generate_excel);
    connect(close_button, &QPushButton::clicked, this, &ReportDialog::close);
    root->addLayout(buttons);
    root->setAlignment(buttons, Qt::AlignHCenter);
    root->addStretch(1);
    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    root->addWidget(status_label_, 0, Qt::AlignHCenter);
}

void ReportDialog::set_status(const QString& text, const QString& color) {
    style::set_status(status_label_, text, color);
}

void ReportDialog::load_areas() { load_area_choices(session_, area_combo_); }

void ReportDialog::generate_pdf() { generate(Format::Pdf); }
void ReportDialog::generate_excel() { generate(Format::Excel); }

// Each step can end the run before the next one costs anything: dates are checked before the store
// is asked, rows are counted before a file name is asked for, and the file is written last.
void ReportDialog::generate(Format format) {
    const bool pdf = format == Format::Pdf;
    try {
        // The `_g` texts are the stored Gregorian form, used for comparing and querying. The typed
        // text itself goes no further than this.
        const std::string start_g = stored_date(trimmed(start_entry_->text()), START_FIELD);
        const std::string end_g = stored_date(trimmed(end_entry_->text()), END_FIELD);
        check_range(start_g, end_g);
        // The range as the document and its file name show it, however typed.
        const std::string start = normal_date(start_g);
        const std::string end = normal_date(end_g);
        const QString area_choice = area_combo_->currentText();
        // An empty area means no area filter, for the queries as well as for the writers below.
        const std::string area = area_choice == ALL_AREAS ? std::string() : s(area_choice);

        // The rows go from the store to the writer one at a time; counting
        // them first gives the progress bar its total.
        report_generator::ReportSource rows;
        // The lambda may capture locals by reference because run_with_progress hands back its
        // result, so the work is over when this statement ends.
        rows.total = run_with_progress(
            this, QStringLiteral("⏳ در حال خواندن گزارش‌ها..."),
            [&](Work&) { return session_.reports().count_reports_in_range(start_g, end_g, area); });
        // Nothing is read yet: the query runs when a writer calls `each` with its sink. The
        // captured range and area are locals declared before `rows`, so they outlive it.
        rows.each = [&](const report_generator::ReportSource::Sink& sink) {
            session_.reports().for_each_report_in_range(start_g, end_g, area, sink);
        };
        // Stops before the file dialog, so an empty range leaves no file behind.
        if (rows.total == 0) {
            MessageBox::error(this, QStringLiteral("خطا"),
                              QStringLiteral("❌ هیچ گزارشی در این بازه زمانی یافت نشد!"));
            return;
        }

        const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
        // With 1403-01-01 and 1403-01-31 as the range and PDF chosen, the proposed name is
        // Report_1403-01-01_to_1403-01-31.pdf. safe_file_name covers date texts that normal_date
        // returns unchanged.
        const QString path = FileDialog::getSaveFileName(
            this, {}, suffix,
            pdf ? QStringLiteral("PDF files (*.pdf)") : QStringLiteral("Excel files (*.xlsx)"),
            safe_file_name(QStringLiteral("Report_%1_to_%2.%3").arg(q(start), q(end), suffix)));
        if (path.isEmpty()) {
            set_status(CANCELLED, style::ORANGE);
            return;
        }
        const std::int64_t total = rows.total;
        // Fetched before the work starts, so the worker lambda needs just the finished string.
        const std::string project = session_.particulars().for_documents().project_name;
        run_with_progress(
            this,
            QStringLiteral("⏳ در حال ساختن گزارش %1...")
                .arg(ltr_isolate(pdf ? QStringLiteral("PDF") : QStringLiteral("Excel"))),
            [&](Work& work) {
                // Sets the bar's total first, then looks for a stop, so that cancelling at this
                // point ends the work before the writer has been called. From there on the writer
                // reports through `progress`.
                work.progress(0, total);
                work.stop_if_cancelled();
                const report_generator::WriteProgress progress = work.write_progress();
                if (pdf) {
                    report_generator::generate_pdf_report(rows, start, end, to_path(path), area,
                                                          progress, project);
                } else {
                    report_generator::generate_excel_report(rows, start, end, to_path(path), area,
                                                            progress, project);
                }
            });
        MessageBox::information(
            this, QStringLiteral("موفقیت"),
            QStringLiteral("✅ گزارش %1 در %2 ذخیره شد.")
                .arg(pdf ? QStringLiteral("PDF") : QStringLiteral("Excel"), ltr_isolate(path)));
        // The dialog stays, so that the other format takes the same range.
        set_status(QStringLiteral("✅ %1 ذخیره شد")
                       .arg(pdf ? QStringLiteral("PDF") : QStringLiteral("Excel")),
                   style::GREEN);
    } catch (const WorkCancelled&) {
        // The dialog stays for another try.
        set_status(CANCELLED, style::ORANGE);
    } catch (const InputRefused& e) {
        // InputRefused is a std::runtime_error, so this handler has to stand before the one for
        // std::exception. Its message is already complete UTF-8 text and is shown without
        // error_text.
        MessageBox::error(this, QStringLiteral("خطا"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"), error_text({}, e));
    }
}

}  // namespace ui
