// "خروج از حساب": the main window closes with this account's windows and
// the login comes again, in the same process, for another account.

#include "ui/main_window/sign_in_loop.hpp"

#include "store/session.hpp"
#include "support/child.hpp"
#include "support/test_support.hpp"
#include "support/window_test.hpp"
#include "ui/accounts/login.hpp"
#include "ui/main_window/gui.hpp"
#include "ui/support/message_box.hpp"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

using ui::MessageBox;

namespace {

// Finds an open window by type, or gives null while there is none. Visibility is part of the test
// because a closed window can stay among the top-level widgets until it is deleted.
template <typename Window>
Window* shown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// Signs in through the keyboard, with Return in the password field as the submit. The texts are
// read as Latin-1, so keep the names and passwords to plain ASCII.
void log_in(ui::LoginDialog* login, const char* name, const char* password) {
    QTest::keyClicks(login->username_entry, QString::fromLatin1(name));
    QTest::keyClicks(login->password_entry, QString::fromLatin1(password));
    QTest::keyClick(login->password_entry, Qt::Key_Return);
}

}  // namespace

// run_sign_ins does not return until the run is over, so the tests set up timers beforehand and
// act from inside its event loop.
class TestSignInLoop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }

    void log_out_brings_the_login_back_for_another_account() {
        test_support::TempProgramFolder folder;
        QVERIFY(folder.session().accounts().add_user("admin", "secret1", "مدیر سیستم", 2).success);
        QVERIFY(folder.session().accounts().add_user("viewer", "secret2", "بیننده", 0).success);

        database::Session& session = folder.session();
        // Each step waits for its window, acts as the person would, and
        // hands over to the next.
        QStringList seen;
        // Index of the step being waited for. It outlives the blocking call, so the final
        // comparison shows whether the last step was reached.
        std::size_t step = 0;
        // A step returns false while its window is not there yet and is tried again at the next
        // tick. It returns true once it has acted, and what it observed goes into seen, to be
        // compared after the run.
        const std::vector<std::function<bool()>> steps = {
            [&] {
                auto* login = shown<ui::LoginDialog>();
                if (login) {
                    log_in(login, "admin", "secret1");
                }
                return login != nullptr;
            },
            [&] {
                auto* window = shown<ui::ProjectReportApp>();
                if (!window) {
                    return false;
                }
                seen << window->username;
                test_support::child<QAction>(*window, "action_change_my_password")->trigger();
                QWidget* child = QApplication::activeModalWidget();
                // The password window may be modal or not. If no modal one is active, a visible
                // window among the main window's descendants is taken.
                if (child == nullptr) {
                    for (QWidget* w : window->findChildren<QWidget*>()) {
                        if (w->isWindow() && w->isVisible()) {
                            child = w;
                        }
                    }
                }
                seen << (child ? QStringLiteral("child open") : QStringLiteral("no child"));
                // "No" keeps everything as it was.
                MessageBox::setNextAnswer(false);
                test_support::child<QAction>(*window, "action_log_out")->trigger();
                seen << (window->isVisible() && child && child->isVisible()
                             ? QStringLiteral("kept")
                             : QStringLiteral("lost"));
                // No answer is queued this time. The expected "closed" shows that an unqueued
                // question counts as confirmed in test mode.
                test_support::child<QAction>(*window, "action_log_out")->trigger();
                seen << (!window->isVisible() && child && !child->isVisible()
                             ? QStringLiteral("closed")
                             : QStringLiteral("still open"));
                return true;
            },
            [&] {
                auto* login = shown<ui::LoginDialog>();
                if (login) {
                    seen << QStringLiteral("login again");
                    // The log out signed the session out.
                    seen << (session.account() ? QStringLiteral("signed in")
                                               : QStringLiteral("signed out"));
                    log_in(login, "viewer", "secret2");
                }
                return login != nullptr;
            },
            [&] {
                auto* window = shown<ui::ProjectReportApp>();
                if (window) {
                    seen << window->username;
                    // Closing the window, unlike logging out, ends the run and gives the exit code
                    // 0 checked below.
                    window->close();
                }
                return window != nullptr;
            },
        };
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            // The bound is tested first, so ticks after the last step do nothing.
            if (step < steps.size() && steps[step]()) {
                ++step;
            }
        });
        // Started before run_sign_ins, since nothing after that call runs until the sign-ins have
        // ended.
        driver.start(20);
        int first_windows = 0;
        // Two main windows open in this run, admin's and viewer's, yet the callback is expected
        // once, for the first.
        const std::optional<int> code = ui::run_sign_ins(
            *qApp, session, [&first_windows](ui::ProjectReportApp&) { ++first_windows; });
        driver.stop();
        QCOMPARE(code, std::optional<int>(0));
        QCOMPARE(step, steps.size());
        QCOMPARE(seen, QStringList({"admin", "child open", "kept", "closed", "login again",
                                    "signed out", "viewer"}));
        QCOMPARE(first_windows, 1);
        // The second account closed its window without logging out, so the session still holds it.
        QCOMPARE(session.account()->username, std::string("viewer"));
        const auto& asked = MessageBox::shown();
        // One question for the refused log out and one for the confirmed one; closing the window
        // asked nothing.
        QCOMPARE(asked.size(), std::size_t(2));
        QCOMPARE(asked[0].text, QStringLiteral("آیا از خروج از حساب مطمئن هستید؟"));
    }

    void a_cancelled_login_ends_the_run() {
        test_support::TempProgramFolder folder;
        // Fires inside the login's own event loop, once the call below has opened it.
        QTimer::singleShot(50, this, [] {
            if (auto* login = shown<ui::LoginDialog>()) {
                QTest::keyClick(login->username_entry, Qt::Key_Escape);
            }
        });
        // No value means that nobody signed in, as distinct from the 0 of a main window that was
        // closed.
        QVERIFY(!ui::run_sign_ins(*qApp, folder.session()).has_value());
    }
};

// Entry point from the macro; the generated moc code for the class above follows it.
DAILY_REPORT_WINDOW_TEST_MAIN(TestSignInLoop)
#include "test_sign_in_loop.moc"
