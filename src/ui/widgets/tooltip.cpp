/*
 * Watches one widget through an event filter and shows a hint window after a delay. Entering
 * starts a one-shot timer, moves record the pointer position, and the timer's end builds the note
 * at the last recorded position. Leaving stops the timer and removes the note, whichever of the
 * two is pending. Each showing builds a new window.
 */
#include "ui/widgets/tooltip.hpp"

#include "ui/support/style.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {
constexpr int WRAP_LENGTH = 450;
constexpr int PAD_X = 8;
constexpr int PAD_Y = 6;
}  // namespace

ToolTip::ToolTip(QWidget* w, QString hint, int delay_ms)
    : QObject(w), widget(w), text(std::move(hint)), delay(delay_ms) {
    setObjectName(QStringLiteral("tooltip"));
    id.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the note waits the full delay.
    id.setTimerType(Qt::PreciseTimer);
    connect(&id, &QTimer::timeout, this, &ToolTip::showtip);
    // Without tracking, move events arrive only while a button is held, and motion would have no
    // current position to record.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool ToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget) {
        switch (event->type()) {
            case QEvent::Enter:
                enter();
                break;
            case QEvent::Leave:
                leave();
                break;
            case QEvent::MouseMove:
                motion(static_cast<QMouseEvent*>(event));
                break;
            default:
                break;
        }
    }
    // The events are only observed: the base filter's result is passed on, so the widget still
    // handles them itself.
    return QObject::eventFilter(watched, event);
}

void ToolTip::enter() { schedule(); }

void ToolTip::leave() {
    unschedule();
    hidetip();
}

void ToolTip::motion(const QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    x = global.x();
    y = global.y();
}

void ToolTip::schedule() {
    // Stopping first makes a repeated enter count the delay from the start.
    unschedule();
    id.start(delay);
}

void ToolTip::unschedule() { id.stop(); }

void ToolTip::showtip() {
    // At most one note exists at a time, and an empty hint shows none.
    if (tipwindow || text.isEmpty()) {
        return;
    }
    auto* tip = new QFrame(widget, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setObjectName(QStringLiteral("tipwindow"));
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    tip->setStyleSheet(QStringLiteral(
        "QFrame#tipwindow { background-color: #ffffe0; border: 1px solid #000000; }"));

    auto* label = new QLabel(text, tip);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("tiplabel"));
    label->setFont(style::nazanin(10));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(
        QStringLiteral("background-color: #ffffe0; color: #2c3e50; border: none;"));
    label->setContentsMargins(PAD_X, PAD_Y, PAD_X, PAD_Y);
    // Lines longer than the wrap length are broken at word boundaries.
    const QFontMetrics fm(label->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, fm.horizontalAdvance(line));
    }
    if (widest > WRAP_LENGTH) {
        label->setWordWrap(true);
        // The label's side margins lie inside its fixed width, so 450 + 2 * 8 = 466 pixels leave
        // the full 450 for text.
        label->setFixedWidth(WRAP_LENGTH + 2 * PAD_X);
    }

    auto* layout = new QVBoxLayout(tip);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(label);

    tip->adjustSize();
    tip->move(x + 15, y + 10);
    tipwindow = tip;
    tip->show();
}

void ToolTip::hidetip() {
    // The pointer is cleared first, so a new note can be shown while the old window still waits
    // for its deferred deletion.
    QFrame* tip = tipwindow;
    tipwindow = nullptr;
    if (tip) {
        tip->hide();
        tip->deleteLater();
    }
}

}  // namespace ui
