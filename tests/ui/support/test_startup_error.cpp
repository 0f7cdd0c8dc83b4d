// A start-up failure reaches a user without a console through an error box,
// and only where windows can be shown at all.

#include "app/startup/startup.hpp"
#include "store/sql_backend.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/startup_error.hpp"

#include <QApplication>
#include "support/window_test.hpp"

#include <QtTest>

#include <SQLiteCpp/Exception.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>

using ui::MessageBox;

namespace {

// Sets environment variables for one scope and restores them afterwards.
class Environment {
public:
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value == nullptr) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    ~Environment() {
        for (const Saved& s : saved_) {
            if (s.was_set) {
                qputenv(s.name, s.value);
            } else {
                qunsetenv(s.name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        bool was_set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

// Runs `body` through the start-up guard with the error box as its
// reporter, on a console whose keyboard holds one Enter; gives the exit code
// and what was written to standard error and output.
struct ConsoleRun {
    int rc = 0;
    std::string err;
    std::string out;
};
ConsoleRun run_on_console(const std::function<int()>& body) {
    std::istringstream enter("\n");
    std::ostringstream err, out;
    std::streambuf* const keyboard = std::cin.rdbuf(enter.rdbuf());
    std::streambuf* const console_err = std::cerr.rdbuf(err.rdbuf());
    std::streambuf* const console_out = std::cout.rdbuf(out.rdbuf());
    int argc = 1;
    char name[] = "daily-report";
    char* argv[] = {name, nullptr};
    const int rc = startup::run_guarded(
        body, [&](const std::string& error) { ui::show_startup_error(argc, argv, error); });
    std::cin.rdbuf(keyboard);
    std::cerr.rdbuf(console_err);
    std::cout.rdbuf(console_out);
    return {rc, err.str(), out.str()};
}

}  // namespace

class TestStartupError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }

    // A start that fails before the program installed Qt's texts still gets
    // a box whose button reads Persian.
    void box_button_reads_persian() {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("OK"));
        Environment env{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}};
        int argc = 1;
        char name[] = "daily-report";
        char* argv[] = {name, nullptr};
        ui::show_startup_error(
            argc, argv, "برنامه به سبب یک خطا راه‌اندازی نشد\nboom");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("تأیید"));
    }

    void display_is_known_from_the_environment() {
        const struct {
            const char* platform;
            const char* display;
            const char* wayland;
            bool available;
        } cases[] = {
            {"offscreen", ":0", nullptr, false},
            {"minimal", ":0", "wayland-0", false},
            {nullptr, ":0", nullptr, true},
            {nullptr, nullptr, "wayland-0", true},
            {"xcb", ":1", nullptr, true},
            {nullptr, nullptr, nullptr, false},
            {nullptr, "", "", false},
        };
        for (const auto& c : cases) {
            Environment env{{"QT_QPA_PLATFORM", c.platform},
                            {"DISPLAY", c.display},
                            {"WAYLAND_DISPLAY", c.wayland}};
            QVERIFY2(ui::display_available() == c.available,
                     qPrintable(QString("%1 %2 %3").arg(c.platform, c.display, c.wayland)));
        }
    }

    // Through the guard: the console gets the readable type and the message,
    // the box the same error, and the prompt still waits for Enter.
    void guard_shows_the_error_in_a_box_and_on_the_console() {
        for (const bool display : {true, false}) {
            Environment env{{"QT_QPA_PLATFORM", display ? "xcb" : "offscreen"}, {"DISPLAY", ":0"}};
            MessageBox::clearShown();
            const ConsoleRun run = run_on_console(
                []() -> int { throw SQLite::Exception("unable to open database file"); });

            QCOMPARE(run.rc, 1);
            QCOMPARE(QString::fromStdString(run.err),
                     QString("SQLite::Exception: unable to open database file\n"));
            QCOMPARE(QString::fromStdString(run.out), QString("برای خروج Enter را بزنید..."));
            if (!display) {
                QVERIFY(MessageBox::shown().empty());
                continue;
            }
            QCOMPARE(MessageBox::shown().size(), size_t(1));
            QCOMPARE(int(MessageBox::shown()[0].kind), int(MessageBox::Kind::Error));
            QCOMPARE(MessageBox::shown()[0].title, QString("خطا"));
            QCOMPARE(
                MessageBox::shown()[0].text,
                QString(
                    "❌ پایگاه داده پروژه باز یا خوانده نمی‌شود\nunable to open "
                    "database "
                    "file"));
        }
    }

    // The box leads with a Persian sentence for the kind of failure, the
    // detail below it, and never a C++ class name.
    void box_leads_with_a_persian_sentence() {
        Environment env{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}};
        const auto permission = std::make_error_code(std::errc::permission_denied);
        const struct {
            std::function<int()> body;
            QString shown;
        } cases[] = {
            {[]() -> int {
                 throw sql::Exception(
                     "PostgreSQL connection to "
                     "postgresql://ali:****@db/p failed: Connection refused",
                     false, "08001", sql::ConnectionFailure::server_unreachable);
             },
             "❌ سرور پایگاه داده در دسترس نیست\nPostgreSQL connection to "
             "postgresql://ali:****@db/p failed: Connection refused"},
            {[permission]() -> int {
                 throw std::filesystem::filesystem_error("cannot create directories",
                                                         "/opt/daily-report/data", permission);
             },
             "❌ پوشه برنامه نوشتنی نیست؛ برنامه پوشه‌ها و پرونده‌هایش را "
             "کنار "
             "خود "
             "می‌سازد\n"
             "filesystem error: cannot create directories: Permission denied "
             "[/opt/daily-report/data]"},
            {[]() -> int { throw std::out_of_range("no such row"); },
             "❌ برنامه به سبب یک خطا راه‌اندازی نشد\nno such row"},
        };
        for (const auto& c : cases) {
            MessageBox::clearShown();
            const ConsoleRun run = run_on_console(c.body);
            QCOMPARE(MessageBox::shown().size(), size_t(1));
            QCOMPARE(MessageBox::shown()[0].text, c.shown);
            QVERIFY2(!QString::fromStdString(run.err).contains("Exception"), run.err.c_str());
        }
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestStartupError)
#include "test_startup_error.moc"
