#pragma once
// The site diary of the seed: generated days for the seed's dates.

#include "store/site_diary_records.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// A day of the diary for every date: manpower of several trades and
// companies, machines, materials on some days, events now and then, and two
// generated photos every `photo_every` days (none when 0). The same seed
// gives the same days. The photos need a QGuiApplication.
std::vector<database::SiteDiaryDay> make_site_diary(const std::vector<std::string>& dates,
                                                    const std::vector<std::string>& areas,
                                                    std::uint64_t seed, int photo_every);

}  // namespace tool
