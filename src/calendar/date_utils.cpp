/*
 * Carries dates between typed text, the stored Gregorian form and the Jalali forms shown to
 * people. Typed text is trimmed and passed to read_entry, which settles the calendar; to_gregorian
 * then falls back to the text itself on failure, while checked_gregorian answers with nothing. In
 * the other direction to_jalali_display converts, and the entry and timestamp forms build on it.
 * They detect failure by comparing its answer with what they passed in, so it must keep returning
 * unreadable input untouched.
 */
#include "calendar/date_utils.hpp"

#include "app/core/config.hpp"
#include "app/core/whole_number.hpp"

#include <algorithm>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>
#include <stdexcept>

namespace date_utils {
namespace {

// Reads one part of a date; throws std::invalid_argument with a description.
long long read_whole_number(const QString& raw) {
    const std::optional<long long> value = whole_number::read(raw);
    if (!value) {
        throw std::invalid_argument("عدد نامعتبر: '" + raw.toStdString() + "'");
    }
    return *value;
}

// Holds an oversized number at the end of the int range; a plain cast could wrap 4294968699 into
// the believable year 1403.
int clamp_int(long long v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

Date read_three(const QStringList& parts) {
    return {clamp_int(read_whole_number(parts[0])), clamp_int(read_whole_number(parts[1])),
            clamp_int(read_whole_number(parts[2]))};
}

std::string format_date(Date d, char sep) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d", d.year, sep, d.month, sep, d.day);
    return buf;
}

// What an entry date was read as: a Gregorian date passed through, or the
// parts of a Jalali date (not yet checked against the calendar).
struct Reading {
    bool gregorian = false;
    Date date;
};

// The forms of to_gregorian in their order; throws std::invalid_argument
// with the failure's description.
Reading read_entry(const QString& t) {
    // A dash text with a four-character year above 1900 is Gregorian already.
    if (t.contains(u'-') && t.left(t.indexOf(u'-')).toUcs4().size() == 4) {
        const QStringList parts = t.split(u'-');
        if (parts.size() == 3) {
            try {
                const Date d = read_three(parts);
                // The year decides the calendar: 2024-03-20 is Gregorian, while 1403-01-01 fails
                // this test and goes on to the Jalali reading below.
                if (d.year > 1900) {
                    return {true, d};
                }
            } catch (const std::invalid_argument&) {
                // not three numbers: read it as Jalali below
            }
        }
    }
    // Once a separator yields three parts the reading is final: a part that is no number throws
    // from here, and the other separator is not tried.
    for (const char16_t separator : {u'/', u'-'}) {
        if (t.contains(separator)) {
            const QStringList parts = t.split(separator);
            if (parts.size() == 3) {
                return {false, read_three(parts)};
            }
        }
    }
    throw std::invalid_argument("فرمت تاریخ نامعتبر: " + t.toStdString());
}

QString trimmed_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

}  // namespace

std::string to_gregorian(std::string_view jalali_str) {
    const QString t = trimmed_text(jalali_str);
    try {
        const Reading r = read_entry(t);
        if (r.gregorian) {
            return t.toStdString();  // unchanged, neither validated nor reformatted
        }
        const std::optional<Date> g = jalali_to_gregorian(r.date);
        if (!g) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "تاریخ شمسی نامعتبر: %d/%d/%d", r.date.year,
                          r.date.month, r.date.day);
            throw std::invalid_argument(buf);
        }
        return format_date(*g, '-');
    } catch (const std::exception& e) {
        // Reading failures and dates the calendar refuses both end here. The caller gets text
        // either way, so one that must know about failure needs checked_gregorian.
        std::cout << "⚠️ خطا در تبدیل تاریخ به میلادی: "
                  << t.toStdString() << " - " << e.what() << std::endl;
        return t.toStdString();
    }
}

