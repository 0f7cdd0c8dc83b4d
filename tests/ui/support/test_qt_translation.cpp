// Qt's own texts in Persian: the catalogue is found and installed, a question
// box's standard buttons read Persian, and the carried copy is usable.

#include "ui/support/qt_translation.hpp"

#include "app/core/config.hpp"
#include "ui/support/message_box.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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

    // A question shown through the seam, answered as a person would: its
    // Persian buttons carry no mnemonic, which would cut "بله" in two.
    void seam_buttons_carry_no_mnemonic() {
        ui::install_qt_translation(*QCoreApplication::instance());
        ui::MessageBox::setTestMode(false);
        QStringList texts;
        bool no_is_default = false;
        QTimer::singleShot(0, [&texts, &no_is_default] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            // The real box takes the seam's default: Enter would answer no.
            no_is_default = box->defaultButton() == box->button(QMessageBox::No) &&
                            box->escapeButton() == box->button(QMessageBox::No);
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        const bool yes =
            ui::MessageBox::question(nullptr, QStringLiteral("تأیید"),
                                     QStringLiteral("مطمئن هستید؟"), ui::MessageBox::Default::no);
        ui::MessageBox::setTestMode(true);
        QVERIFY(!yes);
        QVERIFY(no_is_default);
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("بله"), QStringLiteral("نه")}));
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
