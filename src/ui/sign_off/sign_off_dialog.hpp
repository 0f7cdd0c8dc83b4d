#pragma once
// "✍️ امضا و تأیید": one signed item (a diary day, a recorded minutes, a
// recorded statement) with where it stands, the history of its steps, the
// remark it was returned with, and the steps the signed-in person's party
// may take now. Each step asks for the person's own password again and is
// recorded by the store off the window thread; its answer is shown in
// Persian, and every open window hears of it.

#include "store/session.hpp"
#include "store/sign_off_records.hpp"

#include <QDialog>

#include <map>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ui {

class SignOffDialog : public QDialog {
    Q_OBJECT
    database::Session& session_;

public:
    SignOffDialog(database::Session& session, QWidget* owner, database::SignedItem item);

    // Reads the item's state and history again and shows the steps allowed now.
    void reload();
    // One step with the password and remark typed in: refused here when
    // the remark a return or reopen needs, or the password, is missing.
    void take_step(database::StepAction action);

    const database::SignOffStatus& status() const { return status_; }

Q_SIGNALS:
    void step_taken(const database::StepResult& result);

private:
    void create_widgets();
    void show_history();

    database::SignedItem item_;
    database::SignOffStatus status_;
    QLabel* title_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* returned_remark_ = nullptr;
    QLabel* no_step_ = nullptr;
    QTableWidget* history_ = nullptr;
    QPlainTextEdit* remark_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* password_label_ = nullptr;
    std::map<database::StepAction, QPushButton*> buttons_;
};

}  // namespace ui
