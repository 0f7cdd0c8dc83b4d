// Reading the site diary: a whole day, a photo's bytes, the recorded dates
// and the history kept of the changes.

#include "store/site_diary.hpp"
#include "store/site_diary_internal.hpp"

#include "store/database.hpp"
#include "store/store_internal.hpp"

#include <QByteArray>

#include <cmath>

namespace database {
using internal::bind_text;
using internal::text_of;

// Scales, rounds halves away from zero and scales back: 1.23456789 becomes 1234567.89, then
// 1234568, then 1.234568.
double round_site_figure(double value) {
    const double rounded = std::round(value * 1e6) / 1e6;
    return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

// fromRawData only wraps the bytes without copying them; toBase64 makes its own copy before the
// expression ends.
std::string site_internal::encode_image(const std::string& bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

// Qt's default decoding skips characters outside the Base64 alphabet, so damaged text gives
// different bytes rather than an error.
std::string site_internal::decode_image(std::string_view text) {
    return QByteArray::fromBase64(
               QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

namespace {

// The number of each date's daily site report, given when the day is first
// saved and kept from then on, also when the day is deleted and saved again.
constexpr const char* SITE_REPORT_NUMBERS_TABLE =
    R"(CREATE TABLE IF NOT EXISTS site_report_numbers (
    work_date TEXT PRIMARY KEY,
    report_number INTEGER NOT NULL UNIQUE
))";

}  // namespace

const char* site_report_numbers_definition() { return SITE_REPORT_NUMBERS_TABLE; }

bool site_days_unnumbered(sql::Database& db) {
    sql::Statement st(db,
                      "SELECT 1 FROM site_days d WHERE NOT EXISTS (SELECT 1 FROM "
                      "site_report_numbers n WHERE n.work_date = d.work_date) LIMIT 1");
    return st.executeStep();
}

// The new numbers continue after the highest one in use: with 7 the highest and two days
// unnumbered, the earlier day gets 8 and the later 9.
void number_site_days(sql::Database& db) {
    // Days recorded before the numbers were kept get theirs in date order;
    // afterwards every day has its number from its first save, and this
    // finds nothing to do.
    db.exec(
        "INSERT INTO site_report_numbers (work_date, report_number) "
        "SELECT d.work_date, (SELECT COALESCE(MAX(report_number), 0) FROM site_report_numbers) + "
        "ROW_NUMBER() OVER (ORDER BY d.work_date) FROM site_days d "
        "WHERE NOT EXISTS (SELECT 1 FROM site_report_numbers n WHERE n.work_date = d.work_date)");
}

// Gives the date the highest number plus one, or 1 in an empty table. A date that already has a
// number is left alone, so calling this on each save is harmless. Call it inside the transaction
// that writes the day, so that the day and its number are kept or dropped together.
void site_internal::give_report_number(sql::Database& db, const std::string& work_date) {
    sql::Statement st(db,
                      "INSERT INTO site_report_numbers (work_date, report_number) "
                      "SELECT ?, (SELECT COALESCE(MAX(report_number), 0) + 1 FROM "
                      "site_report_numbers) "
                      "WHERE NOT EXISTS (SELECT 1 FROM site_report_numbers WHERE work_date = ?)");
    bind_text(st, 1, work_date);
    bind_text(st, 2, work_date);
    st.exec();
}

// 0 means the date has no number; the numbers given out start at 1.
std::int64_t site_internal::report_number(sql::Database& db, std::string_view work_date) {
    sql::Statement st(db, "SELECT report_number FROM site_report_numbers WHERE work_date = ?");
    bind_text(st, 1, work_date);
    return st.executeStep() ? st.getColumn(0).getInt64() : 0;
}

SiteDiaryDay Diary::get_site_day(std::string_view work_date, bool with_images) const {
    sql::Database db = connect();
    return site_internal::read_day(db, work_date, with_images);
}

// Reads and decodes one image by its id, so a caller can load a day without images and fetch them
// singly.
std::string Diary::get_site_photo_image(std::int64_t photo_id) const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT image FROM site_photos WHERE id = ?");
    st.bind(1, photo_id);
    if (!st.executeStep()) {
        return {};
    }
    return site_internal::decode_image(st.getColumn(0).text());
}

// The date itself is excluded. Comparing as text follows the calendar because the dates are
// written year first with fixed widths.
std::optional<std::string> Diary::previous_site_day(std::string_view work_date) const {
    sql::Database db = connect();
    sql::Statement st(
        db,
        "SELECT MAX(work_date) FROM site_days WHERE work_date < ? AND ("
        "EXISTS (SELECT 1 FROM site_manpower m WHERE m.work_date = site_days.work_date)"
        " OR EXISTS (SELECT 1 FROM site_equipment e "
        "WHERE e.work_date = site_days.work_date))");
    bind_text(st, 1, work_date);
    // MAX without a match still returns one row, holding NULL, so the null test is what detects
    // that no earlier day exists.
    if (!st.executeStep() || st.getColumn(0).isNull()) {
        return std::nullopt;
    }
    return text_of(st.getColumn(0));
}

// Both ends are included, and a range whose start lies after its end gives an empty list.
std::vector<std::string> Diary::get_site_day_dates(std::string_view from_date,
                                                   std::string_view to_date) const {
    sql::Database db = connect();
    sql::Statement st(db,
                      "SELECT work_date FROM site_days WHERE work_date >= ? AND work_date <= ? "
                      "ORDER BY work_date");
    bind_text(st, 1, from_date);
    bind_text(st, 2, to_date);
    std::vector<std::string> dates;
    while (st.executeStep()) {
        dates.push_back(text_of(st.getColumn(0)));
    }
    return dates;
}

std::vector<SiteHistoryEntry> Diary::get_site_history(std::string_view work_date) const {
    sql::Database db = connect();
    return site_internal::read_history(db, work_date);
}

}  // namespace database
