// The main window: construction, placement, the header, the button row,
// the status line, the two list loaders and the access levels.

#include "ui/main_window/gui.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"
#include "ui/main_window/entry_form.hpp"
#include "ui/main_window/item_cascade.hpp"
#include "ui/main_window/item_search_field.hpp"
#include "ui/main_window/launchers.hpp"
#include "ui/main_window/main_menu.hpp"
#include "ui/sign_off/sign_off_queue.hpp"
#include "ui/support/message_box.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/widgets/tooltip.hpp"
#include "ui/support/worded.hpp"
#include "ui/widgets/bidi_text.hpp"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace ui {

namespace {

// Side of the square logo in pixels. load_logo stretches to it on both axes, so a 200x100 image
// comes out as 40x40.
constexpr int LOGO_SIZE = 40;

// WINDOW_SIZE "WxH" as two whole numbers.
QSize window_size() {
    // "1200x800" splits at the lower-case x into "1200" and "800". value() gives an empty string
    // for a missing part and toInt() gives 0 for text that is not a whole number, so a malformed
    // setting yields a zero dimension rather than a crash.
    const QStringList parts = QString::fromUtf8(config::WINDOW_SIZE).split(QLatin1Char('x'));
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// The user line of the form: "full name (username)", or whichever is known.
QString shown_user_name(const QString& full_name, const QString& username) {
    if (!full_name.isEmpty() && !username.isEmpty()) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the full name is
        // shown as it stands and not replaced by the username.
        return QStringLiteral("%1 (%2)").arg(full_name, username);
    }
    if (!full_name.isEmpty()) {
        return full_name;
    }
    if (!username.isEmpty()) {
        return username;
    }
    // Reached only when both names are empty, as they are when the window was built without a
    // user.
    return QStringLiteral("نامشخص");
}

}  // namespace

