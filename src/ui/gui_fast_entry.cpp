// The entry form at a clerk's pace: the item search.

#include "ui/gui.hpp"

#include "app/core/typed_quantity.hpp"
#include "store/entry_context.hpp"
#include "ui/gui_combo.hpp"
#include "ui/item_search_field.hpp"
#include "ui/style.hpp"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <exception>

namespace ui {

namespace {

constexpr std::size_t RECENT_ITEMS = 30;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Shows `value` in the list and tells whether the list took it.
bool choose_in(QComboBox* list, const std::string& value) {
    combo::set_text(list, q(value));
    return combo::text(list) == q(value);
}

}  // namespace

void ProjectReportApp::load_search_items() {
    try {
        search_entry->set_items(database::get_catalogue_items());
        search_entry->set_recent(
            user_id ? database::get_recent_descriptions(std::to_string(*user_id), RECENT_ITEMS)
                    : std::vector<std::string>{});
    } catch (const std::exception& e) {
        style::set_status(status_label, QStringLiteral("❌ خطا: %1").arg(QString::fromUtf8(e.what())),
                          style::RED);
    }
}

void ProjectReportApp::on_search_item_chosen(int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= search_entry->index().size()) {
        return;
    }
    const item_search::Item item = search_entry->index().item(static_cast<std::size_t>(position));
    // Level by level, as a choice in each list would do.
    bool shown = choose_in(main_combo, item.main);
    if (shown) {
        on_main_select();
        shown = choose_in(submain1_combo, item.submain1);
    }
    if (shown) {
        on_submain1_select();
        shown = choose_in(submain2_combo, item.submain2);
    }
    if (shown) {
        on_submain2_select();
        if (combo::text(desc_combo) != q(item.description1)) {
            shown = choose_in(desc_combo, item.description1);
            if (shown) {
                on_description1_select();
            }
        }
    }
    if (!shown) {
        style::set_status(status_label,
                          QStringLiteral("❌ این آیتم در فهرست‌ها نیست؛ فهرست‌ها را دوباره بارگذاری کنید"),
                          style::RED);
    }
}

void ProjectReportApp::restore_entry_context() {
    if (!user_id) {
        return;
    }
    try {
        const auto context = database::get_entry_context(std::to_string(*user_id));
        if (context) {
            if (combo::choices(area_combo).contains(q(context->area))) {
                combo::set_text(area_combo, q(context->area));
            }
            const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
            if (context->date_set_on == today && !context->entry_date.empty()) {
                date_entry->setText(q(context->entry_date));
            }
        }
    } catch (const std::exception&) {
        // The form starts as it would without a context.
    }
    // From now on every change of area or date is kept.
    context_timer = new QTimer(this);
    context_timer->setSingleShot(true);
    context_timer->setInterval(500);
    connect(context_timer, &QTimer::timeout, this, &ProjectReportApp::save_entry_context);
    connect(date_entry, &QLineEdit::textChanged, context_timer, qOverload<>(&QTimer::start));
    connect(combo::choice_signal(area_combo), &combo::ChoiceSignal::chosen, this,
            &ProjectReportApp::save_entry_context);
}

void ProjectReportApp::save_entry_context() {
    if (!user_id) {
        return;
    }
    if (context_timer) {
        context_timer->stop();
    }
    try {
        database::save_entry_context(
            std::to_string(*user_id),
            {combo::text(area_combo).trimmed().toStdString(),
             date_entry->text().trimmed().toStdString(),
             QDate::currentDate().toString(Qt::ISODate).toStdString()});
    } catch (const std::exception&) {
        // The context is a convenience: the form works on without it.
    }
}

void ProjectReportApp::show_unit(const QString& unit) {
    unit_label->setText(unit);
    quantity_unit_label->setText(unit);
}

void ProjectReportApp::check_quantity() {
    const typed_quantity::Check check = typed_quantity::check(quantity_entry->text());
    quantity_entry->setStyleSheet(
        check.ok() ? QString()
                   : QStringLiteral("QLineEdit#quantity_entry { border: 2px solid #ff0000; }"));
    quantity_error_label->setText(check.reason);
    quantity_error_label->setVisible(!check.ok());
}

void ProjectReportApp::setup_keyboard() {
    main_frame->installEventFilter(this);
    // Shown values, not inputs: reached by the mouse, passed over by Tab and Enter.
    for (QWidget* shown : std::initializer_list<QWidget*>{user_id_entry, desc_text, desc2_text}) {
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    // The fields are made from top to bottom, so the focus chain already
    // follows the form; reordering it would break the chain of the lists,
    // whose line edits are focus children of their own.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    save->setObjectName(QStringLiteral("save_shortcut"));
    connect(save, &QShortcut::activated, this, [this] {
        // As the button: not for a user whose level hides or disables it.
        if (btn_save->isVisible() && btn_save->isEnabled()) {
            save_report();
        }
    });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setObjectName(QStringLiteral("find_shortcut"));
    connect(find, &QShortcut::activated, this, [this] {
        if (search_entry->isEnabled()) {
            search_entry->setFocus(Qt::ShortcutFocusReason);
            search_entry->selectAll();
        }
    });
}

}  // namespace ui
