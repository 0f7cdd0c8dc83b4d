#include "ui/support/background_work.hpp"

#include "ui/support/percent_bar.hpp"
#include "ui/support/style.hpp"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <limits>

namespace ui {

namespace {

// Quick jobs end before the dialog would appear, so it never flashes.
constexpr int SHOW_DELAY_MS = 250;

std::function<void(QProgressDialog*)>& dialog_hook() {
    static std::function<void(QProgressDialog*)> hook;
    return hook;
}

std::function<void(QProgressDialog*, std::int64_t, std::int64_t)>& progress_hook() {
    static std::function<void(QProgressDialog*, std::int64_t, std::int64_t)> hook;
    return hook;
}

QPointer<QProgressDialog>& current_dialog() {
    static QPointer<QProgressDialog> dialog;
    return dialog;
}

// While a job runs the window answers paint and timer events but no input
// except to the progress dialog, also before the dialog is shown: a second
// click on the same button must not start the work again.
class InputGate : public QObject {
public:
    explicit InputGate(QWidget* dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
    ~InputGate() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::Close: {
                auto* widget = qobject_cast<QWidget*>(target);
                return widget && widget != dialog_ && !dialog_->isAncestorOf(widget);
            }
            default:
                return false;
        }
    }

private:
    QWidget* dialog_;
};

QString progress_text(const QString& text, std::int64_t done, std::int64_t total) {
    const QLocale locale(QLocale::Persian, QLocale::Iran);
    if (total >= 0) {
        return text + QStringLiteral("\n%1 از %2 ردیف")
                          .arg(locale.toString(static_cast<qlonglong>(done)),
                               locale.toString(static_cast<qlonglong>(total)));
    }
    if (done > 0) {
        return text +
               QStringLiteral("\n%1 ردیف").arg(locale.toString(static_cast<qlonglong>(done)));
    }
    return text;
}

}  // namespace

void Work::stop_if_cancelled() const {
    if (cancelled()) {
        throw WorkCancelled();
    }
}

void Work::progress(std::int64_t done, std::int64_t total) {
    done_.store(done, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    if (dialog_ == nullptr) {
        return;
    }
    // Under a test's progress hook the worker waits for each update, so the
    // test sees every step and can cancel at a chosen one.
    const bool hooked = static_cast<bool>(progress_hook());
    // Otherwise one queued update at a time: the dialog shows the latest figures.
    if (!hooked && update_pending_.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        dialog_,
        [this] {
            update_pending_.store(false);
            if (cancelled()) {
                return;
            }
            const std::int64_t total = total_.load();
            const std::int64_t done = done_.load();
            const QString text = dialog_->property("work_text").toString();
            if (total > 0) {
                // The bar counts in thousandths: row totals may pass an int.
                dialog_->setRange(0, 1000);
                dialog_->setValue(
                    static_cast<int>(std::min<std::int64_t>(done, total) * 1000 / total));
            }
            dialog_->setLabelText(counts_rows_.load() ? progress_text(text, done, total) : text);
            if (progress_hook()) {
                progress_hook()(dialog_, done, total);
            }
        },
        hooked ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void WorkRunner::run(QWidget* parent, const QString& text, const std::function<void(Work&)>& job) {
    Work work;
    QProgressDialog dialog(parent);
    dialog.setObjectName("work_progress_dialog");
    dialog.setWindowTitle(QStringLiteral("لطفاً صبر کنید"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setLayoutDirection(Qt::RightToLeft);
    auto* bar = new PercentBar(&dialog);
    bar->setObjectName("work_progress_bar");
    dialog.setBar(bar);
    dialog.setFont(style::nazanin(11));
    dialog.setProperty("work_text", text);
    dialog.setLabelText(text);
    dialog.setMinimumWidth(380);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setRange(0, 0);  // busy until the job reports a total
    dialog.setMinimumDuration(std::numeric_limits<int>::max());  // shown by the timer below
    auto* cancel_button = new QPushButton(QStringLiteral("انصراف"), &dialog);
    cancel_button->setObjectName("work_cancel_button");
    dialog.setCancelButton(cancel_button);
    // The dialog stays up, saying it is stopping, until the job has ended.
    QObject::disconnect(&dialog, &QProgressDialog::canceled, &dialog, &QProgressDialog::cancel);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        work.cancel_.store(true);
        cancel_button->setEnabled(false);
        dialog.setLabelText(QStringLiteral("⏳ در حال لغو..."));
    });
    dialog.hide();
    work.dialog_ = &dialog;
    current_dialog() = &dialog;
    InputGate gate(&dialog);
    QTimer show_timer;
    show_timer.setSingleShot(true);
    QObject::connect(&show_timer, &QTimer::timeout, &dialog, &QWidget::show);

    if (dialog_hook()) {
        dialog_hook()(&dialog);
    }

    std::exception_ptr failure;
    QEventLoop loop;
    QThread* worker = QThread::create([&] {
        try {
            job(work);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    show_timer.start(SHOW_DELAY_MS);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    work.dialog_ = nullptr;
    current_dialog() = nullptr;
    dialog.hide();
    // Progress updates still queued for the dialog die with it.

    if (failure) {
        if (work.cancelled()) {
            throw WorkCancelled();
        }
        std::rethrow_exception(failure);
    }
}

void WorkRunner::setDialogHook(std::function<void(QProgressDialog*)> hook) {
    dialog_hook() = std::move(hook);
}

void WorkRunner::setProgressHook(
    std::function<void(QProgressDialog*, std::int64_t, std::int64_t)> hook) {
    progress_hook() = std::move(hook);
}

QProgressDialog* WorkRunner::currentDialog() { return current_dialog(); }

}  // namespace ui
