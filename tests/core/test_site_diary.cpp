// The site diary in the store, on both backends: whole days saved and read,
// the rules of corrections with their history, the checks of a day's values,
// the figures of the daily report and the summary against sums made here,
// and the diary carried by a project copy.

#include "app/core/config.hpp"
#include "store/corrections.hpp"
#include "store/database.hpp"
#include "store/site_diary.hpp"
#include "support/test_support.hpp"
#include "app/wording/outcome_wording.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace database;
using test_support::Backend;

namespace {

// The first value is the user id and the second the level. In these tests level 0 may not write,
// level 1 may write open days, and level 2 may also set the lists and confirm changes to closed
// periods.
const Actor VIEWER{10, 0};
const Actor USER{11, 1};
const Actor ADMIN{12, 2};

// Bytes a text column would choke on: NUL, high bytes, every value.
std::string binary_image(int seed) {
    // The length depends on the seed, so images of different seeds differ in size as well as
    // content: seed 0 gives 3000 bytes, seed 7 gives 3007.
    std::string bytes(3000 + seed, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 31 shares no factor with 256, so any 256 neighbouring bytes hold each value once. Seed 0
        // starts 0, 31, 62, which puts a NUL in the very first byte; code that stops at a NUL
        // would lose the whole image.
        bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) % 256);
    }
    return bytes;
}

// Builds a complete valid day that the tests then bend in one place. The seed moves the lost
// weather hours, the first headcount, the first quantity and the image; the same date and seed
// give the same day again.
SiteDiaryDay a_day(const std::string& date, int seed = 0) {
    SiteDiaryDay d;
    d.day.work_date = date;
    d.day.weather_morning = "صاف";
    d.day.weather_afternoon = "بارانی";
    d.day.temperature_min = 4.5;
    d.day.temperature_max = 17;
    // Cycles through 0, 1 and 2, so some seeds give a day without lost hours.
    d.day.weather_hours_lost = seed % 3;
    // The spaces on both sides are deliberate: the store is expected to trim them, and the first
    // test reads the note back without them.
    d.day.notes = "  یادداشت  ";
    // One trade appears under two companies, so totals by trade and by company group the rows
    // differently. Only the second row names an area, and the test of area closures relies on that
    // when it erases this row.
    d.manpower = {{0, date, std::nullopt, "بنا", "پیمانکار اصلی", 5 + seed, 8},
                  {0, date, std::string("ناحیه ۱"), "آرماتوربند", "شرکت الف", 3, 9.5},
                  {0, date, std::nullopt, "بنا", "شرکت الف", 2, 4}};
    // Totals multiply hours by units: the first row stands for 2 x 6 = 12 working and 2 x 2 = 4
    // idle hours.
    d.equipment = {{0, date, std::nullopt, "لودر", 2, 6, 2, "خرابی"},
                   {0, date, std::nullopt, "بیل مکانیکی", 1, 8, 0, ""}};
    d.materials = {{0, date, "سیمان", "تن", 12.5 + seed, "کارخانه", ""},
                   {0, date, "میلگرد", "کیلوگرم", 1000, "فولاد", "بار دوم"}};
    d.events = {{0, date, "بازدید", "بازدید مشاور", 0}, {0, date, "توقف کار", "باران", 2.5}};
    // Id 0 marks a photo that is not stored yet, so it must bring its bytes. A photo with a stored
    // id may come without them.
    d.photos = {{0, date, std::nullopt, "نمای شمالی", binary_image(seed), "", ""}};
    return d;
}

class SiteDiary : public ::testing::TestWithParam<Backend> {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own program folder on
    // the backend under test. Tests count history rows and report numbers from the start and
    // depend on this.
    test_support::TempProgramFolder folder{GetParam()};
};

// Each TEST_P below runs once per backend, with the backend's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, SiteDiary,
                         ::testing::Values(Backend::sqlite, Backend::postgresql),
                         [](const auto& info) { return test_support::backend_name(info.param); });

