/*
 * Defines the three logging categories, each silent below warnings by default.
 */
#include "app/core/logging.hpp"

Q_LOGGING_CATEGORY(store_log, "daily_report.store", QtWarningMsg)
Q_LOGGING_CATEGORY(ui_log, "daily_report.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(tool_log, "daily_report.tool", QtWarningMsg)
