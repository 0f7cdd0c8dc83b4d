/*
 * Turns the stored records of a day or a date range into titled tables of cells, and builds the
 * text lines around them, without drawing anything. day_tables and summary_tables call one builder
 * per section or fill a table in place, and return them in printing order. A builder adds a row
 * per record, sums the raw values as it goes and closes with a row flagged as total where a sum
 * makes sense. A table left without rows carries a sentence for the writer to show instead. Column
 * widths in points add up to 515 in each table, so widening one column means narrowing another.
 */
#include "documents/reports/site_tables.hpp"

#include "calendar/date_utils.hpp"
#include "calendar/weekday.hpp"
#include "documents/formats/persian_text.hpp"

#include <map>

namespace report_generator::site {

const char* const NOTHING_RECORDED = "موردی ثبت نشده است.";
const char* const DAY_REPORT_TITLE = "گزارش روزانه کارگاه";
const char* const NO_DIARY_LINE = "بدون شماره: دفتر روزانه این روز ثبت نشده است";
const char* const SUMMARY_TITLE = "خلاصه گزارش‌های روزانه کارگاه";
const char* const PHOTOS_TITLE = "تصاویر";
const char* const UNREADABLE_PHOTO = " (تصویر خوانده نشد)";
const char* const HEADCOUNT_TITLE = "تعداد نفرات روزانه";
const char* const HEADCOUNT_AXIS = "نفر";
const char* const DATE_AXIS = "تاریخ";

namespace {

const char* const ROW_NUMBER = "ردیف";
const char* const TOTAL = "جمع کل";

// The isolate keeps the date's digits and separators in order inside right-to-left text. Without a
// weekday name the date stands alone, with no leading space.
std::string dated(const std::string& stored) {
    const std::string weekday = date_utils::weekday_name(stored);
    const std::string date = ltr_isolate(date_utils::to_jalali_display(stored));
    return weekday.empty() ? date : weekday + " " + date;
}

// Loop indexes start at 0, the printed row numbers at 1.
Cell index_cell(std::size_t index) { return number_cell(static_cast<double>(index + 1)); }

// A missing value becomes an empty text cell, so that an unmeasured temperature is not read as 0
// degrees.
Cell optional_number(const std::optional<double>& value) {
    return value ? number_cell(*value) : text_cell("");
}

// An absent area and an empty one look the same in the table.
std::string area_text(const std::optional<std::string>& area) {
    return area && !area->empty() ? *area : "";
}

Table weather_table(const database::SiteDiaryDay& diary) {
    Table t{"وضعیت جوی",
            {"هوای صبح", "هوای بعدازظهر", "کمینه دما (°C)", "بیشینه دما (°C)",
             "ساعات توقف به علت شرایط جوی"},
            {100, 100, 90, 90, 135},
            {},
            NOTHING_RECORDED};
    // At most one row. Without a recorded diary the table stays empty and the writer shows its
    // empty text, rather than a row of blanks and zero hours.
    if (diary.recorded) {
        const database::SiteDay& d = diary.day;
        t.rows.push_back({{text_cell(d.weather_morning), text_cell(d.weather_afternoon),
                           optional_number(d.temperature_min), optional_number(d.temperature_max),
                           number_cell(d.weather_hours_lost)}});
    }
    return t;
}

// Companies in the order they first appear, each company's trades in the
// order entered; a subtotal under each company when there are several.
Table manpower_table(const std::vector<database::SiteManpower>& manpower) {
    Table t{"نیروی انسانی",
            {ROW_NUMBER, "پیمانکار", "حرفه", "ناحیه", "تعداد نفرات", "ساعت کار", "نفر-ساعت"},
            {35, 110, 110, 80, 60, 55, 65},
            {},
            NOTHING_RECORDED};
    // The map sorts by name, so the order of first appearance is kept apart in this list. The map
    // holds pointers into the caller's vector, which does not change while the table is built.
    std::vector<std::string> companies;
    std::map<std::string, std::vector<const database::SiteManpower*>> by_company;
    for (const auto& m : manpower) {
        auto& list = by_company[m.company];
        // An empty list means the company has just been met. The test has to come before the push
        // below, or no company would be listed.
        if (list.empty())
            companies.push_back(m.company);
        list.push_back(&m);
    }
    // Numbering runs on across companies; subtotal rows take no number.
    std::size_t index = 0;
    double people = 0, man_hours = 0;
    for (const std::string& company : companies) {
        double company_people = 0, company_hours = 0;
        for (const database::SiteManpower* m : by_company[company]) {
            // Hours are per person. With 5 people for 8 hours in one company and 3 for 10 in
            // another, the rows give 40 and 30 man-hours, the subtotals 5 / 40 and 3 / 30, and the
            // last row 8 / 70.
            const double hours = static_cast<double>(m->headcount) * m->hours;
            t.rows.push_back(
                {{index_cell(index++), text_cell(m->company), text_cell(m->trade),
                  text_cell(area_text(m->area)), number_cell(static_cast<double>(m->headcount)),
                  number_cell(m->hours), number_cell(hours)}});
            company_people += static_cast<double>(m->headcount);
            company_hours += hours;
        }
        // With a single company the subtotal would only repeat the grand total.
        if (companies.size() > 1)
            t.rows.push_back(
                {{text_cell(""), text_cell("جمع " + company), text_cell(""), text_cell(""),
                  number_cell(company_people), text_cell(""), number_cell(company_hours)},
                 true});
        people += company_people;
        man_hours += company_hours;
    }
    // Hours per person are left blank in the subtotals and here, as adding them up would mean
    // nothing.
    if (!manpower.empty())
        t.rows.push_back({{text_cell(""), text_cell(TOTAL), text_cell(""), text_cell(""),
                           number_cell(people), text_cell(""), number_cell(man_hours)},
                          true});
    return t;
}

Table equipment_table(const std::vector<database::SiteEquipment>& equipment) {
    Table t{"ماشین‌آلات",
            {ROW_NUMBER, "ماشین‌آلات", "ناحیه", "تعداد", "ساعت کارکرد", "ساعت توقف",
             "علت توقف"},
            {35, 120, 75, 45, 60, 60, 120},
            {},
            NOTHING_RECORDED};
    double units = 0, working = 0, idle = 0;
    for (std::size_t i = 0; i < equipment.size(); ++i) {
        const auto& e = equipment[i];
        const auto n = static_cast<double>(e.units);
        t.rows.push_back(
            {{index_cell(i), text_cell(e.equipment), text_cell(area_text(e.area)), number_cell(n),
              number_cell(e.working_hours), number_cell(e.idle_hours), text_cell(e.idle_reason)}});
        // The rows show the hours of one machine, the totals those of all units: 2 units working 9
        // hours and idle for 1 show 9 and 1 but add 18 and 2. The totals therefore need not equal
        // the sum of their column.
        units += n;
        working += n * e.working_hours;
        idle += n * e.idle_hours;
    }
    // Hours of the whole fleet: each machine's hours times its units.
    if (!equipment.empty())
        t.rows.push_back(
            {{text_cell(""), text_cell("جمع کل (دستگاه-ساعت)"), text_cell(""), number_cell(units),
              number_cell(working), number_cell(idle), text_cell("")},
             true});
    return t;
}

// No totals row: each line has its own unit, so the quantities cannot be added. The same holds for
// the work done.
Table materials_table(const std::vector<database::SiteMaterial>& materials) {
    Table t{"مصالح وارده به کارگاه",
            {ROW_NUMBER, "مصالح", "واحد", "مقدار", "تأمین‌کننده", "توضیحات"},
            {35, 130, 60, 70, 100, 120},
            {},
            NOTHING_RECORDED};
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const auto& m = materials[i];
        t.rows.push_back({{index_cell(i), text_cell(m.material), text_cell(m.unit),
                           quantity_cell(m.quantity), text_cell(m.supplier), text_cell(m.note)}});
    }
    return t;
}

Table work_table(const std::vector<database::SiteWorkLine>& work) {
    Table t{"کارهای انجام‌شده",
            {ROW_NUMBER, "ناحیه", "شرح کار", "واحد", "مقدار"},
            {35, 100, 250, 60, 70},
            {},
            NOTHING_RECORDED};
    for (std::size_t i = 0; i < work.size(); ++i) {
        const auto& w = work[i];
        // Work without an area says so in words, where the manpower and equipment tables leave the
        // cell blank.
        t.rows.push_back(
            {{index_cell(i), text_cell(w.area && !w.area->empty() ? *w.area : "بدون ناحیه"),
              text_cell(w.description1), text_cell(w.unit), quantity_cell(w.quantity)}});
    }
    return t;
}

// The day's table leaves out the date, which the report already states; the summary's needs it.
// Headings, widths, cells and the totals row all branch on with_dates and have to stay the same
// length, or the columns shift.
Table events_table(const std::vector<database::SiteEvent>& events, bool with_dates) {
    Table t{"رویدادها", {ROW_NUMBER}, {35}, {}, NOTHING_RECORDED};
    if (with_dates) {
        t.headers.insert(t.headers.end(), {"تاریخ", "نوع", "شرح", "ساعات از دست رفته"});
        t.pdf_widths.insert(t.pdf_widths.end(), {95, 70, 235, 80});
    } else {
        t.headers.insert(t.headers.end(), {"نوع", "شرح", "ساعات از دست رفته"});
        t.pdf_widths.insert(t.pdf_widths.end(), {80, 320, 80});
    }
    double lost = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        Row row{{index_cell(i)}};
        if (with_dates)
            row.cells.push_back(text_cell(date_utils::to_jalali_display(e.work_date)));
        row.cells.insert(row.cells.end(),
                         {text_cell(e.kind), text_cell(e.text), number_cell(e.hours_lost)});
        t.rows.push_back(std::move(row));
        lost += e.hours_lost;
    }
    if (!events.empty()) {
        // The blank cells stand under the row number and, with dates, under the date, so that the
        // label falls under the kind and the sum under the hours lost.
        Row total{{text_cell("")}, true};
        if (with_dates)
            total.cells.push_back(text_cell(""));
        total.cells.insert(total.cells.end(), {text_cell(TOTAL), text_cell(""), number_cell(lost)});
        t.rows.push_back(std::move(total));
    }
    return t;
}