// Returns a null pixmap for a missing or unreadable image; create_header then hides the logo label
// instead of leaving an empty clickable box.
QPixmap load_logo(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as not being a
    // file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {};
    }
    const QImage image(QString::fromStdString(path.string()));
    if (image.isNull()) {
        return {};
    }
    return QPixmap::fromImage(
        image.scaled(LOGO_SIZE, LOGO_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The level, id and names are read from user_data and not from the parameter, which has been moved
// from by then. Members are initialised in the order of their declaration, so user_data must stay
// declared before them. With no user the level is 1, the id is unset and both names are empty.
ProjectReportApp::ProjectReportApp(database::Session& session, std::optional<UserData> user,
                                   QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      user_data(std::move(user)),
      user_level(user_data ? user_data->user_level : 1),
      user_id(user_data ? std::optional<std::int64_t>(user_data->id) : std::nullopt),
      username(user_data ? user_data->username : QString()),
      full_name(user_data ? user_data->full_name : QString()) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QString::fromUtf8(config::APP_TITLE));
    place_window();
    style::set_background(this);
    create_widgets();
    // Must follow create_widgets, since the launchers are handed status_label_, which is created
    // there. The connections below let work done through the launchers refresh the lists of this
    // window without the launchers knowing its widgets.
    launchers_ = new Launchers(session_, this, user_data, status_label_);
    connect(launchers_, &Launchers::areas_changed, this, &ProjectReportApp::load_areas);
    connect(launchers_, &Launchers::catalogue_changed, this, &ProjectReportApp::load_main_values);
    connect(launchers_, &Launchers::reports_changed, this, &ProjectReportApp::load_today_list);
    load_main_values();
    load_areas();
    // Comes after load_areas, which blanks the area box when it has filled it: an area put there
    // earlier would be lost.
    restore_entry_context();
    setup_permissions();
    // The menu is built for the user's level, and both connect_menu and PendingCount read its
    // actions, so it has to exist before either.
    menu_ = new MainMenu(this, user_level);
    connect_menu();
    new PendingCount(session_, menu_->open_sign_off_queue, menu_->sign_off_menu);
    setup_keyboard();
}

void ProjectReportApp::connect_menu() {
    // Takes the launcher as a pointer to a member function, so one helper serves all the entries
    // that open something through launchers_. An action that is null for this level is skipped.
    const auto to = [this](QAction* action, void (Launchers::*launcher)()) {
        if (action) {  // the administration's actions exist for level 2 only
            connect(action, &QAction::triggered, launchers_, launcher);
        }
    };
    // Leaving and logging out are connected directly, without the null check, because they act on
    // this window itself; the menu must create both actions at every level.
    connect(menu_->exit_app, &QAction::triggered, this, &ProjectReportApp::exit_app);
    connect(menu_->log_out, &QAction::triggered, this, &ProjectReportApp::log_out);
    to(menu_->change_my_password, &Launchers::change_my_password);
    to(menu_->show_about, &Launchers::show_about);
    to(menu_->show_report_dialog, &Launchers::show_report_dialog);
    to(menu_->open_report_viewer, &Launchers::open_report_viewer);
    to(menu_->open_analytical_report, &Launchers::open_analytical_report);
    to(menu_->open_progress_report, &Launchers::open_progress_report);
    to(menu_->open_site_diary, &Launchers::open_site_diary);
    to(menu_->open_meeting_report, &Launchers::open_meeting_report);
    to(menu_->open_statement, &Launchers::open_statement);
    to(menu_->open_user_manager, &Launchers::open_user_manager);
    to(menu_->open_settings, &Launchers::open_settings);
    to(menu_->open_project_info, &Launchers::open_project_info);
    to(menu_->update_from_excel, &Launchers::update_from_excel);
    to(menu_->open_report_history, &Launchers::open_report_history);
    to(menu_->open_period_locks, &Launchers::open_period_locks);
    to(menu_->open_sign_off_queue, &Launchers::open_sign_off_queue);
    to(menu_->choose_signature_image, &Launchers::choose_signature_image);
}

void ProjectReportApp::clear_form() {
    form_->clear();
    // The panel follows the form: with no item chosen it shows nothing summed.
    update_total_display();
    set_status(QStringLiteral("🔄 فرم پاک شد (ناحیه حفظ شد)"), style::BLUE);
}

void ProjectReportApp::place_window() {
    const QSize size = window_size();
    // Without a primary screen the window's own width stands in for the screen's, which makes x 0.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_width = screen ? screen->geometry().width() : size.width();
    // Centres the window horizontally: a screen of 1920 and a window of 1200 give x = 360. Floor
    // also rounds a negative result downwards: 1365 and 1400 give -17.5 and so -18, where integer
    // division would give -17.
    const int x = static_cast<int>(std::floor((screen_width - size.width()) / 2.0));
    resize(size);
    move(x, 0);
}

// Builds the window from top to bottom: header, form, buttons, status line. status_label_ comes
// last, so nothing called from here may use set_status before it exists.
void ProjectReportApp::create_widgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    style::set_background(central);
    // Has to precede create_header, which takes centralWidget() as the header's parent.
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(create_header());

    auto* form_row = new QHBoxLayout;
    form_row->setContentsMargins(30, 10, 30, 10);
    // The central widget is passed twice: as the form's parent and as the surface over which the
    // search list opens, so the list is not confined to the form's own area.
    form_ = new EntryForm(shown_user_name(full_name, username), user_id, central, central);
    form_row->addWidget(form_);
    // The cascade works on the form's fields, so the form must exist first. It reports back
    // through signals, and the window does the summing and the status line for it.
    cascade_ = new ItemCascade(session_, form_);
    connect(cascade_, &ItemCascade::totals_wanted, this, &ProjectReportApp::update_total_display);
    connect(cascade_, &ItemCascade::status, this, &ProjectReportApp::set_status);
    connect(combo::choice_signal(form_->area_combo()), &combo::ChoiceSignal::chosen, this,
            &ProjectReportApp::on_area_change);
    connect(form_->search_entry(), &ItemSearchField::item_chosen, this,
            &ProjectReportApp::on_search_item_chosen);
    // Takes up the spare width, so the form keeps its own width when the window grows.
    form_row->addStretch(1);
    layout->addLayout(form_row);

    auto* button_frame = new QWidget(central);
    button_frame->setObjectName(QStringLiteral("button_frame"));
    style::set_background(button_frame);
    create_buttons(button_frame);
    layout->addWidget(button_frame);

    // The spare height goes between the buttons and the status line, which keeps the status line
    // at the bottom edge.
    layout->addStretch(1);

    status_label_ = style::label(QString(), style::nazanin(10), QString(), central);
    status_label_->setObjectName(QStringLiteral("status_label"));
    status_label_->setAlignment(Qt::AlignCenter);
    // A long message is cut at the window's edges rather than widening the
    // window past its minimum.
    status_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status_label_->setContentsMargins(0, 4, 0, 4);
    auto* status_row = new QHBoxLayout;
    status_row->setContentsMargins(30, 0, 30, 0);
    status_row->addWidget(status_label_);
    layout->addLayout(status_row);
}

