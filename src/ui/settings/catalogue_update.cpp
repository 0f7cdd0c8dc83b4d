#include "ui/settings/catalogue_update.hpp"

#include "app/wording/catalogue_wording.hpp"
#include "documents/reports/excel_importer.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"
#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QLabel>

#include <exception>
#include <iostream>

namespace ui {

void update_from_excel(const database::Session& session, QWidget* parent, QLabel* status_label,
                       const std::function<void()>& load_main_values) {
    try {
        style::set_status(status_label, QStringLiteral("⏳ در حال آپدیت از اکسل..."),
                          QString::fromUtf8(style::ORANGE));
        excel_importer::SiteListSheets site_lists;
        const std::vector<database::ProjectItem> items = run_with_progress(
            parent, QStringLiteral("⏳ در حال خواندن فایل اکسل..."), [&site_lists](Work&) {
                auto read = excel_importer::read_excel();
                site_lists = excel_importer::read_site_lists();
                return read;
            });

        const QString question =
            QStringLiteral(
                "⚠️ این عملیات تمام اطلاعات قبلی دیتابیس را "
                "حذف "
                "و "
                "با "
                "%1 "
                "آیتم جدید جایگزین می‌کند.")
                .arg(items.size());
        if (!MessageBox::question(parent, QStringLiteral("تأیید جایگزینی"), question)) {
            style::set_status(status_label, QStringLiteral("❌ عملیات لغو شد"),
                              QString::fromUtf8(style::ORANGE));
            return;
        }

        const database::ReplaceResult result = run_with_progress(
            parent, QStringLiteral("⏳ در حال جایگزینی اطلاعات پایه..."), [&](Work& work) {
                // The console gets the replacement's lines, as it always has.
                database::ReplaceControl control;
                control.report = [&work](std::int64_t done, std::int64_t total) {
                    work.progress(done, total);
                };
                control.cancel = work.cancel_flag();
                const database::ReplaceResult replaced = session.catalogue().add_or_update_items(
                    items, wording::printing_to(std::cout, std::move(control)));
                std::cout << wording::replace_summary(replaced) << std::flush;
                return replaced;
            });
        // The diary's lists given by the workbook's extra sheets replace the stored ones.
        session.diary().replace_site_lists(site_lists);
        if (load_main_values) {
            load_main_values();
        }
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
        MessageBox::error(parent, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در آپدیت: "), e));
        style::set_status(status_label, error_text(QStringLiteral("❌ خطا: "), e),
                          QString::fromUtf8(style::RED));
    }
}

}  // namespace ui
