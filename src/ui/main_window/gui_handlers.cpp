// The main window's handlers that its collaborators carry out: the item
// cascade, the entry form and the menu's launchers.

#include "ui/main_window/gui.hpp"

#include "ui/main_window/entry_form.hpp"
#include "ui/main_window/item_cascade.hpp"
#include "ui/main_window/main_menu.hpp"
#include "ui/support/style.hpp"

namespace ui {

// The four handlers take no argument: each one reads the current choice back from the form's lists
// inside the cascade, so a list has to show the new value before its handler is called.
void ProjectReportApp::on_main_select() { cascade_->on_main_select(); }
void ProjectReportApp::on_submain1_select() { cascade_->on_submain1_select(); }
void ProjectReportApp::on_submain2_select() { cascade_->on_submain2_select(); }
void ProjectReportApp::on_description1_select() { cascade_->on_description1_select(); }

void ProjectReportApp::clear_auto_fields() { form_->clear_auto_fields(); }

// The form is emptied first because update_total_display, called without arguments, falls back to
// what the description and group lists show. In the other order it would sum the item that is
// about to disappear.
void ProjectReportApp::clear_form() {
    form_->clear();
    // The panel follows the form: with no item chosen it shows nothing summed.
    update_total_display();
    // Set last, so this is the text left on the status line after a successful save_report too;
    // the save itself is confirmed there by a message box.
    set_status(QStringLiteral("🔄 فرم پاک شد (ناحیه حفظ شد)"), style::BLUE);
}

void ProjectReportApp::show_unit(const QString& unit) { form_->show_unit(unit); }
void ProjectReportApp::check_quantity() { form_->check_quantity(); }

void ProjectReportApp::show_about() { menus_->show_about(); }
void ProjectReportApp::open_settings() { menus_->open_settings(); }
void ProjectReportApp::open_report_viewer() { menus_->open_report_viewer(); }
void ProjectReportApp::open_analytical_report() { menus_->open_analytical_report(); }
void ProjectReportApp::open_progress_report() { menus_->open_progress_report(); }
void ProjectReportApp::open_site_diary() { menus_->open_site_diary(); }
void ProjectReportApp::open_meeting_report() { menus_->open_meeting_report(); }
void ProjectReportApp::open_user_manager() { menus_->open_user_manager(); }
void ProjectReportApp::show_report_dialog() { menus_->show_report_dialog(); }
void ProjectReportApp::change_my_password() { menus_->change_my_password(); }
void ProjectReportApp::update_from_excel() { menus_->update_from_excel(); }
void ProjectReportApp::open_report_history() { menus_->open_report_history(); }
void ProjectReportApp::open_period_locks() { menus_->open_period_locks(); }

}  // namespace ui
