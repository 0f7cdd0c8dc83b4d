#pragma once
// Ask to confirm, then call again. A store call that may only go ahead
// after a yes (a closed period, a duplicate report) returns its question
// instead of writing; the question goes to the user through the message-box
// seam and, on yes, the same call is made again with the answer, so that
// the store decides again on the rows as they are then.

#include "store/outcome_records.hpp"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ui {

// A question that a store result asks: the box's title and text.
struct Confirmation {
    QString title;
    QString text;
};

// Asks `question` through the message-box seam, with no as the answer
// Enter gives: a hurried key changes nothing. True for yes.
bool ask(QWidget* parent, const Confirmation& question);

// Runs `attempt()` until its result asks nothing more: `question(result)`
// gives the question it asks (a std::optional<Confirmation>), a yes is
// recorded with `agree(result)` and the attempt runs again. Returns the last
// result: after a no, the one whose question was declined.
template <typename Attempt, typename Question, typename Agree>
auto confirm_and_retry(QWidget* parent, Attempt attempt, Question question, Agree agree)
    -> decltype(attempt()) {
    for (;;) {
        auto result = attempt();
        const std::optional<Confirmation> asked = question(result);
        if (!asked || !ask(parent, *asked)) {
            return result;
        }
        agree(result);
    }
}

// A correction that a closed period holds back: `change(false)` and, when
// it asks and the question under `title` is answered yes, `change(true)`.
// A result still at Outcome::confirm was declined: nothing changed.
database::ChangeResult confirm_and_retry(
    QWidget* parent, const QString& title,
    const std::function<database::ChangeResult(bool confirmed)>& change);

}  // namespace ui
