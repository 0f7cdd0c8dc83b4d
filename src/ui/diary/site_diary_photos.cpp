// The site diary window's photos: added from files or dropped on the window
// (scaled and encoded off the window thread), captioned, shown as
// thumbnails and opened large.

#include "ui/diary/site_diary_window.hpp"
#include "ui/support/qt_text.hpp"

#include "ui/support/background_work.hpp"
#include "ui/support/message_box.hpp"
#include "documents/formats/site_photo.hpp"
#include "ui/support/style.hpp"
#include "ui/widgets/bidi_text.hpp"
#include "ui/support/worded.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui {

namespace {

// The size is both the icon size and the bound for scaling, in the ratio 4:3. A 1600 by 1200
// picture fills it exactly, while an upright 1200 by 1600 one comes out 135 high and about 101
// wide.
constexpr QSize THUMBNAIL(180, 135);

// Links that are not local files are left out, and missing data gives an empty list, so the drag
// handlers need only one test. File types are not checked here; add_photo_files finds out which
// files can be read.
QStringList local_files(const QMimeData* mime) {
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

}  // namespace

// Row r of the list stands for photos_[r], and the handlers wired here index one by the other. Any
// change to the number or order of photos_ must therefore be followed by show_photos.
QWidget* SiteDiaryWindow::create_photo_tab() {
    // Before any photo is read off this thread.
    site_photo::allow_photo_sized_images();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(style::label(
        QStringLiteral(
            "عکس‌ها را از فایل اضافه کنید یا روی پنجره رها "
            "کنید؛ "
            "هر عکس تا ۱۶۰۰ پیکسل کوچک و JPEG ذخیره می‌شود."),
        style::nazanin(11), style::HINT, page));
    photo_list_ = new QListWidget(page);
    photo_list_->setObjectName("photo_list");
    photo_list_->setViewMode(QListView::IconMode);
    photo_list_->setIconSize(THUMBNAIL);
    photo_list_->setResizeMode(QListView::Adjust);
    // Icon mode by default lets items be dragged about; Static keeps the thumbnails in place.
    photo_list_->setMovement(QListView::Static);
    photo_list_->setSpacing(8);
    photo_list_->setWordWrap(true);
    photo_list_->setFont(style::nazanin(10));
    layout->addWidget(photo_list_, 1);

    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    row->addWidget(
        style::label(QStringLiteral("✏️ شرح عکس:"), style::nazanin(11, true), {}, page));
    photo_caption_ = new QLineEdit(page);
    photo_caption_->setObjectName("photo_caption_entry");
    photo_caption_->setFont(style::arial(11));
    row->addWidget(photo_caption_, 1);
    // Buttons that change the photos also go into write_controls_. Opening large is left out
    // because it changes nothing, and open_photo works on a read-only day too.
    const auto add_button = [&](const QString& text, const char* color, const char* name,
                                bool writes) {
        auto* b = style::button(text, color, style::nazanin(10, true), 10, 4, page);
        b->setObjectName(name);
        // Inside a dialog, Enter in a line edit can press an auto-default button; turning this off
        // keeps Enter in the caption from adding or removing a photo.
        b->setAutoDefault(false);
        row->addWidget(b);
        if (writes) {
            write_controls_.push_back(b);
        }
        return b;
    };
    connect(add_button(QStringLiteral("➕ افزودن عکس"), style::CHANGE, "add_photo_button", true),
            &QPushButton::clicked, this, &SiteDiaryWindow::add_photos_from_dialog);
    connect(add_button(QStringLiteral("➖ حذف عکس"), style::DELETE, "remove_photo_button", true),
            &QPushButton::clicked, this, &SiteDiaryWindow::remove_photo);
    connect(add_button(QStringLiteral("🔍 نمایش بزرگ"), style::WORD, "open_photo_button", false),
            &QPushButton::clicked, this, &SiteDiaryWindow::open_photo);

    // The row is -1 when nothing is current, for instance after the list is emptied, and the
    // caption then goes blank. setText does not emit textEdited, so merely selecting a photo
    // neither rewrites its caption nor marks the day as changed.
    connect(photo_list_, &QListWidget::currentRowChanged, this, [this](int r) {
        photo_caption_->setText(
            r >= 0 && r < static_cast<int>(photos_.size())
                ? QString::fromStdString(photos_[static_cast<std::size_t>(r)].caption)
                : QString());
    });
    connect(photo_list_, &QListWidget::itemDoubleClicked, this, &SiteDiaryWindow::open_photo);
    // Fires only for typing by the user. It updates the record and the item's text in place,
    // because rebuilding the list on each keystroke would lose the selection and clear the field
    // being typed in.
    connect(photo_caption_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int r = photo_list_->currentRow();
        if (read_only_ || r < 0 || r >= static_cast<int>(photos_.size())) {
            return;
        }
        photos_[static_cast<std::size_t>(r)].caption = trimmed(text);
        photo_list_->item(r)->setText(text.trimmed());
        dirty_ = true;
    });
    return page;
}

