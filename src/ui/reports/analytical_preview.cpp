/*
 * Builds the window that shows one computed analytical report: a title, the date range, an
 * optional summary line and a read-only table. The constructor does all the work, turning the
 * report data it is handed into label texts and table cells, so the window queries nothing itself
 * and does not follow later changes in the dialog. Rows are first formatted as text, then given to
 * the table model, which feeds the view.
 */
#include "ui/reports/analytical_preview.hpp"
#include "ui/support/qt_text.hpp"

#include "documents/formats/number_text.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

using namespace report_texts;

namespace {

// Turns each row into six display strings in the order of the model's headings. Numbering follows
// the order of the report, so the first row reads 1. A change of column order has to be made here,
// in the headings and in the widths together.
std::vector<QStringList> table_rows(const std::vector<database::AnalyticalRow>& rows) {
    std::vector<QStringList> out;
    out.reserve(rows.size());
    qint64 number = 0;
    for (const database::AnalyticalRow& r : rows) {
        out.push_back({QString::number(++number), area_or_none(r.area), q(r.description1),
                       q(r.unit), QString::number(r.report_count),
                       q(number_text::thousands(r.total_quantity))});
    }
    return out;
}

}  // namespace

// The Qt::Window flag gives the widget its own frame although it has a parent. The parent still
// owns it, so destroying the dialog destroys an open preview too. No reference to `data` is kept,
// so it may be a local of the caller.
AnalyticalPreview::AnalyticalPreview(QWidget* dialog,
                                     const AnalyticalReportDialog::ReportData& data)
    : QWidget(dialog, Qt::Window) {
    setObjectName("analytical_preview");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(QStringLiteral("👁️ پیش‌نمایش گزارش تحلیلی"));
    resize(900, 500);
    style::set_background(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(4);

    QString title = QStringLiteral("گزارش تحلیلی - جمع‌بندی شرح کار");
    if (data.area) {
        title += QStringLiteral(" (ناحیه: %1)").arg(q(*data.area));
    }
    auto* title_label = style::label(title, style::titr(14, true), style::HEADING, this);
    title_label->setObjectName("preview_title_label");
    root->addWidget(title_label, 0, Qt::AlignHCenter);
    root->addSpacing(6);

    auto* range =
        style::label(QStringLiteral("بازه زمانی: %1 تا %2")
                         .arg(ltr_isolate(q(data.start_date)), ltr_isolate(q(data.end_date))),
                     style::nazanin(11), {}, this);
    range->setObjectName("preview_range_label");
    root->addWidget(range, 0, Qt::AlignHCenter);

    // Without a summary the line is left out and the table follows the date range. A summary with
    // no total quantity is shown with a total of zero.
    if (data.summary) {
        const database::AnalyticalSummary& s = *data.summary;
        // The summary counts distinct descriptions; the table has a line per
        // area and description (and unit): both are named for what they count.
        auto* summary = style::label(
            QStringLiteral(
                "📊 تعداد شرح‌های کار: %1 | تعداد ردیف‌ها (ناحیه و "
                "شرح "
                "کار): %2 | جمع کل: %3 | تعداد نواحی: %4")
                .arg(QString::number(s.total_items), QString::number(data.rows.size()),
                     q(number_text::thousands(s.total_quantity.value_or(0.0))),
                     QString::number(s.total_areas)),
            style::nazanin(10), style::HEADING, this);
        summary->setObjectName("preview_summary_label");
        root->addWidget(summary, 0, Qt::AlignHCenter);
    }

    model_ = new TextTableModel(
        {QStringLiteral("ردیف"), QStringLiteral("ناحیه"), QStringLiteral("شرح کار"),
         QStringLiteral("واحد"), QStringLiteral("تعداد"), QStringLiteral("مقدار کل")},
        this);
    model_->set_rows(table_rows(data.rows));
    auto* table = new QTableView(this);
    table->setObjectName("preview_table");
    table->setModel(model_);
    use_cell_directions(table);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->horizontalHeader()->setMinimumSectionSize(50);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // One width per heading, 750 pixels in all, within the initial window width of 900. The loop
    // bound has to match this array, and the model must already be set, since the header has no
    // sections to size before that.
    const int widths[] = {50, 120, 300, 80, 80, 120};
    for (int i = 0; i < 6; ++i) {
        table->setColumnWidth(i, widths[i]);
    }
    root->addSpacing(6);
    root->addWidget(table, 1);
    root->addSpacing(6);

    auto* close_button = style::button(QStringLiteral("✖️ بستن"), style::CLOSE,
                                       style::nazanin(10, true), 20, 8, this);
    close_button->setObjectName("preview_close_button");
    // Closing also deletes the window, because of WA_DeleteOnClose.
    connect(close_button, &QPushButton::clicked, this, &AnalyticalPreview::close);
    root->addWidget(close_button, 0, Qt::AlignHCenter);
}

}  // namespace ui
