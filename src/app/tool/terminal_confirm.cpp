// The terminal's yes or no.

#include "app/tool/terminal_confirm.hpp"

#include <QString>

#include <iostream>

namespace tool {

bool confirmed_on_terminal(const std::string& question) {
    // Flushed because the prompt ends without a newline and must be visible before the read waits.
    std::cout << question << " (y/n) " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::cout << std::endl;
        return false;
    }
    // Trimmed and lower-cased first, so " YES " counts as yes; an empty line is a no.
    const QString a = QString::fromStdString(answer).trimmed().toLower();
    return a == QStringLiteral("y") || a == QStringLiteral("yes") || a == QStringLiteral("بله");
}

}  // namespace tool
