// Ask to confirm, then call again.

#include "ui/support/confirm_retry.hpp"

#include "ui/support/message_box.hpp"
#include "ui/support/worded.hpp"

namespace ui {

bool ask(QWidget* parent, const Confirmation& question) {
    return MessageBox::question(parent, question.title, question.text, MessageBox::Default::no);
}

database::ChangeResult confirm_and_retry(
    QWidget* parent, const QString& title,
    const std::function<database::ChangeResult(bool confirmed)>& change) {
    // The three lambdas share this flag by reference: the first attempt runs with false, and a yes
    // sets it before the loop makes the second.
    bool confirmed = false;
    return confirm_and_retry(
        parent, [&] { return change(confirmed); },
        [&](const database::ChangeResult& result) -> std::optional<Confirmation> {
            // Once confirmed, a further confirm result ends the loop, so the user is asked at most
            // once and `change` runs at most twice.
            if (confirmed || result.outcome != database::Outcome::confirm) {
                return std::nullopt;
            }
            return Confirmation{title, worded(result.notice)};
        },
        [&](const database::ChangeResult&) { confirmed = true; });
}

}  // namespace ui
