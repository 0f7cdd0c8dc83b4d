// Text direction in the windows: isolates around inserted runs, table cells
// and choice lists that follow their own text, and elision that keeps the
// start of a text.

#include "ui/widgets/bidi_text.hpp"

#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QToolTip>
#include "support/window_test.hpp"

#include <QtTest>

#include <memory>

namespace {

// Exposes the option the delegate paints a cell with.
class OptionProbe : public ui::CellDirectionDelegate {
public:
    using ui::CellDirectionDelegate::CellDirectionDelegate;
    // initStyleOption() is protected in Qt's delegates, hence the subclass. A fresh option starts
    // with Qt's defaults, among them ElideMiddle, so an ElideRight in the result was set by the
    // delegate.
    QStyleOptionViewItem option_for(const QModelIndex& index) const {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option;
    }
};

const QString MIXED = QStringLiteral("حمل و اجرای تیرآهن IPE18 - شفت - ردیف ۵۹");
const QString LONG_AREA = QStringLiteral("ناحیه ۸ - ساختمان نگهبانی و انبار مرکزی شمال سایت");
const QString LATIN_FIRST = QStringLiteral("Block-C2 تأسیسات جنوبی");

// The leftmost and rightmost columns of `image` holding a dark pixel.
std::pair<int, int> ink_span(const QImage& image) {
    // An image without dark pixels gives {width, -1}, which fails the position checks for both
    // directions, so a blank row cannot pass as a well placed one.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Assumes dark text on a light background; the limit leaves out the background and the
            // faint edges of smoothed letters.
            if (qGray(image.pixel(x, y)) < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// Row `row` of a list as painted, without selection.
QImage row_image(QAbstractItemView* view, int row) {
    // A highlight or focus frame could add dark pixels that ink_span() would count as text.
    view->selectionModel()->clearSelection();
    view->setCurrentIndex(QModelIndex());
    // visualRect() answers in viewport coordinates, so the picture is taken from the viewport and
    // not from the view.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    return view->viewport()->grab(rect).toImage();
}

}  // namespace

class TestBidiText : public QObject {
    Q_OBJECT

private:
    // One narrow cell showing `text`, painted as the table paints it.
    static QImage cell_image(const QString& text) {
        ui::TextTableModel model({QStringLiteral("ستون")});
        model.set_rows({{text}});
        QTableView view;
        view.setModel(&model);
        ui::use_cell_directions(&view);
        view.verticalHeader()->hide();
        // The narrow column forces the long test texts to be cut.
        view.setColumnWidth(0, 120);
        view.resize(200, 120);
        view.show();
        return view.viewport()->grab().toImage();
    }

    // Swaps the text of entry 0 in the same combo box, so that two pictures can differ only
    // through the text.
    static QImage combo_image(QComboBox* combo, const QString& text) {
        combo->setItemText(0, text);
        return combo->grab().toImage();
    }

private Q_SLOTS:
    void isolates_wrap_the_run_only() {
        // The run is enclosed in U+2066 (left-to-right isolate) and U+2069 (pop directional
        // isolate).
        QCOMPARE(ui::ltr_isolate(QStringLiteral("/srv/reports/r1.pdf")),
                 QStringLiteral("\u2066/srv/reports/r1.pdf\u2069"));
        // Empty text stays empty instead of becoming a bare pair of invisible marks.
        QCOMPARE(ui::ltr_isolate(QString()), QString());
        // The sentence keeps its right-to-left start around the isolate.
        const QString sentence = QStringLiteral("✅ گزارش PDF در %1 ذخیره شد.")
                                     .arg(ui::ltr_isolate(QStringLiteral("/tmp/a.pdf")));
        QCOMPARE(ui::text_direction(sentence), Qt::RightToLeft);
    }

    void cell_direction_follows_first_strong_character_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::newRow("persian") << QStringLiteral("بتن ریزی") << int(Qt::RightToLeft);
        QTest::newRow("persian then latin") << MIXED << int(Qt::RightToLeft);
        QTest::newRow("latin then persian")
            << QStringLiteral("IPE18 - شفت") << int(Qt::LeftToRight);
        // European digits are not strong characters, so the scan passes over 12 and the Persian
        // letter decides.
        QTest::newRow("digits then persian") << QStringLiteral("12 متر") << int(Qt::RightToLeft);
        // Digits and hyphens leave no strong character to find, so the direction falls back to
        // left to right, as for empty text.
        QTest::newRow("date") << QStringLiteral("1402-05-01") << int(Qt::LeftToRight);
        // An isolated run is skipped as a whole: the Latin letters of the path do not count and
        // the Persian word after it decides.
        QTest::newRow("isolated path first")
            << ui::ltr_isolate("/a/b") + QStringLiteral(" ذخیره شد") << int(Qt::RightToLeft);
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
        // The text must arrive unchanged, so the direction comes from the option and not from
        // marks added to the string.
        QCOMPARE(option.text, text);
    }

    // A cell too narrow for its text shows the start: changing the end of
    // the text leaves the painted cell alone, changing the start does not.
    void elided_cell_keeps_the_start() {
        const QString tail_changed = MIXED + QStringLiteral(" ستون ۴");
        // mid(3) drops the three letters of the first word and three others take their place, so
        // the rest of the text keeps its position. The ending used in `shown` is missing here, but
        // it would be cut off anyway.
        const QString head_changed = QStringLiteral("برش") + MIXED.mid(3);
        const QImage shown = cell_image(MIXED + QStringLiteral(" ستون ۲"));
        QCOMPARE(cell_image(tail_changed), shown);
        QVERIFY(cell_image(head_changed) != shown);
    }

    void paragraph_direction_follows_the_first_letter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("marked");
        // Unicode classes this emoji and the information sign below as strong left-to-right
        // characters, so the plain first-strong rule would lay these Persian texts out from the
        // left. `marked` says that a right-to-left mark is expected in front.
        QTest::newRow("squared ID emoji")
            << QStringLiteral("🆔 شناسه کاربر:") << int(Qt::RightToLeft) << true;
        QTest::newRow("information sign")
            << QStringLiteral("ℹ️ درباره برنامه") << int(Qt::RightToLeft) << true;
        // This emoji is neutral, so the Persian letter already decides and no mark is needed.
        QTest::newRow("neutral emoji")
            << QStringLiteral("📍 ناحیه:") << int(Qt::RightToLeft) << false;
        QTest::newRow("latin") << QStringLiteral("Main:") << int(Qt::LeftToRight) << false;
        QTest::newRow("latin then persian") << LATIN_FIRST << int(Qt::LeftToRight) << false;
        QTest::newRow("digits then persian")
            << QStringLiteral("12 متر") << int(Qt::RightToLeft) << false;
        // With no letter to follow, the text stays left to right and gets no mark.
        QTest::newRow("no letter") << QStringLiteral("🆔:") << int(Qt::LeftToRight) << false;
    }
    void paragraph_direction_follows_the_first_letter() {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QFETCH(bool, marked);
        QCOMPARE(int(ui::paragraph_direction(text)), direction);
        const QString shown = ui::in_paragraph_direction(text);
        // U+200F is the right-to-left mark: invisible, but strong, so it decides the direction
        // ahead of the emoji.
        QCOMPARE(shown, marked ? QChar(0x200F) + text : text);
        // Checks that the mark does its work: text_direction(), which looks at characters and not
        // only letters, now agrees with paragraph_direction().
        QCOMPARE(int(ui::text_direction(shown)), direction);
        // A label made by the shared look lays its text out the same way.
        std::unique_ptr<QLabel> label(ui::style::label(text, ui::style::nazanin(11)));
        QCOMPARE(int(ui::text_direction(label->text())), direction);
    }

