/*
 * Shows one set of minutes in a window of its own: heading, number and dates, the table of merged
 * lines, and the signature blocks. Everything is built in the constructor from the data handed in,
 * so later edits in the owning dialog do not reach an open preview. The table reads from a text
 * model filled once, and the column list fixes both its headings and its starting widths.
 */
#include "ui/minutes/minutes_preview.hpp"
#include "ui/support/qt_text.hpp"

#include "ui/widgets/bidi_text.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/text_table_model.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <iterator>
#include <vector>

namespace ui {

namespace {

// A heading as UTF-8 text, and the width in pixels that the column starts with.
struct Column {
    const char* heading;
    int width;
};

// The order here must match the order of the cells built for each row in the constructor. The
// widths add up to 950, which fits the window's starting width of 1000.
constexpr std::array<Column, 8> COLUMNS{{
    {"ردیف", 50},
    {"شرح کار", 250},
    {"مقدار قبلی", 100},
    {"مقدار دوره", 100},
    {"جمع کل", 100},
    {"واحد", 80},
    {"شماره قرارداد", 120},
    {"ملاحظات", 150},
}};

}  // namespace

// Qt::Window makes this a separate window although it has a parent; the parent still owns it, so
// closing the dialog for good takes the preview with it.
MinutesPreview::MinutesPreview(QWidget* dialog, const minutes::MeetingReportData& data,
                               const std::vector<minutes::MeetingLine>& lines)
    : QWidget(dialog, Qt::Window) {
    setObjectName(QStringLiteral("minutes_preview"));
    // Closing frees the window together with its model and table, which are its children.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("👁️ پیش‌نمایش صورت جلسه"));
    resize(1000, 500);
    style::set_background(this);

    auto* layout = new QVBoxLayout(this);
    auto* heading =
        style::label(QStringLiteral("صورت جلسه اجرای احجام - ناحیه: %1").arg(q(data.area)),
                     style::titr(14, true), style::HEADING, this);
    heading->setObjectName(QStringLiteral("preview_heading"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    // The number, date and edit number are each isolated as left-to-right text, so that their
    // parts keep their order within the Persian line.
    auto* info =
        style::label(QStringLiteral("شماره: %1 | تاریخ: %2 | ویرایش: %3")
                         .arg(ltr_isolate(q(data.meeting_number)), ltr_isolate(q(data.report_date)),
                              ltr_isolate(q(data.edit_number))),
                     style::nazanin(11), {}, this);
    info->setObjectName(QStringLiteral("preview_info"));
    info->setAlignment(Qt::AlignCenter);
    layout->addWidget(info);
    // The project, the cut-off date and the period, each on a line of its own.
    QStringList coverage_lines;
    for (const std::string& line : minutes::header_lines(data)) {
        coverage_lines << q(line);
    }
    auto* coverage =
        style::label(coverage_lines.join(QLatin1Char('\n')), style::nazanin(11), {}, this);
    coverage->setObjectName(QStringLiteral("preview_coverage"));
    coverage->setAlignment(Qt::AlignCenter);
    layout->addWidget(coverage);

    QStringList headings;
    for (const Column& column : COLUMNS) {
        headings << QString::fromUtf8(column.heading);
    }
    model_ = new TextTableModel(headings, this);
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    for (const minutes::MeetingLine& line : lines) {
        // One text per entry of COLUMNS, in the same order. The last cell, the remarks, is left
        // blank for every line.
        rows.push_back({QString::number(line.number), q(line.description),
                        q(minutes::quantity_text(line.previous_quantity)),
                        q(minutes::quantity_text(line.period_quantity)),
                        q(minutes::quantity_text(line.total_quantity)), q(line.unit),
                        q(line.contract_no), QString()});
    }
    model_->set_rows(std::move(rows));

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("preview_table"));
    table_->setModel(model_);
    use_cell_directions(table_);
    table_->verticalHeader()->hide();
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(50);
    // This has to follow setModel, since a header has no sections to resize before it has a model.
    // The smallest allowed width of 50 equals the narrowest column, so each width is applied as
    // listed.
    for (int i = 0; i < static_cast<int>(COLUMNS.size()); ++i) {
        header->resizeSection(i, COLUMNS[static_cast<size_t>(i)].width);
    }
    layout->addWidget(table_, 1);

    // Who signs, the first at the right (the window reads right to left), as
    // on the documents.
    auto* signatures = new QHBoxLayout;
    const char* const names[] = {"preview_contractor", "preview_supervisor", "preview_employer"};
    const std::vector<minutes::SignatureBlock> blocks = minutes::signature_blocks(data);
    // Stops at the shorter of the two lists, so a label is never given a name that does not exist;
    // blocks beyond the third would not be shown.
    for (std::size_t i = 0; i < blocks.size() && i < std::size(names); ++i) {
        const std::vector<std::string> block = minutes::signature_lines(blocks[i]);
        // The first line of a block is set in bold, so a block must have at least one line. The
        // label reads its text as rich text, and escaping makes characters such as & or < in a
        // name appear as typed.
        QString text = QStringLiteral("<b>%1</b>").arg(q(block.front()).toHtmlEscaped());
        for (std::size_t k = 1; k < block.size(); ++k) {
            text += QStringLiteral("<br>") + q(block[k]).toHtmlEscaped();
        }
        auto* label = style::label(text, style::nazanin(10), {}, this);
        label->setTextFormat(Qt::RichText);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setAlignment(Qt::AlignCenter);
        signatures->addWidget(label, 1);
    }
    layout->addLayout(signatures);

    auto* close_button = style::button(QStringLiteral("✖️ بستن"), style::CLOSE,
                                       style::nazanin(10, true), 20, 8, this);
    close_button->setObjectName(QStringLiteral("preview_close_button"));
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close_button, 0, Qt::AlignCenter);
}

}  // namespace ui
