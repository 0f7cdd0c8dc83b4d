#include "store/text_match.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* stored;
    const char16_t* typed;
    bool found;
};

QString t(const char16_t* s) { return QString::fromUtf16(s); }

TEST(TextMatch, TypedWordsAgainstStoredTexts) {
    const Case cases[] = {
        // ZWNJ typed or not, on either side
        {u"نصب می\u200cشود", u"میشود", true},
        {u"نصب میشود", u"می\u200cشود", true},
        {u"نصب می\u200cشود", u"می شود", true},
        // Arabic letters typed, Persian stored, and the other way round
        {u"تیرآهن کارگاهی", u"تيرآهن", true},
        {u"کف‌سازی", u"كفسازي", true},
        {u"لوله كشي", u"لوله کشی", true},
        {u"خانهٔ نگهبانی", u"خانه", true},
        {u"خانۀ نگهبانی", u"خانه نگهبانی", true},
        {u"خانه\u0654 نگهبانی", u"خانۀ", true},
        // digits in three scripts
        {u"میلگرد φ16", u"φ۱۶", true},
        {u"میلگرد φ۱۶", u"φ16", true},
        {u"میلگرد φ١٦", u"۱۶", true},
        {u"IPE18 تیر", u"ipe۱۸", true},
        {u"IPE18 تیر", u"ipe19", false},
        // words in any order, all of them needed
        {u"بتن ریزی فونداسیون", u"فونداسیون بتن", true},
        {u"بتن ریزی فونداسیون", u"فونداسیون آجر", false},
        // a contract code inside Persian text, case and digits folded
        {u"قرارداد CON-004 اسکلت", u"con-۰۰۴", true},
        {u"قرارداد CON-004 اسکلت", u"con-005", false},
        // blanks of any kind, direction marks and tatweel are no letters
        {u"بتن\u00a0ریزی", u"بتن   ریزی", true},
        {u"\u2067بتن\u2069 ریزی", u"بتن", true},
        {u"بـــتن", u"بتن", true},
        // an empty query matches everything; a word is not split across blanks
        {u"هر متنی", u"   ", true},
        {u"بتن ریزی", u"نری", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_match::matches(t(c.stored), t(c.typed)), c.found)
            << t(c.stored).toStdString() << " / " << t(c.typed).toStdString();
    }
}

// Every digit of the two Arabic-script sets, ۰ to ۹ and ٠ to ٩, finds its
// Latin digit and the other script's, the first and last of each included.
TEST(TextMatch, EveryPersianAndArabicDigitMatchesItsLatinDigit) {
    for (char16_t d = 0; d <= 9; ++d) {
        const QString latin = QStringLiteral("IPE") + QChar(u'0' + d);
        const QString persian = QStringLiteral("IPE") + QChar(char16_t(0x06F0 + d));
        const QString arabic = QStringLiteral("IPE") + QChar(char16_t(0x0660 + d));
        EXPECT_TRUE(text_match::matches(latin, persian)) << int(d);
        EXPECT_TRUE(text_match::matches(persian, latin)) << int(d);
        EXPECT_TRUE(text_match::matches(arabic, persian)) << int(d);
        // A digit finds no other digit.
        const QString next = QStringLiteral("IPE") + QChar(char16_t(0x06F0 + (d + 1) % 10));
        EXPECT_FALSE(text_match::matches(latin, next)) << int(d);
    }
}

// For the first input: outer blanks go, the run of two becomes one, the ZWNJ vanishes, Arabic yeh
// and kaf become Persian, digits of both scripts become ASCII and ABC becomes lower case.
TEST(TextMatch, FoldGivesOneFormAndLeavesOtherTextAlone) {
    EXPECT_EQ(text_match::fold(u"  يك\u200cكي  ۱٢3 ABC "), t(u"یککی 123 abc"));
    EXPECT_EQ(text_match::fold(u"IPE18 (kg)"), QStringLiteral("ipe18 (kg)"));
    EXPECT_EQ(text_match::fold(u""), QString());
    EXPECT_EQ(text_match::Query(u"  IPE  ۱۸ ").words(), (QStringList{"ipe", "18"}));
}

}  // namespace

#include "app/core/typed_quantity.hpp"

namespace {

struct QuantityCase {
    const char16_t* typed;
    double value;            // 0: none
    const char16_t* reason;  // empty: can be saved
};

TEST(TypedQuantity, PersianDigitsDecimalAndThousandsSeparators) {
    const char16_t* NOT_NUMBER = u"❌ مقدار باید یک عدد معتبر باشد!";
    const char16_t* NOT_POSITIVE = u"❌ مقدار باید بزرگ‌تر از صفر باشد!";
    const char16_t* GROUPING = u"❌ جداکننده هزارگان باید هر سه رقم بیاید (مثل ۱٬۲۵۰٫۵)";
    // A thousands separator needs exactly three digits after it and may not follow the decimal
    // mark, so 12,5 is refused rather than read as 12.5 or 125. A negative amount is still parsed:
    // -1,234,567 gives both a value and a reason. Empty input gives no reason.
    const QuantityCase cases[] = {
        {u"12.5", 12.5, u""},
        {u"۱۲٫۵", 12.5, u""},
        {u"١٢٫٥", 12.5, u""},
        {u" 1,250 ", 1250, u""},
        {u"۱٬۲۵۰٫۷۵", 1250.75, u""},
        {u"-1,234,567", -1234567, NOT_POSITIVE},
        {u"12,5", 0, GROUPING},
        {u"1,2345", 0, GROUPING},
        {u",250", 0, GROUPING},
        {u"1,250.5,0", 0, GROUPING},
        {u"12٫5.1", 0, NOT_NUMBER},
        {u"abc", 0, NOT_NUMBER},
        {u"0", 0, NOT_POSITIVE},
        {u"nan", 0, NOT_NUMBER},
        {u"", 0, u""},
    };
    for (const QuantityCase& c : cases) {
        const typed_quantity::Check check = typed_quantity::check(QString::fromUtf16(c.typed));
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(check.reason, QString::fromUtf16(c.reason)) << typed.toStdString();
        // A table value of 0 skips this check; for such rows only the reason is compared.
        if (c.value != 0) {
            ASSERT_TRUE(check.value) << typed.toStdString();
            EXPECT_DOUBLE_EQ(*check.value, c.value);
        }
    }
    // Valid grouping is dropped and the decimal mark becomes a point, but the digits stay in their
    // script; 12,5 comes back untouched, so its wrong grouping is not lost.
    EXPECT_EQ(typed_quantity::normalise(QString::fromUtf16(u"۱٬۲۵۰٫۵")),
              QString::fromUtf16(u"۱۲۵۰.۵"));
    EXPECT_EQ(typed_quantity::normalise(QStringLiteral("12,5")), QStringLiteral("12,5"));
}

}  // namespace