TEST_P(SiteDiary, AWholeDayIsSavedReadAndReplacedWithItsPhotosAndHistory) {
    // A real account is needed here because the day and its photos are read back with the user
    // name of their writer, not the id.
    test_support::session().accounts().add_user("writer", "pass-word-1", "نویسنده", 1);
    const Actor writer{test_support::session().accounts().find_user("writer")->id, 1};
    ASSERT_EQ(test_support::session().diary().save_site_day(writer, a_day("2024-03-01")).outcome,
              Outcome::done);

    SiteDiaryDay read = test_support::session().diary().get_site_day("2024-03-01");
    ASSERT_TRUE(read.recorded);
    EXPECT_EQ(read.day.notes, "یادداشت");
    EXPECT_EQ(read.day.written_by, "writer");
    EXPECT_EQ(read.day.temperature_min, 4.5);
    ASSERT_EQ(read.manpower.size(), 3u);
    // A row without an area comes back as an empty optional, not as an empty string.
    EXPECT_FALSE(read.manpower[0].area);
    EXPECT_EQ(read.manpower[1].area, "ناحیه ۱");
    EXPECT_EQ(read.manpower[1].hours, 9.5);
    ASSERT_EQ(read.equipment.size(), 2u);
    EXPECT_EQ(read.equipment[0].idle_reason, "خرابی");
    ASSERT_EQ(read.events.size(), 2u);
    ASSERT_EQ(read.photos.size(), 1u);
    EXPECT_EQ(read.photos[0].image, binary_image(0));
    EXPECT_EQ(read.photos[0].added_by, "writer");
    // With false as the second argument the photo rows are still listed, with id and caption, but
    // their bytes are left out.
    EXPECT_TRUE(
        test_support::session().diary().get_site_day("2024-03-01", false).photos[0].image.empty());
    EXPECT_EQ(test_support::session().diary().get_site_photo_image(read.photos[0].id),
              binary_image(0));
    // A date without a diary is no error: it yields a day whose recorded flag is false.
    EXPECT_FALSE(test_support::session().diary().get_site_day("2024-03-02").recorded);

    // The same day again changes nothing and writes no history.
    EXPECT_EQ(test_support::session().diary().save_site_day(writer, read).history_id, 0);
    ASSERT_EQ(test_support::session().diary().get_site_history("2024-03-01").size(), 1u);

    // The stored photo kept by its id without bytes, a new one added, rows cut.
    SiteDiaryDay edited = test_support::session().diary().get_site_day("2024-03-01", false);
    edited.photos[0].caption = "نمای جنوبی";
    edited.photos.push_back(
        {0, "2024-03-01", std::string("ناحیه ۲"), "دوم", binary_image(7), "", ""});
    edited.manpower.pop_back();
    edited.events.clear();
    const ChangeResult saved = test_support::session().diary().save_site_day(writer, edited);
    ASSERT_EQ(saved.outcome, Outcome::done) << wording::sentence(saved.notice);
    read = test_support::session().diary().get_site_day("2024-03-01");
    ASSERT_EQ(read.photos.size(), 2u);
    EXPECT_EQ(read.photos[0].caption, "نمای جنوبی");
    // The caption changed while the bytes stayed, although the save carried none for this photo.
    EXPECT_EQ(read.photos[0].image, binary_image(0));
    EXPECT_EQ(read.photos[1].image, binary_image(7));
    EXPECT_EQ(read.manpower.size(), 2u);
    EXPECT_TRUE(read.events.empty());

    // Removing a photo from the list removes it.
    read.photos.erase(read.photos.begin());
    // The remaining photo is sent by id only, so this save shows both rules at once: a photo
    // missing from the list goes, one listed without bytes stays.
    for (SitePhoto& p : read.photos)
        p.image.clear();
    ASSERT_EQ(test_support::session().diary().save_site_day(writer, read).outcome, Outcome::done);
    EXPECT_EQ(test_support::session().diary().get_site_day("2024-03-01").photos.size(), 1u);

    // A photo id of another day is not taken over.
    SiteDiaryDay other = a_day("2024-03-05");
    // The id belongs to a photo of 2024-03-01 while the day saved is 2024-03-05. The lookup is
    // bound to the day, so the whole save ends as not_found rather than moving or copying the
    // photo.
    other.photos = {{test_support::session().diary().get_site_day("2024-03-01").photos[0].id,
                     "2024-03-05",
                     {},
                     "x",
                     "",
                     "",
                     ""}};
    EXPECT_EQ(test_support::session().diary().save_site_day(writer, other).outcome,
              Outcome::not_found);

    const std::vector<SiteHistoryEntry> history =
        test_support::session().diary().get_site_history("2024-03-01");
    // Newest first: the removal of the photo, the edit, the first save. The save that changed
    // nothing is absent.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.back().action, "save");
    // The first save has no state before it, just as the deletion further down has none after it.
    EXPECT_TRUE(history.back().before_day.empty());
    // The newest entry is the photo's removal, so its earlier state must still name the caption
    // that was removed.
    EXPECT_NE(history.front().before_day.find("نمای جنوبی"), std::string::npos);
    // The raw image bytes must not turn up in the history text. Forty bytes are enough to
    // recognise the image, and std::string searches past the NUL at the start.
    EXPECT_EQ(history.front().before_day.find(binary_image(0).substr(0, 40)), std::string::npos);

    ASSERT_EQ(test_support::session().diary().delete_site_day(writer, "2024-03-01").outcome,
              Outcome::done);
    EXPECT_FALSE(test_support::session().diary().get_site_day("2024-03-01").recorded);
    EXPECT_TRUE(test_support::session().diary().get_site_day("2024-03-01").photos.empty());
    // The history outlives the day: after the deletion the date can still be asked for its
    // entries, with the deletion in front.
    EXPECT_EQ(test_support::session().diary().get_site_history("2024-03-01").front().action,
              "delete");
    EXPECT_TRUE(
        test_support::session().diary().get_site_history("2024-03-01").front().after_day.empty());
    EXPECT_EQ(test_support::session().diary().delete_site_day(writer, "2024-03-01").outcome,
              Outcome::not_found);
}