QWidget* ProjectReportApp::create_header() {
    auto* header = new QWidget(centralWidget());
    header->setObjectName(QStringLiteral("header"));
    style::set_background(header);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 10, 20, 10);

    row->addWidget(style::label(QStringLiteral("📋 ثبت گزارش روزانه پروژه"), style::titr(16, true),
                                style::HEADING, header));
    row->addStretch(1);

    auto* site = new QWidget(header);
    site->setObjectName(QStringLiteral("site_frame"));
    style::set_background(site);
    auto* site_row = new QHBoxLayout(site);
    site_row->setContentsMargins(0, 0, 10, 0);
    site_row->setSpacing(10);

    logo_label_ = new QLabel(site);
    logo_label_->setObjectName(QStringLiteral("logo_label"));
    logo_label_->setCursor(Qt::PointingHandCursor);
    logo_label_->setContentsMargins(5, 5, 5, 5);
    const QPixmap logo = load_logo(config::paths().RESOURCE_DIR / "images" / "logo.png");
    if (logo.isNull()) {
        logo_label_->hide();
    } else {
        logo_label_->setPixmap(logo);
    }
    // A QLabel has no clicked signal, so the window watches the events of both labels and
    // eventFilter turns a left click into open_website.
    logo_label_->installEventFilter(this);
    site_row->addWidget(logo_label_);

    // The text is read once, when the header is built, while open_website reads the address at
    // each click.
    website_label_ = style::label(QString::fromStdString(config::settings().WEBSITE_TEXT),
                                  style::nazanin(11, true), QStringLiteral("#2980b9"), site);
    website_label_->setObjectName(QStringLiteral("website_label"));
    website_label_->setCursor(Qt::PointingHandCursor);
    website_label_->setContentsMargins(5, 5, 5, 5);
    website_label_->installEventFilter(this);
    new ToolTip(website_label_, QStringLiteral("برای باز کردن سایت کلیک کنید"), 500);
    site_row->addWidget(website_label_);

    row->addWidget(site);
    return header;
}

void ProjectReportApp::create_buttons(QWidget* parent) {
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(30, 15, 30, 15);
    auto* row_btn1 = new QWidget(parent);
    row_btn1->setObjectName(QStringLiteral("row_btn1"));
    style::set_background(row_btn1);
    auto* row = new QHBoxLayout(row_btn1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    outer->addWidget(row_btn1);
    outer->addStretch(1);

    // Makes one button with its object name and tooltip and adds it to the row, so the order of
    // the calls below is the order in the layout. It captures by reference and is therefore usable
    // only within this function.
    const auto make = [&](const char* name, const QString& text, const char* background,
                          const QString& hint) {
        QPushButton* b = style::button(text, QString::fromUtf8(background),
                                       style::nazanin(11, true), 20, 5, row_btn1);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        new ToolTip(b, hint, 500);
        row->addWidget(b);
        return b;
    };
    btn_save_ =
        make("btn_save", QStringLiteral("💾 ثبت گزارش"), style::SAVE,
             QStringLiteral("پس از پر کردن تمام فیلدها، برای ثبت گزارش در دیتابیس کلیک کنید"));
    btn_clear_ = make(
        "btn_clear", QStringLiteral("🔄 پاک کردن"), style::CLEAR,
        QStringLiteral(
            "پاک کردن تمام فیلدهای فرم (ناحیه حفظ می‌شود)"));
    btn_exit_ =
        make("btn_exit", QStringLiteral("🚪 خروج"), style::DELETE, QStringLiteral("خروج از برنامه"));
    connect(btn_save_, &QPushButton::clicked, this, &ProjectReportApp::save_report);
    connect(btn_clear_, &QPushButton::clicked, this, &ProjectReportApp::clear_form);
    connect(btn_exit_, &QPushButton::clicked, this, &ProjectReportApp::exit_app);
}

// Runs at construction and again on catalogue_changed. Failures are caught here because an
// exception must not leave a slot and travel through Qt's event loop.
void ProjectReportApp::load_main_values() {
    try {
        cascade_->load_main_values();
        // Reached only if the cascade has loaded; when that throws, the search items are not
        // reloaded either.
        load_search_items();
    } catch (const std::exception& e) {
        set_status(error_text(QStringLiteral("❌ خطا: "), e), style::RED);
    }
}

void ProjectReportApp::load_areas() {
    try {
        // The names are fetched before the box is touched, so a failed read cannot leave it half
        // filled.
        const auto names = session_.areas().get_all_areas();
        combo::set_choices(form_->area_combo(), names);
        align_entries_right(form_->area_combo());
        if (!names.empty()) {
            // Leaves no area preselected, so the user has to choose one instead of saving under
            // whichever comes first. A reload on areas_changed blanks the earlier choice too.
            combo::set_text(form_->area_combo(), QString());
        }
    } catch (const std::exception& e) {
        // The area list keeps its former choices.
        show_store_failure(this, QStringLiteral("خطا در خواندن نواحی"), e);
    }
}

void ProjectReportApp::open_website() {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(config::settings().WEBSITE_URL)));
}

