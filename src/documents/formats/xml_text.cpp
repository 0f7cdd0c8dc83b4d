#include "documents/formats/xml_text.hpp"

#include <QString>

#include <algorithm>

namespace documents_io {

namespace {

// Printable ASCII, tab, line feed or carriage return: kept as it is.
bool allowed_ascii(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u < 0x80) || c == '\t' || c == '\n' || c == '\r';
}

bool plain_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), allowed_ascii);
}

// QString's UTF-8 decoder does the validation (invalid bytes and encoded
// surrogates come out as U+FFFD); the loop only filters code units.
QString cleaned(std::string_view text) {
    const QString in = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c.isHighSurrogate() && i + 1 < in.size() && in.at(i + 1).isLowSurrogate()) {
            out += c;
            out += in.at(++i);
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            continue;
        } else if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                   c != QLatin1Char('\r')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string xml_text(std::string_view text) {
    if (plain_ascii(text))
        return std::string(text);
    return cleaned(text).toStdString();
}

std::string xlsx_text(std::string_view text) {
    if (plain_ascii(text) && text.size() <= static_cast<std::size_t>(EXCEL_TEXT_LIMIT))
        return std::string(text);
    QString out = cleaned(text);
    if (out.size() > EXCEL_TEXT_LIMIT) {
        qsizetype keep = EXCEL_TEXT_LIMIT - 1;  // room for the ellipsis
        if (out.at(keep - 1).isHighSurrogate())
            --keep;  // never half a pair
        out.truncate(keep);
        out += QChar(0x2026);
    }
    return out.toStdString();
}

}  // namespace documents_io
