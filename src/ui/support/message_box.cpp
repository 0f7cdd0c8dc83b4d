/*
 * Shows message boxes and file dialogs, or, in test mode, records each request and answers it from
 * queues. Both classes share one SeamState, so MessageBox::setTestMode switches the file dialogs
 * too. A test turns the mode on, queues its answers, runs the code that asks, and then reads
 * shown() or asked(). Answers leave a queue in the order they were put in. Outside test mode the
 * calls block until the user closes the box or dialog.
 */
#include "ui/support/message_box.hpp"

#include "app/core/logging.hpp"
#include "app/wording/error_wording.hpp"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <optional>

namespace ui {

void show_store_failure(QWidget* parent, const QString& what_failed, const std::exception& error) {
    // The two-argument arg() fills both places in one pass, so a "%2" that happens to stand in the
    // first text is not replaced by the detail.
    MessageBox::error(parent, QStringLiteral("خطا"),
                      QStringLiteral("❌ %1\n\n%2")
                          .arg(what_failed, QString::fromStdString(wording::error_detail(error))));
}
namespace {

struct SeamState {
    bool test_mode = false;
    std::deque<std::optional<bool>> answers;  // nothing: Enter
    std::vector<MessageBox::Shown> shown;
    std::deque<QString> file_names;
    std::deque<QStringList> open_names;
    std::vector<FileDialog::Asked> asked;
};

// A Persian label without its mnemonic marks; a literal "&&" stays.
QString without_mnemonic(const QString& label) {
    // Labels that read left to right keep their mnemonics, so an untranslated "&Yes" passes
    // through unchanged.
    if (!label.isRightToLeft()) {
        return label;
    }
    QString plain;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == u'&') {
            // A pair is copied whole and its second mark skipped, so "&بله" becomes "بله" while
            // "&&" stays "&&", which Qt draws as one "&".
            if (i + 1 < label.size() && label[i + 1] == u'&') {
                plain += QStringLiteral("&&");
                ++i;
            }
            continue;
        }
        plain += label[i];
    }
    return plain;
}

// Built on first use and kept until the program ends, so queued answers and records carry over
// from one test to the next until clearShown() and clearAsked() are called.
SeamState& seam() {
    static SeamState s;
    return s;
}

// A modal box whose text is shown as typed: names and error texts may hold
// characters that a rich-text box would take for markup.
QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button = QMessageBox::Ok) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Only a question has a No button; there Escape and closing the box count as no, whichever
    // button is the default.
    if (buttons.testFlag(QMessageBox::No)) {
        box.setEscapeButton(QMessageBox::No);
    }
    box.setDefaultButton(default_button);
    // Qt's Persian catalogue names the buttons "&بله", "&خیر": the underlined
    // letter would stand apart from the rest ("بـله").
    for (QAbstractButton* button : box.buttons()) {
        // Done after the buttons exist and before exec(), so the box is laid out with the final
        // labels.
        button->setText(without_mnemonic(button->text()));
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void MessageBox::record(Kind kind, const QString& title, const QString& text,
                        Default default_answer) {
    seam().shown.push_back({kind, title, text, default_answer});
}

void MessageBox::error(QWidget* parent, const QString& title, const QString& text) {
    // Every error a person is shown is recorded with its detail.
    qCWarning(ui_log).noquote() << title << "|" << text;
    if (seam().test_mode) {
        record(Kind::Error, title, text);
        return;
    }
    show_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
}

void MessageBox::information(QWidget* parent, const QString& title, const QString& text) {
    if (seam().test_mode) {
        record(Kind::Information, title, text);
        return;
    }
    show_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

bool MessageBox::question(QWidget* parent, const QString& title, const QString& text,
                          Default default_answer) {
    if (seam().test_mode) {
        record(Kind::Question, title, text, default_answer);
        // An empty queue means yes even when the default is no. To have the default taken, a test
        // queues an empty answer with setNextAnswerEnter(): with Default::no that gives false.
        if (seam().answers.empty()) {
            return true;
        }
        // Copied before pop_front(), which destroys the queued element.
        const std::optional<bool> answer = seam().answers.front();
        seam().answers.pop_front();
        return answer ? *answer : default_answer == Default::yes;
    }
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    default_answer == Default::yes ? QMessageBox::Yes : QMessageBox::No) ==
           QMessageBox::Yes;
}

void MessageBox::setTestMode(bool on) { seam().test_mode = on; }
bool MessageBox::testMode() { return seam().test_mode; }
void MessageBox::setNextAnswer(bool yes) { seam().answers.push_back(yes); }
void MessageBox::setNextAnswerEnter() { seam().answers.push_back(std::nullopt); }
const std::vector<MessageBox::Shown>& MessageBox::shown() { return seam().shown; }
// Drops unused answers along with the records, so that a leftover cannot answer a later question;
// test mode itself stays as it is.
void MessageBox::clearShown() {
    seam().shown.clear();
    seam().answers.clear();
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption,
                                    const QString& defaultSuffix, const QString& filter,
                                    const QString& initialName) {
    if (seam().test_mode) {
        seam().asked.push_back({caption, defaultSuffix, filter, initialName});
        // The request is recorded before the queue is looked at, so a cancelled dialog appears in
        // asked() too.
        if (seam().file_names.empty()) {
            return {};
        }
        QString name = seam().file_names.front();
        seam().file_names.pop_front();
        return name;
    }
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix to a typed name that has none: "report" with "pdf" comes back as
    // "report.pdf".
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilter(filter);
    dialog.selectFile(initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QStringList FileDialog::getOpenFileNames(QWidget* parent, const QString& caption,
                                         const QString& filter, const QString& start) {
    if (seam().test_mode) {
        seam().asked.push_back({caption, {}, filter, start});
        if (seam().open_names.empty()) {
            return {};
        }
        QStringList names = seam().open_names.front();
        seam().open_names.pop_front();
        return names;
    }
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(filter);
    // A folder opens as itself. For a file, the dialog opens in its folder with the file selected;
    // a path that does not exist opens its parent folder with nothing selected. An empty start
    // leaves the choice to Qt.
    if (!start.isEmpty()) {
        const QFileInfo place(start);
        dialog.setDirectory(place.isDir() ? start : place.absolutePath());
        if (place.isFile()) {
            dialog.selectFile(place.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

void FileDialog::setNextOpenFileNames(const QStringList& paths) {
    seam().open_names.push_back(paths);
}

void FileDialog::setNextFileName(const QString& path) { seam().file_names.push_back(path); }
const std::vector<FileDialog::Asked>& FileDialog::asked() { return seam().asked; }
// Empties both name queues as well as the records, so a later dialog in test mode is cancelled
// unless a new answer is queued.
void FileDialog::clearAsked() {
    seam().asked.clear();
    seam().file_names.clear();
    seam().open_names.clear();
}

}  // namespace ui
