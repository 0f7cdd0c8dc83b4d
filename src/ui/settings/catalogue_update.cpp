/*
 * Replaces the stored item catalogue, and those diary lists that the workbook supplies, with the
 * contents of an Excel file. The chooser command only picks a path and hands it to
 * update_from_excel, which does the rest in a fixed order: read everything, ask, replace the
 * catalogue, replace the diary lists, refill the caller's values. Nothing is stored before the
 * user has agreed. Reading and replacing the catalogue run under a progress display, and their
 * results come back as return values or through captured locals.
 */
#include "ui/settings/catalogue_update.hpp"

#include "app/core/config.hpp"
#include "app/wording/catalogue_wording.hpp"
#include "documents/reports/excel_importer.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"
#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QLabel>
#include <QStringList>

#include <exception>
#include <iostream>

namespace ui {

namespace {

const QString CANCELLED = QStringLiteral("❌ عملیات لغو شد");

// The question before the replacement: exactly what the workbook replaces,
// and what it leaves.
QString replacement_question(std::size_t items, const std::filesystem::path& workbook,
                             const excel_importer::SiteListSheets& lists) {
    // The file name is isolated as left-to-right text so that its letters and dots keep their
    // order inside the Persian sentence.
    QString text =
        QStringLiteral(
            "⚠️ فهرست آیتم‌های کار (گروه‌ها، شرح‌ها، واحدها، شماره "
            "و "
            "مقدار قرارداد) با %1 آیتم فایل %2 جایگزین می‌شود.")
            .arg(items)
            .arg(ltr_isolate(QString::fromStdString(workbook.filename().string())));
    // Collects only the lists the workbook supplies, so the question does not announce a
    // replacement that will not happen.
    QStringList replaced;
    if (lists.trades) {
        replaced << QStringLiteral("تخصص‌ها");
    }
    if (lists.equipment) {
        replaced << QStringLiteral("ماشین‌آلات");
    }
    if (lists.materials) {
        replaced << QStringLiteral("مصالح");
    }
    if (!replaced.isEmpty()) {
        const QString last = replaced.takeLast();
        const QString names =
            replaced.isEmpty() ? last
                               : replaced.join(QStringLiteral("، ")) + QStringLiteral(" و ") + last;
        text += QStringLiteral(
                    "\nفهرست %1 دفتر روزانه نیز از این فایل جایگزین "
                    "می‌شود.")
                    .arg(names);
    }
    return text +
           QStringLiteral(
               "\nگزارش‌های ثبت‌شده، دفتر روزانه، نواحی و کاربران تغییر "
               "نمی‌کنند.");
}

}  // namespace

void choose_and_update_from_excel(const database::Session& session, QWidget* parent,
                                  QLabel* status_label,
                                  const std::function<void()>& load_main_values) {
    const QStringList chosen = FileDialog::getOpenFileNames(
        parent, QStringLiteral("📂 فایل اکسل آیتم‌های پروژه"),
        QStringLiteral("Excel files (*.xlsx)"),
        QString::fromStdString(config::paths().EXCEL_PATH.string()));
    // An empty list means the chooser was cancelled.
    if (chosen.isEmpty()) {
        style::set_status(status_label, CANCELLED, QString::fromUtf8(style::ORANGE));
        return;
    }
    // The chooser can return several files, but only the first is used.
    update_from_excel(session, parent, status_label, load_main_values, to_path(chosen.front()));
}

void update_from_excel(const database::Session& session, QWidget* parent, QLabel* status_label,
                       const std::function<void()>& load_main_values,
                       const std::optional<std::filesystem::path>& workbook) {
    try {
        style::set_status(status_label, QStringLiteral("⏳ در حال آپدیت از اکسل..."),
                          QString::fromUtf8(style::ORANGE));
        // Filled by reference inside the reading task, since that task's return value is already
        // taken by the items. It must outlive the call to run_with_progress.
        excel_importer::SiteListSheets site_lists;
        // Both reads finish before the question is asked. A workbook that can't be read therefore
        // ends in the handlers below with the catalogue untouched, and the question can state the
        // real item count and lists.
        const std::vector<database::ProjectItem> items =
            run_with_progress(parent, QStringLiteral("⏳ در حال خواندن فایل اکسل..."),
                              [&site_lists, &workbook](Work&) {
                                  auto read = excel_importer::read_excel(workbook);
                                  site_lists = excel_importer::read_site_lists(workbook);
                                  return read;
                              });

        // Without a given workbook the question names the configured path.
        const QString question = replacement_question(
            items.size(), workbook.value_or(config::paths().EXCEL_PATH), site_lists);
        // The default answer is no, so pressing Enter by reflex does not replace the catalogue.
        if (!MessageBox::question(parent, QStringLiteral("تأیید جایگزینی"), question,
                                  MessageBox::Default::no)) {
            style::set_status(status_label, CANCELLED, QString::fromUtf8(style::ORANGE));
            return;
        }

        const database::ReplaceResult result = run_with_progress(
            parent, QStringLiteral("⏳ در حال جایگزینی اطلاعات پایه..."), [&](Work& work) {
                // The console gets the replacement's lines, as it always has.
                database::ReplaceControl control;
                // Passes the catalogue's row counts on to the progress display. The reference to
                // `work` is valid because the replacement runs entirely inside this task.
                control.report = [&work](std::int64_t done, std::int64_t total) {
                    work.progress(done, total);
                };
                // Lets the replacement notice a cancel made in the progress display; a cancel
                // arrives below as WorkCancelled.
                control.cancel = work.cancel_flag();
                const database::ReplaceResult replaced = session.catalogue().add_or_update_items(
                    items, wording::printing_to(std::cout, std::move(control)));
                std::cout << wording::replace_summary(replaced) << std::flush;
                return replaced;
            });
        // The diary's lists given by the workbook's extra sheets replace the stored ones.
        session.diary().replace_site_lists(site_lists);
        // Called after both replacements, so whatever it reads is already the new data. The test
        // is needed because calling an empty std::function throws.
        if (load_main_values) {
            load_main_values();
        }
        // The counts come from the store's result, not from the number of items read.
        MessageBox::information(parent, QStringLiteral("موفقیت"),
                                QStringLiteral("✅ آپدیت با موفقیت انجام شد!\n"
                                               "🗑️ %1 رکورد حذف شد\n"
                                               "📌 %2 رکورد جدید اضافه شد")
                                    .arg(result.deleted)
                                    .arg(result.added));
        style::set_status(status_label,
                          QStringLiteral("✅ آپدیت کامل: %1 آیتم جدید جایگزین شد").arg(result.added),
                          QString::fromUtf8(style::GREEN));
    } catch (const WorkCancelled&) {
        // Nothing was replaced: the transaction rolled back.
        style::set_status(status_label, QStringLiteral("❌ عملیات لغو شد"),
                          QString::fromUtf8(style::ORANGE));
    } catch (const std::exception& e) {
        // Failures of reading, replacing or refilling all end here. The text is shown twice
        // because the box goes away when dismissed, while the status line keeps it.
        MessageBox::error(parent, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در آپدیت: "), e));
        style::set_status(status_label, error_text(QStringLiteral("❌ خطا: "), e),
                          QString::fromUtf8(style::RED));
    }
}

}  // namespace ui
