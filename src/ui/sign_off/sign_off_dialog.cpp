/*
 * Shows where one item stands in its sign-off and sends the chosen step to the store with the
 * typed password and remark. The display hangs on reload: it reads the status and sets the texts,
 * the history and the visible controls from it. The constructor runs it once, and take_step runs
 * it again after the store has accepted or refused a step. The step buttons are made once and
 * later just shown or hidden. An accepted step is announced twice, by the dialog's own signal and
 * by the shared SignOffEvents object.
 */
#include "ui/sign_off/sign_off_dialog.hpp"

#include "store/sign_off.hpp"
#include "store/signing.hpp"
#include "ui/sign_off/sign_off_events.hpp"
#include "ui/sign_off/sign_off_words.hpp"
#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/qt_text.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace ui {

namespace {

using database::StepAction;

const QString TITLE = QStringLiteral("✍️ امضا و تأیید");
// The order here is the order of the buttons on screen. reload looks up buttons_ for each entry,
// so a step added here also needs its button made in create_widgets, whose loop runs to a fixed 4.
constexpr StepAction ACTIONS[] = {StepAction::submit, StepAction::approve, StepAction::send_back,
                                  StepAction::reopen};

// A return or a reopen must give its reason; submit and approve may go with an empty remark.
bool needs_remark(StepAction action) {
    return action == StepAction::send_back || action == StepAction::reopen;
}

}  // namespace

SignOffDialog::SignOffDialog(database::Session& session, QWidget* owner, database::SignedItem item)
    : QDialog(owner), session_(session), item_(std::move(item)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("sign_off_dialog"));
    setWindowTitle(TITLE);
    setLayoutDirection(Qt::RightToLeft);
    resize(760, 560);
    style::set_background(this);
    // reload writes through the label and field pointers and through buttons_, which are null or
    // unfilled until this has run.
    create_widgets();
    reload();
}

void SignOffDialog::create_widgets() {
    auto* root = new QVBoxLayout(this);
    title_ = style::label({}, style::titr(14, true), style::HEADING, this);
    title_->setObjectName(QStringLiteral("sign_off_title_label"));
    root->addWidget(title_, 0, Qt::AlignHCenter);
    state_ = style::label({}, style::nazanin(12, true), style::HEADING, this);
    state_->setObjectName(QStringLiteral("sign_off_state_label"));
    root->addWidget(state_);

    returned_remark_ = style::label({}, style::nazanin(12, true), style::RED, this);
    returned_remark_->setObjectName(QStringLiteral("sign_off_returned_remark"));
    returned_remark_->setWordWrap(true);
    returned_remark_->setStyleSheet(
        QStringLiteral("QLabel { color: #c0392b; background: #fdecea; border: 1px solid #e74c3c; "
                       "padding: 6px; }"));
    root->addWidget(returned_remark_);

    root->addWidget(
        style::label(QStringLiteral("📜 تاریخچه مراحل"), style::nazanin(11, true), {}, this));
    history_ = new QTableWidget(0, 6, this);
    history_->setObjectName(QStringLiteral("sign_off_history_table"));
    history_->setHorizontalHeaderLabels({QStringLiteral("مرحله"), QStringLiteral("نام"),
                                         QStringLiteral("طرف"), QStringLiteral("زمان"),
                                         QStringLiteral("توضیح"), QStringLiteral("کد تأیید")});
    history_->setFont(style::nazanin(11));
    history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    history_->setSelectionBehavior(QAbstractItemView::SelectRows);
    history_->verticalHeader()->hide();
    // The call without an index sets the mode of all columns, so it has to come first. Column 4,
    // the remark, is then set apart to take the width that is left.
    history_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    history_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    root->addWidget(history_, 1);

    no_step_ = style::label({}, style::nazanin(11), style::HINT, this);
    no_step_->setObjectName(QStringLiteral("sign_off_no_step_label"));
    no_step_->setWordWrap(true);
    root->addWidget(no_step_);

    remark_ = new QPlainTextEdit(this);
    remark_->setObjectName(QStringLiteral("sign_off_remark_field"));
    remark_->setFont(style::nazanin(11));
    remark_->setPlaceholderText(
        QStringLiteral("توضیح (برای برگشت، علت برگشت و برای بازگشایی، علت آن لازم است)"));
    remark_->setFixedHeight(70);
    root->addWidget(remark_);

    auto* password_row = new QHBoxLayout();
    password_label_ = style::label(QStringLiteral("🔑 رمز عبور خود را برای امضا وارد کنید:"),
                                   style::nazanin(11, true), {}, this);
    password_row->addWidget(password_label_);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("sign_off_password_field"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setFont(style::arial(11));
    password_->setFixedWidth(style::char_width(password_, 22));
    password_row->addWidget(password_);
    password_row->addStretch(1);
    root->addLayout(password_row);

    auto* buttons = new QHBoxLayout();
    // Both arrays run parallel to ACTIONS. Index 2, for example, is send_back, so that button gets
    // the name sign_off_return_button and the DELETE colour. A change of order in one must be made
    // in all three.
    const char* names[] = {"sign_off_submit_button", "sign_off_approve_button",
                           "sign_off_return_button", "sign_off_reopen_button"};
    const char* colours[] = {style::CHANGE, style::SAVE, style::DELETE, style::WORD};
    for (int i = 0; i < 4; ++i) {
        const StepAction action = ACTIONS[i];
        QPushButton* b = style::button(sign_off_words::step_button(action), colours[i],
                                       style::nazanin(11, true), 16, 6, this);
        b->setObjectName(QString::fromLatin1(names[i]));
        // With auto-default left on, Enter in the password field could click one of these buttons
        // and start a step the person did not choose.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        // The action is captured by value because the loop's variable is gone by the time of a
        // click.
        connect(b, &QPushButton::clicked, this, [this, action] { take_step(action); });
        buttons_[action] = b;
    }
    buttons->addStretch(1);
    QPushButton* close_button = style::button(QStringLiteral("✖️ بستن"), style::CLOSE,
                                              style::nazanin(11, true), 16, 6, this);
    close_button->setObjectName(QStringLiteral("sign_off_close_button"));
    close_button->setAutoDefault(false);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close_button);
    root->addLayout(buttons);
}

