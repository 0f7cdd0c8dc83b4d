/*
 * Shows stored reports in a table, narrows them by date and area, and exports the rows on show to
 * Excel. Loading and filtering follow one path: a query runs under run_with_progress,
 * display_reports puts the rows into the model, count_total_ is set, and show_count words the
 * result. The model's rows are the one copy that the counter and the export read. The date lists
 * are refilled on each full load. Store work happens in the worker lambdas, and widgets are
 * touched after they have returned.
 */
#include "ui/reports/report_viewer.hpp"

#include "store/session.hpp"
#include "ui/support/qt_text.hpp"

#include "calendar/date_utils.hpp"
#include "documents/reports/report_generator.hpp"
#include "store/database.hpp"
#include "ui/support/background_work.hpp"
#include "ui/widgets/date_picker.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/message_box.hpp"
#include "ui/reports/report_rows_model.hpp"
#include "ui/reports/report_texts.hpp"
#include "ui/support/style.hpp"
#include "ui/support/worded.hpp"
#include "app/core/logging.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace ui {

using namespace report_texts;

namespace {
// The entry of the area list that means no area filter; apply_filter turns it into an empty text.
const QString ALL = QStringLiteral("همه");
}

// Qt::Window makes this a window of its own although it has an owner. It deletes itself on
// closing, so it must be created with new. The widgets come first because the three loaders fill
// them; each loader handles its own std::exception errors, so a failed read leaves the window open
// with whatever the others could load.
ReportViewer::ReportViewer(database::Session& session, QWidget* owner, int user_level,
                           std::optional<std::int64_t> user_id)
    : QWidget(owner, Qt::Window), session_(session), user_level_(user_level), user_id_(user_id) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("📋 مشاهده گزارشات قبلی"));
    resize(1100, 650);
    style::set_background(this);
    create_widgets();
    load_dates();
    load_area_filter();
    load_reports();
}

// Refers to the model's own vector, so the contents change with the next set_rows.
const std::vector<database::ReportRow>& ReportViewer::shown_rows() const { return model_->rows(); }