TEST_P(SiteDiary, LevelsAndClosedPeriodsDecideInTheWritingTransaction) {
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-01-10")).outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-02-10")).outcome,
              Outcome::done);
    EXPECT_EQ(test_support::session().diary().save_site_day(VIEWER, a_day("2024-01-11")).outcome,
              Outcome::refused);
    EXPECT_EQ(test_support::session().diary().delete_site_day(VIEWER, "2024-01-10").outcome,
              Outcome::refused);
    // Level 7 is not one of the known levels. It must be refused, which a plain test for level 1
    // or higher would not do.
    EXPECT_EQ(
        test_support::session().diary().save_site_day(Actor{13, 7}, a_day("2024-01-11")).outcome,
        Outcome::refused);

    // Every area closed through January 31.
    ASSERT_EQ(
        test_support::session().closures().lock_period(ADMIN, std::nullopt, "2024-01-31").outcome,
        Outcome::done);
    struct Case {
        Actor actor;
        bool confirmed;
        Outcome expected;
    };
    // Confirmation does not help a level 1 user in a closed period. The administrator is asked to
    // confirm first and changes nothing until then.
    for (const Case& c : {Case{USER, false, Outcome::refused}, Case{USER, true, Outcome::refused},
                          Case{ADMIN, false, Outcome::confirm}}) {
        // The three calls cover the three ways to touch a closed period: change a stored day,
        // delete it, and record a day that was not there.
        EXPECT_EQ(test_support::session()
                      .diary()
                      .save_site_day(c.actor, a_day("2024-01-10", 1), c.confirmed)
                      .outcome,
                  c.expected);
        EXPECT_EQ(test_support::session()
                      .diary()
                      .delete_site_day(c.actor, "2024-01-10", c.confirmed)
                      .outcome,
                  c.expected);
        EXPECT_EQ(test_support::session()
                      .diary()
                      .save_site_day(c.actor, a_day("2024-01-20"), c.confirmed)
                      .outcome,
                  c.expected);
    }
    // Seed 0 gives 5 masons and the attempted change with seed 1 gives 6, so a 5 shows that none
    // of the attempts above wrote anything.
    EXPECT_EQ(test_support::session().diary().get_site_day("2024-01-10").manpower[0].headcount, 5);
    // February lies after the closing date, so the same user may still change this day.
    EXPECT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-02-10", 1)).outcome,
              Outcome::done);
    const ChangeResult confirmed =
        test_support::session().diary().save_site_day(ADMIN, a_day("2024-01-10", 1), true);
    ASSERT_EQ(confirmed.outcome, Outcome::done);
    EXPECT_EQ(test_support::session().diary().get_site_day("2024-01-10").manpower[0].headcount, 6);
    // The history marks the entry that went into a closed period by confirmation. The change to
    // the open February day must not carry the mark.
    EXPECT_TRUE(
        test_support::session().diary().get_site_history("2024-01-10").front().confirmed_closed);
    EXPECT_FALSE(
        test_support::session().diary().get_site_history("2024-02-10").front().confirmed_closed);

    // An area's closure covers the days with a row of that area only.
    ASSERT_EQ(test_support::session()
                  .closures()
                  .lock_period(ADMIN, std::string("ناحیه ۱"), "2024-02-28")
                  .outcome,
              Outcome::done);
    EXPECT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-02-10", 2)).outcome,
              Outcome::refused);
    SiteDiaryDay elsewhere = a_day("2024-02-11");
    // Takes out the one row that names the closed area. The day then saves although its date lies
    // within that area's closure.
    elsewhere.manpower.erase(elsewhere.manpower.begin() + 1);
    EXPECT_EQ(test_support::session().diary().save_site_day(USER, elsewhere).outcome,
              Outcome::done);
    // A photo's area counts like that of a manpower row: setting it alone brings the day back
    // under the closure.
    elsewhere.photos[0].area = "ناحیه ۱";
    EXPECT_EQ(test_support::session().diary().save_site_day(USER, elsewhere).outcome,
              Outcome::refused);
}

