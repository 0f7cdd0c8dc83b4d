#pragma once
// A small yellow note with a hint, shown near the pointer after it has
// rested on a widget for `delay` milliseconds and removed when it leaves.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QFrame;
class QWidget;
class QEvent;
class QMouseEvent;

namespace ui {

class ToolTip : public QObject {
    Q_OBJECT
public:
    // Owned by `widget`: lives as long as the widget does.
    ToolTip(QWidget* widget, QString text, int delay = 500);

    void enter();
    void leave();
    void motion(const QMouseEvent* event);
    void schedule();
    void unschedule();
    void showtip();
    void hidetip();

    QWidget* const widget;
    const QString text;
    const int delay;
    QPointer<QFrame> tipwindow;  // the note while it is shown
    QTimer id;                   // pending one-shot timer that shows the note
    int x = 0;                   // last pointer position over the widget, screen pixels
    int y = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
