#include "calendar/date_utils.hpp"

#include "app/core/whole_number.hpp"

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

int clamp_int(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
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

std::string jalali_text_to_stored(const QStringList& parts) {
    const Date j = read_three(parts);
    const std::optional<Date> g = jalali_to_gregorian(j);
    if (!g) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "تاریخ شمسی نامعتبر: %d/%d/%d", j.year, j.month, j.day);
        throw std::invalid_argument(buf);
    }
    return format_date(*g, '-');
}

}  // namespace

std::string to_gregorian(std::string_view jalali_str) {
    const QString t = QString::fromUtf8(jalali_str.data(), static_cast<qsizetype>(jalali_str.size()))
                          .trimmed();
    try {
        // A dash text with a four-character year above 1900 is Gregorian already.
        if (t.contains(u'-') && t.indexOf(u'-') >= 0 &&
            t.left(t.indexOf(u'-')).toUcs4().size() == 4) {
            const QStringList parts = t.split(u'-');
            if (parts.size() == 3) {
                try {
                    const Date d = read_three(parts);
                    if (d.year > 1900) {
                        return t.toStdString();
                    }
                } catch (const std::invalid_argument&) {
                    // not three numbers: read it as Jalali below
                }
            }
        }
        if (t.contains(u'/')) {
            const QStringList parts = t.split(u'/');
            if (parts.size() == 3) {
                return jalali_text_to_stored(parts);
            }
        }
        if (t.contains(u'-')) {
            const QStringList parts = t.split(u'-');
            if (parts.size() == 3) {
                return jalali_text_to_stored(parts);
            }
        }
        throw std::invalid_argument("فرمت تاریخ نامعتبر: " + t.toStdString());
    } catch (const std::exception& e) {
        std::cout << "⚠️ خطا در تبدیل تاریخ به میلادی: " << t.toStdString() << " - " << e.what()
                  << std::endl;
        return t.toStdString();
    }
}

std::string to_jalali_display(std::string_view date_str) {
    const QString text = QString::fromUtf8(date_str.data(), static_cast<qsizetype>(date_str.size()));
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

std::string get_today_jalali() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const std::optional<Date> j =
        gregorian_to_jalali({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    return j ? format_date(*j, '-') : std::string();
}

}  // namespace date_utils
