/*
 * Shows how far the work has come over a range of dates, as a sortable table with three charts,
 * and exports it as PDF, Excel or PNG. get_progress turns the filter fields into a query and
 * computes a report. load_progress keeps that report in report_, which the table, the charts and
 * the PNG export read, while the PDF and Excel exports compute a new one from the fields as they
 * stand. Choosing a table row redraws the two charts that belong to a single line.
 */
#include "ui/progress/progress_dialog.hpp"

#include "store/session.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/progress_documents.hpp"
#include "documents/formats/replace_file.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/database.hpp"
#include "store/progress_queries.hpp"
#include "ui/reports/date_range_form.hpp"
#include "ui/support/message_box.hpp"
#include "charts/progress_charts.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"
#include "app/core/logging.hpp"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace ui {

using namespace report_texts;

namespace {

const QString NOTHING_TO_EXPORT =
    QStringLiteral("❌ هیچ داده‌ای برای خروجی وجود ندارد!");

const QString NO_DATA =
    QStringLiteral("❌ هیچ داده‌ای در این بازه زمانی یافت نشد!");

// Columns whose cells sort by their number rather than their text.
QStandardItem* cell(const std::string& text, std::optional<double> number = std::nullopt) {
    // Cells take the number for sorting in Qt::UserRole, the role the proxy sorts by; the visible
    // text plays no part in the order.
    auto* item = new QStandardItem(q(text));
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    // Blank figures sort below every number.
    item->setData(number ? QVariant(*number) : QVariant(-1.0e300), Qt::UserRole);
    return item;
}

// The minimum height of 260 is also what clear_charts goes back to after a tall percent chart.
QChartView* chart_view(const char* name, QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 260);
    return view;
}

// Puts a new chart in the view and frees the one it showed.
void show_chart(QChartView* view, QChart* chart) {
    QChart* old = view->chart();
    // setChart releases the previous chart to the caller instead of deleting it, so the old one is
    // fetched before the swap and deleted after it, when the view no longer uses it.
    view->setChart(chart);
    delete old;
}

}  // namespace

// Opens with an empty table and empty charts; the first report is read when the user presses the
// show button. The widgets come before load_area_choices, which needs the area combo.
ProgressDialog::ProgressDialog(database::Session& session, QWidget* owner)
    : QDialog(owner), session_(session) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("📈 پیشرفت کار"));
    resize(1280, 860);
    style::set_background(this);
    report_generator::font_setup();
    create_widgets();
    load_area_choices(session_, area_combo_);
}

