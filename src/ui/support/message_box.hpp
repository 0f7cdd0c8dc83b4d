#pragma once
// The one seam for message boxes and the file-save dialog. In the program it
// shows the real, modal Qt dialogs. In test mode it records what would have
// been shown and answers with what the test queued, so no test ever blocks.

#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <vector>

class QWidget;

namespace ui {

class MessageBox {
public:
    enum class Kind { Error, Information, Question };
    // The answer Enter (or a hurried click) gives a question: a question
    // whose yes writes, deletes or discards defaults to the safe no.
    enum class Default { yes, no };
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        Default default_answer = Default::yes;  // of a question
    };

    static void error(QWidget* parent, const QString& title, const QString& text);
    static void information(QWidget* parent, const QString& title, const QString& text);
    // Yes/no question; true for yes. Escape answers no.
    static bool question(QWidget* parent, const QString& title, const QString& text,
                         Default default_answer);

    // --- test seam ---
    static void setTestMode(bool on);
    static bool testMode();
    // Answer for the next question (queued; without one, questions answer yes).
    static void setNextAnswer(bool yes);
    // The next question is answered as Enter answers it: with its default.
    static void setNextAnswerEnter();
    static const std::vector<Shown>& shown();
    static void clearShown();

private:
    static void record(Kind kind, const QString& title, const QString& text,
                       Default default_answer = Default::yes);
};

// The box of a store call that failed in a window: what could not be done,
// in Persian, and the technical detail below it.
void show_store_failure(QWidget* parent, const QString& what_failed, const std::exception& error);

class FileDialog {
public:
    struct Asked {
        QString caption;
        QString defaultSuffix;  // without the dot, e.g. "pdf"
        QString filter;         // e.g. "PDF files (*.pdf)"
        QString initialName;
    };

    // Returns the chosen path, or an empty text when the user cancels.
    static QString getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& defaultSuffix, const QString& filter,
                                   const QString& initialName);

    // Existing files to read (several may be chosen); empty when cancelled.
    // `start` names the folder, or a file in it, the dialog opens at.
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                        const QString& filter, const QString& start = {});

    // --- test seam (active while MessageBox test mode is on) ---
    // The answer for the next open dialog (asked() records it too, without a
    // suffix, its start as the initial name); an empty list cancels, as does
    // no queued answer.
    static void setNextOpenFileNames(const QStringList& paths);
    // The answer for the next save dialog; an empty text cancels. Without a
    // queued answer the dialog is cancelled.
    static void setNextFileName(const QString& path);
    static const std::vector<Asked>& asked();
    static void clearAsked();
};

}  // namespace ui
