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

double round_site_figure(double value) {
    const double rounded = std::round(value * 1e6) / 1e6;
    return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

std::string site_internal::encode_image(const std::string& bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

std::string site_internal::decode_image(std::string_view text) {
    return QByteArray::fromBase64(
               QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

SiteDiaryDay Diary::get_site_day(std::string_view work_date, bool with_images) const {
    sql::Database db = connect();
    return site_internal::read_day(db, work_date, with_images);
}

std::string Diary::get_site_photo_image(std::int64_t photo_id) const {
    sql::Database db = connect();
    sql::Statement st(db, "SELECT image FROM site_photos WHERE id = ?");
    st.bind(1, photo_id);
    if (!st.executeStep()) {
        return {};
    }
    return site_internal::decode_image(st.getColumn(0).text());
}

std::optional<std::string> Diary::previous_site_day(std::string_view work_date) const {
    sql::Database db = connect();
    sql::Statement st(
        db,
        "SELECT MAX(work_date) FROM site_days WHERE work_date < ? AND ("
        "EXISTS (SELECT 1 FROM site_manpower m WHERE m.work_date = site_days.work_date)"
        " OR EXISTS (SELECT 1 FROM site_equipment e "
        "WHERE e.work_date = site_days.work_date))");
    bind_text(st, 1, work_date);
    if (!st.executeStep() || st.getColumn(0).isNull()) {
        return std::nullopt;
    }
    return text_of(st.getColumn(0));
}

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