// Rebuilds the whole list from photos_, which loses the current row; a caller that wants a photo
// selected must select it afterwards.
void SiteDiaryWindow::show_photos() {
    photo_list_->clear();
    for (const database::SitePhoto& p : photos_) {
        const QImage image = site_photo::image_of(p.image);
        // Bytes that give no image still get an item with an empty icon. Leaving it out would
        // shift the later rows against photos_.
        QPixmap thumbnail =
            QPixmap::fromImage(image.isNull() ? image
                                              : image.scaled(THUMBNAIL, Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
        auto* item = new QListWidgetItem(QIcon(thumbnail), QString::fromStdString(p.caption));
        // The extra 20 by 50 makes each cell 200 by 185, leaving room under the picture for the
        // caption.
        item->setSizeHint(THUMBNAIL + QSize(20, 50));
        photo_list_->addItem(item);
    }
    photo_caption_->clear();
}

void SiteDiaryWindow::add_photos_from_dialog() {
    if (read_only_) {
        return;
    }
    // The name filter applies to this dialog alone; dropped files reach add_photo_files without
    // it.
    const QStringList paths = FileDialog::getOpenFileNames(
        this, QStringLiteral("افزودن عکس"),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)"));
    if (!paths.isEmpty()) {
        add_photo_files(paths);
    }
}

// Reads the files into a local result first and touches photos_ only once the whole run has
// returned. A cancel or an exception during reading therefore adds nothing, not even the files
// already read.
void SiteDiaryWindow::add_photo_files(const QStringList& paths) {
    if (read_only_ || paths.isEmpty()) {
        return;
    }
    // Each path ends up in exactly one of the three lists, so one bad file does not hold back the
    // others.
    struct Read {
        std::vector<std::pair<QString, std::string>> photos;
        QStringList failed;
        QStringList too_large;  // "name (width × height)"
    };
    try {
        // The job works on its own result and on `paths`, which outlives it because this call
        // waits for the run to end. It should stay clear of the window's members and widgets,
        // since it runs on another thread.
        const Read read = run_with_progress(
            this, QStringLiteral("⏳ در حال آماده‌سازی عکس‌ها..."),
            [&paths](Work& work) {
                Read result;
                for (qsizetype i = 0; i < paths.size(); ++i) {
                    // Cancelling is noticed between files; a file being read is finished first.
                    work.stop_if_cancelled();
                    work.step(i, paths.size());
                    site_photo::PhotoFile photo = site_photo::read_photo_file(paths[i]);
                    if (photo.jpeg) {
                        // The starting caption is the file name without its last suffix, so
                        // "wall.north.jpg" becomes "wall.north".
                        result.photos.emplace_back(QFileInfo(paths[i]).completeBaseName(),
                                                   std::move(*photo.jpeg));
                    } else if (photo.too_large) {
                        // Both texts are filled in by one arg call, so a "%2" inside a file name
                        // is not taken for a placeholder. The isolate keeps width before height
                        // within the right-to-left message.
                        result.too_large << QStringLiteral("%1 (%2)").arg(
                            QFileInfo(paths[i]).fileName(),
                            ltr_isolate(QStringLiteral("%1 × %2")
                                            .arg(photo.size.width())
                                            .arg(photo.size.height())));
                    } else {
                        result.failed << QFileInfo(paths[i]).fileName();
                    }
                }
                return result;
            });
        for (const auto& [caption, bytes] : read.photos) {
            database::SitePhoto photo;
            photo.work_date = loaded_date_;
            photo.caption = caption.toStdString();
            photo.image = bytes;
            photos_.push_back(std::move(photo));
        }
        // Only a photo really added marks the day as changed; if every file failed, dirty_ stays
        // as it was.
        if (!read.photos.empty()) {
            dirty_ = true;
            show_photos();
            // Has to follow show_photos, which drops the selection. Selecting the last photo added
            // also puts its caption in the entry, ready to edit.
            photo_list_->setCurrentRow(static_cast<int>(photos_.size()) - 1);
            set_status(
                QStringLiteral(
                    "📷 %1 عکس اضافه شد؛ برای ماندن آن‌ها روز را ذخیره "
                    "کنید.")
                    .arg(read.photos.size()),
                style::BLUE);
        }
        // One arg call fills both "%1" places. The names are appended after it, so percent signs
        // in them are left alone.
        if (!read.too_large.isEmpty()) {
            MessageBox::error(
                this, QStringLiteral("خطا"),
                QStringLiteral(
                    "❌ این عکس‌ها بیش از %1 مگاپیکسل دارند و پذیرفته "
                    "نمی‌شوند (بیشترین اندازه: %1 میلیون پیکسل):\n")
                        .arg(site_photo::MAX_PHOTO_PIXELS / 1'000'000) +
                    read.too_large.join(QStringLiteral("\n")));
        }
        if (!read.failed.isEmpty()) {
            MessageBox::error(
                this, QStringLiteral("خطا"),
                QStringLiteral(
                    "❌ این فایل‌ها تصویر قابل خواندن نیستند:\n") +
                    read.failed.join(QStringLiteral("\n")));
        }
    } catch (const WorkCancelled&) {
        set_status(QStringLiteral("❌ عملیات لغو شد"), style::ORANGE);
    } catch (const std::exception& e) {
        MessageBox::error(this, QStringLiteral("خطا"), error_text({}, e));
    }
}

// The bounds test also covers an empty selection, where the row is -1. After the rebuild no photo
// is selected, so a second press does nothing until one is picked.
void SiteDiaryWindow::remove_photo() {
    const int r = photo_list_->currentRow();
    if (read_only_ || r < 0 || r >= static_cast<int>(photos_.size())) {
        return;
    }
    photos_.erase(photos_.begin() + r);
    dirty_ = true;
    show_photos();
}

void SiteDiaryWindow::open_photo() {
    const int r = photo_list_->currentRow();
    if (r < 0 || r >= static_cast<int>(photos_.size())) {
        return;
    }
    const database::SitePhoto& photo = photos_[static_cast<std::size_t>(r)];
    // The view is shown without blocking and deletes itself on closing, so several can be open at
    // once. It holds its own caption and pixmap, so removing the photo from the day meanwhile does
    // not disturb it.
    auto* view = new QDialog(this);
    view->setObjectName("site_photo_view");
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QString::fromStdString(photo.caption));
    auto* layout = new QVBoxLayout(view);
    auto* scroll = new QScrollArea(view);
    auto* picture = new QLabel(scroll);
    picture->setObjectName("site_photo_label");
    const QImage image = site_photo::image_of(photo.image);
    // Pictures are only ever shrunk, never enlarged. A 1600 by 1200 one is limited by its height
    // and comes out 800 high and about 1067 wide.
    picture->setPixmap(QPixmap::fromImage(
        image.width() > 1200 || image.height() > 800
            ? image.scaled(1200, 800, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image));
    scroll->setWidget(picture);
    scroll->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll, 1);
    layout->addWidget(style::label(QString::fromStdString(photo.caption), style::nazanin(12, true),
                                   style::HEADING, view),
                      0, Qt::AlignHCenter);
    // Adds room for the frame and the caption, up to a cap: a 300 by 200 picture asks for a 340 by
    // 280 window.
    view->resize(std::min(1240, picture->pixmap().width() + 40),
                 std::min(900, picture->pixmap().height() + 80));
    view->show();
}

// Leaving the event unaccepted refuses the drag, so a read-only day or a drag without local files
// is not offered as a drop.
void SiteDiaryWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!read_only_ && !local_files(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void SiteDiaryWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = local_files(event->mimeData());
    if (read_only_ || paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Counted from the end, so with six tabs this picks index 4. Tabs may be put in ahead of the
    // photos, but one more tab behind them would make this open the wrong page.
    tabs_->setCurrentIndex(tabs_->count() - 2);  // the photos
    add_photo_files(paths);
}

}  // namespace ui
