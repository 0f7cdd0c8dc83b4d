#pragma once
// The administrator's window for user accounts: the list of accounts, adding
// a user, deleting one, and changing a user's level or party (پیمانکار, ناظر
// مقیم, کارفرما: who signs which step) through small dialogs.

#include "store/correction_records.hpp"
#include "store/session.hpp"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QTableView;

namespace ui {

class TextTableModel;

class UserManager : public QWidget {
    Q_OBJECT
    database::Session& session_;

public:
    explicit UserManager(database::Session& session, QWidget* owner);

    // Refills the table from the store (also the refresh button).
    void load_users();
    void add_user();
    void delete_user();
    // Opens the level dialog for the first selected account.
    void change_user_level();
    // The two buttons of the level dialog; they do nothing when it is not open.
    void confirm_change();
    void cancel_change();
    // Opens the party dialog for the first selected account; its confirm
    // sets the party through the store (administrators only).
    void change_user_party();
    void confirm_party();

    QDialog* party_dialog() const { return party_dialog_; }

    // The open level dialog, or null.
    QDialog* level_dialog() const { return level_dialog_; }

private:
    // One account as the table row shows it.
    struct SelectedUser {
        std::int64_t id = 0;
        QString username;
        QString full_name;
        QString level_name;
    };

    void create_widgets();
    QWidget* create_input_panel();
    QWidget* create_button_row();
    void fit_columns();
    // The selected row with the lowest index, if any row is selected.
    bool first_selected(SelectedUser& user) const;
    void open_level_dialog(const SelectedUser& user);
    void close_party_dialog();
    // The signed-in administrator, as the store's checks take them.
    database::Actor actor() const;

    QLineEdit* full_name_entry_ = nullptr;
    QLineEdit* username_entry_ = nullptr;
    QLineEdit* password_entry_ = nullptr;
    QComboBox* level_combo_ = nullptr;
    QComboBox* party_combo_ = nullptr;
    QTableView* table_ = nullptr;
    TextTableModel* model_ = nullptr;
    QLabel* status_ = nullptr;

    QPointer<QDialog> level_dialog_;
    QComboBox* new_level_combo_ = nullptr;
    SelectedUser level_target_;

    QPointer<QDialog> party_dialog_;
    QComboBox* new_party_combo_ = nullptr;
    SelectedUser party_target_;
};

}  // namespace ui