// Builds the window from top to bottom: filter bar, table, status line, buttons. No store data is
// read here for the lists or the table; the loaders do that afterwards.
void ReportViewer::create_widgets() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);

    // Filter bar.
    auto* bar = new QFrame(this);
    bar->setObjectName("filter_bar");
    bar->setFrameStyle(QFrame::Box | QFrame::Raised);  // a 2 px ridge
    bar->setLineWidth(1);
    style::set_background(bar);
    auto* bar_row = new QHBoxLayout(bar);
    bar_row->setContentsMargins(8, 6, 8, 6);
    bar_row->setSpacing(5);
    bar_row->addWidget(style::label(QStringLiteral("🔍 فیلتر:"), style::nazanin(11, true), {}, bar));
    bar_row->addSpacing(20);
    const auto make_combo = [&](const char* name, int chars) {
        auto* combo = new QComboBox(bar);
        combo->setObjectName(name);
        combo->setFont(style::arial(10));
        combo->setEditable(false);
        combo->setFixedWidth(style::char_width(combo, chars));
        return combo;
    };
    start_combo_ = make_combo("start_date_combo", 14);
    end_combo_ = make_combo("end_date_combo", 14);
    area_combo_ = make_combo("area_combo", 15);
    show_choice_in_text_direction(area_combo_);
    bar_row->addWidget(style::label(QStringLiteral("از تاریخ:"), style::nazanin(10), {}, bar));
    bar_row->addWidget(start_combo_);
    attach_date_picker(start_combo_);
    bar_row->addWidget(style::label(QStringLiteral("تا تاریخ:"), style::nazanin(10), {}, bar));
    bar_row->addWidget(end_combo_);
    attach_date_picker(end_combo_);
    bar_row->addWidget(style::label(QStringLiteral("ناحیه:"), style::nazanin(10), {}, bar));
    bar_row->addWidget(area_combo_);
    auto* apply = style::button(QStringLiteral("🔍 اعمال فیلتر"), style::CHANGE,
                                style::nazanin(10, true), 15, 5, bar);
    apply->setObjectName("apply_filter_button");
    auto* reset = style::button(QStringLiteral("🔄 نمایش همه"), style::CLOSE,
                                style::nazanin(10, true), 15, 5, bar);
    reset->setObjectName("reset_filter_button");
    bar_row->addWidget(apply);
    bar_row->addWidget(reset);
    bar_row->addStretch(1);
    connect(apply, &QPushButton::clicked, this, &ReportViewer::apply_filter);
    connect(reset, &QPushButton::clicked, this, &ReportViewer::reset_filter);
    root->addWidget(bar);

    // Table.
    model_ = new ReportRowsModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("reports_table");
    // The model has to be set before the column widths, since the header has no sections to resize
    // until it knows the columns.
    table_->setModel(model_);
    use_cell_directions(table_);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setWordWrap(false);
    QHeaderView* header = table_->horizontalHeader();
    header->setMinimumSectionSize(50);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    const std::vector<int>& widths = ReportRowsModel::widths();
    // The widths are starting values; the sections can still be resized, down to the minimum of 50
    // set above.
    for (size_t i = 0; i < widths.size(); ++i) {
        table_->setColumnWidth(static_cast<int>(i), widths[i]);
    }
    // The registration time whole, seconds included, in whatever font the table gets.
    constexpr int TIME_COLUMN = 11;
    // Sample text plus the focus margin on both sides plus 16 pixels of room. If the sample
    // measures 133 and the margin is 3, the sum is 133 + 6 + 16 = 155, which beats the listed 130.
    // If it measures 100, the sum is 122 and the column keeps 130.
    const int time_width =
        table_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) +
        2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 16;
    table_->setColumnWidth(TIME_COLUMN, std::max(widths[TIME_COLUMN], time_width));
    // Every line has the same height: the view need not measure 5000 rows.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The stretch factor gives the table the spare height when the window grows.
    root->addWidget(table_, 1);

    // Status bar.
    auto* status_row = new QHBoxLayout();
    status_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    status_label_->setObjectName("status_label");
    style::set_status(status_label_, QStringLiteral("✅ آماده"), style::HEADING);
    count_label_ = style::label(QString(), style::nazanin(10), style::HEADING, this);
    count_label_->setObjectName("count_label");
    status_row->addWidget(status_label_);
    status_row->addStretch(1);
    status_row->addWidget(count_label_);
    root->addLayout(status_row);

    // Buttons.
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // Buttons stand in the order of these calls, between the two stretches that keep the group
    // centred.
    const auto add_button = [&](const QString& text, const char* color, const char* name) {
        auto* b = style::button(text, color, style::nazanin(10, true), 20, 8, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    auto* reload = add_button(QStringLiteral("🔄 بازخوانی"), style::RELOAD, "reload_button");
    auto* excel = add_button(QStringLiteral("📊 خروجی Excel"), style::SAVE, "export_excel_button");
    // Called at this point so that whatever it appends to `buttons` stands between the Excel and
    // the close button.
    create_edit_buttons(buttons);
    auto* close_button =
        add_button(QStringLiteral("✖️ بستن"), style::DELETE, "close_button");
    buttons->addStretch(1);
    connect(reload, &QPushButton::clicked, this, &ReportViewer::load_reports);
    connect(excel, &QPushButton::clicked, this, &ReportViewer::export_to_excel);
    connect(close_button, &QPushButton::clicked, this, &ReportViewer::close);
    root->addLayout(buttons);
}

void ReportViewer::load_dates() {
    try {
        fill_dates(read_dates(session_.reports()));
    } catch (const std::exception& e) {
        // After a failed read both lists still offer the blank entry, which means no limit, so
        // filtering by area keeps working.
        fill_dates(QStringList{QString()});
        show_store_failure(this, QStringLiteral("خطا در خواندن تاریخ‌ها"), e);
    }
}

// Uses just its argument and no widget, which lets load_reports call it from the worker as well.
// The list begins with a blank entry for an open range.
QStringList ReportViewer::read_dates(const database::Reports& reports) {
    QStringList dates{QString()};
    std::unordered_set<std::string> seen;
    for (const std::string& stored : reports.get_report_dates()) {
        const std::string shown = date_utils::to_jalali_display(stored);
        // Duplicates are judged by the text shown, not the stored one: two stored values that
        // display as the same Jalali date give a single entry, at the place of the first.
        if (seen.insert(shown).second) {
            dates.append(q(shown));
        }
    }
    return dates;
}

// Replaces both lists and puts both choices back to the blank first entry, so a date picked
// earlier is dropped.
void ReportViewer::fill_dates(const QStringList& dates) {
    for (QComboBox* combo : {start_combo_, end_combo_}) {
        combo->clear();
        combo->addItems(dates);
        combo->setCurrentIndex(0);
    }
}

void ReportViewer::load_area_filter() {
    try {
        // Read before the combo is cleared, so that an error here leaves the old list untouched.
        const std::vector<std::string> areas = session_.areas().get_all_areas();
        area_combo_->clear();
        area_combo_->addItem(ALL);
        for (const std::string& name : areas) {
            area_combo_->addItem(q(name));
        }
        align_entries_right(area_combo_);
        area_combo_->setCurrentIndex(0);
    } catch (const std::exception& e) {
        // The list stays as it was.
        show_store_failure(this, QStringLiteral("خطا در خواندن نواحی"), e);
    }
}

// Loads up to ROW_LIMIT reports without a filter, together with the full count and the dates. The
// worker gathers all three into one Loaded value, and nothing on screen but the status line
// changes until it is complete; a cancelled load therefore keeps the earlier rows and count.
void ReportViewer::load_reports() {
    try {
        style::set_status(status_label_, QStringLiteral("⏳ در حال بارگذاری..."), style::ORANGE);
        struct Loaded {
            std::vector<database::ReportRow> rows;
            std::int64_t total = 0;
            QStringList dates;
        };
        Loaded loaded = run_with_progress(
            this, QStringLiteral("⏳ در حال بارگذاری گزارش‌ها..."),
            [reports = session_.reports()](Work& work) {
                Loaded result;
                result.rows = reports.get_all_reports(ROW_LIMIT);
                work.stop_if_cancelled();
                result.total = reports.get_report_count();
                work.stop_if_cancelled();
                result.dates = read_dates(reports);
                return result;
            });
        // Counted before the move on the next line, after which the vector's size can no longer be
        // relied on.
        const auto n = static_cast<qint64>(loaded.rows.size());
        display_reports(std::move(loaded.rows));
        count_total_ = loaded.total;
        show_count();
        style::set_status(status_label_, QStringLiteral("✅ %1 گزارش بارگذاری شد").arg(n),
                          style::GREEN);
        // The blank date choices match the unfiltered rows now on show.
        fill_dates(loaded.dates);
    } catch (const WorkCancelled&) {
        style::set_status(status_label_, QStringLiteral("❌ بارگذاری لغو شد"), style::ORANGE);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در بارگذاری گزارشات: "), e));
        style::set_status(status_label_, error_text(QStringLiteral("❌ خطا: "), e), style::RED);
    }
}

// Shared by loading and filtering. The names are fetched anew each time, so a changed account name
// appears with the next load or filter.
void ReportViewer::display_reports(std::vector<database::ReportRow> rows) {
    try {
        std::map<std::string, QString> names;
        // Row ids are texts, so the numeric account id is turned into one: 7 becomes the key "7".
        // An account without a full name is listed under its user name. The map reaches the model
        // once it is complete; if the read fails, the model keeps the names it had.
        for (const database::UserRow& user : session_.accounts().get_all_users()) {
            names[std::to_string(user.id)] =
                q(user.full_name.empty() ? user.username : user.full_name);
        }
        model_->set_user_names(std::move(names));
    } catch (const std::exception&) {
        // The column shows the account ids it has.
    }
    model_->set_rows(std::move(rows));
    // Back to the first row and the first columns (ID and date).
    table_->scrollToTop();
    // scrollToTop moves just the vertical bar, so the horizontal one is set by itself.
    table_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->minimum());
}

