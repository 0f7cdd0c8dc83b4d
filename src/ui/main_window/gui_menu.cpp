// Menu bar, access levels, exit and the help document.

#include "ui/main_window/gui.hpp"

#include "ui/widgets/bidi_text.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/main_window/item_search_field.hpp"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

namespace ui {

// Builds the whole bar anew from the current user_level, so the level must be known before the
// call. A later change of level shows in the menus only after another call.
void ProjectReportApp::create_menu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menu_bar"));
    // Takes the earlier menus off the bar; without it a second call would add each title again.
    bar->clear();

    const auto add_menu = [&](const QString& title, const char* name) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(QString::fromUtf8(name));
        menu->setTearOffEnabled(false);
        menu->setFont(style::nazanin(10));
        return menu;
    };
    // Ties a menu entry to a method of this window. The methods take no arguments, so the checked
    // flag that triggered carries is dropped by the connection.
    const auto add_item = [this](QMenu* menu, const QString& text,
                                 void (ProjectReportApp::*slot)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
    };

    user_menu = add_menu(QStringLiteral("👤 کاربر"), "user_menu");
    add_item(user_menu, QStringLiteral("🔑 تغییر رمز عبور"), &ProjectReportApp::change_my_password);
    user_menu->addSeparator();
    add_item(user_menu, QStringLiteral("ℹ️ درباره برنامه"),
             &ProjectReportApp::show_about);
    user_menu->addSeparator();
    // For level 0 setup_permissions() hides btn_exit, so this entry is what that user has left in
    // the window for leaving through the exit question.
    add_item(user_menu, QStringLiteral("🚪 خروج"), &ProjectReportApp::exit_app);

    report_menu = add_menu(QStringLiteral("📊 گزارش"), "report_menu");
    add_item(report_menu, QStringLiteral("📊 گزارش روزانه"), &ProjectReportApp::show_report_dialog);
    report_menu->addSeparator();
    add_item(report_menu, QStringLiteral("📋 مشاهده گزارشات"),
             &ProjectReportApp::open_report_viewer);
    report_menu->addSeparator();
    add_item(report_menu, QStringLiteral("📊 گزارش ناحیه‌ای"),
             &ProjectReportApp::open_analytical_report);
    report_menu->addSeparator();
    add_item(report_menu, QStringLiteral("📈 پیشرفت کار"), &ProjectReportApp::open_progress_report);
    report_menu->addSeparator();
    add_item(report_menu, QStringLiteral("🗓️ دفتر روزانه کارگاه"),
             &ProjectReportApp::open_site_diary);
    report_menu->addSeparator();
    add_item(report_menu, QStringLiteral("📋 صورت جلسه"), &ProjectReportApp::open_meeting_report);

    // Reset before the level is tested, so that a rebuild for another level does not keep a
    // pointer to the earlier admin menu. Code that uses admin_menu has to allow for null, which is
    // its value for every level but 2.
    admin_menu = nullptr;
    if (user_level == 2) {
        admin_menu = add_menu(QStringLiteral("⚙️ مدیریت"), "admin_menu");
        add_item(admin_menu, QStringLiteral("👥 مدیریت کاربران"),
                 &ProjectReportApp::open_user_manager);
        admin_menu->addSeparator();
        add_item(admin_menu, QStringLiteral("⚙️ تنظیمات نواحی"),
                 &ProjectReportApp::open_settings);
        admin_menu->addSeparator();
        add_item(admin_menu, QStringLiteral("📤 آپدیت اطلاعات پایه"),
                 &ProjectReportApp::update_from_excel);
        admin_menu->addSeparator();
        add_item(admin_menu, QStringLiteral("📜 تاریخچه تغییرات"),
                 &ProjectReportApp::open_report_history);
        admin_menu->addSeparator();
        add_item(admin_menu, QStringLiteral("🔒 بستن دوره"), &ProjectReportApp::open_period_locks);
    }
}

