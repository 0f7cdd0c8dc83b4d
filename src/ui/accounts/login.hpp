#pragma once
// The login dialog: the program's first window. It checks a user name and a
// password against the session's accounts, signs the session in to the
// account and hands back the logged-in user.

#include "store/login_throttle.hpp"
#include "store/session.hpp"
#include "ui/accounts/user_data.hpp"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class LoginDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    explicit LoginDialog(database::Session& session);

    // Runs the dialog's own event loop until it closes; the logged-in user,
    // or nothing when no login succeeded.
    std::optional<UserData> show();

    void login();
    void cancel();

    const std::optional<UserData>& user_data() const { return user_data_; }

    QLineEdit* username_entry = nullptr;
    QLineEdit* password_entry = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* btn_login = nullptr;
    QPushButton* btn_cancel = nullptr;

    // Where and when an attempt is made, as the store's login brake counts
    // it: this machine and the system clock (tests set their own).
    std::string desktop = database::this_desktop();
    std::function<database::LoginClock::time_point()> clock = &database::LoginClock::now;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void create_widgets();

    std::optional<UserData> user_data_;
};

}  // namespace ui