    // The drop-down of every choice list, made before or after the
    // installation, editable or not, and a plain list: each entry reads in
    // its own direction and stands on the side it starts from.
    void entries_of_lists_and_drop_downs_follow_their_text() {
        QComboBox before;
        ui::install_entry_directions(qApp);
        ui::install_entry_directions(qApp);  // twice is once
        // The installed object is found by its name under the application; a second installation
        // must not add another.
        QCOMPARE(qApp->findChildren<QObject*>(QStringLiteral("entry_directions")).size(), 1);
        QComboBox fixed;
        QComboBox editable;
        editable.setEditable(true);
        QListWidget list;
        QListWidget own;
        // setItemDelegate() does not take ownership, so the list is made the delegate's parent.
        auto* own_delegate = new OptionProbe(&own);
        own.setItemDelegate(own_delegate);
        for (QComboBox* combo : {&before, &fixed, &editable}) {
            combo->addItems({MIXED, LATIN_FIRST});
            // Wide enough for both texts to leave free space on the side they do not start from,
            // which the checks below measure.
            combo->setFixedWidth(420);
            combo->show();
            QVERIFY(QTest::qWaitForWindowExposed(combo));
        }
        list.addItems({MIXED, LATIN_FIRST});
        own.addItems({MIXED});
        for (QListWidget* l : {&list, &own}) {
            l->resize(420, 120);
            l->show();
            QVERIFY(QTest::qWaitForWindowExposed(l));
        }

        // OptionProbe derives from CellDirectionDelegate, so a cast could not tell whether it had
        // been replaced; the pointers are compared instead. This list is also left out of `views`.
        QCOMPARE(own.itemDelegate(), own_delegate);  // a list's own delegate stays
        std::vector<QAbstractItemView*> views{before.view(), fixed.view(), editable.view(), &list};
        for (QComboBox* combo : {&before, &fixed, &editable}) {
            // The rows of a drop-down can be measured and painted reliably only once its list is
            // open and laid out.
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
        }
        for (QAbstractItemView* view : views) {
            QVERIFY(qobject_cast<ui::CellDirectionDelegate*>(view->itemDelegate()));
            const QImage persian = row_image(view, 0);
            const QImage latin = row_image(view, 1);
            const auto [p_left, p_right] = ink_span(persian);
            const auto [l_left, l_right] = ink_span(latin);
            // Persian ink must come within 20 pixels of the right edge and leave more than 40 free
            // on the left. In a row 400 wide, that means a p_right above 380 and a p_left above
            // 40.
            QVERIFY2(
                p_right > persian.width() - 20 && p_left > 40,
                qPrintable(
                    QStringLiteral("%1..%2 of %3").arg(p_left).arg(p_right).arg(persian.width())));
            // The mirror case: in a row 400 wide, l_left must be below 20 and l_right below 360.
            QVERIFY2(
                l_left < 20 && l_right < latin.width() - 40,
                qPrintable(
                    QStringLiteral("%1..%2 of %3").arg(l_left).arg(l_right).arg(latin.width())));
            // Rows keep at least the height the replaced delegate gave them.
            QVERIFY(view->visualRect(view->model()->index(0, 0)).height() >=
                    view->fontMetrics().height());
        }
        for (QComboBox* combo : {&before, &fixed, &editable}) {
            combo->hidePopup();
        }
    }

