#pragma once
// The order in which the program lists names (areas): Persian alphabetical
// order, Arabic-keyboard letters beside their Persian twins, the digits of
// any script read as numbers ("ناحیه ۲" before "ناحیه ۱۰", "ناحیه 3"
// between them), and Latin names after the Persian ones.

#include <string>
#include <string_view>
#include <vector>

namespace natural_order {

// True when `a` (UTF-8) is listed before `b`. Names that read the same in
// this order (as "ناحیه 3" and "ناحیه ۳") keep a fixed order by their bytes.
bool less(std::string_view a, std::string_view b);

// Sorts `names` into that order.
void sort(std::vector<std::string>& names);

}  // namespace natural_order
