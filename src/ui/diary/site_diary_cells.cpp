#include "ui/diary/site_diary_cells.hpp"
#include "ui/support/qt_text.hpp"

#include "app/core/typed_quantity.hpp"

#include <QComboBox>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <cmath>

namespace ui::site_diary_cells {

namespace {

QString cell_text(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

std::string text_at(const QTableWidget* table, int row, int column) {
    return cell_text(table, row, column).toStdString();
}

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
            combo->setEditText(text);
        } else {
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

QStringList to_list(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) {
        list << q(n);
    }
    return list;
}

}  // namespace

QString number_text(double value) {
    const double rounded = std::round(value * 1e6) / 1e6;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 6)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

void set_row(QTableWidget* table, const QStringList& texts) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < texts.size() && c < table->columnCount(); ++c) {
        table->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
}

std::optional<double> cell_number(const QTableWidget* table, int row, int column) {
    const QString text = cell_text(table, row, column);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return typed_quantity::read(text);
}

void fill_manpower(QTableWidget* table, const std::vector<database::SiteManpower>& rows) {
    table->setRowCount(0);
    for (const database::SiteManpower& m : rows) {
        set_row(table, {q(m.area.value_or("")), q(m.trade), q(m.company),
                        QString::number(m.headcount), number_text(m.hours)});
    }
}

void fill_equipment(QTableWidget* table, const std::vector<database::SiteEquipment>& rows) {
    table->setRowCount(0);
    for (const database::SiteEquipment& e : rows) {
        set_row(table, {q(e.area.value_or("")), q(e.equipment), QString::number(e.units),
                        number_text(e.working_hours), number_text(e.idle_hours), q(e.idle_reason)});
    }
}

void set_name_choices(QTableWidget* table, int column, const std::vector<std::string>& names) {
    if (!names.empty()) {
        table->setItemDelegateForColumn(column, new ChoiceDelegate(to_list(names), true, table));
    }
}

void set_fixed_choices(QTableWidget* table, int column, const std::vector<std::string>& names) {
    table->setItemDelegateForColumn(column, new ChoiceDelegate(to_list(names), false, table));
}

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
    if (whole && (std::floor(*value) != *value || std::fabs(*value) > 1e9)) {
        fault = QStringLiteral("❌ %1 باید عدد صحیح باشد!").arg(where);
        return 0;
    }
    return *value;
}

void FormReader::read_manpower(const QTableWidget* t, std::vector<database::SiteManpower>& rows) {
    const QString name = QStringLiteral("نیروی انسانی");
    for (int r = 0; r < t->rowCount() && fault.isEmpty(); ++r) {
        if (empty_row(t, r))
            continue;
        database::SiteManpower m;
        m.area = area_at(t, r, 0);
        m.trade = text_at(t, r, 1);
        m.company = text_at(t, r, 2);
        m.headcount =
            static_cast<std::int64_t>(number(t, r, 3, QStringLiteral("تعداد نفرات"), name, true));
        m.hours = number(t, r, 4, QStringLiteral("ساعت کار"), name, false);
        rows.push_back(std::move(m));
    }
}

void FormReader::read_equipment(const QTableWidget* t, std::vector<database::SiteEquipment>& rows) {
    const QString name = QStringLiteral("ماشین‌آلات");
    for (int r = 0; r < t->rowCount() && fault.isEmpty(); ++r) {
        if (empty_row(t, r))
            continue;
        database::SiteEquipment e;
        e.area = area_at(t, r, 0);
        e.equipment = text_at(t, r, 1);
        e.units = static_cast<std::int64_t>(number(t, r, 2, QStringLiteral("تعداد"), name, true));
        e.working_hours = number(t, r, 3, QStringLiteral("ساعت کار"), name, false);
        // No idle hours typed reads as none.
        e.idle_hours = cell_text(t, r, 4).isEmpty()
                           ? 0.0
                           : number(t, r, 4, QStringLiteral("ساعت توقف"), name, false);
        e.idle_reason = text_at(t, r, 5);
        rows.push_back(std::move(e));
    }
}

void FormReader::read_materials(const QTableWidget* t, std::vector<database::SiteMaterial>& rows) {
    const QString name = QStringLiteral("مصالح رسیده");
    for (int r = 0; r < t->rowCount() && fault.isEmpty(); ++r) {
        if (empty_row(t, r))
            continue;
        database::SiteMaterial m;
        m.material = text_at(t, r, 0);
        m.unit = text_at(t, r, 1);
        m.quantity = number(t, r, 2, QStringLiteral("مقدار"), name, false);
        m.supplier = text_at(t, r, 3);
        m.note = text_at(t, r, 4);
        rows.push_back(std::move(m));
    }
}

void FormReader::read_events(const QTableWidget* t, std::vector<database::SiteEvent>& rows) {
    const QString name = QStringLiteral("رویدادها");
    for (int r = 0; r < t->rowCount() && fault.isEmpty(); ++r) {
        if (empty_row(t, r))
            continue;
        database::SiteEvent e;
        e.kind = text_at(t, r, 0);
        e.text = text_at(t, r, 1);
        e.hours_lost = cell_text(t, r, 2).isEmpty()
                           ? 0.0
                           : number(t, r, 2, QStringLiteral("ساعت از دست رفته"), name, false);
        rows.push_back(std::move(e));
    }
}

}  // namespace ui::site_diary_cells