std::optional<std::string> checked_gregorian(std::string_view entry, Years years) {
    Reading r;
    try {
        r = read_entry(trimmed_text(entry));
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    // The window follows the calendar the text was read in. Gregorian readings begin at 1901, so
    // Years::plausible still refuses 1901 to 1920.
    const bool plausible =
        years == Years::any || (r.gregorian ? r.date.year >= 1921 && r.date.year <= 2120
                                            : r.date.year >= 1300 && r.date.year <= 1499);
    if (!plausible) {
        return std::nullopt;
    }
    // Here a Gregorian text is checked against the calendar too, then rebuilt from its numbers:
    // 2024-1-5 comes out as 2024-01-05.
    const std::optional<Date> g =
        r.gregorian ? (is_valid_gregorian(r.date) ? std::optional<Date>(r.date) : std::nullopt)
                    : jalali_to_gregorian(r.date);
    if (!g) {
        return std::nullopt;
    }
    return format_date(*g, '-');
}

std::string invalid_date_message(std::string_view field) {
    return "❌ " + std::string(field) + " معتبر نیست!";
}

std::string to_jalali_timestamp(std::string_view timestamp) {
    const std::size_t blank = timestamp.find(' ');
    const std::string_view date = timestamp.substr(0, blank);
    const std::string shown = to_jalali_display(date);
    // Equal text means nothing was converted: a converted date has slashes where its source had
    // dashes.
    if (shown == date) {
        return std::string(timestamp);
    }
    return blank == std::string_view::npos ? shown : shown + std::string(timestamp.substr(blank));
}

std::string jalali_now() { return to_jalali_timestamp(config::now_timestamp()); }

std::string to_jalali_display(std::string_view date_str) {
    const QString text =
        QString::fromUtf8(date_str.data(), static_cast<qsizetype>(date_str.size()));
    // The year is not tested as in read_entry: three numbers between dashes are taken as
    // Gregorian, so a Jalali date with dashes must not be passed in.
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3) {
        return std::string(date_str);
    }
    try {
        const std::optional<Date> j = gregorian_to_jalali(read_three(parts));
        if (!j) {
            return std::string(date_str);
        }
        return format_date(*j, '/');
    } catch (const std::invalid_argument&) {
        return std::string(date_str);
    }
}

std::string to_jalali_entry(std::string_view date_str) {
    std::string shown = to_jalali_display(date_str);
    // Failed input must come back as it was, so the slashes of an unconverted 1403/01/01 are left
    // alone.
    if (shown != date_str) {
        std::replace(shown.begin(), shown.end(), '/', '-');
    }
    return shown;
}

std::string to_jalali_time_display(std::string_view timestamp) {
    const std::size_t blank = timestamp.find(' ');
    const std::string_view date = timestamp.substr(0, blank);
    const std::string shown = to_jalali_display(date);
    if (shown == date) {
        return std::string(timestamp);
    }
    return blank == std::string_view::npos ? shown : shown + std::string(timestamp.substr(blank));
}

std::string timestamp_to_jalali_display(std::string_view timestamp) {
    const std::size_t blank = timestamp.find(' ');
    const std::string_view date = timestamp.substr(0, blank);
    const std::string shown = to_jalali_display(date);
    if (shown == date) {
        return std::string(timestamp);
    }
    std::string text = shown;
    if (blank != std::string_view::npos) {
        // "HH:MM" of "HH:MM:SS"
        text += ' ';
        // A blank at the very end is harmless: substr accepts a start equal to the length and
        // gives an empty text.
        text += std::string(timestamp.substr(blank + 1, 5));
    }
    QString persian = QString::fromStdString(text);
    for (QChar& c : persian) {
        if (c >= u'0' && c <= u'9') {
            // U+06F0 is the Persian zero and the other digits follow in order, so 7 becomes
            // U+06F7; slashes and colons stay.
            c = QChar(0x06F0 + c.digitValue());
        }
    }
    return persian.toStdString();
}

std::string get_today_jalali() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local struct instead of a shared static one. tm_year counts from 1900
    // and tm_mon from 0, hence the additions below.
    localtime_r(&t, &local);
    const std::optional<Date> j =
        gregorian_to_jalali({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    return j ? format_date(*j, '-') : std::string();
}

}  // namespace date_utils
