// seed: realistic synthetic data for trying the program at a real project's
// size and for the benchmarks. Deterministic for a given --seed on every
// platform (its own generator, no std distributions).

#include "app/tool/seed_diary.hpp"
#include "app/tool/seed_random.hpp"
#include "app/tool/tool_commands.hpp"

#include "app/core/config.hpp"
#include "calendar/date_utils.hpp"
#include "store/bulk_fill.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace tool {

namespace {

// Fills the database with a generated project: a catalogue, areas, daily reports and, on request,
// a site diary. The catalogue follows from the item numbers alone, while areas and reports draw
// from one shared random generator. The order and number of those draws are therefore part of the
// result: an extra draw changes what the same seed gives from there on. A report picks its area by
// weight and then an item from that area's stretch of the catalogue. The writes share one
// transaction, which is committed at the end.
std::string persian_digits(std::int64_t number) {
    static constexpr std::array<const char*, 10> DIGITS = {"۰", "۱", "۲", "۳", "۴",
                                                           "۵", "۶", "۷", "۸", "۹"};
    std::string text;
    // The character minus '0' is the index into the table, so the number must not be negative: a
    // minus sign would index outside it.
    for (char c : std::to_string(number)) {
        text += DIGITS[static_cast<std::size_t>(c - '0')];
    }
    return text;
}

// The remainders taken in make_catalogue and make_areas repeat the lengths of these tables as
// plain numbers. Whoever lengthens or shortens a table must change its remainder too, or entries
// go unused or are read past the end.
constexpr std::array<const char*, 10> MAINS = {
    "عملیات خاکی", "فونداسیون",       "اسکلت بتنی",   "اسکلت فلزی", "سفت کاری",
    "نازک کاری",   "تاسیسات مکانیکی", "تاسیسات برقی", "محوطه سازی", "عایق کاری"};
constexpr std::array<const char*, 12> SUBMAIN1 = {
    "آرماتور بندی", "قالب بندی", "بتن ریزی", "خاکبرداری", "خاکریزی",     "دیوار چینی",
    "اندود",        "کف سازی",   "لوله کشی", "کابل کشی",  "نصب تجهیزات", "رنگ آمیزی"};
constexpr std::array<const char*, 10> SUBMAIN2 = {"طبقه همکف", "طبقه اول", "طبقه دوم", "زیرزمین",
                                                  "بام",       "نما",      "راه پله",  "شفت",
                                                  "پارکینگ",   "محوطه"};
constexpr std::array<const char*, 4> VERBS = {"اجرای", "تهیه و نصب", "حمل و اجرای",
                                              "تامین مصالح و اجرای"};
// Name and unit stay together so that an item's description and its unit agree.
struct Material {
    const char* name;
    const char* unit;
};
constexpr std::array<Material, 12> MATERIALS = {{{"میلگرد آجدار φ16", "کیلوگرم"},
                                                 {"بتن با عیار ۳۵۰", "متر مکعب"},
                                                 {"بلوک سیمانی", "متر مربع"},
                                                 {"لوله پلی اتیلن", "متر طول"},
                                                 {"کابل مسی ۴×۱۶", "متر طول"},
                                                 {"ورق گالوانیزه", "کیلوگرم"},
                                                 {"کاشی و سرامیک", "متر مربع"},
                                                 {"سنگ گرانیت", "متر مربع"},
                                                 {"گچ و خاک", "متر مربع"},
                                                 {"قیر و گونی", "متر مربع"},
                                                 {"تیرآهن IPE18", "تن"},
                                                 {"شیرآلات", "عدد"}}};
constexpr std::array<const char*, 8> AREA_PLACES = {
    "بلوک الف",       "بلوک ب",      "ساختمان اداری", "انبار مرکزی",
    "پارکینگ طبقاتی", "محوطه شمالی", "تصفیه خانه",    "ساختمان نگهبانی"};
constexpr std::array<const char*, 6> REMARKS = {"طبق نقشه اجرایی", "با تایید دستگاه نظارت",
                                                "نیمه تمام",       "اصلاح شده پس از بازدید",
                                                "کار شبانه",       "در انتظار صورت وضعیت"};

// The catalogue: 8 descriptions per second sub-group, 5 second sub-groups
// per first sub-group, 5 first sub-groups per main group.
std::vector<database::ProjectItem> make_catalogue(std::int64_t count) {
    std::vector<database::ProjectItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Integer division builds the tree. Item 203 falls in second sub-group 25, first sub-group
        // 5 and main group 1, so a full main group holds 200 items.
        const std::int64_t s2 = i / 8, s1 = s2 / 5, m = s1 / 5;
        database::ProjectItem item;
        item.main = MAINS[static_cast<std::size_t>(m % 10)];
        // The ten names start again at main group 10, which is item 2000, and the section number
        // keeps the groups apart: group 10 gets section 2.
        if (m >= 10) {
            item.main += " - بخش " + persian_digits(m / 10 + 1);
        }
        // A parent has five consecutive children, fewer than either table has names, so groups
        // under one parent never share a name.
        item.submain1 = SUBMAIN1[static_cast<std::size_t>(s1 % 12)];
        item.submain2 = SUBMAIN2[static_cast<std::size_t>(s2 % 10)];
        // 7 and 12 have no common factor, so twelve items in a row within one main group go
        // through every material once. Item 3 of group 0 gets index 21 % 12 = 9.
        const Material& material = MATERIALS[static_cast<std::size_t>((i * 7 + m) % 12)];
        // Verbs and materials repeat, and the row number at the end is what makes each first
        // description unique.
        item.description1 = std::string(VERBS[static_cast<std::size_t>(i % 4)]) + " " +
                            material.name + " - " + item.submain2 + " - ردیف " +
                            persian_digits(i + 1);
        item.description2 = item.submain1 + " " + material.name + " مطابق مشخصات فنی پیمان";
        item.unit = material.unit;
        char contract[32];
        // The number is padded to at least three digits, so group 0 becomes CON-001, and it simply
        // grows longer from 1000 on. The cast matches %lld on platforms where int64_t is another
        // type.
        std::snprintf(contract, sizeof contract, "CON-%03lld", static_cast<long long>(m + 1));
        item.contract_no = contract;
        // Contract quantities for four items in five, of the size the
        // seeded reports reach, so that progress runs from low to past done.
        if (i % 5 != 4) {
            // For i % 5 of 0, 1, 2 and 3 the remainder is 0, 3, 1 and 4, which gives 2000, 5000,
            // 3000 and 6000. The fifth item keeps the field's initial value.
            item.contract_quantity = 1000.0 * static_cast<double>(2 + (i * 3) % 5);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Every stored date of the Jalali years 1399 to 1403.
std::vector<std::string> make_dates() {
    std::vector<std::string> dates;
    for (int year = 1399; year <= 1403; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The length is asked for each month because the last month of a Jalali year has 29 or
            // 30 days, depending on the leap year.
            for (int day = 1; day <= date_utils::jalali_month_length(year, month); ++day) {
                // The result is used without a test, which relies on the loops forming only days
                // that exist in the calendar.
                const auto g = date_utils::jalali_to_gregorian({year, month, day});
                char text[16];
                // Zero padding gives every date the same width, so sorting the texts sorts the
                // dates.
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", g->year, g->month, g->day);
                dates.emplace_back(text);
            }
        }
    }
    return dates;
}

// An area works on one contiguous stretch of the catalogue; the first area
// is the main site with the most items, and an area gets reports in
// proportion to its number of items.
struct Area {
    std::string name;
    // The stretch may run past the end of the catalogue; insert_reports wraps it round to the
    // beginning.
    std::size_t first_item = 0;
    std::size_t item_count = 0;
};

std::vector<Area> make_areas(std::int64_t count, std::size_t catalogue_size, SeedRandom& random) {
    std::vector<Area> areas;
    for (std::int64_t a = 0; a < count; ++a) {
        Area area;
        area.name =
            "ناحیه " + persian_digits(a + 1) + " - " + AREA_PLACES[static_cast<std::size_t>(a % 8)];
        // The first area asks for 800 items and the others for 40 to 599, cut to the catalogue's
        // size. The first area makes no draw here, only the one for its start. The catalogue must
        // not be empty, as below(0) would divide by zero.
        const std::size_t wanted = a == 0 ? 800 : 40 + random.below(560);
        area.item_count = std::min(wanted, catalogue_size);
        area.first_item = random.below(catalogue_size);
        areas.push_back(std::move(area));
    }
    return areas;
}

// Swallows what is written to it.
void insert_reports(sql::Database& db, std::int64_t count,
                    const std::vector<database::ProjectItem>& items, const std::vector<Area>& areas,
                    SeedRandom& random) {
    const std::vector<std::string> dates = make_dates();
    std::vector<std::size_t> weights;  // cumulative item counts of the areas
    std::size_t total_weight = 0;
    for (const Area& area : areas) {
        weights.push_back(total_weight += area.item_count);
    }
    std::array<std::string, 12> user_ids;
    // The reports are spread over the user ids 1 to 12, which are turned into text once instead of
    // for every report.
    for (std::size_t u = 0; u < user_ids.size(); ++u) {
        user_ids[u] = std::to_string(u + 1);
    }

    database::ReportAppender appender(db);
    // The record is reused for all reports, so each pass must set every field it uses; one left
    // out would keep the value of the report before. That is why a missing remark is written as an
    // empty text.
    database::ReportRecord record;
    char register_time[32];
    for (std::int64_t r = 0; r < count; ++r) {
        const std::size_t pick = random.below(total_weight);
        std::size_t a = 0;
        // Running totals turn one draw into a choice by weight. With areas of 800 and 200 items
        // the weights are 800 and 1000, so a draw of 799 picks the first area and 800 the second.
        // The draw is always below the last weight, which ends the loop inside the list.
        while (weights[a] <= pick) {
            ++a;
        }
        const Area& area = areas[a];
        // The remainder wraps the stretch: in a catalogue of 500, a start of 450 plus an offset of
        // 100 gives item 50.
        const auto& item = items[(area.first_item + random.below(area.item_count)) % items.size()];
        const std::string& date = dates[random.below(dates.size())];
        // Times run from 06:00:00 to 19:59:59, as the largest draw is 14 hours less one second.
        const std::uint64_t second = 6 * 3600 + random.below(14 * 3600);
        std::snprintf(register_time, sizeof register_time, "%s %02d:%02d:%02d", date.c_str(),
                      static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                      static_cast<int>(second % 60));
        // The range is three times the list, so about one report in three has a remark: of the
        // values 0 to 17, those from 6 on mean none.
        const std::size_t remark = random.below(REMARKS.size() * 3);

        record.report_date = date;
        record.area = area.name;
        record.main = item.main;
        record.submain1 = item.submain1;
        record.submain2 = item.submain2;
        record.description1 = item.description1;
        record.description2 = item.description2;
        record.unit = item.unit;
        // Quantities are drawn in hundredths, from 0.01 to 500.00.
        record.quantity = static_cast<double>(1 + random.below(50000)) / 100.0;
        record.contract_no = item.contract_no;
        record.user_id = user_ids[random.below(user_ids.size())];
        record.remark = remark < REMARKS.size() ? REMARKS[remark] : "";
        appender.append(record, register_time);
    }
}

}  // namespace

int run_seed(const Args& args) {
    args.check({"reports", "items", "areas", "seed", "diary"}, 1, 1);
    if (!args.get("reports")) {
        throw UsageError("'seed' needs --reports");
    }
    const std::int64_t reports = args.number("reports", 0, 0);
    const std::int64_t item_count = args.number("items", 500, 1);
    const std::int64_t area_count = args.number("areas", 20, 1);
    const std::int64_t seed = args.number("seed", 1, 0);
    const bool diary = args.get("diary").has_value();
    const database::Session session = open_program_folder(args);
    // The diary's photos are drawn and encoded with Qt's image code.
    const std::unique_ptr<QGuiApplication> app = diary ? make_gui_application() : nullptr;

    const auto started = std::chrono::steady_clock::now();
    SeedRandom random(static_cast<std::uint64_t>(seed));
    const std::vector<database::ProjectItem> items = make_catalogue(item_count);
    const std::vector<Area> areas = make_areas(area_count, items.size(), random);

    // One transaction for the whole seed: a failed or killed seed leaves the
    // database as it was.
    sql::Database db = session.connect();
    // Declared after db, so that it is destroyed before the connection it works on, also when an
    // exception leaves the function.
    sql::Transaction tx(db);
    // Quietly: at this size the replacement's progress lines are noise.
    database::replace_catalogue(db, items);
    std::vector<std::string> area_names;
    for (const Area& area : areas) {
        area_names.push_back(area.name);
    }
    database::add_missing_areas(db, area_names, config::now_timestamp());
    insert_reports(db, reports, items, areas, random);
    std::size_t diary_days = 0;
    if (diary) {
        // Days recorded already keep their diary.
        diary_days = database::insert_site_days(
            db, make_site_diary(make_dates(), area_names, static_cast<std::uint64_t>(seed), 30),
            "seed");
    }
    tx.commit();

    // Measured after the commit, so the time printed includes it.
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    std::cout << "✅ seeded " << items.size() << " catalogue items, " << areas.size()
              << " areas and " << reports << " daily reports";
    if (diary) {
        std::cout << ", with " << diary_days << " days of site diary";
    }
    std::cout << " in " << seconds.count() << " s" << std::endl;
    return 0;
}

}  // namespace tool
