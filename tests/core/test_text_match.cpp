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

TEST(TextMatch, FoldGivesOneFormAndLeavesOtherTextAlone) {
    EXPECT_EQ(text_match::fold(u"  يك\u200cكي  ۱٢3 ABC "), t(u"یککی 123 abc"));
    EXPECT_EQ(text_match::fold(u"IPE18 (kg)"), QStringLiteral("ipe18 (kg)"));
    EXPECT_EQ(text_match::fold(u""), QString());
    EXPECT_EQ(text_match::Query(u"  IPE  ۱۸ ").words(), (QStringList{"ipe", "18"}));
}

}  // namespace