TEST_P(SiteDiary, FaultyValuesAreRefusedWithTheirMessageAndNothingIsStored) {
    using Change = void (*)(SiteDiaryDay&);
    // Each pair holds a word that the refusal must contain and the change that spoils one value.
    // The lambdas capture nothing, so they convert to the plain function pointer.
    const std::vector<std::pair<const char*, Change>> cases = {
        {"تاریخ",
         [](SiteDiaryDay& d) {
             // Well formed but not in the calendar: 2024 is a leap year and February ends on the
             // 29th. A check of the pattern alone would accept it.
             d.day.work_date = "2024-02-30";
         }},
        {"هوا",
         [](SiteDiaryDay& d) {
             d.day.weather_morning = "آفتابی";
         }},
        {"کمینه",
         [](SiteDiaryDay& d) {
             // The maximum of the sample day is 17, so a minimum of 30 is wrong only in relation
             // to it.
             d.day.temperature_min = 30;
         }},
        {"۰ و ۲۴",
         [](SiteDiaryDay& d) {
             d.day.weather_hours_lost = 24.5;
         }},
        {"۰ و ۲۴",
         [](SiteDiaryDay& d) {
             d.manpower[0].hours = -1;
         }},
        {"۰ و ۲۴",
         [](SiteDiaryDay& d) {
             // 20 idle hours are allowed on their own, but with the row's 6 working hours they
             // make 26. The limit of 24 holds for the sum too.
             d.equipment[0].idle_hours = 20;
         }},
        {"۰ و ۲۴",
         [](SiteDiaryDay& d) {
             // Every ordered comparison with NaN is false, so a test of the form "below 0 or above
             // 24" would let it through.
             d.events[0].hours_lost = NAN;
         }},
        {"تخصص",
         [](SiteDiaryDay& d) {
             // Spaces alone count as an empty name, since names are judged after trimming.
             d.manpower[0].trade = "  ";
         }},
        {"منفی",
         [](SiteDiaryDay& d) {
             d.manpower[0].headcount = -2;
         }},
        {"ماشین",
         [](SiteDiaryDay& d) {
             d.equipment[1].equipment = "";
         }},
        {"واحد",
         [](SiteDiaryDay& d) {
             d.materials[0].unit = "";
         }},
        {"مصالح",
         [](SiteDiaryDay& d) {
             d.materials[0].quantity = -1;
         }},
        {"۱٬۰۰۰٬۰۰۰٬۰۰۰",
         [](SiteDiaryDay& d) {
             // A finite number, so a check for infinity would pass it; the upper limit named in
             // the message has to catch it.
             d.materials[1].quantity = 1e308;
         }},
        {"نوع رویداد",
         [](SiteDiaryDay& d) {
             d.events[0].kind = "جلسه";
         }},
        {"شرح",
         [](SiteDiaryDay& d) {
             d.events[1].text = "";
         }},
        {"عکس",
         [](SiteDiaryDay& d) {
             // The photo has id 0, so there are no stored bytes to fall back on and an empty image
             // is refused.
             d.photos[0].image.clear();
         }},
    };
    for (const auto& [word, change] : cases) {
        // A new day for each case keeps the faults apart. The administrator saves it, so the level
        // cannot be the reason for the refusal, and the word in the message tells which check
        // answered.
        SiteDiaryDay d = a_day("2024-05-05");
        change(d);
        const ChangeResult result = test_support::session().diary().save_site_day(ADMIN, d);
        EXPECT_EQ(result.outcome, Outcome::refused) << word;
        EXPECT_NE(wording::sentence(result.notice).find(word), std::string::npos)
            << word << ": " << wording::sentence(result.notice);
    }
    // The range spans the whole year, so it would also show a day stored under a date other than
    // the intended one. The empty history shows that refusals leave no trace there either.
    EXPECT_TRUE(
        test_support::session().diary().get_site_day_dates("2024-01-01", "2024-12-31").empty());
    EXPECT_TRUE(test_support::session().diary().get_site_history().empty());
}

// Hours run from 0 to 24, both ends kept, in each field that holds hours.
TEST_P(SiteDiary, HoursOfZeroAndOfTwentyFourAreStored) {
    SiteDiaryDay d = a_day("2024-05-06");
    d.day.weather_hours_lost = 24;
    d.manpower[0].hours = 24;
    d.manpower[1].hours = 0;
    // Working and idle hours reach exactly 24 together, once as 24 + 0 and once as 0 + 24, so the
    // limit on the sum includes its end.
    d.equipment[0].working_hours = 24;
    d.equipment[0].idle_hours = 0;
    d.equipment[1].working_hours = 0;
    d.equipment[1].idle_hours = 24;
    d.events[0].hours_lost = 24;
    d.events[1].hours_lost = 0;
    const ChangeResult result = test_support::session().diary().save_site_day(ADMIN, d);
    ASSERT_EQ(result.outcome, Outcome::done) << wording::sentence(result.notice);
    const SiteDiaryDay read = test_support::session().diary().get_site_day("2024-05-06");
    EXPECT_EQ(read.day.weather_hours_lost, 24);
    ASSERT_EQ(read.manpower.size(), 3u);
    ASSERT_EQ(read.equipment.size(), 2u);
    ASSERT_EQ(read.events.size(), 2u);
    // Multisets compare the values without relying on the order of the rows, and they keep repeats
    // such as the two zeros of the equipment.
    std::multiset<double> manpower, equipment, events;
    for (const auto& m : read.manpower)
        manpower.insert(m.hours);
    for (const auto& e : read.equipment) {
        equipment.insert(e.working_hours);
        equipment.insert(e.idle_hours);
    }
    for (const auto& e : read.events)
        events.insert(e.hours_lost);
    // The 4 comes from the third row, which the test left as it was.
    EXPECT_EQ(manpower, (std::multiset<double>{0, 4, 24}));
    EXPECT_EQ(equipment, (std::multiset<double>{0, 0, 24, 24}));
    EXPECT_EQ(events, (std::multiset<double>{0, 24}));
}

