#pragma once
// First start without a configured administrator password: asks for the
// password of "admin" twice and creates the account with it.

#include "store/session.hpp"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class AdminPasswordDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    explicit AdminPasswordDialog(database::Session& session);

    // Shows the dialog modally; true once "admin" exists, false when the
    // dialog was closed without it.
    static bool ask(database::Session& session);

    // Handler of the confirm button and the Enter key.
    void accept_password();

    QLineEdit* password_entry = nullptr;
    QLineEdit* confirm_entry = nullptr;
    QLabel* status_label = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void create_widgets();
};

}  // namespace ui
