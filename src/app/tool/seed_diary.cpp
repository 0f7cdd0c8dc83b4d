/*
 * Fills one recorded diary day for each input date, in input order, drawing the varied values from
 * a single SeedRandom. The order and number of draws are therefore part of the result: adding,
 * dropping or moving one changes what follows it for the same seed. Trades, machines and photo
 * days hang instead on the position of the date in the list, so inserting a date shifts them for
 * the later days. Some draws happen only when an earlier one allows it, which is why days use up
 * different amounts of the sequence.
 */
#include "app/tool/seed_diary.hpp"

#include "app/tool/seed_random.hpp"

#include "documents/formats/site_photo.hpp"
#include "calendar/date_utils.hpp"

#include <array>

namespace tool {

namespace {

// The crew loop wraps around this list with a literal 10, so the list and that modulus have to
// change together.
constexpr std::array<const char*, 10> TRADES = {
    "کارگر ساده", "بنا",    "آرماتوربند",      "قالب‌بند",
    "جوشکار",     "برقکار", "لوله‌کش", "نقاش",
    "سرکارگر",    "راننده"};
// The first entry goes to the first crew of each day; the other crews draw from the whole list and
// may get it too.
constexpr std::array<const char*, 4> COMPANIES = {"پیمانکار اصلی", "شرکت سازه‌گستر",
                                                  "شرکت تأسیسات نوین",
                                                  "شرکت برق‌آوران"};
// Wrapped with a literal 7 in the machine loop, which has to follow the length of this list.
constexpr std::array<const char*, 7> MACHINES = {"بیل مکانیکی",   "لودر", "جرثقیل برجی", "پمپ بتن",
                                                 "کامیون کمپرسی", "غلتک", "دیزل ژنراتور"};
constexpr std::array<const char*, 4> IDLE_REASONS = {"خرابی", "نبود اپراتور", "باران",
                                                     "در انتظار جبهه کار"};
struct Material {
    const char* name;
    const char* unit;
    const char* supplier;
};
constexpr std::array<Material, 5> MATERIALS = {{{"سیمان", "تن", "کارخانه سیمان تهران"},
                                                {"میلگرد", "کیلوگرم", "فولاد البرز"},
                                                {"بتن آماده", "متر مکعب", "بتن پارس"},
                                                {"آجر", "عدد", "آجرپزی شمال"},
                                                {"ماسه", "متر مکعب", "معدن شن و ماسه"}}};
// Runs parallel to SITE_EVENT_KINDS: the same index picks the kind and the text, so both must keep
// the same order. Positions 0 and 4 are also singled out where the event is built.
constexpr std::array<const char*, 5> EVENT_TEXTS = {
    "تأخیر در رسیدن بتن", "جراحت جزئی یک کارگر، بدون توقف کار", "بازدید نماینده کارفرما",
    "دستور کار اصلاح آرماتوربندی ستون‌ها",
    "توقف کار به علت قطع برق"};

}  // namespace

std::vector<database::SiteDiaryDay> make_site_diary(const std::vector<std::string>& dates,
                                                    const std::vector<std::string>& areas,
                                                    std::uint64_t seed, int photo_every) {
    // Unsigned arithmetic wraps, so a huge seed is still valid input. Seed 1 starts the state at
    // 7936.
    SeedRandom random(seed * 7919 + 17);
    std::vector<database::SiteDiaryDay> days;
    days.reserve(dates.size());
    int index = 0;
    for (const std::string& date : dates) {
        database::SiteDiaryDay d;
        d.recorded = true;
        d.day.work_date = date;
        const auto& kinds = database::SITE_WEATHER_KINDS;
        // Mostly clear; rain and the rest now and then.
        const auto weather = [&]() {
            // Rolls 0 to 11 give kind 0. The rest wrap by 7: 12 gives 5, 13 gives 6, 14 gives 0,
            // 15 to 18 give 1 to 4, and 19 gives 5 again. The list of kinds needs at least seven
            // entries.
            const std::int64_t roll = random.below(20);
            return std::string(roll < 12 ? kinds[0] : kinds[static_cast<std::size_t>(roll % 7)]);
        };
        d.day.weather_morning = weather();
        d.day.weather_afternoon = weather();
        // The low lies between -5 and 19 and the high 4 to 15 degrees above it, so the minimum
        // stays below the maximum.
        const double low = static_cast<double>(random.below(25)) - 5.0;
        d.day.temperature_min = low;
        d.day.temperature_max = low + 4.0 + static_cast<double>(random.below(12));
        // Only the morning counts here; a wet afternoon costs no hours. The match is on the exact
        // text of the weather kind.
        if (d.day.weather_morning == "بارانی" || d.day.weather_morning == "برفی" ||
            d.day.weather_morning == "طوفانی") {
            d.day.weather_hours_lost = static_cast<double>(1 + random.below(6));
        }
        // Four to eight crews, fewer than the ten trades, so no trade appears twice on one day.
        const std::int64_t crews = 4 + random.below(5);
        for (std::int64_t c = 0; c < crews; ++c) {
            database::SiteManpower m;
            m.work_date = date;
            // The empty test must come first, since below(0) would divide by zero. Without areas
            // no draw is made, so the same seed gives different crews with and without areas.
            if (!areas.empty() && random.below(3) == 0) {
                m.area = areas[static_cast<std::size_t>(
                    random.below(static_cast<std::int64_t>(areas.size())))];
            }
            // The starting trade moves on by one each day: at index 3 the crews begin with trade
            // 3, and at index 8 the third crew wraps to trade 0.
            m.trade = TRADES[static_cast<std::size_t>((c + index) % 10)];
            m.company = c == 0 ? COMPANIES[0] : random.pick(COMPANIES);
            m.headcount = 1 + random.below(12);
            m.hours = random.below(4) == 0 ? 10.0 : 8.0;
            d.manpower.push_back(std::move(m));
        }
        const std::int64_t machines = 2 + random.below(3);
        for (std::int64_t e = 0; e < machines; ++e) {
            database::SiteEquipment q;
            q.work_date = date;
            q.equipment = MACHINES[static_cast<std::size_t>((e + index) % 7)];
            q.units = 1 + random.below(2);
            // One machine in five stands idle for 1 to 4 hours. Working hours are the remainder of
            // an eight-hour day, so they stay between 4 and 8.
            q.idle_hours = random.below(5) == 0 ? static_cast<double>(1 + random.below(4)) : 0.0;
            q.working_hours = 8.0 - q.idle_hours;
            if (q.idle_hours > 0) {
                q.idle_reason = random.pick(IDLE_REASONS);
            }
            d.equipment.push_back(std::move(q));
        }
        if (random.below(3) == 0) {
            const Material& m = random.pick(MATERIALS);
            // Quantities move in quarter steps from 0.25 to 100: a draw of 9 gives 10 / 4 = 2.5.
            d.materials.push_back({0, date, m.name, m.unit,
                                   static_cast<double>(1 + random.below(400)) / 4.0, m.supplier,
                                   ""});
        }
        if (random.below(6) == 0) {
            const std::size_t kind = static_cast<std::size_t>(random.below(5));
            d.events.push_back({0, date, std::string(database::SITE_EVENT_KINDS[kind]),
                                EVENT_TEXTS[kind], kind == 0 || kind == 4 ? 2.0 : 0.0});
        }
        // The first test also protects the modulo from a zero divisor. The first date gets photos
        // whenever they are on; with 3, the indexes are 0, 3, 6 and so on.
        if (photo_every > 0 && index % photo_every == 0) {
            for (int p = 0; p < 2; ++p) {
                const QString caption =
                    QStringLiteral("%1 — %2")
                        .arg(QString::fromStdString(date_utils::to_jalali_display(date)))
                        .arg(p == 0 ? QStringLiteral("نمای کلی") : QStringLiteral("اجرای سقف"));
                // The variant runs from 2 to 9 and moves on by one per photo day. With photo_every
                // 3, index 6 gives 4 and 5, and index 24 wraps to 2 and 3.
                const QImage image = site_photo::generated_photo(
                    QSize(800, 600), 2 + (index / photo_every + p) % 8, caption);
                d.photos.push_back({0, date, std::nullopt, p == 0 ? "نمای کلی کارگاه" : "اجرای سقف",
                                    site_photo::stored_jpeg(image), "", ""});
            }
        }
        days.push_back(std::move(d));
        ++index;
    }
    return days;
}

}  // namespace tool
