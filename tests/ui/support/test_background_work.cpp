// Work on a worker thread under the progress dialog: the value or the
// exception comes back to the window thread, progress reaches the bar, and
// the cancel button stops the job.

#include "ui/support/background_work.hpp"

#include "support/report_fixture.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/percent_bar.hpp"

#include <QImage>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include "support/window_test.hpp"

#include <QtTest>

#include <chrono>
#include <stdexcept>
#include <thread>

class TestBackgroundWork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { ui::MessageBox::setTestMode(true); }
    void cleanup() {
        ui::WorkRunner::setDialogHook(nullptr);
        ui::WorkRunner::setProgressHook(nullptr);
    }

    void value_and_exception_come_back_on_the_window_thread() {
        QWidget window;
        QThread* window_thread = QThread::currentThread();
        QThread* job_thread = nullptr;
        const int value = ui::run_with_progress(&window, "کار", [&](ui::Work&) {
            job_thread = QThread::currentThread();
            return 42;
        });
        QCOMPARE(value, 42);
        QVERIFY(job_thread != nullptr && job_thread != window_thread);
        QVERIFY(ui::WorkRunner::currentDialog() == nullptr);

        try {
            ui::run_with_progress(&window, "کار",
                                  [](ui::Work&) { throw std::runtime_error("خراب"); });
            QFAIL("no exception");
        } catch (const ui::WorkCancelled&) {
            QFAIL("reported as cancelled");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("خراب"));
        }
    }

    // The job reports half of its rows and then runs until it is cancelled:
    // the bar shows the half, and the cancel button ends the job.
    void progress_shown_and_cancel_button_stops_the_job() {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QString first_label;
        bool busy_at_first = false;
        ui::WorkRunner::setDialogHook([&](QProgressDialog* dialog) {
            QCOMPARE(dialog->objectName(), QString("work_progress_dialog"));
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            auto* bar = dialog->findChild<QProgressBar*>();
            busy_at_first = bar->minimum() == 0 && bar->maximum() == 0;
            first_label = dialog->labelText();
            report_fixture::shoot_progress(dialog, "progress_busy");
        });
        int bar_value = -1;
        QString label;
        ui::WorkRunner::setProgressHook(
            [&](QProgressDialog* dialog, std::int64_t done, std::int64_t total) {
                if (done == 500 && total == 1000) {
                    bar_value = dialog->value();
                    label = dialog->labelText();
                    auto* cancel = dialog->findChild<QPushButton*>("work_cancel_button");
                    QCOMPARE(cancel->text(), QString("انصراف"));
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
            });
        bool stopped = false;
        try {
            ui::run_with_progress(&window, "⏳ در حال کار...", [&](ui::Work& work) {
                work.progress(500, 1000);
                // Bounded, so a broken cancel fails the test instead of hanging it.
                for (int i = 0; i < 30000 && !work.cancelled(); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                stopped = work.cancelled();
                work.stop_if_cancelled();
            });
            QFAIL("not cancelled");
        } catch (const ui::WorkCancelled&) {
        }
        QVERIFY(stopped);
        QVERIFY(busy_at_first);
        QCOMPARE(first_label, QString("⏳ در حال کار..."));
        QCOMPARE(bar_value, 500);  // thousandths
        QCOMPARE(label, QString("⏳ در حال کار...\n۵۰۰ از ۱٬۰۰۰ ردیف"));
    }

    // The percent in Persian digits, dark on the empty part of the
    // right-to-left bar and light on the filled part: readable at any value.
    void percent_in_persian_digits_readable_on_both_parts() {
        QWidget window;
        ui::PercentBar* used = nullptr;
        ui::WorkRunner::setDialogHook([&](QProgressDialog* dialog) {
            used = qobject_cast<ui::PercentBar*>(
                dialog->findChild<QProgressBar*>("work_progress_bar"));
        });
        ui::run_with_progress(&window, "کار", [](ui::Work& work) { work.progress(1, 2); });
        QVERIFY(used);

        ui::PercentBar bar;
        bar.setLayoutDirection(Qt::RightToLeft);
        bar.resize(300, 30);
        QFont large = bar.font();
        large.setPointSize(16);
        bar.setFont(large);
        bar.setRange(0, 0);
        QCOMPARE(bar.text(), QString());  // busy: no figure
        bar.setRange(0, 1000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Dark pixels left of the filled part and light ones on it, inside
        // the middle fifth where the label stands (the bar fills from the right).
        const auto inks = [&bar] {
            const QImage image = bar.grab().toImage();
            const int filled_from = image.width() - image.width() * bar.value() / bar.maximum();
            int on_empty = 0;
            int on_filled = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = image.width() * 2 / 5; x < image.width() * 3 / 5; ++x) {
                    const int gray = qGray(image.pixel(x, y));
                    on_empty += x < filled_from - 3 && gray < 110;
                    on_filled += x > filled_from + 3 && gray > 200;
                }
            }
            return std::pair{on_empty, on_filled};
        };
        bar.setValue(100);
        QCOMPARE(bar.text(), QStringLiteral("۱۰٪"));
        QVERIFY(inks().first > 10);  // the whole label on the empty part
        bar.setValue(499);
        QCOMPARE(bar.text(), QStringLiteral("۴۹٪"));
        bar.setValue(500);
        QVERIFY(inks().first > 5 && inks().second > 5);  // across both parts
        bar.setValue(1000);
        QCOMPARE(bar.text(), QStringLiteral("۱۰۰٪"));
        QVERIFY(inks().second > 10);
    }

    // Any failure of a cancelled job is the cancel; a job that finished
    // before it saw the flag keeps its value.
    void cancel_before_the_job_looks() {
        QWidget window;
        ui::WorkRunner::setDialogHook([](QProgressDialog* dialog) {
            dialog->findChild<QPushButton*>("work_cancel_button")->click();
        });
        QVERIFY_THROWS_EXCEPTION(ui::WorkCancelled,
                                 ui::run_with_progress(&window, "کار", [](ui::Work& work) {
                                     if (work.cancelled())
                                         throw std::runtime_error("stopped inside a writer");
                                 }));
        QCOMPARE(ui::run_with_progress(&window, "کار", [](ui::Work&) { return 7; }), 7);
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestBackgroundWork)
#include "test_background_work.moc"
