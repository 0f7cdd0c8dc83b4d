#pragma once
// Walking the daily reports of a date range, and the analytical grouping of
// a range, one row at a time without collecting them: for documents of any
// size (Reports::count_reports_in_range, for_each_report_in_range,
// count_analytical_groups, for_each_analytical_row). The rows, their order
// and the filters are those of get_reports_by_date_range_with_area and
// get_analytical_report. Each walk holds one connection (and so one read
// snapshot) while it runs; the visitor may throw to end the walk early,
// which closes the statement and the connection. Database errors reach the
// caller as sql::Exception.

#include "store/database.hpp"