// Serves both trades and companies: name is a pointer to the member that holds the label, and T
// must also have man_days and man_hours.
template <typename T>
Table people_table(const char* title, const char* name_heading, const std::vector<T>& totals,
                   std::string T::*name) {
    Table t{title,
            {ROW_NUMBER, name_heading, "نفر-روز", "نفر-ساعت"},
            {35, 240, 120, 120},
            {},
            NOTHING_RECORDED};
    double days = 0, hours = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const T& r = totals[i];
        t.rows.push_back({{index_cell(i), text_cell(r.*name), number_cell(r.man_days),
                           number_cell(r.man_hours)}});
        days += r.man_days;
        hours += r.man_hours;
    }
    if (!totals.empty())
        t.rows.push_back(
            {{text_cell(""), text_cell(TOTAL), number_cell(days), number_cell(hours)}, true});
    return t;
}

}  // namespace

std::string date_line(const database::SiteDayReport& report) {
    return "تاریخ: " + dated(report.diary.day.work_date);
}

// The missing diary is tested first, so a day with work but no diary shows that line even if a
// report number is set. An empty result tells the caller to leave the line out.
std::string number_line(const database::SiteDayReport& report) {
    // The day's work without its diary: the report has no number to show.
    if (!report.diary.recorded && !report.work.empty())
        return NO_DIARY_LINE;
    if (report.report_number <= 0)
        return {};
    return "شماره گزارش: " + ltr_isolate(std::to_string(report.report_number));
}