    void elided_label_keeps_the_start_and_shows_the_whole_as_tooltip() {
        QLabel label;
        label.setFixedWidth(160);
        const QString whole =
            QStringLiteral("مهندس سید محمدحسین حسینی‌نژاد (m.hosseini)");
        ui::show_elided(&label, whole);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // U+2026 is the ellipsis. It stands at the end of the string, which a right-to-left label
        // shows on the left.
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QVERIFY(label.text().startsWith(QStringLiteral("مهندس سید")));
        QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <=
                label.contentsRect().width());
        QCOMPARE(label.toolTip(), whole);

        // show_elided() is not called again here, so the label has to remember the whole text and
        // fit it anew when its width changes.
        label.setFixedWidth(800);  // room again: the whole text
        QTRY_COMPARE(label.text(), whole);
        // A new call must replace the remembered text and the tooltip, even when the new text fits
        // without a cut.
        ui::show_elided(&label, QStringLiteral("علی"));
        QCOMPARE(label.text(), QStringLiteral("علی"));
        QCOMPARE(label.toolTip(), QStringLiteral("علی"));
    }

    void choice_list_shows_start_and_whole_text_as_tooltip() {
        QComboBox combo;
        combo.addItem(LONG_AREA);
        combo.setFixedWidth(160);
        ui::show_choice_in_text_direction(&combo);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));

        const QImage shown = combo_image(&combo, LONG_AREA);
        // Only the cut-off end differs, so the painted box must stay the same.
        QCOMPARE(combo_image(&combo, LONG_AREA + QStringLiteral(" و دیگر")), shown);
        // mid(7) drops the opening word, the space and the digit, so this text differs from the
        // first picture at its visible start.
        QVERIFY(combo_image(&combo, QStringLiteral("بخش ۹") + LONG_AREA.mid(7)) != shown);

        // The pictures above left another text in entry 0; the tooltip check needs the original
        // back.
        combo.setItemText(0, LONG_AREA);
        // The event is sent directly, so the test needs no real pointer resting over the box.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), combo.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&combo, &help);
        QTRY_COMPARE(QToolTip::text(), LONG_AREA);
        // The tooltip is shared by the whole application, so it is put away before the test ends.
        QToolTip::hideText();
    }
};

DAILY_REPORT_WINDOW_TEST_MAIN(TestBidiText)
#include "test_bidi_text.moc"