// Independent sums of a generated month against the store's figures.
TEST_P(SiteDiary, ReportAndSummaryFiguresMatchSumsMadeHere) {
    const std::vector<std::string> dates = {"2024-04-01", "2024-04-02", "2024-04-04", "2024-04-07",
                                            "2024-04-30"};
    std::map<std::string, double> man_days, man_hours, working, idle, material;
    std::map<std::string, std::int64_t> headcount;
    std::int64_t weather_days = 0;
    double weather_hours = 0;
    std::size_t events = 0;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        SiteDiaryDay d = a_day(dates[i], static_cast<int>(i));
        // Gives 0.1, 0.2, 0, 0.4 and 0.5 hours. The zero on the third date separates days recorded
        // from days with lost hours, and the tenths leave rounding residue in the sums.
        d.day.weather_hours_lost = i == 2 ? 0.0 : 0.1 * static_cast<double>(i + 1);
        // The headcount equals the index, so the first date has a welder row of 0 people. Taking
        // that date out again later needs no correction for this row.
        d.manpower.push_back(
            {0, dates[i], {}, "جوشکار", "شرکت ب", static_cast<std::int64_t>(i), 7.3});
        if (i == 4)
            d.events.clear();
        ASSERT_EQ(test_support::session().diary().save_site_day(USER, d).outcome, Outcome::done);
        // ISO dates sort as text in calendar order, so a string comparison is enough. This drops
        // 2024-04-30; the first date is summed here and subtracted further down.
        if (dates[i] > "2024-04-29")
            continue;  // outside the summary's range
        for (const SiteManpower& m : d.manpower) {
            man_days[m.trade] += static_cast<double>(m.headcount);
            man_hours[m.trade] += static_cast<double>(m.headcount) * m.hours;
            headcount[dates[i]] += m.headcount;
        }
        for (const SiteEquipment& e : d.equipment) {
            working[e.equipment] += static_cast<double>(e.units) * e.working_hours;
            idle[e.equipment] += static_cast<double>(e.units) * e.idle_hours;
        }
        for (const SiteMaterial& m : d.materials)
            material[m.material] += m.quantity;
        // Counts the days with any loss, 3 of the 4 summed here; without the first date 2 remain.
        weather_days += d.day.weather_hours_lost > 0 ? 1 : 0;
        weather_hours += d.day.weather_hours_lost;
        events += d.events.size();
    }
    const auto report = [](const std::string& date, const std::string& area,
                           const std::string& description, double quantity) {
        return ReportRecord{date, area,  "M",      "S1",  "S2", description,
                            "",   "متر", quantity, "C-1", "11", ""};
    };
    // This record and the next agree in everything but quantity, so the report of the day must
    // merge them into one line.
    test_support::session().reports().save_daily_report(
        report("2024-04-04", "ناحیه ۲", "بتن", 0.1));
    test_support::session().reports().save_daily_report(
        report("2024-04-04", "ناحیه ۲", "بتن", 0.2));
    test_support::session().reports().save_daily_report(report("2024-04-04", "ناحیه ۱", "بتن", 5));
    test_support::session().reports().save_daily_report(
        report("2024-04-04", "ناحیه ۱", "آرماتور", 7));
    // Dated a day later, this record must not reach the report of 2024-04-04.
    test_support::session().reports().save_daily_report(
        report("2024-04-05", "ناحیه ۱", "آرماتور", 9));

    const SiteSummary s =
        test_support::session().diary().get_site_summary("2024-04-02", "2024-04-29");
    EXPECT_EQ(s.recorded_days, 3);
    EXPECT_EQ(s.weather_days_lost, weather_days - 1);  // 2024-04-01 lies before the range
    // The sum here is 0.1 + 0.2 + 0 + 0.4 - 0.1, about 0.6. It goes through the store's own
    // rounding so that floating-point residue does not decide the result.
    EXPECT_DOUBLE_EQ(s.weather_hours_lost, round_site_figure(weather_hours - 0.1));
    // Sums of the range only: take the first date's rows out again.
    const SiteDiaryDay first = a_day(dates[0], 0);
    for (const SiteManpower& m : first.manpower) {
        man_days[m.trade] -= static_cast<double>(m.headcount);
        man_hours[m.trade] -= static_cast<double>(m.headcount) * m.hours;
    }
    for (const SiteEquipment& e : first.equipment) {
        working[e.equipment] -= static_cast<double>(e.units) * e.working_hours;
        idle[e.equipment] -= static_cast<double>(e.units) * e.idle_hours;
    }
    for (const SiteMaterial& m : first.materials)
        material[m.material] -= m.quantity;
    headcount.erase(dates[0]);
    // Four dates with two events each make 8, less the first date's 2 leaves 6.
    events -= first.events.size();

    // Equal sizes rule out a missing trade. For the masons the seeds 1, 2 and 3 give 8 + 9 + 10 =
    // 27 man-days.
    ASSERT_EQ(s.trades.size(), man_days.size());
    for (const SiteTradeTotal& t : s.trades) {
        EXPECT_DOUBLE_EQ(t.man_days, man_days[t.trade]) << t.trade;
        // A tolerance is needed because the expected value was reached by adding and then
        // subtracting, in another order than the store's sum.
        EXPECT_NEAR(t.man_hours, man_hours[t.trade], 1e-9) << t.trade;
    }
    double company_days = 0;
    for (const SiteCompanyTotal& c : s.companies)
        company_days += c.man_days;
    double all_days = 0;
    for (const auto& [trade, days] : man_days)
        all_days += days;
    // Each row has one trade and one company, so both groupings must reach the same total: 27 + 9
    // + 6 = 42 man-days.
    EXPECT_DOUBLE_EQ(company_days, all_days);
    ASSERT_EQ(s.equipment.size(), 2u);
    for (const SiteEquipmentTotal& e : s.equipment) {
        EXPECT_DOUBLE_EQ(e.working_hours, working[e.equipment]);
        EXPECT_DOUBLE_EQ(e.idle_hours, idle[e.equipment]);
    }
    for (const SiteMaterialTotal& m : s.materials) {
        EXPECT_DOUBLE_EQ(m.quantity, material[m.material]);
    }
    EXPECT_EQ(s.events.size(), events);
    ASSERT_EQ(s.daily_headcount.size(), headcount.size());
    // For 2024-04-02, for example, 6 + 3 + 2 + 1 welder make 12 people.
    for (const SiteHeadcount& h : s.daily_headcount)
        EXPECT_EQ(h.headcount, headcount[h.work_date]);

    // The report takes the project's name from the settings, so they are written before it is
    // asked for.
    folder.write_settings("PROJECT_NAME=پروژه آزمایشی\n");
    const SiteDayReport r = test_support::session().diary().get_site_day_report("2024-04-04");
    EXPECT_EQ(r.project_name, "پروژه آزمایشی");
    EXPECT_EQ(r.report_number, 3);
    // A date without a diary has no number of its own to repeat.
    EXPECT_EQ(test_support::session().diary().get_site_day_report("2024-04-03").report_number, 0);
    EXPECT_FALSE(test_support::session().diary().get_site_day_report("2024-04-03").diary.recorded);
    EXPECT_EQ(r.diary.photos.at(0).image, binary_image(2));
    // Four records were saved for this date; the two that share area and description count as one
    // line.
    ASSERT_EQ(r.work.size(), 3u);
    EXPECT_EQ(r.work[0].area, "ناحیه ۱");
    // Saved after the concrete of the same area but listed before it, so the order comes from
    // sorting and not from the order of saving.
    EXPECT_EQ(r.work[0].description1, "آرماتور");
    EXPECT_EQ(r.work[0].quantity, 7);
    EXPECT_EQ(r.work[2].area, "ناحیه ۲");
    EXPECT_EQ(r.work[2].quantity, 0.3);  // 0.1 + 0.2 rounded to 6 decimals

    // The step back goes to the last recorded day, over 2024-04-03, which has no diary. Before the
    // first recorded day there is nothing to return.
    EXPECT_EQ(test_support::session().diary().previous_site_day("2024-04-04"), "2024-04-02");
    EXPECT_FALSE(test_support::session().diary().previous_site_day("2024-04-01"));
}

