#pragma once
// A whole number in Persian words, as an amount is written out on a
// payment document: 1250 -> "یک هزار و دویست و پنجاه".

#include <cstdint>
#include <string>

namespace number_text {

std::string persian_words(std::int64_t value);

}  // namespace number_text