std::string project_line(const std::string& project_name) {
    return project_name.empty() ? std::string() : "پروژه: " + project_name;
}

// Both ends are shown with their weekdays, as in date_line.
std::string range_line(const database::SiteSummary& summary) {
    return "از " + dated(summary.from_date) + " تا " + dated(summary.to_date);
}

// Weather has to stay first: the daily workbook prints the diary's notes right under the first
// table. The work comes from the report and not from the diary, so it is listed even when no diary
// was recorded.
std::vector<Table> day_tables(const database::SiteDayReport& report) {
    const database::SiteDiaryDay& d = report.diary;
    return {weather_table(d),
            manpower_table(d.manpower),
            equipment_table(d.equipment),
            materials_table(d.materials),
            work_table(report.work),
            events_table(d.events, false)};
}

// The daily workbook gives each title two columns and draws exactly three boxes under them, so a
// fourth title would need changes there too.
const std::vector<std::string>& signature_titles() {
    static const std::vector<std::string> titles = {"مدیر کارگاه پیمانکار", "ناظر مقیم مشاور",
                                                    "نماینده کارفرما"};
    return titles;
}

const std::vector<std::string>& signature_lines() {
    static const std::vector<std::string> lines = {"نام و نام خانوادگی:", "تاریخ:", "امضا:"};
    return lines;
}

