/*
 * Turns typed text into plain number text, hands it to the shared quantity parser and, for a form,
 * adds the reason for a refusal. Everything passes through normalise, which removes separators
 * only when their grouping is right. A separator still present afterwards is therefore the sign of
 * bad grouping that the other functions test for.
 */
#include "app/core/typed_quantity.hpp"

#include "app/core/quantity_text.hpp"

#include <QStringList>

namespace typed_quantity {

namespace {

constexpr char16_t PERSIAN_DECIMAL = 0x066B;
constexpr char16_t PERSIAN_THOUSANDS = 0x066C;

bool is_separator(QChar c) { return c == QLatin1Char(',') || c.unicode() == PERSIAN_THOUSANDS; }

// Whether the separators in `whole` (the part before the decimal point, with
// its sign) stand every three digits from the right.
bool grouped_by_threes(const QString& whole) {
    QString digits = whole;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        digits.remove(0, 1);
    }
    // Splits at the separators: "1,250" gives "1" and "250". The last group is added after the
    // loop, so a trailing separator leaves an empty group and is refused.
    QStringList groups;
    QString group;
    for (const QChar c : digits) {
        if (is_separator(c)) {
            groups << group;
            group.clear();
        } else if (c.isDigit()) {
            group += c;
        } else {
            return false;
        }
    }
    groups << group;
    // The first group has one to three digits, so ",250" and "1250,000" both fail.
    if (groups.front().isEmpty() || groups.front().size() > 3) {
        return false;
    }
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3) {
            return false;
        }
    }
    return true;
}

bool has_separator(const QString& text) {
    for (const QChar c : text) {
        if (is_separator(c)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString normalise(const QString& text) {
    QString out = text.trimmed();
    out.replace(QChar(PERSIAN_DECIMAL), QLatin1Char('.'));
    if (!has_separator(out)) {
        return out;
    }
    const qsizetype point = out.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? out : out.left(point);
    const QString rest = point < 0 ? QString() : out.mid(point);
    // A separator after the decimal point is refused too. The typed text then comes back with its
    // Persian decimal sign restored. Accepted digits keep their script: "۱٬۲۵۰٫۵" becomes
    // "۱۲۵۰.۵".
    if (!grouped_by_threes(whole) || has_separator(rest)) {
        return text.trimmed();
    }
    QString plain;
    for (const QChar c : whole) {
        if (!is_separator(c)) {
            plain += c;
        }
    }
    return plain + rest;
}

QString too_large_reason() { return QStringLiteral("❌ مقدار نباید از ۱٬۰۰۰٬۰۰۰٬۰۰۰ بیشتر باشد!"); }

bool misgrouped(const QString& text) { return has_separator(normalise(text)); }

std::optional<double> read(const QString& text) {
    const QString plain = normalise(text);
    if (plain.isEmpty() || has_separator(plain)) {
        return std::nullopt;
    }
    return quantity_text::parse(plain);
}

Check check(const QString& text) {
    Check result;
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        return result;
    }
    const QString plain = normalise(typed);
    // Tested before parsing, so that "1,25" gets the reason about grouping and not the general
    // one.
    if (has_separator(plain)) {
        result.reason = QStringLiteral("❌ جداکننده هزارگان باید هر سه رقم بیاید (مثل ۱٬۲۵۰٫۵)");
        return result;
    }
    // The value stays set when a range test below refuses it: 0 gives both a value and a reason.
    // Empty text gives neither and still passes ok(), so a caller needs both ok() and a value
    // before saving.
    result.value = quantity_text::parse(plain);
    if (!result.value) {
        result.reason = QStringLiteral("❌ مقدار باید یک عدد معتبر باشد!");
    } else if (!(*result.value > 0.0)) {
        result.reason =
            QStringLiteral("❌ مقدار باید بزرگ‌تر از صفر باشد!");
    } else if (*result.value > MAX_QUANTITY) {
        result.reason = too_large_reason();
    }
    return result;
}

}  // namespace typed_quantity
