// The figures of the site diary's two documents: the daily site report of
// one date and the summary of a date range. Sums are rounded to 6 decimals.

#include "store/session.hpp"
#include "store/site_diary.hpp"
#include "store/site_diary_internal.hpp"

#include "store/database.hpp"
#include "store/project_info.hpp"
#include "store/store_internal.hpp"

namespace database {
using internal::bind_text;
using internal::optional_text_of;
using internal::text_of;

namespace {

// Builds both documents from several small SELECTs run on one connection inside one transaction,
// so all the figures of a document describe the same state of the database. The report takes the
// diary from read_day and report_number and sums daily_reports itself, while the summary sums the
// diary tables directly, with bind_range filling the two date placeholders its statements share.
// Grouping and adding are left to SQL; the loops only copy rows into the result. Dates are
// compared as text, which agrees with calendar order because they are written YYYY-MM-DD.
void bind_range(sql::Statement& st, std::string_view from_date, std::string_view to_date) {
    bind_text(st, 1, from_date);
    bind_text(st, 2, to_date);
}

// Both ends are inclusive, and these must be the statement's first two placeholders because
// bind_range fills positions 1 and 2. The column is unqualified, so the headcount query, which
// joins two tables that both have work_date, spells out its own condition.
constexpr const char* IN_RANGE = " WHERE work_date >= ? AND work_date <= ?";

}  // namespace

SiteDayReport Diary::get_site_day_report(std::string_view work_date) const {
    SiteDayReport report;
    sql::Database db = connect();
    // One read transaction: the number, the day and its work agree.
    sql::Transaction tx(db);
    report.project_name = project_name_of(session(), read_project_info(db));
    // The photos come with their decoded bytes. A date without a day row still carries its
    // work_date and whatever its lists hold, with `recorded` false.
    report.diary = site_internal::read_day(db, work_date, true);
    // A date without a diary has no number (a deleted day keeps its own for
    // when it is saved again).
    report.report_number = report.diary.recorded ? site_internal::report_number(db, work_date) : 0;
    {
        // CASE puts the lines without an area first on both backends.
        sql::Statement st(db,
                          "SELECT area, description1, unit, SUM(quantity) FROM daily_reports "
                          "WHERE report_date = ? GROUP BY area, description1, unit "
                          "ORDER BY CASE WHEN area IS NULL THEN 0 ELSE 1 END, area, description1, "
                          "unit");
        bind_text(st, 1, work_date);
        while (st.executeStep()) {
            SiteWorkLine line;
            line.area = optional_text_of(st.getColumn(0));
            line.description1 = text_of(st.getColumn(1));
            line.unit = text_of(st.getColumn(2));
            // Rounding comes after the SQL sum, so 0.1 + 0.2, which adds up to
            // 0.30000000000000004, is reported as 0.3.
            line.quantity = round_site_figure(st.getColumn(3).getDouble());
            report.work.push_back(std::move(line));
        }
    }
    tx.commit();
    return report;
}

SiteSummary Diary::get_site_summary(std::string_view from_date, std::string_view to_date) const {
    SiteSummary s;
    s.from_date = std::string(from_date);
    s.to_date = std::string(to_date);
    sql::Database db = connect();
    sql::Transaction tx(db);
    s.project_name = project_name_of(session(), read_project_info(db));
    {
        // Without GROUP BY the query gives exactly one row even for an empty range, so a single
        // step is enough. COUNT is then 0 but both SUMs are NULL, hence the null checks below.
        // Days losing 0, 2.5 and 4 hours give 3 recorded days, 2 weather days and 6.5 hours.
        sql::Statement st(db,
                          std::string("SELECT COUNT(*), "
                                      "SUM(CASE WHEN weather_hours_lost > 0 THEN 1 ELSE 0 END), "
                                      "SUM(weather_hours_lost) FROM site_days") +
                              IN_RANGE);
        bind_range(st, from_date, to_date);
        st.executeStep();
        s.recorded_days = st.getColumn(0).getInt64();
        s.weather_days_lost = st.getColumn(1).isNull() ? 0 : st.getColumn(1).getInt64();
        s.weather_hours_lost =
            st.getColumn(2).isNull() ? 0.0 : round_site_figure(st.getColumn(2).getDouble());
    }
    {
        // Hours are per person, so they are multiplied by the headcount before adding: 5 people
        // for 8 hours and 3 for 10 give 8 man-days and 70 man-hours. Rows count even when their
        // date has no site_days row.
        sql::Statement st(db, std::string("SELECT trade, SUM(headcount), SUM(headcount * hours) "
                                          "FROM site_manpower") +
                                  IN_RANGE + " GROUP BY trade ORDER BY trade");
        bind_range(st, from_date, to_date);
        while (st.executeStep()) {
            s.trades.push_back({text_of(st.getColumn(0)),
                                round_site_figure(st.getColumn(1).getDouble()),
                                round_site_figure(st.getColumn(2).getDouble())});
        }
    }
    {
        // Groups the same manpower rows by company, so both lists add up to the same totals apart
        // from rounding.
        sql::Statement st(db, std::string("SELECT company, SUM(headcount), SUM(headcount * hours) "
                                          "FROM site_manpower") +
                                  IN_RANGE + " GROUP BY company ORDER BY company");
        bind_range(st, from_date, to_date);
        while (st.executeStep()) {
            s.companies.push_back({text_of(st.getColumn(0)),
                                   round_site_figure(st.getColumn(1).getDouble()),
                                   round_site_figure(st.getColumn(2).getDouble())});
        }
    }
    {
        // Hours are per unit: 2 machines working 6 hours and idle for 2 give 12 and 4.
        sql::Statement st(db, std::string("SELECT equipment, SUM(units * working_hours), "
                                          "SUM(units * idle_hours) FROM site_equipment") +
                                  IN_RANGE + " GROUP BY equipment ORDER BY equipment");
        bind_range(st, from_date, to_date);
        while (st.executeStep()) {
            s.equipment.push_back({text_of(st.getColumn(0)),
                                   round_site_figure(st.getColumn(1).getDouble()),
                                   round_site_figure(st.getColumn(2).getDouble())});
        }
    }
    {
        // The unit is part of the key, so a material received in two units gives two lines instead
        // of one sum of unlike quantities.
        sql::Statement st(
            db, std::string("SELECT material, unit, SUM(quantity) FROM site_materials") + IN_RANGE +
                    " GROUP BY material, unit ORDER BY material, unit");
        bind_range(st, from_date, to_date);
        while (st.executeStep()) {
            s.materials.push_back({text_of(st.getColumn(0)), text_of(st.getColumn(1)),
                                   round_site_figure(st.getColumn(2).getDouble())});
        }
    }
    {
        sql::Statement st(db, std::string("SELECT id, work_date, kind, text, hours_lost "
                                          "FROM site_events") +
                                  IN_RANGE + " ORDER BY work_date, id");
        bind_range(st, from_date, to_date);
        while (st.executeStep()) {
            SiteEvent e;
            e.id = st.getColumn(0).getInt64();
            e.work_date = text_of(st.getColumn(1));
            e.kind = text_of(st.getColumn(2));
            e.text = text_of(st.getColumn(3));
            e.hours_lost = st.getColumn(4).getDouble();
            s.events.push_back(std::move(e));
        }
    }
    {
        // The left join keeps a recorded day without manpower, with a headcount of 0 from
        // COALESCE. Manpower on a date without a site_days row is left out here, unlike in the
        // trade and company totals.
        sql::Statement st(db,
                          "SELECT d.work_date, COALESCE(SUM(m.headcount), 0) FROM site_days d "
                          "LEFT JOIN site_manpower m ON m.work_date = d.work_date "
                          "WHERE d.work_date >= ? AND d.work_date <= ? "
                          "GROUP BY d.work_date ORDER BY d.work_date");
        bind_range(st, from_date, to_date);
        while (st.executeStep()) {
            s.daily_headcount.push_back(
                {text_of(st.getColumn(0)), static_cast<std::int64_t>(st.getColumn(1).getDouble())});
        }
    }
    tx.commit();
    return s;
}

}  // namespace database
