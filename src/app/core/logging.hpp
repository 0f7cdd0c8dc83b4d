#pragma once
// The program's one logging channel, a Qt logging category per layer, open
// to every layer: the store's errors and refusals, the windows' and the
// tool's. Messages carry an error's detail and never a password (connection
// strings go through sql::mask_password first). Select them as Qt does, e.g.
// QT_LOGGING_RULES="daily_report.*.info=true". Warnings (errors) are on by
// default; refusals and other notes are information, off by default.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(store_log)  // daily_report.store
Q_DECLARE_LOGGING_CATEGORY(ui_log)     // daily_report.ui
Q_DECLARE_LOGGING_CATEGORY(tool_log)   // daily_report.tool
