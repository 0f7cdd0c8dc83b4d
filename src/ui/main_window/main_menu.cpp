// The menu bar: its menus and their actions.

#include "ui/main_window/main_menu.hpp"

#include "ui/support/style.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace ui {

// Builds the whole bar once for the given level; nothing here adapts it later. Level 0 gets the
// user, report and sign-off menus, level 1 also the payment statement, level 2 also the
// administration. No action is connected here, so each does nothing until the window connects it.
MainMenu::MainMenu(QMainWindow* window, std::int64_t level) : QObject(window) {
    setObjectName(QStringLiteral("main_menu"));
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("menu_bar"));
    // Drops entries already on the window's bar, so building the menu again for the same window
    // does not show them twice.
    bar->clear();

    // Menus appear on the bar in the order of these calls. The object name stays fixed while the
    // title may change, so look a menu up by name and not by its text.
    const auto add_menu = [&](const QString& title, const char* name) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(QString::fromUtf8(name));
        menu->setTearOffEnabled(false);
        menu->setFont(style::nazanin(10));
        return menu;
    };
    // For example, handler "show_about" gives the object name "action_show_about". Renaming a
    // handler string therefore breaks any lookup by that name, while changing the visible text
    // does not.
    const auto add_item = [](QMenu* menu, const QString& text, const char* handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("action_") + QString::fromUtf8(handler));
        return action;
    };

    user_menu = add_menu(QStringLiteral("👤 کاربر"), "user_menu");
    change_my_password =
        add_item(user_menu, QStringLiteral("🔑 تغییر رمز عبور"), "change_my_password");
    user_menu->addSeparator();
    show_about =
        add_item(user_menu, QStringLiteral("ℹ️ درباره برنامه"), "show_about");
    user_menu->addSeparator();
    log_out = add_item(user_menu, QStringLiteral("🔄 خروج از حساب"), "log_out");
    exit_app = add_item(user_menu, QStringLiteral("🚪 خروج"), "exit_app");

    report_menu = add_menu(QStringLiteral("📊 گزارش"), "report_menu");
    show_report_dialog =
        add_item(report_menu, QStringLiteral("📊 گزارش روزانه"), "show_report_dialog");
    report_menu->addSeparator();
    open_report_viewer =
        add_item(report_menu, QStringLiteral("📋 مشاهده گزارشات"), "open_report_viewer");
    report_menu->addSeparator();
    open_analytical_report = add_item(
        report_menu, QStringLiteral("📊 گزارش ناحیه‌ای"), "open_analytical_report");
    report_menu->addSeparator();
    open_progress_report =
        add_item(report_menu, QStringLiteral("📈 پیشرفت کار"), "open_progress_report");
    report_menu->addSeparator();
    open_site_diary =
        add_item(report_menu, QStringLiteral("🗓️ دفتر روزانه کارگاه"),
                 "open_site_diary");
    report_menu->addSeparator();
    open_meeting_report =
        add_item(report_menu, QStringLiteral("📋 صورت جلسه"), "open_meeting_report");
    // The payment statement is drawn up from level 1 on.
    if (level >= 1) {
        // The separator is added inside the condition so that at level 0 the menu does not end in
        // a separator with nothing below it. There open_statement keeps its null from the header.
        report_menu->addSeparator();
        open_statement =
            add_item(report_menu, QStringLiteral("💰 صورت وضعیت موقت"), "open_statement");
    }

    // Added at every level. The menu and its queue action are kept in fields because their texts
    // carry a count that is filled in later.
    sign_off_menu = add_menu(QStringLiteral("✍️ امضا"), "sign_off_menu");
    open_sign_off_queue =
        add_item(sign_off_menu, QStringLiteral("📥 در انتظار تأیید شما"), "open_sign_off_queue");
    sign_off_menu->addSeparator();
    choose_signature_image = add_item(sign_off_menu, QStringLiteral("🖊️ تصویر امضا"),
                                      "choose_signature_image");

    // An exact match, unlike the `>= 1` test above: a level of 3 would get the statement but not
    // this menu. For other levels admin_menu and its six actions stay null, so code that connects
    // them must test the pointer first.
    if (level == 2) {
        admin_menu = add_menu(QStringLiteral("⚙️ مدیریت"), "admin_menu");
        open_user_manager =
            add_item(admin_menu, QStringLiteral("👥 مدیریت کاربران"), "open_user_manager");
        admin_menu->addSeparator();
        open_settings = add_item(admin_menu, QStringLiteral("⚙️ تنظیمات نواحی"),
                                 "open_settings");
        admin_menu->addSeparator();
        open_project_info = add_item(admin_menu, QStringLiteral("🏗️ مشخصات پروژه"),
                                     "open_project_info");
        admin_menu->addSeparator();
        update_from_excel =
            add_item(admin_menu, QStringLiteral("📤 آپدیت اطلاعات پایه"), "update_from_excel");
        admin_menu->addSeparator();
        open_report_history =
            add_item(admin_menu, QStringLiteral("📜 تاریخچه تغییرات"), "open_report_history");
        admin_menu->addSeparator();
        open_period_locks =
            add_item(admin_menu, QStringLiteral("🔒 بستن دوره"), "open_period_locks");
    }
}

}  // namespace ui