// A trade, company, machine, material or area of the day that reads as one
// of the lists, of another day or of an earlier row is refused with that
// name, and nothing of the day is stored.
TEST_P(SiteDiary, NamesThatReadAsStoredNamesAreRefusedWithTheStoredName) {
    ASSERT_TRUE(test_support::session().areas().add_area("ناحیه ۱").success);
    ASSERT_EQ(test_support::session()
                  .diary()
                  .set_site_list(ADMIN, SiteList::trades, {"کارگر ساده"})
                  .outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session()
                  .diary()
                  .set_site_list(ADMIN, SiteList::materials, {"سیمان تیپ ۲"})
                  .outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-03-01")).outcome,
              Outcome::done);
    struct Case {
        const char* what;
        std::function<void(SiteDiaryDay&)> change;
        // The spelling the refusal must quote, which is the stored one and not the one typed.
        const char* stored;
    };
    // The variants look the same to a reader but differ in bytes: Arabic forms of Persian letters,
    // a space added or replaced by a zero-width non-joiner, and a Latin digit for a Persian one.
    const Case cases[] = {
        {"trade of the list", [](SiteDiaryDay& d) { d.manpower[0].trade = "كارگر ساده"; },
         "کارگر ساده"},
        {"trade of another day", [](SiteDiaryDay& d) { d.manpower[0].trade = "آرماتور بند"; },
         "آرماتوربند"},
        {"company of another day",
         [](SiteDiaryDay& d) { d.manpower[0].company = "شرکت‌الف"; }, "شرکت الف"},
        {"machine of another day",
         [](SiteDiaryDay& d) { d.equipment[1].equipment = "بيل مكانيكی"; }, "بیل مکانیکی"},
        {"material of the list", [](SiteDiaryDay& d) { d.materials[0].material = "سیمان تیپ 2"; },
         "سیمان تیپ ۲"},
        {"area", [](SiteDiaryDay& d) { d.equipment[0].area = "ناحیه 1"; }, "ناحیه ۱"},
        {"two spellings in one day",
         [](SiteDiaryDay& d) {
             // Neither spelling is stored anywhere, so the clash lies within the day itself, and
             // the earlier row supplies the name in the message.
             d.manpower[0].trade = "قالب بند";
             d.manpower[2].trade = "قالب‌بند";
         },
         "قالب بند"},
    };
    for (const Case& c : cases) {
        SiteDiaryDay day = a_day("2024-03-02");
        c.change(day);
        const ChangeResult r = test_support::session().diary().save_site_day(USER, day);
        EXPECT_EQ(r.outcome, Outcome::refused) << c.what;
        // The quotation marks are part of the search, so the name has to stand there complete and
        // not as a piece of a longer one.
        EXPECT_NE(wording::sentence(r.notice).find(std::string("«") + c.stored + "»"),
                  std::string::npos)
            << c.what << ": " << wording::sentence(r.notice);
        // All cases use the same date, so a day stored by one of them would also distort the cases
        // after it.
        EXPECT_FALSE(test_support::session().diary().get_site_day("2024-03-02").recorded) << c.what;
    }
    // The day's own stored rows do not count: its spelling may be corrected.
    SiteDiaryDay corrected = a_day("2024-03-01");
    // The old spelling exists only in this day's own rows, which the save replaces, so nothing is
    // left for the new one to clash with.
    corrected.manpower[1].trade = "آرماتور‌بند";
    for (SiteManpower& m : corrected.manpower) {
        // Both rows of this company have to change together. With only one changed, the day would
        // hold two spellings and be refused like the last case above.
        m.company = m.company == "شرکت الف" ? "شرکت‌الف" : m.company;
    }
    EXPECT_EQ(test_support::session().diary().save_site_day(USER, corrected).outcome,
              Outcome::done);
}

