// The hint note: when it appears, where, and when it goes.

#include "ui/widgets/tooltip.hpp"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include "support/window_test.hpp"

#include <QtTest>

#include <memory>

namespace {

// Sends enter, leave and mouse-move events straight to a button and watches the hint note through
// the tooltip object's own members. Entering starts a single-shot timer, its timeout shows the
// note beside the last pointer position recorded from a move, and leaving stops the timer and
// removes the note. Each test gets a new button from init() and attaches its own tooltip. Some
// tests wait for the real delay, others call showtip() directly to skip it.
void enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &e);
}

void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// Takes a screen position and works out the local one for the event, so tests can state where the
// note should appear in screen coordinates.
void move_to(QWidget* w, QPoint global) {
    QMouseEvent e(QEvent::MouseMove, QPointF(w->mapFromGlobal(global)), QPointF(global),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

class TestToolTip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void leaving_early_shows_nothing();
    void resting_shows_note_below_right_of_last_pointer();
    void note_without_motion_sits_at_15_10();
    void entering_again_restarts_full_delay();
    void leaving_removes_note_and_next_entry_waits_again();
    void empty_text_never_shows();
    void long_hint_wraps_right_aligned();

private:
    std::unique_ptr<QPushButton> widget;
};

void TestToolTip::init() {
    widget = std::make_unique<QPushButton>(QStringLiteral("ثبت"));
    widget->setObjectName(QStringLiteral("target"));
    widget->move(100, 100);
    widget->show();
    // Waits until the window is really on screen, so the delays measured later do not include its
    // opening.
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
}

void TestToolTip::cleanup() { widget.reset(); }

void TestToolTip::leaving_early_shows_nothing() {
    auto* tip = new ui::ToolTip(widget.get(), QStringLiteral("راهنما"));
    // No delay was passed, so this is the default.
    QCOMPARE(tip->delay, 500);
    enter(widget.get());
    QVERIFY(tip->id.isActive());
    QCOMPARE(tip->id.interval(), 500);
    QVERIFY(tip->id.isSingleShot());
    QCOMPARE(tip->id.timerType(), Qt::PreciseTimer);  // never early, as a coarse timer may be
    QTest::qWait(100);
    leave(widget.get());
    QVERIFY(!tip->id.isActive());
    // Longer than the whole delay of 500 ms: a timer that had survived the leave would have shown
    // the note by now.
    QTest::qWait(600);
    QVERIFY(tip->tipwindow.isNull());
}

void TestToolTip::resting_shows_note_below_right_of_last_pointer() {
    auto* tip = new ui::ToolTip(widget.get(), QStringLiteral("برای ثبت کلیک کنید"));
    // Recorded before the pointer enters; the later move to (130, 115) must replace it.
    move_to(widget.get(), QPoint(120, 110));
    QElapsedTimer clock;
    clock.start();
    enter(widget.get());
    move_to(widget.get(), QPoint(130, 115));  // motion does not restart the timer
    QVERIFY(tip->tipwindow.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!tip->tipwindow.isNull(), 2000);
    // Ten milliseconds of slack below the delay of 500.
    QVERIFY(clock.elapsed() >= 490);
    QFrame* note = tip->tipwindow;
    // The last pointer position plus an offset of (15, 10): 130 + 15 = 145 and 115 + 10 = 125.
    QCOMPARE(note->pos(), QPoint(145, 125));
    QVERIFY(note->isVisible());
    QVERIFY(note->isWindow());
    QVERIFY(note->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(note->windowType(), Qt::ToolTip);
    QCOMPARE(note->parentWidget(), widget.get());
    auto* label = note->findChild<QLabel*>(QStringLiteral("tiplabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("برای ثبت کلیک کنید"));
    QCOMPARE(label->font().family(), QStringLiteral("B Nazanin"));
    QCOMPARE(label->font().pointSize(), 10);

    // The note stays where it was placed while the pointer moves on.
    move_to(widget.get(), QPoint(170, 120));
    QCOMPARE(note->pos(), QPoint(145, 125));
    // The tooltip goes on recording the pointer although the shown note stays put.
    QCOMPARE(tip->x, 170);
    QCOMPARE(tip->y, 120);
}

void TestToolTip::note_without_motion_sits_at_15_10() {
    auto* tip = new ui::ToolTip(widget.get(), QStringLiteral("راهنما"));
    enter(widget.get());
    QTRY_VERIFY_WITH_TIMEOUT(!tip->tipwindow.isNull(), 1500);
    // No move was sent, so the offset stands alone. The enter event carries (1, 1), and a note
    // placed by it would be at (16, 11).
    QCOMPARE(tip->tipwindow->pos(), QPoint(15, 10));
}

void TestToolTip::entering_again_restarts_full_delay() {
    auto* tip = new ui::ToolTip(widget.get(), QStringLiteral("راهنما"), 400);
    enter(widget.get());
    QTest::qWait(150);
    QVERIFY(tip->tipwindow.isNull());
    QElapsedTimer clock;
    clock.start();
    // If the first timer simply ran on, the note would come about 250 ms from here, well short of
    // the 390 checked below.
    enter(widget.get());
    QTRY_VERIFY_WITH_TIMEOUT(!tip->tipwindow.isNull(), 2000);
    QVERIFY(clock.elapsed() >= 390);  // the full delay from the second entry
}

void TestToolTip::leaving_removes_note_and_next_entry_waits_again() {
    auto* tip = new ui::ToolTip(widget.get(), QStringLiteral("راهنما"));
    enter(widget.get());
    // Stops the pending timer, so that the direct call below is the one thing that shows the note.
    tip->id.stop();
    tip->showtip();  // as when the timer fires
    QPointer<QFrame> note = tip->tipwindow;
    QVERIFY(!note.isNull());
    tip->showtip();  // a shown note is not shown twice
    QCOMPARE(tip->tipwindow, note);

    leave(widget.get());
    // The tooltip forgets the note at once, while the frame itself is hidden and destroyed a
    // little later, which is why the check further down has to wait.
    QVERIFY(tip->tipwindow.isNull());
    QVERIFY(!note->isVisible());
    QTRY_VERIFY(note.isNull());  // destroyed

    enter(widget.get());
    QVERIFY(tip->tipwindow.isNull());
    // The second entry gets the full delay again, with no shortcut for a hint seen a moment ago.
    QCOMPARE(tip->id.interval(), 500);
    QVERIFY(tip->id.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!tip->tipwindow.isNull(), 1500);
}

void TestToolTip::empty_text_never_shows() {
    auto* tip = new ui::ToolTip(widget.get(), QString());
    enter(widget.get());
    // Tries the direct call; the wait below then covers the timer started by the entry.
    tip->showtip();
    QVERIFY(tip->tipwindow.isNull());
    QTest::qWait(600);
    QVERIFY(tip->tipwindow.isNull());
}

void TestToolTip::long_hint_wraps_right_aligned() {
    QString text;
    for (int i = 0; i < 30; ++i) {
        // Thirty repeats make the text far wider than one line may be; the trailing space is
        // trimmed before use.
        text += QStringLiteral("پاک کردن تمام فیلدهای فرم ");
    }
    auto* tip = new ui::ToolTip(widget.get(), text.trimmed());
    tip->showtip();
    QVERIFY(!tip->tipwindow.isNull());
    auto* label = tip->tipwindow->findChild<QLabel*>(QStringLiteral("tiplabel"));
    QVERIFY(label->wordWrap());
    QVERIFY(label->alignment().testFlag(Qt::AlignRight));
    // The limit of 450 applies to the text area, without the label's frame and margins.
    QCOMPARE(label->contentsRect().width(), 450);
    // More than three lines high, so the text was really wrapped and not cut off at the limit.
    QVERIFY(label->height() > 3 * label->fontMetrics().lineSpacing());

    auto* short_tip = new ui::ToolTip(widget.get(), QStringLiteral("خروج از برنامه"));
    short_tip->showtip();
    auto* short_label = short_tip->tipwindow->findChild<QLabel*>(QStringLiteral("tiplabel"));
    // A short hint stays on one line and keeps its natural width instead of being stretched to
    // 450.
    QVERIFY(!short_label->wordWrap());
    QVERIFY(short_label->contentsRect().width() < 450);
}

DAILY_REPORT_WINDOW_TEST_MAIN(TestToolTip)
#include "test_tooltip.moc"