// Reads the model and count_total_, so both must be up to date before the call. With a total the
// label says "n of total"; without one it says that n were found, which is then the whole result.
void ReportViewer::show_count() {
    const auto n = static_cast<qint64>(shown_rows().size());
    if (count_total_) {
        count_label_->setText(QStringLiteral("📊 %1 گزارش از %2 نمایش داده شد")
                                  .arg(n)
                                  .arg(static_cast<qint64>(*count_total_)));
    } else {
        count_label_->setText(QStringLiteral("📊 %1 گزارش یافت شد").arg(n));
    }
}

// Shows the reports that match the chosen dates and area, again up to ROW_LIMIT. A refused range,
// a cancelled search or a failed query leaves the table as it was, because display_reports comes
// after all of them.
void ReportViewer::apply_filter() {
    try {
        const std::string start = trimmed(start_combo_->currentText());
        const std::string end = trimmed(end_combo_->currentText());
        std::string area = trimmed(area_combo_->currentText());
        // The lists hold Jalali texts while the store compares Gregorian ones. A blank choice
        // stays empty and leaves that side of the range open.
        const std::string start_g = start.empty() ? std::string() : date_utils::to_gregorian(start);
        const std::string end_g = end.empty() ? std::string() : date_utils::to_gregorian(end);
        if (area == s(ALL)) {
            area.clear();
        }
        // Compared as text, which follows date order for the stored form. With one side open there
        // is nothing to compare.
        if (!start_g.empty() && !end_g.empty() && start_g > end_g) {
            MessageBox::error(
                this, QStringLiteral("خطا"),
                QStringLiteral(
                    "❌ تاریخ شروع نباید از تاریخ پایان بزرگ‌تر "
                    "باشد!"));
            return;
        }
        struct Found {
            std::vector<database::ReportRow> rows;
            std::int64_t total = 0;
        };
        Found found = run_with_progress(
            this, QStringLiteral("⏳ در حال جستجوی گزارش‌ها..."),
            [&](Work& work) {
                Found result;
                result.rows =
                    session_.reports().get_reports_filtered(start_g, end_g, area, {}, ROW_LIMIT);
                // A shorter result is known to be complete, so the second query is saved. If the
                // limit were 100, 40 rows would need no count, while exactly 100 could be all or
                // just the first part, and the store has to be asked.
                if (result.rows.size() == static_cast<size_t>(ROW_LIMIT)) {
                    // The limit may have cut the result: count how many there are.
                    work.stop_if_cancelled();
                    result.total =
                        session_.reports().get_report_count_filtered(start_g, end_g, area);
                }
                return result;
            });
        const auto n = static_cast<qint64>(found.rows.size());
        display_reports(std::move(found.rows));
        // Uses the same test as the worker: `total` was filled just for a full result, and its
        // default 0 must not reach the label otherwise.
        count_total_ = n == ROW_LIMIT ? std::optional<std::int64_t>(found.total) : std::nullopt;
        show_count();
        style::set_status(status_label_, QStringLiteral("✅ فیلتر اعمال شد - %1 گزارش").arg(n),
                          style::GREEN);
        // The emptied table is already on show when this message appears.
        if (n == 0) {
            MessageBox::information(
                this, QStringLiteral("نتیجه"),
                QStringLiteral(
                    "⚠️ هیچ گزارشی با این فیلترها یافت نشد!"));
        }
    } catch (const WorkCancelled&) {
        style::set_status(status_label_, QStringLiteral("❌ فیلتر لغو شد"), style::ORANGE);
    } catch (const std::exception& e) {
        qCWarning(ui_log).noquote() << "ReportViewer::apply_filter:" << e.what();
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در اعمال فیلتر: "), e));
    }
}