TEST_P(SiteDiary, ListsAreKeptByTheAdministratorTrimmedAndWithoutRepeats) {
    EXPECT_EQ(
        test_support::session().diary().set_site_list(USER, SiteList::trades, {"بنا"}).outcome,
        Outcome::refused);
    // The padded name and its plain repeat become one entry and the empty one disappears, leaving
    // two names in the order given.
    ASSERT_EQ(test_support::session()
                  .diary()
                  .set_site_list(ADMIN, SiteList::trades, {" بنا ", "جوشکار", "", "بنا"})
                  .outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session()
                  .diary()
                  .set_site_list(ADMIN, SiteList::materials, {"سیمان"})
                  .outcome,
              Outcome::done);
    EXPECT_EQ(test_support::session().diary().get_site_list(SiteList::trades),
              (std::vector<std::string>{"بنا", "جوشکار"}));
    EXPECT_EQ(test_support::session().diary().get_site_list(SiteList::materials),
              (std::vector<std::string>{"سیمان"}));
    // A list that was never set reads as empty, and setting the other two did not touch it.
    EXPECT_TRUE(test_support::session().diary().get_site_list(SiteList::equipment).empty());
}

// A report's number is given at the day's first save and never changes: a
// missed day recorded later takes the next number, a later save or a
// deletion and new save keeps it. Days recorded before the numbers were kept
// get theirs in date order.
TEST_P(SiteDiary, AReportNumberIsGivenOnceAndKept) {
    // Yields 0 for a date without a diary, which the check after the deletion uses.
    const auto number = [](const char* date) {
        return test_support::session().diary().get_site_day_report(date).report_number;
    };
    // These three take the numbers 1, 2 and 3 in the order of saving.
    for (const char* date : {"2024-05-01", "2024-05-03", "2024-05-04"})
        ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day(date)).outcome,
                  Outcome::done);
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-05-02")).outcome,
              Outcome::done);  // missed day
    EXPECT_EQ(number("2024-05-02"), 4);
    EXPECT_EQ(number("2024-05-03"), 2);
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-05-03", 1)).outcome,
              Outcome::done);
    ASSERT_EQ(test_support::session().diary().delete_site_day(USER, "2024-05-01").outcome,
              Outcome::done);
    // The deleted day shows no number, yet its number stays reserved: the new save below gets 1
    // back and not 5.
    EXPECT_EQ(number("2024-05-01"), 0);
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-05-01", 2)).outcome,
              Outcome::done);
    EXPECT_EQ(number("2024-05-01"), 1);
    EXPECT_EQ(number("2024-05-03"), 2);
    EXPECT_EQ(number("2024-05-04"), 3);

    // A database from before: its days are numbered by date at start-up.
    {
        // The inner block closes this connection before the start-up step runs.
        sql::Database db = test_support::session().connect();
        db.exec("DELETE FROM site_report_numbers");
    }
    // Creating the tables also numbers recorded days that have no number. 2024-05-02 had 4 from
    // its late save and now gets 2, since only the dates are left to go by.
    test_support::session().project().create_tables();
    for (const auto& [date, expected] : std::vector<std::pair<const char*, int>>{
             {"2024-05-01", 1}, {"2024-05-02", 2}, {"2024-05-03", 3}, {"2024-05-04", 4}})
        EXPECT_EQ(number(date), expected) << date;
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-04-30")).outcome,
              Outcome::done);
    // The earliest date of all still takes the next free number, because days already numbered are
    // not shifted.
    EXPECT_EQ(number("2024-04-30"), 5);
}

