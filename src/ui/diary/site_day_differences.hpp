#pragma once
// What another desktop changed in a diary day since this window read it, as
// lines to show the person before anything they typed is given up: the
// weather fields and notes by name, each row added or removed per table, the
// photos added, removed or captioned anew, and who saved last.

#include "store/site_diary_records.hpp"

#include <QStringList>

namespace ui {

// The differences from `seen` (as the window read it) to `now` (as stored);
// empty when the two hold the same.
QStringList site_day_differences(const database::SiteDiaryDay& seen,
                                 const database::SiteDiaryDay& now);

}  // namespace ui