bool ProjectReportApp::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid only for a mouse event. Returning true
    // ends the handling of that release; everything else goes on to QMainWindow.
    if ((watched == logo_label_ || watched == website_label_) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        open_website();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ProjectReportApp::set_status(const QString& text, const QString& color) {
    style::set_status(status_label_, text, color);
}

// Levels 0 and 1 have branches of their own and any other value takes the last one. Levels above 0
// differ here only in the status message; what else sets them apart lies in the menu, which is
// also built from user_level.
void ProjectReportApp::setup_permissions() {
    if (user_level == 0) {
        // The exit button is hidden as well, so a viewing user leaves through the menu's exit
        // action.
        for (QPushButton* b : {btn_save_, btn_clear_, btn_exit_}) {
            b->hide();
        }
        disable_all_inputs();
        set_status(
            QStringLiteral(
                "🔍 حالت مشاهده - شما فقط می‌توانید گزارشات "
                "را "
                "ببینید"),
            style::BLUE);
    } else if (user_level == 1) {
        enable_all_inputs();
        set_status(QStringLiteral("✅ کاربر عادی - ثبت گزارش و مشاهده"), style::GREEN);
    } else {
        enable_all_inputs();
        set_status(QStringLiteral("✅ مدیر سیستم - دسترسی کامل"), style::RED);
    }
}

void ProjectReportApp::disable_all_inputs() {
    form_->disable_inputs();
    // The save button stands outside the form, so disable_inputs does not reach it. Being disabled
    // as well as hidden, it also ignores a click() made from code.
    btn_save_->setEnabled(false);
}

// Leaves btn_save_ as it is, which is enabled unless disable_all_inputs has run.
void ProjectReportApp::enable_all_inputs() { form_->enable_inputs(); }

void ProjectReportApp::exit_app() {
    if (MessageBox::question(this, QStringLiteral("تأیید خروج"),
                             QStringLiteral("آیا از خروج از برنامه مطمئن هستید؟"),
                             MessageBox::Default::yes)) {
        // close() sends a close event, so a handler for it can still refuse after the user has
        // said yes.
        close();
    }
}

void ProjectReportApp::log_out() {
    // As leaving the program asks: the open windows ask for their own work.
    if (!MessageBox::question(this, QStringLiteral("تأیید خروج از حساب"),
                              QStringLiteral("آیا از خروج از حساب مطمئن هستید؟"),
                              MessageBox::Default::yes)) {
        return;
    }
    // findChildren goes through all descendants, so embedded widgets turn up too; isWindow() keeps
    // only the separate windows and isVisible() only those still open. If the first of two closes
    // and the second refuses, the log-out stops there: the first stays closed and the user stays
    // logged in.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible() && !child->close()) {
            return;
        }
    }
    // Sent only once every open window has agreed to close, and before this window closes, so
    // directly connected receivers run while it is still open.
    Q_EMIT logged_out();
    close();
}

void ProjectReportApp::say_sample_catalogue_loaded() {
    // The path is isolated as left-to-right text; within the right-to-left sentence its slashes
    // and parts could otherwise be shown in the wrong order.
    set_status(
        QStringLiteral(
            "📋 فهرست نمونه اقلام بارگذاری شد. فهرست پروژه (%1) آن را با "
            "«⚙️ مدیریت» ← «📤 آپدیت اطلاعات پایه» جایگزین می‌کند؛\nنواحی "
            "را در «⚙️ مدیریت» ← «⚙️ تنظیمات نواحی» بیفزایید.")
            .arg(ltr_isolate(QStringLiteral("data/Project_Item/Project_Items.xlsx"))),
        style::BLUE);
}

}  // namespace ui