// The copy of a project (backup and migration) carries the diary, photos too.
TEST_P(SiteDiary, AProjectCopyCarriesTheDiaryWithItsPhotos) {
    ASSERT_EQ(test_support::session().diary().save_site_day(USER, a_day("2024-06-01", 3)).outcome,
              Outcome::done);
    ASSERT_EQ(
        test_support::session().diary().set_site_list(ADMIN, SiteList::equipment, {"لودر"}).outcome,
        Outcome::done);
    // Must be read before the second program folder is set up below, because the session reads
    // from that one afterwards.
    const SiteDiaryDay original = test_support::session().diary().get_site_day("2024-06-01");
    test_support::TempDir dir;
    sql::Connection from = test_support::session().connect();
    sql::Connection to = sql::Connection::open_sqlite(dir / "copy.db", 5000);
    // The target is an SQLite file on both backends, so the PostgreSQL run covers the copy from
    // server to file.
    copy_project(from, to);
    sql::Statement st(to, "SELECT image, caption FROM site_photos");
    ASSERT_TRUE(st.executeStep());
    EXPECT_EQ(st.getColumn(1).getString(), "نمای شمالی");
    if (GetParam() == Backend::sqlite) {
        // The migration's direction: onto an empty PostgreSQL schema.
        std::string schema;
        // The call hands back the name of the new schema through the pointer, and that name is
        // needed to drop it at the end. The SQLite run therefore needs a PostgreSQL server as
        // well.
        sql::Connection server =
            sql::Connection::open_postgresql(test_support::new_postgres_schema_url(&schema));
        copy_project(from, server);
        sql::Statement moved(server, "SELECT image FROM site_photos");
        ASSERT_TRUE(moved.executeStep());
        EXPECT_EQ(moved.getColumn(0).getString(), st.getColumn(0).getString());
        test_support::drop_postgres_schema(schema);
    }
    // Read the copy through the store.
    test_support::TempProgramFolder copy;
    // Overwriting is allowed because the new folder may already contain a database file of its
    // own.
    std::filesystem::copy_file(dir / "copy.db", config::paths().DB_PATH,
                               std::filesystem::copy_options::overwrite_existing);
    const SiteDiaryDay copied = test_support::session().diary().get_site_day("2024-06-01");
    // Comparing the JSON form checks the day's values in one step; the image bytes are compared
    // separately below.
    EXPECT_EQ(site_day_to_json(copied), site_day_to_json(original));
    ASSERT_EQ(copied.photos.size(), 1u);
    EXPECT_EQ(copied.photos[0].image, binary_image(3));
    EXPECT_EQ(test_support::session().diary().get_site_list(SiteList::equipment),
              (std::vector<std::string>{"لودر"}));
    // The history comes along too: the single save made before the copy.
    EXPECT_EQ(test_support::session().diary().get_site_history().size(), 1u);
}

}  // namespace
