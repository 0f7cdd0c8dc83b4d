// The differences of two readings of one diary day.

#include "ui/diary/site_day_differences.hpp"

#include "ui/diary/site_diary_cells.hpp"
#include "ui/support/qt_text.hpp"

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace ui {

namespace {

using site_diary_cells::number_text;

// A missing value gets a dash and not a zero, so going from no temperature to 0 degrees still
// counts as a change.
QString optional_number(const std::optional<double>& value) {
    return value ? number_text(*value) : QStringLiteral("—");
}

// A row without an area gets a wording of its own, which becomes part of the text the row is
// compared by.
QString area_text(const std::optional<std::string>& area) {
    return area ? q(*area) : QStringLiteral("بدون ناحیه");
}

// Each row as one text; rows are compared by their texts, not their ids
// (every save writes a day's rows anew).
template <class Row, class Text>
void compare_rows(const QString& table, const std::vector<Row>& seen, const std::vector<Row>& now,
                  Text text, QStringList& lines) {
    // Rows found in both readings cancel out, and duplicates are counted. Seen A, A, B and now A,
    // C leave A at -1, B at -1 and C at +1: one A and B are reported as removed and C as added.
    // The lines follow the sorted row texts, not the order of the rows.
    std::map<QString, int> count;  // now minus seen
    for (const Row& r : seen) {
        --count[text(r)];
    }
    for (const Row& r : now) {
        ++count[text(r)];
    }
    for (const auto& [row, n] : count) {
        for (int i = 0; i < n; ++i) {
            lines << QStringLiteral("➕ %1: %2").arg(table, row);
        }
        for (int i = 0; i < -n; ++i) {
            lines << QStringLiteral("➖ %1: %2").arg(table, row);
        }
    }
}

}  // namespace

// Returns display lines for what changed from seen to now, and an empty list when no difference
// was found.
QStringList site_day_differences(const database::SiteDiaryDay& seen,
                                 const database::SiteDiaryDay& now) {
    QStringList lines;
    // The comparisons below still run after either line, so the contents of a removed or new day
    // are listed as well.
    if (seen.recorded && !now.recorded) {
        lines << QStringLiteral("🗑️ دفتر این روز حذف شده است");
    } else if (!seen.recorded && now.recorded) {
        lines << QStringLiteral("🆕 دفتر این روز ثبت شده است");
    }
    // Compares the displayed texts, so a number counts as changed only if its printed form
    // differs. In right-to-left text the arrow leads from the old value to the new one.
    const auto field = [&](const QString& name, const QString& before, const QString& after) {
        if (before != after) {
            lines << QStringLiteral("✏️ %1: «%2» ← «%3»").arg(name, before, after);
        }
    };
    field(QStringLiteral("هوای صبح"), q(seen.day.weather_morning), q(now.day.weather_morning));
    field(QStringLiteral("هوای بعدازظهر"), q(seen.day.weather_afternoon),
          q(now.day.weather_afternoon));
    field(QStringLiteral("کمینه دما"), optional_number(seen.day.temperature_min),
          optional_number(now.day.temperature_min));
    field(QStringLiteral("بیشینه دما"), optional_number(seen.day.temperature_max),
          optional_number(now.day.temperature_max));
    field(QStringLiteral("ساعت توقف کار"), number_text(seen.day.weather_hours_lost),
          number_text(now.day.weather_hours_lost));
    // Says only that the note changed, without quoting either version.
    if (seen.day.notes != now.day.notes) {
        lines << QStringLiteral("✏️ یادداشت تغییر کرده است");
    }
    compare_rows(
        QStringLiteral("نیروی انسانی"), seen.manpower, now.manpower,
        [](const database::SiteManpower& m) {
            // This text is also the key for comparing: a headcount going from 5 to 6 shows as one
            // removed and one added row, and a column left out here would change unnoticed.
            return QStringLiteral("%1، %2، %3، %4 نفر، %5 ساعت")
                .arg(area_text(m.area), q(m.trade), q(m.company))
                .arg(m.headcount)
                .arg(number_text(m.hours));
        },
        lines);
    compare_rows(
        QStringLiteral("ماشین‌آلات"), seen.equipment, now.equipment,
        [](const database::SiteEquipment& e) {
            // Without an idle reason the pattern ends in a space, which trimmed() removes.
            return QStringLiteral("%1، %2، %3 دستگاه، %4 ساعت کار، %5 ساعت توقف %6")
                .arg(area_text(e.area), q(e.equipment))
                .arg(e.units)
                .arg(number_text(e.working_hours), number_text(e.idle_hours), q(e.idle_reason))
                .trimmed();
        },
        lines);
    compare_rows(
        QStringLiteral("مصالح"), seen.materials, now.materials,
        [](const database::SiteMaterial& m) {
            return QStringLiteral("%1، %2 %3، %4 %5")
                .arg(q(m.material), number_text(m.quantity), q(m.unit), q(m.supplier), q(m.note))
                .trimmed();
        },
        lines);
    compare_rows(
        QStringLiteral("رویداد"), seen.events, now.events,
        [](const database::SiteEvent& e) {
            return QStringLiteral("%1، %2، %3 ساعت")
                .arg(q(e.kind), q(e.text), number_text(e.hours_lost));
        },
        lines);
    // Photos keep their ids from one save to the next.
    std::map<std::int64_t, const database::SitePhoto*> before;
    // The map points into seen.photos, which outlives it in this call.
    for (const database::SitePhoto& p : seen.photos) {
        before.emplace(p.id, &p);
    }
    for (const database::SitePhoto& p : now.photos) {
        const auto it = before.find(p.id);
        if (it == before.end()) {
            lines << QStringLiteral("➕ عکس: %1 (%2)").arg(q(p.caption), q(p.added_by));
            continue;
        }
        // A photo known from before can only differ by its caption here. Erasing it leaves in the
        // map just the photos that are gone, which the next loop reports.
        field(QStringLiteral("شرح عکس"), q(it->second->caption), q(p.caption));
        before.erase(it);
    }
    for (const auto& [id, p] : before) {
        lines << QStringLiteral("➖ عکس: %1").arg(q(p->caption));
    }
    // Tells who saved last only when there is a difference to explain and the day still exists.
    if (!lines.isEmpty() && now.recorded) {
        lines << QStringLiteral("👤 آخرین ذخیره: %1، %2")
                     .arg(q(now.day.written_by), q(now.day.written_at));
    }
    return lines;
}

}  // namespace ui
