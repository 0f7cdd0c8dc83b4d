/*
 * Moves diary records into table cells and typed cells back into records. Both directions walk the
 * same column description in the same order and pass over columns that are not typed, so a cell's
 * position is its place among the typed columns; changing the filter on one side only would shift
 * values into the wrong fields. Reading shares one fault text across calls: the first failure is
 * kept and the number checks after it return placeholders. Callers therefore have to look at the
 * fault before using any rows they were given.
 */
#include "ui/diary/site_diary_cells.hpp"
#include "ui/support/qt_text.hpp"

#include "app/core/typed_quantity.hpp"

#include <QComboBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>
#include <type_traits>

namespace ui::site_diary_cells {

namespace {

// A cell that was never given an item has a null item, as in a freshly inserted row, and reads as
// blank. Trimming here makes a cell holding only spaces blank for the helpers built on this one.
QString cell_text(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

std::string text_at(const QTableWidget* table, int row, int column) {
    return cell_text(table, row, column).toStdString();
}

// Keeps "nothing typed" as no value instead of an empty string. cell_of shows both as a blank
// cell, so a stored empty string comes back from the table as no value.
std::optional<std::string> area_at(const QTableWidget* table, int row, int column) {
    const QString text = cell_text(table, row, column);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text.toStdString();
}

bool empty_row(const QTableWidget* table, int row) {
    for (int c = 0; c < table->columnCount(); ++c) {
        if (!cell_text(table, row, c).isEmpty()) {
            return false;
        }
    }
    return true;
}

// A cell edited in a list of names.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList names, bool editable, QObject* parent)
        : QStyledItemDelegate(parent), names_(std::move(names)), editable_(editable) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setEditable(editable_);
        combo->addItems(names_);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString text = index.data().toString();
        if (editable_) {
            // The text goes in as it stands, so a name outside the list survives being opened and
            // committed.
            combo->setEditText(text);
        } else {
            // indexOf gives -1 for a blank or unlisted text; the max turns that into 0, so the
            // editor opens on the first name and not with nothing selected.
            combo->setCurrentIndex(std::max(0, static_cast<int>(names_.indexOf(text))));
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().trimmed());
    }

private:
    QStringList names_;
    bool editable_;
};

// The type of the member pointer held by the column decides how the value is written, so a column
// needs no formatting code of its own. An optional without a value becomes a blank cell, which
// read_rows turns back into no value.
template <class Row>
QString cell_of(const database::site_tables::Column<Row>& c, const Row& row) {
    return std::visit(
        [&](auto field) -> QString {
            using F = decltype(field);
            if constexpr (std::is_same_v<F, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<F, std::string Row::*>) {
                return q(row.*field);
            } else if constexpr (std::is_same_v<F, std::optional<std::string> Row::*>) {
                return q((row.*field).value_or(""));
            } else if constexpr (std::is_same_v<F, std::int64_t Row::*>) {
                return QString::number(row.*field);
            } else if constexpr (std::is_same_v<F, double Row::*>) {
                return number_text(row.*field);
            } else if constexpr (std::is_same_v<F, std::optional<double> Row::*>) {
                return row.*field ? number_text(*(row.*field)) : QString();
            } else {
                return row.*field ? QStringLiteral("1") : QStringLiteral("0");
            }
        },
        c.field);
}

template <class Row>
void fill_rows(QTableWidget* table, const database::site_tables::Table<Row>& columns,
               const std::vector<Row>& rows) {
    // set_row appends, so the old rows have to go first or the new ones would land beneath them.
    table->setRowCount(0);
    for (const Row& row : rows) {
        QStringList texts;
        for (const auto& c : columns.columns) {
            if (database::site_tables::typed(c.kind)) {
                texts << cell_of(c, row);
            }
        }
        set_row(table, texts);
    }
}

QString header_of(const QTableWidget* table, int column) {
    const QTableWidgetItem* header = table->horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

QStringList to_list(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) {
        list << q(n);
    }
    return list;
}

}  // namespace

QString number_text(double value) {
    // Rounding first lets a tiny negative such as -0.0000001 become negative zero, which the next
    // line replaces with plain zero so that no "-0" is shown.
    const double rounded = std::round(value * 1e6) / 1e6;
    // Fixed notation with six decimals guarantees a decimal point, which keeps the pattern from
    // eating the zeros of a whole number: 100 becomes "100.000000" and then "100", while 2.5
    // becomes "2.500000" and then "2.5".
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 6)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

