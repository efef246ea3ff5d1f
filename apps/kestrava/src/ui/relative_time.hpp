#pragma once
// Small text formatters many panels share: a distance in time as a phrase
// ("in 3 hours", "2 days ago") and a byte count ("1.5 KB"), translated.

#include <cstdint>
#include <string>

namespace kestrava::ui {

// `seconds` from now: positive in the future, zero or negative in the past.
std::string relative_time(std::int64_t seconds);
// "{n} bytes" below 1 KiB, then "{n} KB" and "{n} MB" with one decimal.
std::string format_bytes(std::uint64_t bytes);

// Makes relative_time the phrase of relative timestamps in messages.
void install_relative_time();

}  // namespace kestrava::ui