std::string photo_caption(const database::SitePhoto& photo) {
    std::string caption = photo.caption;
    // The dash goes in only between two parts: a photo with just an area gets the area alone, and
    // one with neither gets an empty caption.
    if (photo.area && !photo.area->empty())
        caption += (caption.empty() ? "" : " - ") + std::string("ناحیه: ") + *photo.area;
    return caption;
}

std::vector<Table> summary_tables(const database::SiteSummary& s) {
    std::vector<Table> tables;
    // The two tables differ only in their title, the heading of the name column and the member
    // read for it.
    tables.push_back(
        people_table("نفر-روز به تفکیک حرفه", "حرفه", s.trades, &database::SiteTradeTotal::trade));
    tables.push_back(people_table("نفر-روز به تفکیک پیمانکار", "پیمانکار", s.companies,
                                  &database::SiteCompanyTotal::company));

    Table machines{
        "ساعات کارکرد و توقف ماشین‌آلات",
        {ROW_NUMBER, "ماشین‌آلات", "کارکرد (دستگاه-ساعت)", "توقف (دستگاه-ساعت)"},
        {35, 240, 120, 120},
        {},
        NOTHING_RECORDED};
    double working = 0, idle = 0;
    for (std::size_t i = 0; i < s.equipment.size(); ++i) {
        const auto& e = s.equipment[i];
        machines.rows.push_back({{index_cell(i), text_cell(e.equipment),
                                  number_cell(e.working_hours), number_cell(e.idle_hours)}});
        // These hours are added as they stand, with no multiplying by units as in the daily table;
        // the headings already count them in machine-hours.
        working += e.working_hours;
        idle += e.idle_hours;
    }
    if (!s.equipment.empty())
        machines.rows.push_back(
            {{text_cell(""), text_cell(TOTAL), number_cell(working), number_cell(idle)}, true});
    tables.push_back(std::move(machines));

    Table materials{"مصالح وارده به کارگاه",
                    {ROW_NUMBER, "مصالح", "واحد", "مقدار"},
                    {35, 240, 120, 120},
                    {},
                    NOTHING_RECORDED};
    for (std::size_t i = 0; i < s.materials.size(); ++i) {
        const auto& m = s.materials[i];
        materials.rows.push_back(
            {{index_cell(i), text_cell(m.material), text_cell(m.unit), quantity_cell(m.quantity)}});
    }
    tables.push_back(std::move(materials));

    // Summed from the same events as the last table, so this figure agrees with the total there.
    double event_hours = 0;
    for (const auto& e : s.events)
        event_hours += e.hours_lost;
    Table lost{"روزهای ثبت‌شده و زمان از دست رفته",
               {ROW_NUMBER, "شرح", "مقدار"},
               {35, 360, 120},
               {},
               ""};
    // Days and hours share one column, so there is no totals row. These four lines are added
    // whatever the records hold, so the table is not left without rows.
    const std::pair<const char*, double> lines[] = {
        {"روزهای ثبت‌شده", static_cast<double>(s.recorded_days)},
        {"روزهای توقف به علت شرایط جوی", static_cast<double>(s.weather_days_lost)},
        {"ساعات توقف به علت شرایط جوی", s.weather_hours_lost},
        {"ساعات از دست رفته در رویدادها", event_hours}};
    for (std::size_t i = 0; i < std::size(lines); ++i)
        lost.rows.push_back(
            {{index_cell(i), text_cell(lines[i].first), number_cell(lines[i].second)}});
    tables.push_back(std::move(lost));

    tables.push_back(events_table(s.events, true));
    return tables;
}

}  // namespace report_generator::site