void set_row(QTableWidget* table, const QStringList& texts) {
    const int row = table->rowCount();
    table->insertRow(row);
    // Texts beyond the last column are dropped; with too few texts the remaining cells get no item
    // and read as blank.
    for (int c = 0; c < texts.size() && c < table->columnCount(); ++c) {
        table->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
}

// No value means either a blank cell or text that is not a number; a caller that must tell them
// apart needs FormReader.
std::optional<double> cell_number(const QTableWidget* table, int row, int column) {
    const QString text = cell_text(table, row, column);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return typed_quantity::read(text);
}

void fill_manpower(QTableWidget* table, const std::vector<database::SiteManpower>& rows) {
    fill_rows(table, database::site_tables::MANPOWER, rows);
}

void fill_equipment(QTableWidget* table, const std::vector<database::SiteEquipment>& rows) {
    fill_rows(table, database::site_tables::EQUIPMENT, rows);
}

void fill_materials(QTableWidget* table, const std::vector<database::SiteMaterial>& rows) {
    fill_rows(table, database::site_tables::MATERIALS, rows);
}

void fill_events(QTableWidget* table, const std::vector<database::SiteEvent>& rows) {
    fill_rows(table, database::site_tables::EVENTS, rows);
}

// The table is the delegate's parent and so owns it, because setting a column delegate does not
// transfer ownership. An empty list changes nothing: the column keeps whatever delegate it had.
void set_name_choices(QTableWidget* table, int column, const std::vector<std::string>& names) {
    if (!names.empty()) {
        table->setItemDelegateForColumn(column, new ChoiceDelegate(to_list(names), true, table));
    }
}

void set_fixed_choices(QTableWidget* table, int column, const std::vector<std::string>& names) {
    table->setItemDelegateForColumn(column, new ChoiceDelegate(to_list(names), false, table));
}

// A blank text is allowed and gives no value without a fault, so an empty result alone does not
// mean failure; `fault` has to be checked. Once a fault is set the text is not even looked at,
// which keeps the first message.
std::optional<double> FormReader::optional_number(const QString& typed, const QString& field) {
    const QString text = typed.trimmed();
    if (!fault.isEmpty() || text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<double> value = typed_quantity::read(text);
    if (!value) {
        fault = QStringLiteral("❌ %1 باید یک عدد معتبر باشد!").arg(field);
    }
    return value;
}

// Unlike optional_number, a blank cell is a fault here. The 0 returned with a fault is only a
// placeholder.
double FormReader::number(const QTableWidget* table, int row, int column, const QString& field,
                          const QString& table_name, bool whole) {
    if (!fault.isEmpty()) {
        return 0;
    }
    const QString where =
        QStringLiteral("«%1» ردیف %2 در %3").arg(field).arg(row + 1).arg(table_name);
    const QString text = cell_text(table, row, column);
    if (text.isEmpty()) {
        fault = QStringLiteral("❌ لطفاً %1 را پر کنید!").arg(where);
        return 0;
    }
    const std::optional<double> value = typed_quantity::read(text);
    if (!value) {
        fault = QStringLiteral("❌ %1 باید یک عدد معتبر باشد!").arg(where);
        return 0;
    }
    // The bound keeps the later cast to a 64-bit integer in range, and also refuses infinity,
    // which equals its own floor. So 3.5 fails the floor test, 2000000000 fails the bound, and
    // 1000000000 still passes.
    if (whole && (std::floor(*value) != *value || std::fabs(*value) > 1e9)) {
        fault = QStringLiteral("❌ %1 باید عدد صحیح باشد!").arg(where);
        return 0;
    }
    return *value;
}

// Appends to `rows` without clearing it. A fault ends the loop only after the current row is
// finished, so the faulty row is still pushed, with placeholders in the number fields that failed
// or came after.
template <class Row>
void FormReader::read_rows(const QTableWidget* t, const database::site_tables::Table<Row>& columns,
                           const QString& table_name, std::vector<Row>& rows) {
    for (int r = 0; r < t->rowCount() && fault.isEmpty(); ++r) {
        // Skipped rows still advance r, so the row number in a message matches the screen: with a
        // blank first row, a bad figure in the next one is reported as row 2.
        if (empty_row(t, r))
            continue;
        Row row;
        // Counts cells, not described columns. For a typed, an untyped and a typed column the
        // cells are 0 and 1, so the untyped one must be skipped before the increment below.
        int cell = 0;
        for (const auto& c : columns.columns) {
            if (!database::site_tables::typed(c.kind)) {
                continue;
            }
            std::visit(
                [&](auto field) {
                    using F = decltype(field);
                    if constexpr (std::is_same_v<F, std::string Row::*>) {
                        row.*field = text_at(t, r, cell);
                    } else if constexpr (std::is_same_v<F, std::optional<std::string> Row::*>) {
                        row.*field = area_at(t, r, cell);
                    } else if constexpr (std::is_same_v<F, std::int64_t Row::*>) {
                        row.*field = static_cast<std::int64_t>(
                            number(t, r, cell, header_of(t, cell), table_name, true));
                    } else if constexpr (std::is_same_v<F, double Row::*>) {
                        // Only a blank cell may fall back to zero, and only where the column
                        // allows it; anything typed still goes through the number check.
                        row.*field =
                            c.blank_reads_zero && cell_text(t, r, cell).isEmpty()
                                ? 0.0
                                : number(t, r, cell, header_of(t, cell), table_name, false);
                    } else if constexpr (std::is_same_v<F, std::optional<double> Row::*>) {
                        row.*field = optional_number(cell_text(t, r, cell), header_of(t, cell));
                    } else if constexpr (std::is_same_v<F, bool Row::*>) {
                        row.*field = !cell_text(t, r, cell).isEmpty();
                    }
                },
                c.field);
            ++cell;
        }
        rows.push_back(std::move(row));
    }
}

// The name passed on appears only in fault messages. Using one FormReader for several tables keeps
// the first fault among them all.
void FormReader::read_manpower(const QTableWidget* t, std::vector<database::SiteManpower>& rows) {
    read_rows(t, database::site_tables::MANPOWER, QStringLiteral("نیروی انسانی"), rows);
}

void FormReader::read_equipment(const QTableWidget* t, std::vector<database::SiteEquipment>& rows) {
    read_rows(t, database::site_tables::EQUIPMENT, QStringLiteral("ماشین‌آلات"), rows);
}

void FormReader::read_materials(const QTableWidget* t, std::vector<database::SiteMaterial>& rows) {
    read_rows(t, database::site_tables::MATERIALS, QStringLiteral("مصالح رسیده"), rows);
}

void FormReader::read_events(const QTableWidget* t, std::vector<database::SiteEvent>& rows) {
    read_rows(t, database::site_tables::EVENTS, QStringLiteral("رویدادها"), rows);
}

}  // namespace ui::site_diary_cells