// Fits the form to user_level: level 0 loses the buttons and all inputs, the others get the inputs
// enabled. The status line is set last in each branch and tells the user which mode applies. The
// widgets must exist before this is called.
void ProjectReportApp::setup_permissions() {
    if (user_level == 0) {
        for (QPushButton* b : {btn_save, btn_clear, btn_exit}) {
            b->hide();
        }
        disable_all_inputs();
        style::set_status(status_label,
                          QStringLiteral("🔍 حالت مشاهده - شما فقط می‌توانید گزارشات را "
                                         "ببینید"),
                          style::BLUE);
    } else if (user_level == 1) {
        enable_all_inputs();
        style::set_status(status_label, QStringLiteral("✅ کاربر عادی - ثبت گزارش و مشاهده"),
                          style::GREEN);
    } else {
        enable_all_inputs();
        style::set_status(status_label, QStringLiteral("✅ مدیر سیستم - دسترسی کامل"), style::RED);
    }
}

void ProjectReportApp::disable_all_inputs() {
    // The element type is spelled out because the list mixes line edits, combo boxes and the
    // search field; from a bare braced list the compiler could not deduce one common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{date_entry, area_combo, main_combo,
                                                      submain1_combo, submain2_combo, desc_combo,
                                                      quantity_entry, remark_entry, search_entry}) {
        w->setEnabled(false);
    }
    btn_save->setEnabled(false);
}

// Covers the three line edits and the five lists. search_entry and btn_save, which
// disable_all_inputs() also turns off, keep the state they have.
void ProjectReportApp::enable_all_inputs() {
    for (QLineEdit* e : {date_entry, quantity_entry, remark_entry}) {
        // Read-only and disabled are separate states in Qt and either one stops typing, so both
        // are lifted.
        e->setReadOnly(false);
        e->setEnabled(true);
    }
    for (QComboBox* c : {area_combo, main_combo, submain1_combo, submain2_combo, desc_combo}) {
        // This is the starting state only. A choice in the Main list makes ItemCascade set Submain
        // 1 to readonly and disable the two lists below it.
        combo::set_state(c, combo::State::normal);
    }
}

void ProjectReportApp::exit_app() {
    if (MessageBox::question(this, QStringLiteral("تأیید خروج"),
                             QStringLiteral("آیا از خروج از برنامه مطمئن هستید؟"))) {
        // close() sends a close event, so a handler for that event still has its say after the
        // user has agreed here.
        close();
    }
}

// Looks for about.pdf in resource_dir and hands it to a viewer outside the program. Each way of
// failing ends in an error box, and the main window goes on as before.
void ProjectReportApp::show_about() {
    const std::filesystem::path pdf = resource_dir / "about.pdf";
    const QString path = QString::fromStdString(pdf.string());
    std::error_code ec;
    // With the error_code argument exists() returns false instead of throwing, so a folder that
    // cannot be read is reported like a missing file.
    if (!std::filesystem::exists(pdf, ec)) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ فایل about.pdf در پوشه برنامه یافت نشد!\n\n"
                                         "مسیر مورد انتظار: %1")
                              .arg(ltr_isolate(path)));
        return;
    }
#ifdef Q_OS_WIN
    // A false result means that the system could not open the file. fromLocalFile() turns the path
    // into a proper file URL, escaping included.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن PDF: %1").arg(ltr_isolate(path)));
    }
#else
    QProcess opener;
    opener.setProgram(about_opener);
    // The path is one list element and no shell takes part, so spaces in it need no quoting.
    opener.setArguments({path});
    // Detached, so the viewer lives on when this program ends and the local QProcess can go out of
    // scope at once. Only the start is checked; what the viewer does with the file later is not
    // seen here.
    if (!opener.startDetached()) {
        QString error = opener.errorString();
        // An empty text or Qt's general "Unknown error" would tell the user nothing, so the name
        // of the program that did not start is shown instead.
        if (error.isEmpty() || error == QStringLiteral("Unknown error")) {
            error = QStringLiteral("%1: could not be started").arg(about_opener);
        }
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ خطا در باز کردن PDF: %1").arg(error));
    }
#endif
}

}  // namespace ui
