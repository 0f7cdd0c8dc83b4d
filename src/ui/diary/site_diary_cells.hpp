#pragma once
// The site diary window's tables: filling rows, offering names in cells, and
// reading the typed rows back with the entry form's number checks. A table's
// cells are the typed columns of its stored table, in their order, and are
// filled and read as the store describes them (store/site_diary_tables.hpp).

#include "store/site_diary_records.hpp"
#include "store/site_diary_tables.hpp"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QTableWidget;

namespace ui::site_diary_cells {

// A figure as shown: up to six decimals, no trailing zeros.
QString number_text(double value);
// Appends a row of texts.
void set_row(QTableWidget* table, const QStringList& texts);
// The number typed in a cell (any script's digits), nothing when none.
std::optional<double> cell_number(const QTableWidget* table, int row, int column);

void fill_manpower(QTableWidget* table, const std::vector<database::SiteManpower>& rows);
void fill_equipment(QTableWidget* table, const std::vector<database::SiteEquipment>& rows);
void fill_materials(QTableWidget* table, const std::vector<database::SiteMaterial>& rows);
void fill_events(QTableWidget* table, const std::vector<database::SiteEvent>& rows);

// The cell column of a record's field in its table.
template <class Row, class Value>
constexpr int cell_column(const database::site_tables::Table<Row>& table, Value Row::*field) {
    return database::site_tables::typed_position(table, field);
}

// The column's cells edit in a list of `names` that also takes other text,
// or (fixed) only the names.
void set_name_choices(QTableWidget* table, int column, const std::vector<std::string>& names);
void set_fixed_choices(QTableWidget* table, int column, const std::vector<std::string>& names);

// Reads the typed values; the first fault is kept in `fault` (a Persian
// message naming the field by its column's header, and the row) and later
// reads do nothing. Rows left wholly empty are passed over.
struct FormReader {
    QString fault;
    std::optional<double> optional_number(const QString& text, const QString& field);
    void read_manpower(const QTableWidget* table, std::vector<database::SiteManpower>& rows);
    void read_equipment(const QTableWidget* table, std::vector<database::SiteEquipment>& rows);
    void read_materials(const QTableWidget* table, std::vector<database::SiteMaterial>& rows);
    void read_events(const QTableWidget* table, std::vector<database::SiteEvent>& rows);

private:
    template <class Row>
    void read_rows(const QTableWidget* table, const database::site_tables::Table<Row>& columns,
                   const QString& table_name, std::vector<Row>& rows);
    double number(const QTableWidget* table, int row, int column, const QString& field,
                  const QString& table_name, bool whole);
};

}  // namespace ui::site_diary_cells
