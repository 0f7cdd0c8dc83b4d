// Launchers of the other windows. Placeholder: replaced at merge by the launchers that build the real windows.

#include "ui/gui.hpp"

namespace ui {

void ProjectReportApp::open_settings() {}
void ProjectReportApp::open_report_viewer() {}
void ProjectReportApp::open_analytical_report() {}
void ProjectReportApp::open_meeting_report() {}
void ProjectReportApp::open_user_manager() {}
void ProjectReportApp::show_report_dialog() {}
void ProjectReportApp::change_my_password() {}
void ProjectReportApp::update_from_excel() {}

}  // namespace ui
