// The main window: construction, placement, the header, the button row,
// the status line and the two list loaders.

#include "ui/main_window/gui.hpp"

#include "app/core/config.hpp"
#include "store/database.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/widgets/choice_signal.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/tooltip.hpp"
#include "ui/support/message_box.hpp"

#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace ui {

namespace {

constexpr int LOGO_SIZE = 40;

// WINDOW_SIZE "WxH" as two whole numbers.
QSize window_size() {
    const QStringList parts = QString::fromUtf8(config::WINDOW_SIZE).split(QLatin1Char('x'));
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

}  // namespace

QPixmap load_logo(const std::filesystem::path& path) {
    std::error_code ec;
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

ProjectReportApp::ProjectReportApp(std::optional<UserData> user, QWidget* parent)
    : QMainWindow(parent), user_data(std::move(user)) {
    setObjectName(QStringLiteral("main_window"));
    if (user_data) {
        user_level = user_data->user_level;
        user_id = user_data->id;
        username = user_data->username;
        full_name = user_data->full_name;
    }
    resource_dir = config::paths().RESOURCE_DIR;
    setWindowTitle(QString::fromUtf8(config::APP_TITLE));
    place_window();
    style::set_background(this);
    create_widgets();
    load_main_values();
    load_areas();
    restore_entry_context();
    setup_permissions();
    create_menu();
    setup_keyboard();
}

void ProjectReportApp::place_window() {
    const QSize size = window_size();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_width = screen ? screen->geometry().width() : size.width();
    const int x = static_cast<int>(std::floor((screen_width - size.width()) / 2.0));
    resize(size);
    move(x, 0);
}

void ProjectReportApp::create_widgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    style::set_background(central);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(create_header());

    auto* form_row = new QHBoxLayout;
    form_row->setContentsMargins(30, 10, 30, 10);
    main_frame = new QWidget(central);
    main_frame->setObjectName(QStringLiteral("main_frame"));
    style::set_background(main_frame);
    create_form(main_frame);
    form_row->addWidget(main_frame);
    form_row->addStretch(1);
    layout->addLayout(form_row);

    button_frame = new QWidget(central);
    button_frame->setObjectName(QStringLiteral("button_frame"));
    style::set_background(button_frame);
    create_buttons(button_frame);
    layout->addWidget(button_frame);

    layout->addStretch(1);

    status_label = style::label(QString(), style::nazanin(10), QString(), central);
    status_label->setObjectName(QStringLiteral("status_label"));
    status_label->setAlignment(Qt::AlignCenter);
    status_label->setContentsMargins(0, 10, 0, 10);
    auto* status_row = new QHBoxLayout;
    status_row->setContentsMargins(30, 0, 30, 0);
    status_row->addWidget(status_label);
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

    logo_label = new QLabel(site);
    logo_label->setObjectName(QStringLiteral("logo_label"));
    logo_label->setCursor(Qt::PointingHandCursor);
    logo_label->setContentsMargins(5, 5, 5, 5);
    const QPixmap logo = load_logo(resource_dir / "images" / "logo.png");
    if (logo.isNull()) {
        logo_label->hide();
    } else {
        logo_label->setPixmap(logo);
    }
    logo_label->installEventFilter(this);
    site_row->addWidget(logo_label);

    website_label = style::label(QString::fromStdString(config::settings().WEBSITE_TEXT),
                                 style::nazanin(11, true), QStringLiteral("#2980b9"), site);
    website_label->setObjectName(QStringLiteral("website_label"));
    website_label->setCursor(Qt::PointingHandCursor);
    website_label->setContentsMargins(5, 5, 5, 5);
    website_label->installEventFilter(this);
    new ToolTip(website_label, QStringLiteral("برای باز کردن سایت کلیک کنید"), 500);
    site_row->addWidget(website_label);

    row->addWidget(site);
    return header;
}

void ProjectReportApp::create_buttons(QWidget* parent) {
    auto* outer = new QHBoxLayout(parent);
    outer->setContentsMargins(30, 15, 30, 15);
    row_btn1 = new QWidget(parent);
    row_btn1->setObjectName(QStringLiteral("row_btn1"));
    style::set_background(row_btn1);
    auto* row = new QHBoxLayout(row_btn1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    outer->addWidget(row_btn1);
    outer->addStretch(1);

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
    btn_save =
        make("btn_save", QStringLiteral("💾 ثبت گزارش"), style::SAVE,
             QStringLiteral("پس از پر کردن تمام فیلدها، برای ثبت گزارش در دیتابیس کلیک کنید"));
    btn_clear = make(
        "btn_clear", QStringLiteral("🔄 پاک کردن"), style::CLEAR,
        QStringLiteral(
            "پاک کردن تمام فیلدهای فرم (ناحیه حفظ می‌شود)"));
    btn_exit =
        make("btn_exit", QStringLiteral("🚪 خروج"), style::DELETE, QStringLiteral("خروج از برنامه"));
    connect(btn_save, &QPushButton::clicked, this, &ProjectReportApp::save_report);
    connect(btn_clear, &QPushButton::clicked, this, &ProjectReportApp::clear_form);
    connect(btn_exit, &QPushButton::clicked, this, &ProjectReportApp::exit_app);
}

void ProjectReportApp::load_main_values() {
    try {
        const auto names = database::get_distinct_values("main");
        combo::set_choices(main_combo, names);
        if (!names.empty()) {
            combo::set_text(main_combo, QString());
        }
        load_search_items();
    } catch (const std::exception& e) {
        style::set_status(status_label,
                          QStringLiteral("❌ خطا: %1").arg(QString::fromUtf8(e.what())), style::RED);
    }
}

void ProjectReportApp::load_areas() {
    try {
        const auto names = database::get_all_areas();
        combo::set_choices(area_combo, names);
        if (!names.empty()) {
            combo::set_text(area_combo, QString());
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
    // Enter left over by a field of the form (a list that is not open, an
    // entry) moves on to the next field.
    if (watched == main_frame && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    if ((watched == logo_label || watched == website_label) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        open_website();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ProjectReportApp::show_in_box(QPlainTextEdit* box, const QString& text) {
    box->setPlainText(text);
    // The widget's own direction is left to right: each text sets its own, so
    // wrapped Persian lines sit at the right.
    const Qt::LayoutDirection direction = text_direction(text);
    QTextOption option = box->document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignAbsolute |
                        (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    box->document()->setDefaultTextOption(option);
}

}  // namespace ui
