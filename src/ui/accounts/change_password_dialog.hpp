#pragma once
// The dialog in which the logged-in user changes their own password.

#include "store/session.hpp"
#include "ui/accounts/user_data.hpp"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace ui {

class ChangePasswordDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    ChangePasswordDialog(database::Session& session, QWidget* owner, const UserData& user);

    // The confirm button: checks the entries, verifies the current password
    // and stores the new one (for the signed-in person through their own
    // change, which keeps their signing key); closes the dialog on success.
    void change_password();

protected:
    // No key is bound: Escape does not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void create_widgets();
    void fail(const QString& message);

    UserData user_;
    QLineEdit* current_entry_ = nullptr;
    QLineEdit* new_entry_ = nullptr;
    QLineEdit* confirm_entry_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace ui