// Lays out the filters, the table and the charts, and connects the signals at the end, once the
// combos have their entries and the table has its selection model.
void ProgressDialog::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 6);

    auto* heading =
        style::label(QStringLiteral("📈 پیشرفت کار"), style::titr(14, true), style::HEADING, this);
    heading->setObjectName("heading_label");
    root->addWidget(heading, 0, Qt::AlignHCenter);

    auto* filters = new QHBoxLayout();
    // The form supplies the date and area fields; their pointers are kept because get_progress and
    // base_name read them later.
    const DateRangeForm form = create_date_range_form(this, Qt::AlignRight);
    start_entry_ = form.start_entry;
    end_entry_ = form.end_entry;
    area_combo_ = form.area_combo;
    filters->addWidget(form.widget);

    auto* group_box = new QWidget(this);
    auto* group_grid = new QGridLayout(group_box);
    group_level_combo_ = new QComboBox(group_box);
    group_level_combo_->setObjectName("group_level_combo");
    group_level_combo_->setFont(style::arial(11));
    // Each entry carries the level key that goes to the store as its data. The empty key stands
    // for all groups, and on_group_level_changed and get_progress both test for it.
    group_level_combo_->addItem(QStringLiteral("همه گروه‌ها"), QString());
    group_level_combo_->addItem(QStringLiteral("گروه اصلی"), QStringLiteral("main"));
    group_level_combo_->addItem(QStringLiteral("زیرگروه اول"), QStringLiteral("submain1"));
    group_level_combo_->addItem(QStringLiteral("زیرگروه دوم"), QStringLiteral("submain2"));
    group_combo_ = new QComboBox(group_box);
    group_combo_->setObjectName("group_combo");
    group_combo_->setFont(style::arial(11));
    group_combo_->setMinimumWidth(style::char_width(group_combo_, 24));
    // Matches the first level entry, all groups, where there is no group to choose.
    group_combo_->setEnabled(false);
    group_grid->addWidget(
        style::label(QStringLiteral("🗂️ سطح گروه:"), style::nazanin(11), {}, group_box),
        0, 0, Qt::AlignRight);
    group_grid->addWidget(group_level_combo_, 0, 1, Qt::AlignLeft);
    group_grid->addWidget(
        style::label(QStringLiteral("📁 گروه:"), style::nazanin(11), {}, group_box), 1, 0,
        Qt::AlignRight);
    group_grid->addWidget(group_combo_, 1, 1, Qt::AlignLeft);
    filters->addWidget(group_box);

    auto* buttons = new QVBoxLayout();
    // Adds the button to the vertical column. The three export buttons are made without it because
    // they share one row.
    const auto add_button = [&](const QString& text, const char* color, const char* name) {
        auto* b = style::button(text, color, style::nazanin(11, true), 16, 6, this);
        b->setObjectName(name);
        // Otherwise Enter in a date field could press this button, as push buttons in a QDialog
        // are auto-default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    auto* show_button = add_button(QStringLiteral("🔄 نمایش"), style::CHANGE, "show_button");
    auto* row2 = new QHBoxLayout();
    buttons->addLayout(row2);
    auto* pdf = style::button(QStringLiteral("📄 PDF"), style::DELETE, style::nazanin(11, true), 12,
                              6, this);
    auto* excel = style::button(QStringLiteral("📊 Excel"), style::SAVE, style::nazanin(11, true),
                                12, 6, this);
    auto* png = style::button(QStringLiteral("🖼️ PNG"), style::WORD, style::nazanin(11, true),
                              12, 6, this);
    pdf->setObjectName("pdf_button");
    excel->setObjectName("excel_button");
    png->setObjectName("png_button");
    for (QPushButton* b : {pdf, excel, png}) {
        b->setAutoDefault(false);
        row2->addWidget(b);
    }
    auto* close_button =
        add_button(QStringLiteral("✖️ بستن"), style::CLOSE, "close_button");
    filters->addLayout(buttons);
    filters->addStretch(1);
    root->addLayout(filters);

    // The table looks at the model through the sorting proxy, so a row number on screen is not a
    // row number in the model. Code that goes from a view row to a line must map through the
    // proxy, as chosen_line does.
    model_ = new QStandardItemModel(this);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(Qt::UserRole);
    table_ = new QTableView(this);
    table_->setObjectName("progress_table");
    table_->setModel(proxy_);
    table_->setSortingEnabled(true);
    // Lines come in the order of description and unit until a heading is clicked.
    table_->sortByColumn(0, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setLayoutDirection(Qt::RightToLeft);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setFont(style::nazanin(10, true));
    table_->setFont(style::arial(10));

    percent_view_ = chart_view("percent_chart", this);
    cumulative_view_ = chart_view("cumulative_chart", this);
    weekly_view_ = chart_view("weekly_chart", this);
    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->setLayoutDirection(Qt::RightToLeft);
    // The percent chart grows with the lines, a bar each; it scrolls.
    auto* percent_scroll = new QScrollArea(this);
    percent_scroll->setObjectName("percent_scroll");
    // The view fills the width of the scroll area and is as tall as its minimum height asks;
    // load_progress sets that height to suit the chart, and the area scrolls the rest.
    percent_scroll->setWidgetResizable(true);
    percent_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    percent_scroll->setWidget(percent_view_);
    charts->addWidget(percent_scroll);
    for (QChartView* v : {cumulative_view_, weekly_view_})
        charts->addWidget(v);
    // The percent chart takes half the width: its names need the room.
    charts->setStretchFactor(0, 2);
    charts->setStretchFactor(1, 1);
    charts->setStretchFactor(2, 1);
    charts->setSizes({700, 350, 350});
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(charts);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setSizes({300, 450});  // the charts take the larger part
    root->addWidget(split, 1);

    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    style::set_status(
        status_label_,
        QStringLiteral("💡 بازه و گروه را برگزینید و «نمایش» را بزنید؛ با انتخاب هر ردیف، "
                       "نمودارهای آن ردیف نمایش داده می‌شود"),
        style::HINT);
    root->addWidget(status_label_, 0, Qt::AlignHCenter);

    connect(show_button, &QPushButton::clicked, this, &ProgressDialog::load_progress);
    connect(pdf, &QPushButton::clicked, this, &ProgressDialog::export_pdf);
    connect(excel, &QPushButton::clicked, this, &ProgressDialog::export_excel);
    connect(png, &QPushButton::clicked, this, &ProgressDialog::export_png);
    connect(close_button, &QPushButton::clicked, this, &ProgressDialog::close);
    // currentIndexChanged also fires for changes made in code; connecting only now keeps the
    // addItem calls above from calling the handler.
    connect(group_level_combo_, &QComboBox::currentIndexChanged, this,
            &ProgressDialog::on_group_level_changed);
    // The selection model exists only since setModel, and another setModel call would replace it
    // and lose this connection. Refilling model_ keeps it.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProgressDialog::on_line_chosen);
}

// Refills the group list for the chosen level. The list is cleared first, so groups of the former
// level do not remain, even when the store fails.
void ProgressDialog::on_group_level_changed() {
    group_combo_->clear();
    const QString level = group_level_combo_->currentData().toString();
    group_combo_->setEnabled(!level.isEmpty());
    if (level.isEmpty())
        return;
    try {
        for (const std::string& value : session_.catalogue().get_distinct_values(s(level))) {
            group_combo_->addItem(q(value));
        }
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"), error_text({}, e));
    }
}

// Reads the filters afresh on each call, converts the Jalali dates to Gregorian for the query and
// computes the report. Failures pass to the callers, load_progress and export_document, which
// report them.
progress::ProgressReport ProgressDialog::get_progress() const {
    database::ProgressQuery query;
    const std::string start_text = trimmed(start_entry_->text());
    const std::string end_text = trimmed(end_entry_->text());
    query.start_date = date_utils::to_gregorian(start_text);
    query.end_date = date_utils::to_gregorian(end_text);
    // For the all-areas entry the query's area is left unset.
    if (area_combo_->currentText() != ALL_AREAS)
        query.area = s(area_combo_->currentText());
    query.group_level = s(group_level_combo_->currentData().toString());
    // The group counts only together with a level; with all groups chosen it is not set.
    if (!query.group_level.empty())
        query.group = trimmed(group_combo_->currentText());
    progress::ProgressReport report =
        progress::compute_progress(session_.progress().get_progress_rows(query), query);
    // The report keeps the dates as typed, trimmed but not converted, next to the Gregorian ones
    // used for the query.
    report.start_text = start_text;
    report.end_text = end_text;
    return report;
}

// Replaces the shown report. report_ is assigned only after get_progress has returned, so when the
// read fails the former report, table and charts stay and still belong together.
void ProgressDialog::load_progress() {
    try {
        report_ = get_progress();
        // A range without reports empties the table and the charts as well, so that no figures of
        // the former range stay under the new dates.
        if (report_.report_count == 0) {
            report_.lines.clear();
            fill_table();
            clear_charts();
            MessageBox::error(this, QStringLiteral("خطا"), NO_DATA);
            style::set_status(status_label_, NO_DATA, style::ORANGE);
            return;
        }
        fill_table();
        show_chart(percent_view_, progress_charts::percent_chart(report_));
        // The chart has a bar for each line, so its height depends on the report just loaded.
        percent_view_->setMinimumHeight(progress_charts::percent_chart_height(report_));
        // Selecting the first row on screen triggers on_line_chosen, which draws the other two
        // charts; they are not drawn here directly.
        select_line(0);
        style::set_status(status_label_,
                          QStringLiteral("✅ %1 ردیف از %2 گزارش در %3 روز")
                              .arg(static_cast<qint64>(report_.lines.size()))
                              .arg(report_.report_count)
                              .arg(report_.range_days),
                          style::GREEN);
    } catch (const std::exception& e) {
        qCWarning(ui_log).noquote() << "ProgressDialog::load_progress:" << e.what();
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در نمایش پیشرفت کار: "), e));
    }
}

// Rebuilds the table from report_. The rows refer to report_.lines by index, so this must run each
// time those lines change.
void ProgressDialog::fill_table() {
    // clear() drops the headings and columns along with the rows, which is why the headings and
    // the resize modes are set again below.
    model_->clear();
    QStringList headings;
    for (const std::string& h : progress::column_headings())
        headings << q(h);
    model_->setHorizontalHeaderLabels(headings);
    for (std::size_t i = 0; i < report_.lines.size(); ++i) {
        const progress::ProgressLine& line = report_.lines[i];
        const std::vector<std::string> texts = progress::line_cells(line);
        QList<QStandardItem*> items;
        items << cell(texts[0]) << cell(texts[1]);
        // The line's index in report_.lines, kept on the first cell only. Sorting moves the row
        // but not this number, and chosen_line finds the line by it.
        items.front()->setData(static_cast<qlonglong>(i), Qt::UserRole + 1);
        // cell() gave these two the value for a blank figure; the description and unit replace it
        // so that the columns sort by text.
        items[0]->setData(q(line.description1), Qt::UserRole);
        items[1]->setData(q(line.unit), Qt::UserRole);
        items << cell(texts[2], line.contract_quantity) << cell(texts[3], line.before_range)
              << cell(texts[4], line.in_range) << cell(texts[5], line.total)
              << cell(texts[6], line.percent) << cell(texts[7], line.daily_rate);
        // The forecast sorts by date; finished lines first, then the nearest.
        auto* forecast = cell(texts[8]);
        // The sort texts fall into three groups: "0" comes before a date text such as one starting
        // with 14, and "~" comes after every digit, which puts lines without a forecast last in
        // ascending order.
        forecast->setData(line.complete        ? QStringLiteral("0")
                          : line.forecast_date ? q(*line.forecast_date)
                                               : QStringLiteral("~"),
                          Qt::UserRole);
        items << forecast;
        // Finished lines get a light green background in every cell.
        if (line.complete) {
            for (QStandardItem* it : items)
                it->setBackground(QColor(0xD5, 0xF5, 0xE3));
        }
        // The model takes ownership of the items, so nothing here deletes them.
        model_->appendRow(items);
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Gives each view a new empty chart, with show_chart freeing the one before it, and takes back the
// height left by a long percent chart.
void ProgressDialog::clear_charts() {
    for (QChartView* v : {percent_view_, cumulative_view_, weekly_view_})
        show_chart(v, new QChart());
    percent_view_->setMinimumHeight(260);
}

// Finds the line to draw: the selected row first, then the current cell, then the first line of
// the report. It is empty when there is nothing to choose from.
std::optional<progress::ProgressLine> ProgressDialog::chosen_line() const {
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    const QModelIndex current = selected.isEmpty() ? table_->currentIndex() : selected.front();
    if (!current.isValid()) {
        if (report_.lines.empty())
            return std::nullopt;
        return report_.lines.front();
    }
    // Goes to column 0 because only that cell holds the index, then through the proxy to the
    // model. If sorting has put model row 4 at the top, view row 0 leads to the cell holding 4,
    // and report_.lines[4] is returned.
    const QModelIndex source = proxy_->mapToSource(proxy_->index(current.row(), 0));
    const auto i = static_cast<std::size_t>(model_->data(source, Qt::UserRole + 1).toLongLong());
    // Guards against a row whose index lies beyond the lines now in report_.
    if (i >= report_.lines.size())
        return std::nullopt;
    return report_.lines[i];
}

void ProgressDialog::select_line(int row) {
    // QTableView::selectRow finds no column at the right edge of a
    // right-to-left view, so the selection model is told directly.
    const QModelIndex index = proxy_->index(row, 0);
    // There is no such row in an empty table, and the selection is then left alone.
    if (!index.isValid())
        return;
    // Sets the current cell and selects its whole row; the resulting selection change calls
    // on_line_chosen.
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Redraws the cumulative and weekly charts, which show one line. The percent chart shows all lines
// and does not depend on the choice.
void ProgressDialog::on_line_chosen() {
    const std::optional<progress::ProgressLine> line = chosen_line();
    if (!line)
        return;
    show_chart(cumulative_view_, progress_charts::cumulative_chart(*line, report_));
    show_chart(weekly_view_, progress_charts::weekly_chart(*line, report_));
}

QString ProgressDialog::base_name() const {
    // Dates typed with "/" would make folders of the proposed name.
    QString name = QStringLiteral("Progress_%1_to_%2")
                       .arg(start_entry_->text().trimmed(), end_entry_->text().trimmed());
    // 1402/05/01 to 1402/05/31 gives Progress_1402-05-01_to_1402-05-31, to which the callers add
    // the extension.
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

// The common course of the PDF and Excel exports; the write callback makes the file. The report is
// computed anew from the fields, so it can be exported without pressing show first, and it may
// differ from the table on screen.
void ProgressDialog::export_document(const QString& format, const QString& extension,
                                     const QString& filter, const DocumentWriter& write) {
    try {
        progress::ProgressReport report = get_progress();
        report.project_name = session_.particulars().for_documents().project_name;
        if (report.report_count == 0) {
            MessageBox::error(this, QStringLiteral("خطا"), NOTHING_TO_EXPORT);
            return;
        }
        const QString path =
            FileDialog::getSaveFileName(this, {}, extension, filter, base_name() + "." + extension);
        // Cancelling ends here, before the callback has touched a file.
        if (path.isEmpty()) {
            style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
            return;
        }
        // A writer reports failure by throwing, which skips the success message and goes to the
        // handler below.
        write(report, to_path(path));
        MessageBox::information(this, QStringLiteral("موفقیت"),
                                QStringLiteral("✅ گزارش %1 در %2 ذخیره شد.").arg(format, path));
        style::set_status(status_label_, QStringLiteral("✅ %1 با موفقیت ذخیره شد").arg(format),
                          style::GREEN);
    } catch (const std::exception& e) {
        qCWarning(ui_log).noquote()
            << "ProgressDialog: writing the" << format << "document:" << e.what();
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در تولید %1: ").arg(format), e));
    }
}

// Adds the charts of one line to the document, and so needs the dialog itself inside the callback.
void ProgressDialog::export_pdf() {
    export_document(
        QStringLiteral("PDF"), QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf)"),
        [this](const progress::ProgressReport& report, const std::filesystem::path& file) {
            // The charts of the line chosen in the table, when it is still there.
            progress::ProgressLine line = report.lines.front();
            // The chosen line comes from report_, while report was read just now and may order its
            // lines differently. It is therefore matched by description and unit rather than by
            // index; when it is gone, the first line stays.
            if (const auto chosen = chosen_line()) {
                for (const progress::ProgressLine& l : report.lines)
                    if (l.description1 == chosen->description1 && l.unit == chosen->unit)
                        line = l;
            }
            report_generator::generate_progress_pdf(
                report, progress_charts::document_charts(report, line), file);
        });
}

// The callback captures nothing: the workbook depends on the report alone, not on the row chosen
// in the table.
void ProgressDialog::export_excel() {
    export_document(QStringLiteral("Excel"), QStringLiteral("xlsx"),
                    QStringLiteral("Excel files (*.xlsx)"),
                    [](const progress::ProgressReport& report, const std::filesystem::path& file) {
                        report_generator::generate_progress_excel(report, file);
                    });
}

// Saves the charts of the report on screen as three pictures. Unlike the other exports it works
// from report_ and reads nothing from the store, so it has nothing to save until a report has been
// loaded.
void ProgressDialog::export_png() {
    try {
        if (report_.report_count == 0 || report_.lines.empty()) {
            MessageBox::error(this, QStringLiteral("خطا"), NOTHING_TO_EXPORT);
            return;
        }
        const QString path =
            FileDialog::getSaveFileName(this, {}, QStringLiteral("png"),
                                        QStringLiteral("PNG files (*.png)"), base_name() + ".png");
        if (path.isEmpty()) {
            style::set_status(status_label_, QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
            return;
        }
        // One file per chart, named after the chosen file.
        QString stem = path;
        // Drops the ending in any letter case so that the suffixes come before it: work.PNG gives
        // work-percent.png, work-cumulative.png and work-weekly.png.
        if (stem.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
            stem.chop(4);
        // The same line as in the charts on screen, or the first one when no row gives a line.
        const progress::ProgressLine line = chosen_line().value_or(report_.lines.front());
        // The percent chart whole, however tall: a picture has no pages.
        const std::vector<QImage> images = {
            progress_charts::render(progress_charts::percent_chart(report_),
                                    QSize(1000, progress_charts::percent_chart_height(report_))),
            progress_charts::render(progress_charts::cumulative_chart(line, report_),
                                    QSize(1000, 480)),
            progress_charts::render(progress_charts::weekly_chart(line, report_),
                                    QSize(1000, 480))};
        // Same order as images above; the loop pairs the two lists by index.
        const QStringList names = {stem + "-percent.png", stem + "-cumulative.png",
                                   stem + "-weekly.png"};
        // All pictures are rendered before the first file is written. The files are then written
        // one by one, so a failure at the second leaves the first in place.
        for (std::size_t i = 0; i < images.size(); ++i) {
            const QImage& image = images[i];
            documents_io::write_replacing(
                to_path(names[static_cast<qsizetype>(i)]),
                [&](const std::filesystem::path& temporary) {
                    // The format is named because the file being written is the temporary one,
                    // whose name need not end in .png. save() returns false on failure, and the
                    // exception carries that to the handler below.
                    if (!image.save(QString::fromStdString(documents_io::utf8(temporary)), "PNG"))
                        throw std::runtime_error("the image cannot be written");
                });
        }
        MessageBox::information(
            this, QStringLiteral("موفقیت"),
            QStringLiteral("✅ نمودارها ذخیره شدند:\n%1").arg(names.join(QLatin1Char('\n'))));
        style::set_status(status_label_, QStringLiteral("✅ PNG با موفقیت ذخیره شد"), style::GREEN);
    } catch (const std::exception& e) {
        qCWarning(ui_log).noquote() << "ProgressDialog::export_png:" << e.what();
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در تولید PNG: "), e));
    }
}

}  // namespace ui
