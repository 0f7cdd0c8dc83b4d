#pragma once
// Matching what a clerk types against stored texts. Persian is typed on
// keyboards that differ: an Arabic layout gives ي and ك where the catalogue
// holds ی and ک, some give ۀ for ه, digits come in Persian, Arabic or Latin
// form, and the ZWNJ is typed or not. Both sides are folded to one form and
// every typed word must occur in the text, in any order. Stored data is
// never rewritten; only the compared copies are folded.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace text_match {

// The compared form of a text: ZWNJ, ZWJ, direction marks and the tatweel
// removed; ي/ى -> ی, ك -> ک, ۀ (and ه with hamza above) -> ه; Persian and
// Arabic-Indic digits -> Latin digits; any blank -> one space; case folded.
QString fold(QStringView text);

// The key under which two names are one name: fold() without any blank and
// keeping letter case, so "ناحیه‌الف", "ناحيه الف" and "ناحیه  الف" share
// it while "North" and "north" stay two names. Areas and the
// diary's names are refused when they share it with another stored name.
QString name_key(QStringView text);

// The words of a typed text, folded. A query without words matches every text.
class Query {
public:
    Query() = default;
    explicit Query(QStringView typed);

    bool empty() const { return words_.isEmpty(); }
    const QStringList& words() const { return words_; }

    // Whether every word occurs in `folded`, a text already passed through fold().
    bool matches_folded(QStringView folded) const;
    // The same for a stored text as it is.
    bool matches(QStringView text) const { return empty() || matches_folded(fold(text)); }

private:
    QStringList words_;
};

// Whether every word typed in `typed` occurs in `text`.
inline bool matches(QStringView text, QStringView typed) { return Query(typed).matches(text); }

}  // namespace text_match
