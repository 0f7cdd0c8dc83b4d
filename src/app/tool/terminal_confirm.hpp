#pragma once
// Ask to confirm, then call again, on the terminal: the tool's counterpart
// of the windows' confirm-and-retry. A store call that returns a question
// instead of writing (a closed period) is asked on standard input and, on
// "y", made again with the answer.

#include <optional>
#include <string>

namespace tool {

// Prints `question` with "(y/n)" and reads one line: true for y, yes or
// "بله"; false for anything else and at the end of the input.
bool confirmed_on_terminal(const std::string& question);

// Asks `question`; on yes, the result of `retry()`; otherwise nothing.
template <typename Retry>
auto confirm_and_retry(const std::string& question, Retry retry)
    -> std::optional<decltype(retry())> {
    if (!confirmed_on_terminal(question)) {
        return std::nullopt;
    }
    return retry();
}

}  // namespace tool
