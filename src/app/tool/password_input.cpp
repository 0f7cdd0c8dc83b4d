/*
 * Reads one password line from standard input, with HiddenInput keeping a terminal's echo off for
 * the length of that read, then trims the text and refuses an empty one.
 */
#include "app/tool/password_input.hpp"

#include "app/tool/tool_commands.hpp"

#include <QString>

#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace tool {

namespace {

// Switches the terminal's echo off while it lives, when standard input is a
// terminal; does nothing for a pipe or a file.
class HiddenInput {
public:
    HiddenInput() {
        if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved_) != 0) {
            return;
        }
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards what was typed ahead, before the echo went off.
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        if (active_) {
            // The prompt goes to standard error, so redirected output stays free of it.
            std::cerr << "رمز عبور: " << std::flush;
        }
    }
    ~HiddenInput() {
        if (active_) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
            // The Enter key was not echoed, so the line break is supplied here.
            std::cerr << std::endl;
        }
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

std::string read_password_line() {
    std::string line;
    {
        // The inner block ends this object's life right after the read, so the echo is back before
        // the Failure below can be thrown.
        const HiddenInput hidden;
        std::getline(std::cin, line);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const QString password = QString::fromStdString(line).trimmed();
    if (password.isEmpty()) {
        throw Failure("❌ رمز عبور را در ورودی استاندارد بدهید!");
    }
    return password.toStdString();
}

}  // namespace tool
