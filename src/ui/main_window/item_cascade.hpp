#pragma once
// The four catalogue lists of the entry form, each filled from the choice
// above it: Main, Submain 1, Submain 2 and the description. A chosen item
// fills its descriptions, unit and contract number into the form.

#include "store/session.hpp"

#include <QObject>
#include <QString>

#include <string>

namespace ui {

class EntryForm;

class ItemCascade : public QObject {
    Q_OBJECT
    database::Session& session_;

public:
    explicit ItemCascade(database::Session& session, EntryForm* form);

    // Fills the Main list from the catalogue; store failures are thrown.
    void load_main_values();

    void on_main_select();
    void on_submain1_select();
    void on_submain2_select();
    void on_description1_select();

    // Chooses the item level by level through the lists' handlers; false
    // when a list does not hold its level.
    bool choose_item(const std::string& main, const std::string& submain1,
                     const std::string& submain2, const std::string& description1);

Q_SIGNALS:
    // The totals beside the form follow the chosen description or group.
    void totals_wanted(const QString& description1, const QString& submain2);
    // A line for the window's status bar, in `color`.
    void status(const QString& text, const QString& color);

private:
    EntryForm* form_;
};

}  // namespace ui