void ReportViewer::reset_filter() {
    // Found by text instead of position. If the entry is missing, findText gives -1 and the combo
    // has no choice; its text is then empty, which apply_filter also reads as no filter.
    start_combo_->setCurrentIndex(start_combo_->findText(QString()));
    end_combo_->setCurrentIndex(end_combo_->findText(QString()));
    area_combo_->setCurrentIndex(area_combo_->findText(ALL));
    load_reports();
    // Set after load_reports(), which writes its own status and would replace this one.
    style::set_status(status_label_, QStringLiteral("✅ فیلترها بازنشانی شد"), style::GREEN);
}

// Exports the rows in the table, so an applied filter and ROW_LIMIT shape the file too. No new
// report query is made.
void ReportViewer::export_to_excel() {
    try {
        report_generator::font_setup();
        if (shown_rows().empty()) {
            MessageBox::error(this, QStringLiteral("خطا"),
                              QStringLiteral("❌ هیچ گزارشی برای خروجی وجود ندارد!"));
            return;
        }
        // The date is Gregorian and without separators: on 7 May 2024 the name is
        // All_Reports_20240507.xlsx.
        const QString name = QStringLiteral("All_Reports_%1.xlsx")
                                 .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        const QString path = FileDialog::getSaveFileName(
            this, {}, QStringLiteral("xlsx"), QStringLiteral("Excel files (*.xlsx)"), name);
        if (path.isEmpty()) {
            style::set_status(status_label_, QStringLiteral("❌ خروجی لغو شد"), style::ORANGE);
            return;
        }
        const std::string all = s(ALL);
        const std::filesystem::path target = to_path(path);
        const auto total = static_cast<std::int64_t>(shown_rows().size());
        // Fetched here, before the work starts, so the lambda uses a finished string.
        const std::string project = session_.particulars().for_documents().project_name;
        run_with_progress(
            this,
            QStringLiteral("⏳ در حال ساختن گزارش %1...").arg(ltr_isolate(QStringLiteral("Excel"))),
            [&](Work& work) {
                // The empty argument in the call below means the writer reports no steps, so the
                // bar goes from 0 straight to `total` when the file is done. This lambda looks for
                // a stop once, before the writing begins.
                work.progress(0, total);
                work.stop_if_cancelled();
                // The worker reads the model's rows through shown_rows(), so they must not be
                // replaced until run_with_progress has returned. The same word is passed for the
                // start, the end and the area.
                report_generator::generate_excel_report(
                    report_generator::ReportSource::of(shown_rows()), all, all, target, all, {},
                    project);
                work.progress(total, total);
            });
        MessageBox::information(
            this, QStringLiteral("موفقیت"),
            QStringLiteral("✅ خروجی Excel در %1 ذخیره شد.").arg(ltr_isolate(path)));
    } catch (const WorkCancelled&) {
        style::set_status(status_label_, QStringLiteral("❌ خروجی لغو شد"), style::ORANGE);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"),
                          error_text(QStringLiteral("❌ خطا در خروجی Excel: "), e));
    }
}

}  // namespace ui