// The status is read once and kept in status_, and the texts, the history and the step checks
// below work from that one reading, so they agree with each other.
void SignOffDialog::reload() {
    status_ = session_.sign_off().status(item_);
    // account() is tested before it is dereferenced; a session without an account counts as having
    // no party.
    const database::Party party = session_.account()
                                      ? session_.sign_off().party_of(session_.account()->username)
                                      : database::Party::none;
    title_->setText(sign_off_words::item_title(item_));
    // An edit below 1 is shown as 1, so 0 reads as 1 while 3 stays 3. The type given to std::max
    // lets the literal 1 and the edit be compared as the same 64-bit integer. The lock sign is
    // added only while the status is locked.
    state_->setText(
        QStringLiteral("وضعیت: %1 — ویرایش %2 %3")
            .arg(sign_off_words::state(status_.state),
                 sign_off_words::persian_number(std::max<std::int64_t>(status_.item.edit, 1)),
                 status_.locked() ? QStringLiteral("🔒") : QString()));
    const bool returned = status_.state == database::SignOffState::returned;
    returned_remark_->setVisible(returned);
    returned_remark_->setText(QStringLiteral("↩️ برگشت داده شد: ") +
                              q(status_.remark));
    show_history();

    int shown = 0;
    for (const StepAction action : ACTIONS) {
        // The store's own rule decides: a step is on offer exactly when refusal() gives
        // Reason::none. The count then drives the rest. With 2 steps allowed the remark and
        // password fields show and the note hides; with 0 it is the other way round.
        const bool allowed =
            session_.sign_off().refusal(status_, action, party) == database::Reason::none;
        buttons_[action]->setVisible(allowed);
        shown += allowed ? 1 : 0;
    }
    remark_->setVisible(shown > 0);
    password_->setVisible(shown > 0);
    password_label_->setVisible(shown > 0);
    // The first matching reason wins: an unrecorded item comes before a missing party, and that
    // before a party with nothing to do now. When steps are on offer an older text may remain in
    // the label, which is hidden then.
    if (!status_.exists) {
        no_step_->setText(QStringLiteral(
            "ℹ️ این سند هنوز ثبت نشده است؛ پس از ثبت امضا می‌شود."));
    } else if (party == database::Party::none) {
        no_step_->setText(worded(database::Reason::no_party));
    } else if (shown == 0) {
        no_step_->setText(
            QStringLiteral("ℹ️ در این وضعیت اقدامی با شما (%1) نیست.")
                .arg(sign_off_words::party(party)));
    }
    no_step_->setVisible(shown == 0);
}

