#pragma once
// The main window's entry form: date, user, area, the item search, the four
// catalogue levels, the item's descriptions, unit and contract, quantity and
// remark, with the totals panel and today's reports beside them. It shows
// and reads its fields; the item cascade, the saving and the keyboard belong
// to the window.

#include "ui/support/report_entry.hpp"

#include <QWidget>

#include <cstdint>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {

class ItemSearchField;
class TodayReportsPanel;

class EntryForm : public QWidget {
    Q_OBJECT
public:
    // `shown_name` is the user line; `user_id` fills the read-only id box.
    // The search's list opens over `overlay_parent`.
    EntryForm(const QString& shown_name, std::optional<std::int64_t> user_id,
              QWidget* overlay_parent, QWidget* parent);

    // The fields as typed.
    ReportEntry entry() const;

    // Shows the item's unit in the unit box and beside the quantity.
    void show_unit(const QString& unit);
    // A red border and the reason under the field for a value that cannot be saved.
    void check_quantity();
    // Empties what a chosen item filled in: descriptions, unit, contract,
    // quantity and the description list's text.
    void clear_auto_fields();
    // Empties the item and the quantity and remark; the date and area stay.
    void clear();
    void set_totals(const QString& all, const QString& in_area);
    // Level 0 reads only: every input is disabled.
    void disable_inputs();
    void enable_inputs();

    // Shows `text` in a read-only description box, in its own direction.
    static void show_in_box(QPlainTextEdit* box, const QString& text);

    QLineEdit* date_entry() const { return date_entry_; }
    QLabel* user_display_label() const { return user_display_label_; }
    QLineEdit* user_id_entry() const { return user_id_entry_; }
    QComboBox* area_combo() const { return area_combo_; }
    QComboBox* main_combo() const { return main_combo_; }
    QComboBox* submain1_combo() const { return submain1_combo_; }
    QComboBox* submain2_combo() const { return submain2_combo_; }
    QComboBox* desc_combo() const { return desc_combo_; }
    QPlainTextEdit* desc_text() const { return desc_text_; }
    QPlainTextEdit* desc2_text() const { return desc2_text_; }
    QFrame* totals_frame() const { return totals_frame_; }
    QLabel* total_all_label() const { return total_all_label_; }
    QLabel* total_area_label() const { return total_area_label_; }
    QLabel* unit_label() const { return unit_label_; }
    QLabel* contract_label() const { return contract_label_; }
    QLineEdit* quantity_entry() const { return quantity_entry_; }
    QLabel* quantity_unit_label() const { return quantity_unit_label_; }
    QLabel* quantity_error_label() const { return quantity_error_label_; }
    QLineEdit* remark_entry() const { return remark_entry_; }
    ItemSearchField* search_entry() const { return search_entry_; }
    TodayReportsPanel* today_panel() const { return today_panel_; }

protected:
    // Enter left over by a field (a list that is not open, an entry) moves
    // on to the next field.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* create_totals_panel(QWidget* parent);

    QLineEdit* date_entry_ = nullptr;
    QLabel* user_display_label_ = nullptr;
    QLineEdit* user_id_entry_ = nullptr;
    QComboBox* area_combo_ = nullptr;
    QComboBox* main_combo_ = nullptr;
    QComboBox* submain1_combo_ = nullptr;
    QComboBox* submain2_combo_ = nullptr;
    QComboBox* desc_combo_ = nullptr;
    QPlainTextEdit* desc_text_ = nullptr;
    QPlainTextEdit* desc2_text_ = nullptr;
    QFrame* totals_frame_ = nullptr;
    QLabel* total_all_label_ = nullptr;
    QLabel* total_area_label_ = nullptr;
    QLabel* unit_label_ = nullptr;
    QLabel* contract_label_ = nullptr;
    QLineEdit* quantity_entry_ = nullptr;
    QLabel* quantity_unit_label_ = nullptr;
    QLabel* quantity_error_label_ = nullptr;
    QLineEdit* remark_entry_ = nullptr;
    ItemSearchField* search_entry_ = nullptr;
    TodayReportsPanel* today_panel_ = nullptr;
};

}  // namespace ui
