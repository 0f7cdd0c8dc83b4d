// The grammar of the quantity field: what reads as a number and what not.

#include "app/core/quantity_text.hpp"

#include "support/window_test.hpp"

#include <QtTest>

#include <cmath>

// Runs two tables of sample texts through quantity_text::parse, one that must give a value and one
// that must give none. Qt Test pairs each test slot with the slot of the same name plus _data and
// calls the test once per row, so a new case needs only a new row. The rows' column names must
// match the QFETCH variable names, as the lookup is by name at run time.
class TestQuantityParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void TestQuantityParser::accepted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("trailing point") << "12." << 12.0;
    QTest::newRow("fraction") << "12.5" << 12.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("minus sign") << "-3.25" << -3.25;
    QTest::newRow("zero") << "0" << 0.0;
    // An underscore counts only between two digits, in the whole, fraction and exponent parts
    // alike; the refused table holds the misplaced ones.
    QTest::newRow("underscore") << "1_000" << 1000.0;
    QTest::newRow("underscores in fraction") << "1_0.2_5" << 10.25;
    QTest::newRow("exponent") << "1e2" << 100.0;
    QTest::newRow("signed exponent") << "2.5E-1" << 0.25;
    QTest::newRow("point then exponent") << "1.e3" << 1000.0;
    QTest::newRow("underscore in exponent") << "1e1_0" << 1e10;
    QTest::newRow("persian digits") << QStringLiteral("۱۲.۵") << 12.5;
    QTest::newRow("arabic-indic digits") << QStringLiteral("٣٤") << 34.0;
    QTest::newRow("devanagari digits") << QStringLiteral("७") << 7.0;
    // This digit takes two UTF-16 units in a QString, so reading one QChar at a time would miss
    // it.
    QTest::newRow("mathematical digits outside the BMP") << QStringLiteral("𝟗") << 9.0;
    // Too small for a double, yet accepted as 0, whereas 1e400, too large, is refused.
    QTest::newRow("underflow rounds to zero") << "1e-400" << 0.0;
    QTest::newRow("long mantissa") << "123456789012345678901234567890" << 1.2345678901234568e29;
}

void TestQuantityParser::accepted() {
    QFETCH(QString, text);
    QFETCH(double, value);
    const auto parsed = quantity_text::parse(text);
    // A failed check leaves the function, so the dereference below never meets an empty result.
    QVERIFY2(parsed.has_value(), qPrintable(text));
    // QCOMPARE on doubles allows a tiny relative difference, but an expected 0 matches only zero.
    QCOMPARE(*parsed, value);
}

void TestQuantityParser::refused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    // The whole text must be a number; a valid start such as 12 is not enough.
    QTest::newRow("number then letters") << "12kg";
    QTest::newRow("group separator") << "1,000";
    QTest::newRow("arabic decimal separator") << QStringLiteral("12٫5");
    QTest::newRow("arabic thousands separator") << QStringLiteral("1٬000");
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
    QTest::newRow("infinity") << "-Infinity";
    QTest::newRow("overflow") << "1e400";
    QTest::newRow("lone point") << ".";
    QTest::newRow("lone sign") << "-";
    QTest::newRow("two signs") << "+-1";
    QTest::newRow("double underscore") << "1__000";
    QTest::newRow("leading underscore") << "_1";
    QTest::newRow("trailing underscore") << "1_";
    QTest::newRow("underscore before point") << "1_.5";
    QTest::newRow("underscore after point") << "1._5";
    QTest::newRow("bare exponent") << "e5";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent with sign only") << "1e+";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("inner blank") << "1 000";
    // Unicode does not class superscript two as a decimal digit, unlike the Persian or Devanagari
    // ones accepted above.
    QTest::newRow("superscript digit") << QStringLiteral("²");
    QTest::newRow("hex") << "0x10";
}

void TestQuantityParser::refused() {
    QFETCH(QString, text);
    QVERIFY2(!quantity_text::parse(text).has_value(), qPrintable(text));
}

DAILY_REPORT_WINDOW_TEST_MAIN(TestQuantityParser)
#include "test_quantity_parser.moc"