// Builds the table anew from status_.history, in the order given there, so status_ must be current
// before the call. A submit with void_ set gets the suffix, grey text and a tooltip; a reopen with
// the same flag is shown as an ordinary step.
void SignOffDialog::show_history() {
    history_->setRowCount(0);
    for (const database::SignOffStep& step : status_.history) {
        const int row = history_->rowCount();
        history_->insertRow(row);
        QString action = sign_off_words::step_done(step.action);
        // A reopen voids the steps before it, not itself.
        const bool void_step = step.void_ && step.action != StepAction::reopen;
        if (void_step) {
            action += QStringLiteral(" (باطل)");
        }
        // A step without a full name falls back to the username, so the signer's column still
        // identifies someone.
        const QString name = step.full_name.empty() ? q(step.username) : q(step.full_name);
        // A signature's short code, as its block in the PDF prints it.
        const QString code =
            step.signature.empty() ? QString() : q(signing::short_code(step.signature));
        // The order must match the header labels set in create_widgets, and the column loop
        // expects six cells.
        const QString cells[] = {action,
                                 name,
                                 sign_off_words::party(step.party),
                                 sign_off_words::step_time(step.at),
                                 q(step.remark),
                                 code};
        for (int column = 0; column < 6; ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            if (void_step) {
                cell->setForeground(QColor(0x95, 0xa5, 0xa6));
                cell->setToolTip(QStringLiteral("این مرحله با بازگشایی سند باطل شده است"));
            }
            history_->setItem(row, column, cell);
        }
    }
}

// A failed check returns with both fields untouched. Past the checks, the password is cleared
// whatever the store answers, while the remark is cleared only after success, so a refused step
// can be tried again without retyping the reason.
void SignOffDialog::take_step(StepAction action) {
    const QString remark = remark_->toPlainText().trimmed();
    // The remark was trimmed above, so one made of blanks counts as missing.
    if (needs_remark(action) && remark.isEmpty()) {
        MessageBox::error(this, QStringLiteral("خطا"), worded(database::Reason::remark_required));
        remark_->setFocus();
        return;
    }
    if (password_->text().isEmpty()) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          QStringLiteral("❌ رمز عبور خود را برای امضا وارد کنید!"));
        password_->setFocus();
        return;
    }
    database::StepRequest request;
    // The last member is set to 0 and not copied from item_. The same request.item goes out with
    // step_recorded below, so its listeners receive that 0 too.
    request.item = database::SignedItem{item_.kind, item_.key, 0};
    request.action = action;
    request.password = password_->text().toStdString();
    request.remark = s(remark);
    // The password is already in the request, so the field can be emptied before the work starts
    // and does not keep it through a refusal or an exception.
    password_->clear();
    try {
        const database::SignOff sign_off = session_.sign_off();
        // The work touches just the request and the sign_off object, both locals that outlive the
        // call, and no widget, since Qt widgets may be used only from the window's thread.
        const database::StepResult result =
            run_with_progress(this, QStringLiteral("⏳ در حال ثبت و امضا..."),
                              [&](Work&) { return sign_off.act(request); });
        // A refusal can mean that the item has moved on since it was last read, so the display is
        // brought up to date after the message. An empty notice gets a general text.
        if (result.outcome != database::Outcome::done) {
            MessageBox::error(
                this, QStringLiteral("خطا"),
                result.notice.empty() ? QStringLiteral("❌ مرحله ثبت نشد!") : worded(result.notice));
            reload();
            return;
        }
        remark_->clear();
        // The reload comes before the message, so the new state already stands behind it.
        reload();
        MessageBox::information(
            this, TITLE,
            worded(result.notice.empty() ? database::Reason::step_recorded : result.notice.reason));
        // Listeners hear only of steps that were recorded; the refusal above returns before this
        // point.
        Q_EMIT step_taken(result);
        Q_EMIT SignOffEvents::instance().step_recorded(request.item);
    } catch (const WorkCancelled&) {
    } catch (const std::exception& e) {
        // If act throws, the typed remark stays and nothing is reloaded or announced. A cancelled
        // run ends the same way, but without a message.
        show_error(this, QStringLiteral("❌ خطا در ثبت مرحله: "), e);
    }
}

}  // namespace ui
