// The main window's widgets by name: the form's are the entry form's, the
// menus are the menu's.

#include "ui/main_window/gui.hpp"

#include "ui/main_window/entry_form.hpp"
#include "ui/main_window/main_menu.hpp"

namespace ui {

// Returned as a plain QWidget; the conversion from the form's pointer needs the full EntryForm
// type, hence the include. The methods below that go through form_ need the form to exist, so they
// must not be called before it is built.
QWidget* ProjectReportApp::main_frame() const { return form_; }
QLineEdit* ProjectReportApp::date_entry() const { return form_->date_entry(); }
QLabel* ProjectReportApp::user_display_label() const { return form_->user_display_label(); }
// The widget only. Saving takes the user from the user_id member, not from the text here.
QLineEdit* ProjectReportApp::user_id_entry() const { return form_->user_id_entry(); }
QComboBox* ProjectReportApp::area_combo() const { return form_->area_combo(); }
QComboBox* ProjectReportApp::main_combo() const { return form_->main_combo(); }
QComboBox* ProjectReportApp::submain1_combo() const { return form_->submain1_combo(); }
QComboBox* ProjectReportApp::submain2_combo() const { return form_->submain2_combo(); }
// This list can be hidden and still hold the chosen description: ItemCascade shows it only when a
// group has more than one. Read its text, not its visibility, to learn what is chosen.
QComboBox* ProjectReportApp::desc_combo() const { return form_->desc_combo(); }
QPlainTextEdit* ProjectReportApp::desc_text() const { return form_->desc_text(); }
QPlainTextEdit* ProjectReportApp::desc2_text() const { return form_->desc2_text(); }
QFrame* ProjectReportApp::totals_frame() const { return form_->totals_frame(); }
// update_total_display() writes its totals through form_->set_totals(), which sets both values
// together.
QLabel* ProjectReportApp::total_all_label() const { return form_->total_all_label(); }
QLabel* ProjectReportApp::total_area_label() const { return form_->total_area_label(); }
QLabel* ProjectReportApp::unit_label() const { return form_->unit_label(); }
QLabel* ProjectReportApp::contract_label() const { return form_->contract_label(); }
QLineEdit* ProjectReportApp::quantity_entry() const { return form_->quantity_entry(); }
QLabel* ProjectReportApp::quantity_unit_label() const { return form_->quantity_unit_label(); }
QLabel* ProjectReportApp::quantity_error_label() const { return form_->quantity_error_label(); }
QLineEdit* ProjectReportApp::remark_entry() const { return form_->remark_entry(); }
ItemSearchField* ProjectReportApp::search_entry() const { return form_->search_entry(); }
TodayReportsPanel* ProjectReportApp::today_panel() const { return form_->today_panel(); }
// The three menus come from menus_, which must exist before any of them is asked for.
QMenu* ProjectReportApp::user_menu() const { return menus_->user_menu(); }
QMenu* ProjectReportApp::report_menu() const { return menus_->report_menu(); }
QMenu* ProjectReportApp::admin_menu() const { return menus_->admin_menu(); }

}  // namespace ui
