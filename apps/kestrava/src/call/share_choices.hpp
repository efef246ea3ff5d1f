#pragma once
// The share picker's rules: which resolutions and frame rates the account and
// the call's server allow, the notice a refused choice gives, and the names
// shown under the source cards.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::call {

// Who may stream how: the account's premium type and the server's boost level
// (0 in a private call).
struct ShareAllowance {
    std::uint8_t premium_type = 0;
    std::uint8_t boost_level = 0;
};

inline constexpr std::uint32_t kSourceResolution = 0;  // the source's own size, "Source"

bool resolution_allowed(std::uint32_t resolution, std::uint32_t frame_rate, ShareAllowance allowance);
bool frame_rate_allowed(std::uint32_t frame_rate, std::uint32_t resolution, ShareAllowance allowance);

// The notice (an English key) a refused resolution or frame rate gives.
std::string_view resolution_notice(std::uint32_t resolution);
std::string_view frame_rate_notice(std::uint32_t current_resolution);

// A chip's click: the value is taken when allowed, else the notice is returned and nothing changes.
std::optional<std::string_view> choose_resolution(std::uint32_t& resolution, std::uint32_t frame_rate,
                                                  std::uint32_t wanted, ShareAllowance allowance);
std::optional<std::string_view> choose_frame_rate(std::uint32_t& frame_rate, std::uint32_t resolution,
                                                  std::uint32_t wanted, ShareAllowance allowance);

// The picker's first choice when it opens: 1080p at 60 with premium, else 720p at 30.
std::pair<std::uint32_t, std::uint32_t> opening_quality(std::uint8_t premium_type);

// The text under a source card: "Entire screen" and "Screen {n}" translated, any other name as it is.
std::string source_label(std::string_view name);

// The picker's line when the sources could not be listed; a failure the
// catalogue knows is shown translated, the system's own words as they are.
std::string listing_failure(std::string_view error);

}  // namespace kestrava::call
