// Ask to confirm, then call again: what each answer makes of the store's
// calls, and a result that asks twice.

#include "ui/support/confirm_retry.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/worded.hpp"

#include <QtTest>

#include <optional>
#include <vector>

using database::ChangeResult;
using database::Outcome;
using ui::MessageBox;

// Drives both forms of ui::confirm_and_retry() against a message box in test mode, where answers
// are queued beforehand and shown boxes are recorded. The first test feeds scripted outcomes row
// by row and compares the `confirmed` flags the callback received, the final outcome and the
// recorded question. The second keeps a counter as its state, so that a yes changes what the
// following attempt sees. Both read the record of shown boxes, so it has to be emptied before each
// run. The metatype declarations let the test's data columns carry these types.
Q_DECLARE_METATYPE(database::Outcome)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::vector<bool>)

class TestConfirmRetry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
    }

    void a_change_is_made_again_only_after_yes_data() {
        QTest::addColumn<Outcome>("first");
        QTest::addColumn<std::optional<bool>>("answer");  // nothing: no question
        QTest::addColumn<std::vector<bool>>("calls");     // the `confirmed` of each call
        QTest::addColumn<Outcome>("last");
        using Calls = std::vector<bool>;
        QTest::newRow("done at once")
            << Outcome::done << std::optional<bool>() << Calls{false} << Outcome::done;
        QTest::newRow("refused at once")
            << Outcome::refused << std::optional<bool>() << Calls{false} << Outcome::refused;
        // The first call gets false and returns confirm; the yes leads to a second call with true,
        // which returns done. Hence {false, true}.
        QTest::newRow("yes") << Outcome::confirm << std::optional<bool>(true) << Calls{false, true}
                             << Outcome::done;
        // A no hands back the result that asked, so the last outcome is confirm and not refused.
        QTest::newRow("no") << Outcome::confirm << std::optional<bool>(false) << Calls{false}
                            << Outcome::confirm;
    }

    void a_change_is_made_again_only_after_yes() {
        QFETCH(Outcome, first);
        QFETCH(std::optional<bool>, answer);
        QFETCH(std::vector<bool>, calls);
        QFETCH(Outcome, last);
        // Rows without a question queue nothing, so they leave no unused answer behind.
        if (answer) {
            MessageBox::setNextAnswer(*answer);
        }
        const database::Notice asks{database::Reason::report_not_found, std::nullopt, 4, 0, {}};
        std::vector<bool> made;
        const ChangeResult result =
            ui::confirm_and_retry(nullptr, QStringLiteral("دوره بسته"), [&](bool confirmed) {
                made.push_back(confirmed);
                return ChangeResult{confirmed ? Outcome::done : first, asks, 0};
            });
        QCOMPARE(made, calls);
        QCOMPARE(result.outcome, last);
        // `answer ? 1 : 0` tests whether an answer is present, not its value: the "no" row holds
        // false and still expects one box.
        QCOMPARE(MessageBox::shown().size(), std::size_t(answer ? 1 : 0));
        if (answer) {
            QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Question);
            QCOMPARE(MessageBox::shown().front().title, QStringLiteral("دوره بسته"));
            QCOMPARE(MessageBox::shown().front().default_answer, MessageBox::Default::no);
            QCOMPARE(MessageBox::shown().front().text, ui::worded(asks));
        }
    }

    // Two questions in turn, each answer kept for the calls after it; a no
    // to the second stops with the result that asked it.
    void each_answer_is_kept_for_the_next_attempt() {
        for (const bool second_answer : {true, false}) {
            MessageBox::clearShown();
            MessageBox::setNextAnswer(true);
            MessageBox::setNextAnswer(second_answer);
            int answers = 0;
            std::vector<int> seen;
            const int result = ui::confirm_and_retry(
                nullptr,
                [&] {
                    seen.push_back(answers);
                    return answers;
                },
                [](int asked) -> std::optional<ui::Confirmation> {
                    // Attempts returning 0 or 1 lead to a question, and 2 ends the loop. Two yes
                    // answers therefore give attempts 0, 1, 2 and the result 2; a no to the second
                    // gives 0, 1 and the result 1.
                    if (asked >= 2) {
                        return std::nullopt;
                    }
                    return ui::Confirmation{QStringLiteral("t"), QString::number(asked)};
                },
                [&](int) { ++answers; });
            QCOMPARE(MessageBox::shown().size(), std::size_t(2));
            QCOMPARE(MessageBox::shown()[1].text, QStringLiteral("1"));
            QCOMPARE(seen, second_answer ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 1}));
            QCOMPARE(result, second_answer ? 2 : 1);
        }
    }
};

QTEST_MAIN(TestConfirmRetry)
#include "test_confirm_retry.moc"
