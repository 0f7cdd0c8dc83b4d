// Qt's own texts in Persian: the catalogue is found and installed, a question
// box's standard buttons read Persian, and the carried copy is usable.

#include "ui/support/qt_translation.hpp"

#include "app/core/config.hpp"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include "support/window_test.hpp"

#include <QtTest>

class TestQtTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void question_box_buttons_read_persian() {
        const QString loaded = ui::install_qt_translation(*QCoreApplication::instance());
        QVERIFY2(loaded.endsWith(QStringLiteral("qtbase_fa.qm")), qPrintable(loaded));
        // The program's right-to-left layout, which the catalogue asks for too.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);

        QMessageBox box(QMessageBox::Question, QStringLiteral("تأیید"),
                        QStringLiteral("مطمئن هستید؟"), QMessageBox::Yes | QMessageBox::No);
        const QString yes = box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
        const QString no = box.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
        QCOMPARE(yes, QStringLiteral("بله"));
        QCOMPARE(no, QStringLiteral("نه"));
    }

    // The copy in the resource folder serves machines without Qt's
    // translations package: it loads and gives the same texts.
    void carried_copy_translates() {
        QTranslator carried;
        const auto folder = config::paths().RESOURCE_DIR / "translations";
        QVERIFY(carried.load(QStringLiteral("qtbase_fa"), QString::fromStdString(folder.string())));
        QCOMPARE(carried.translate("QPlatformTheme", "&Yes").remove(QLatin1Char('&')),
                 QStringLiteral("بله"));
        QCOMPARE(carried.translate("QPlatformTheme", "Save").remove(QLatin1Char('&')),
                 QStringLiteral("ذخیره"));
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestQtTranslation)
#include "test_qt_translation.moc"
