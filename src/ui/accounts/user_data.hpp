#pragma once
// The logged-in user, made once by the login dialog and kept by the main
// window for the whole run; and the names of the user levels.

#include <cstdint>
#include <QString>

namespace ui {

struct UserData {
    std::int64_t id = 0;
    QString username;
    QString full_name;
    std::int64_t user_level = 1;
    QString level_name;
};

// "مشاهده‌کننده", "کاربر", "مدیر" for 0, 1, 2; "نامشخص" for any other
// number.
inline QString level_name(std::int64_t level) {
    switch (level) {
        case 0:
            return QStringLiteral("مشاهده‌کننده");
        case 1:
            return QStringLiteral("کاربر");
        case 2:
            return QStringLiteral("مدیر");
        default:
            return QStringLiteral("نامشخص");
    }
}

// The level of a shown name; any other name maps to 1.
inline std::int64_t level_of_name(const QString& name) {
    for (std::int64_t level = 0; level <= 2; ++level) {
        if (level_name(level) == name) {
            return level;
        }
    }
    return 1;
}

}  // namespace ui
