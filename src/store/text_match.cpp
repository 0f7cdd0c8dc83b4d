// Folding of typed and stored texts for matching.

#include "store/text_match.hpp"

namespace text_match {

namespace {

constexpr char16_t ZWNJ = 0x200C;
constexpr char16_t HAMZA_ABOVE = 0x0654;
constexpr char16_t HEH = 0x0647;

bool is_dropped(char16_t c) {
    return c == ZWNJ || c == 0x200D         // joiners
           || c == 0x200E || c == 0x200F    // direction marks
           || (c >= 0x202A && c <= 0x202E)  // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069)  // isolates
           || c == 0x0640 || c == 0xFEFF;   // tatweel, byte order mark
}

char16_t folded_char(char16_t c) {
    switch (c) {
        case 0x064A:        // ARABIC LETTER YEH
        case 0x0649:        // ARABIC LETTER ALEF MAKSURA
            return 0x06CC;  // FARSI YEH
        case 0x0643:        // ARABIC LETTER KAF
            return 0x06A9;  // KEHEH
        case 0x06C0:        // HEH WITH YEH ABOVE
            return HEH;
        default:
            break;
    }
    if (c >= 0x06F0 && c <= 0x06F9) {
        return static_cast<char16_t>(u'0' + (c - 0x06F0));
    }
    if (c >= 0x0660 && c <= 0x0669) {
        return static_cast<char16_t>(u'0' + (c - 0x0660));
    }
    return c;
}

QString folded(QStringView text, bool fold_case) {
    QString out;
    out.reserve(text.size());
    bool pending_space = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (is_dropped(c)) {
            continue;
        }
        if (qc.isSpace()) {
            pending_space = !out.isEmpty();
            continue;
        }
        // ه followed by a hamza above is ۀ written in two characters.
        if (c == HAMZA_ABOVE && !out.isEmpty() && out.back().unicode() == HEH) {
            continue;
        }
        if (pending_space) {
            out.append(QLatin1Char(' '));
            pending_space = false;
        }
        const char16_t f = folded_char(c);
        if (!fold_case) {
            out.append(QChar(f));
        } else {
            out.append(f < 0x80 ? QChar(f).toLower() : QChar(f).toCaseFolded());
        }
    }
    return out;
}

}  // namespace

QString fold(QStringView text) { return folded(text, true); }

QString name_key(QStringView text) {
    QString key = folded(text, false);
    key.remove(QLatin1Char(' '));
    return key;
}

Query::Query(QStringView typed) {
    words_ = fold(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool Query::matches_folded(QStringView folded) const {
    for (const QString& word : words_) {
        if (!folded.contains(word)) {
            return false;
        }
    }
    return true;
}

}  // namespace text_match
