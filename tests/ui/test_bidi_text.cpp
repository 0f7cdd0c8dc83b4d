// Text direction in the windows: isolates around inserted runs, table cells
// and choice lists that follow their own text, and elision that keeps the
// start of a text.

#include "ui/bidi_text.hpp"

#include "ui/text_table_model.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Exposes the option the delegate paints a cell with.
class OptionProbe : public ui::CellDirectionDelegate {
public:
    using ui::CellDirectionDelegate::CellDirectionDelegate;
    // Calls the protected initStyleOption on a plain option with no view behind it, so the tests
    // read what the delegate itself sets. Qt's default elide mode is ElideMiddle, so an ElideRight
    // result has to come from the delegate.
    QStyleOptionViewItem option_for(const QModelIndex& index) const {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option;
    }
};

// Starts in Persian with a Latin run in the middle, and is too long for the 120 pixel column of
// cell_image.
const QString MIXED = QStringLiteral("حمل و اجرای تیرآهن IPE18 - شفت - ردیف ۵۹");
const QString LONG_AREA = QStringLiteral("ناحیه ۸ - ساختمان نگهبانی و انبار مرکزی شمال سایت");

}  // namespace

class TestBidiText : public QObject {
    Q_OBJECT

private:
    // One narrow cell showing `text`, painted as the table paints it.
    static QImage cell_image(const QString& text) {
        // The model is declared before the view, so the view is destroyed first and never holds a
        // dead model. Building both anew on each call leaves the text as the only difference
        // between two images.
        ui::TextTableModel model({QStringLiteral("ستون")});
        model.set_rows({{text}});
        QTableView view;
        view.setModel(&model);
        ui::use_cell_directions(&view);
        view.verticalHeader()->hide();
        view.setColumnWidth(0, 120);
        view.resize(200, 120);
        view.show();
        // Grabs the viewport only, which keeps the column header out of the comparison.
        return view.viewport()->grab().toImage();
    }

    static QImage combo_image(QComboBox* combo, const QString& text) {
        // Rewrites entry 0 in place, so the combo must already hold an item. Using one combo
        // throughout keeps frame and size equal between images.
        combo->setItemText(0, text);
        return combo->grab().toImage();
    }

private Q_SLOTS:
    void isolates_wrap_the_run_only() {
        QCOMPARE(ui::ltr_isolate(QStringLiteral("/srv/reports/r1.pdf")),
                 QStringLiteral("\u2066/srv/reports/r1.pdf\u2069"));
        // Empty text stays empty: a lone pair of marks around nothing would not compare equal.
        QCOMPARE(ui::ltr_isolate(QString()), QString());
        // The sentence keeps its right-to-left start around the isolate.
        const QString sentence = QStringLiteral("✅ گزارش PDF در %1 ذخیره شد.")
                                     .arg(ui::ltr_isolate(QStringLiteral("/tmp/a.pdf")));
        // The check mark is neutral, so the first strong character is the Persian letter after it;
        // PDF comes too late to count.
        QCOMPARE(ui::text_direction(sentence), Qt::RightToLeft);
    }

    void cell_direction_follows_first_strong_character_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::newRow("persian") << QStringLiteral("بتن ریزی") << int(Qt::RightToLeft);
        QTest::newRow("persian then latin") << MIXED << int(Qt::RightToLeft);
        QTest::newRow("latin then persian") << QStringLiteral("IPE18 - شفت") << int(Qt::LeftToRight);
        // Digits are not strong characters, so the first letter after "12 " decides. The date row
        // has no letter at all and falls back to left to right.
        QTest::newRow("digits then persian") << QStringLiteral("12 متر") << int(Qt::RightToLeft);
        QTest::newRow("date") << QStringLiteral("1402-05-01") << int(Qt::LeftToRight);
        // Letters inside an isolate are skipped when looking for the first strong character, so
        // the Persian word after the path decides.
        QTest::newRow("isolated path first") << ui::ltr_isolate("/a/b") + QStringLiteral(" ذخیره شد")
                                             << int(Qt::RightToLeft);
        QTest::newRow("empty") << QString() << int(Qt::LeftToRight);
    }
    void cell_direction_follows_first_strong_character() {
        QFETCH(QString, text);
        QFETCH(int, direction);
        ui::TextTableModel model({QStringLiteral("ستون")});
        model.set_rows({{text}});
        OptionProbe probe;
        const QStyleOptionViewItem option = probe.option_for(model.index(0, 0));
        QCOMPARE(int(option.direction), direction);
        QCOMPARE(option.textElideMode, Qt::ElideRight);
        QCOMPARE(option.text, text);
    }

    // A cell too narrow for its text shows the start: changing the end of
    // the text leaves the painted cell alone, changing the start does not.
    void elided_cell_keeps_the_start() {
        // Differs from the shown text in its last digit only, which lies in the part cut off.
        const QString tail_changed = MIXED + QStringLiteral(" ستون ۴");
        // mid(3) drops the three letters of the first word, and another three-letter word takes
        // their place, so only the visible start changes.
        const QString head_changed = QStringLiteral("برش") + MIXED.mid(3);
        const QImage shown = cell_image(MIXED + QStringLiteral(" ستون ۲"));
        QCOMPARE(cell_image(tail_changed), shown);
        QVERIFY(cell_image(head_changed) != shown);
    }

    void choice_list_shows_start_and_whole_text_as_tooltip() {
        QComboBox combo;
        combo.addItem(LONG_AREA);
        combo.setFixedWidth(160);
        ui::show_choice_in_text_direction(&combo);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));

        const QImage shown = combo_image(&combo, LONG_AREA);
        QCOMPARE(combo_image(&combo, LONG_AREA + QStringLiteral(" و دیگر")), shown);
        // mid(7) drops the first word, the space and the digit, so the replacement changes just
        // the beginning.
        QVERIFY(combo_image(&combo, QStringLiteral("بخش ۹") + LONG_AREA.mid(7)) != shown);

        // Puts the full text back, because the comparisons above left entry 0 with a changed
        // start.
        combo.setItemText(0, LONG_AREA);
        // Sending the help event directly avoids waiting for a real mouse hover.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), combo.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&combo, &help);
        QTRY_COMPARE(QToolTip::text(), LONG_AREA);
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestBidiText)
#include "test_bidi_text.moc"
