#pragma once
// Texts of the profile card: dates, Zovar tier names, activity times and the
// address of an effect layer at a card's width.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::ui::profile {

// The local calendar date of a time in milliseconds since the epoch: in an
// English window "15 Sept 2023" under "en-GB", "Sep 15, 2023" otherwise; in
// another language its own words and order ("2023年9月15日"); "" out of the
// calendar's range.
std::string date_text(std::int64_t unix_ms, std::optional<std::string_view> locale);

// "Zovar" for "premium", a tier by months for "premium_tenure_{n}…", else none.
std::optional<std::string_view> zovar_tier_name(std::string_view badge_id);

// 03:07 below an hour, 1:02:09 from an hour on.
std::string clock_text(std::uint64_t ms);
// How long an activity has gone on: "for {minutes}m" (at least 1) or "for {hours}h {minutes}m".
std::string activity_for_text(std::uint64_t elapsed_ms);

}  // namespace kestrava::ui::profile

namespace kestrava::ui::profile_effect {

// "{src}#@effect={size}": the card's width in pixels raised to 64, rounded
// up to a multiple of 64 and capped at 640.
std::string layer_uri(std::string_view src, float width_pixels);

}  // namespace kestrava::ui::profile_effect
