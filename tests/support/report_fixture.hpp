#pragma once
// Helpers of the report window tests: stored report rows written straight
// into the database, and the cells of a written XLSX workbook.

#include "store/database.hpp"
#include "support/test_support.hpp"
#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <pugixml.hpp>

#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace report_fixture {

// The last message box the seam recorded.
inline const ui::MessageBox::Shown& last_shown() {
    if (ui::MessageBox::shown().empty()) {
        throw std::runtime_error("no message shown");
    }
    return ui::MessageBox::shown().back();
}

struct Row {
    Row(std::string date, std::optional<std::string> area_name,
        std::string description = "Excavation", double qty = 1.0,
        std::string time = "2024-01-01 08:00:00", std::string note = {})
        : report_date(std::move(date)),
          area(std::move(area_name)),
          description1(std::move(description)),
          quantity(qty),
          register_time(std::move(time)),
          remark(std::move(note)) {}
    std::string report_date;
    std::optional<std::string> area;  // nullopt stores NULL
    std::string description1;
    double quantity;
    std::string register_time;
    std::string remark;
};

// Inserts the rows in one transaction, in order.
inline void insert(const std::vector<Row>& rows) {
    sql::Database db = test_support::session().connect();
    sql::Transaction tx(db);
    sql::Statement st(db,
                      "INSERT INTO daily_reports (report_date, area, main, submain1, submain2, "
                      "description1, description2, unit, quantity, contract_no, user_id, "
                      "register_time, remark) VALUES (?, ?, 'M', 'S1', 'S2', ?, '', 'm3', ?, "
                      "'C-1', '1', ?, ?)");
    for (const Row& r : rows) {
        st.bind(1, r.report_date);
        if (r.area) {
            st.bind(2, *r.area);
        } else {
            st.bind(2);
        }
        st.bind(3, r.description1);
        st.bind(4, r.quantity);
        st.bind(5, r.register_time);
        st.bind(6, r.remark);
        st.exec();
        st.reset();
    }
    tx.commit();
}

// Deletes every window left open by a test (their child windows with them).
inline void delete_windows() {
    QList<QWidget*> roots;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget()) {
            roots << w;
        }
    }
    qDeleteAll(roots);
}

// With DAILY_REPORT_SHOTS set, saves a picture of the progress dialog over
// its window there (offscreen each is grabbed apart, so they are composed).
inline void shoot_progress(QProgressDialog* dialog, const QString& name) {
    const QString dir = qEnvironmentVariable("DAILY_REPORT_SHOTS");
    if (dir.isEmpty()) {
        return;
    }
    dialog->show();
    QCoreApplication::processEvents();
    QWidget* window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QImage picture =
        window ? window->grab().toImage() : QImage(dialog->size(), QImage::Format_ARGB32);
    QPainter painter(&picture);
    const QPoint at = window ? QPoint((window->width() - dialog->width()) / 2,
                                      (window->height() - dialog->height()) / 2)
                             : QPoint();
    painter.drawPixmap(at, dialog->grab());
    // Offscreen there is no window frame: outline the dialog instead.
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(at, dialog->size()).adjusted(-1, -1, 0, 0));
    painter.end();
    picture.save(dir + "/" + name + ".png");
}

// Presses the cancel button of the progress dialog whose text starts with
// `label` once its job reports `from` rows or more, and fewer than its total,
// so the work is stopped before it ends. Returns where it was stopped (-1
// until then); the hook stays until clear_cancel(). With `shot`, pictures
// the dialog first.
inline std::shared_ptr<std::int64_t> cancel_part_way(const QString& label, std::int64_t from = 0,
                                                     const QString& shot = {}) {
    auto stopped_at = std::make_shared<std::int64_t>(-1);
    ui::WorkRunner::setProgressHook(
        [=](QProgressDialog* dialog, std::int64_t done, std::int64_t total) {
            if (*stopped_at < 0 && dialog->labelText().startsWith(label) && done >= from &&
                done < total) {
                *stopped_at = done;
                if (!shot.isEmpty()) {
                    shoot_progress(dialog, shot);
                }
                dialog->findChild<QPushButton*>("work_cancel_button")->click();
            }
        });
    return stopped_at;
}
inline void clear_cancel() { ui::WorkRunner::setProgressHook(nullptr); }

// The names of the files in a folder.
inline std::vector<std::string> file_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline void add_areas(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        test_support::session().areas().add_area(n);
    }
}

// The cells of the first sheet of an XLSX file: reference ("A1") to text.
// Shared and inline strings give their text, formula cells "=" and the
// formula, number cells their stored value. Also the sheet's name.
struct Workbook {
    std::string sheet_name;
    std::map<std::string, std::string> cells;
    std::string at(const std::string& ref) const {
        const auto it = cells.find(ref);
        return it == cells.end() ? std::string() : it->second;
    }
};

inline Workbook read_xlsx(const std::filesystem::path& path) {
    const std::string workbook_xml = test_support::zip_entry(path, "xl/workbook.xml");
    // A workbook written row by row has inline strings and no string table.
    const std::string shared_xml =
        test_support::find_zip_entry(path, "xl/sharedStrings.xml").value_or("<sst/>");
    const std::string sheet_xml = test_support::zip_entry(path, "xl/worksheets/sheet1.xml");

    Workbook out;
    pugi::xml_document doc;
    doc.load_string(workbook_xml.c_str());
    out.sheet_name = doc.child("workbook").child("sheets").child("sheet").attribute("name").value();

    std::vector<std::string> shared;
    pugi::xml_document sst;
    sst.load_string(shared_xml.c_str());
    for (pugi::xml_node si : sst.child("sst").children("si")) {
        std::string text;
        for (const pugi::xpath_node& t : si.select_nodes(".//t")) {
            text += t.node().text().get();
        }
        shared.push_back(text);
    }

    pugi::xml_document sheet;
    sheet.load_string(sheet_xml.c_str());
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        for (pugi::xml_node c : row.children("c")) {
            const std::string ref = c.attribute("r").value();
            const std::string type = c.attribute("t").value();
            std::string value;
            if (c.child("f")) {
                value = std::string("=") + c.child("f").text().get();
            } else if (type == "s") {
                value = shared.at(static_cast<size_t>(c.child("v").text().as_int()));
            } else if (type == "inlineStr") {
                value = c.child("is").child("t").text().get();
            } else {
                value = c.child("v").text().get();
            }
            out.cells[ref] = value;
        }
    }
    return out;
}

// Before each report-window test: a program folder and an output folder of
// its own, and the message-box seam answering in test mode with nothing
// recorded.
inline void start_window_test(std::unique_ptr<test_support::TempProgramFolder>& folder,
                              std::unique_ptr<test_support::TempDir>& out) {
    folder = std::make_unique<test_support::TempProgramFolder>();
    out = std::make_unique<test_support::TempDir>();
    ui::MessageBox::setTestMode(true);
    ui::MessageBox::clearShown();
    ui::FileDialog::clearAsked();
}

// After it: no cancel pending, every window deleted, both folders removed.
inline void end_window_test(std::unique_ptr<test_support::TempProgramFolder>& folder,
                            std::unique_ptr<test_support::TempDir>& out) {
    clear_cancel();
    delete_windows();
    out.reset();
    folder.reset();
}

}  // namespace report_fixture
