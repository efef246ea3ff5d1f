/*
 * Decides which stream resolutions and frame rates an account may pick, and words the refusals and
 * source names the picker shows. The two permission checks are the base: each choose function runs
 * one of them, then either writes the new value or returns a notice and leaves the old value
 * alone. Resolution and frame rate limit each other, so each check takes both.
 */
#include "call/share_choices.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "i18n/i18n.hpp"

namespace kestrava::call {
namespace {

// Types other than 1 and 2 count as no premium.
bool has_premium(const ShareAllowance& a) { return a.premium_type == 1 || a.premium_type == 2; }

bool above_720p(std::uint32_t resolution) { return resolution == 1080 || resolution == 1440; }

// The number after "Screen ": decimal digits with one optional leading "+".
std::optional<std::uint64_t> share_screen_number(std::string_view name) {
    constexpr std::string_view prefix = "Screen ";
    if (!name.starts_with(prefix)) return std::nullopt;
    std::string_view digits = name.substr(prefix.size());
    // std::from_chars takes no leading plus sign, so it is removed first.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // A name with anything after the number, such as "Screen 2 (left)", is refused here and later
    // shown as it stands.
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // A number too large for 64 bits ends here, so its card keeps the raw name.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

}  // namespace

// Source is the value 0 and needs premium type 2, whatever the boost level. 1080 and 1440 need
// either premium type or boost level 2. Any other resolution is held back by the frame rate alone:
// 720 at 60 needs premium or boost level 1, while 720 at 30 is open to everyone.
bool resolution_allowed(std::uint32_t resolution, std::uint32_t frame_rate, ShareAllowance allowance) {
    if (resolution == kSourceResolution) return allowance.premium_type == 2;
    if (above_720p(resolution)) return has_premium(allowance) || allowance.boost_level >= 2;
    return has_premium(allowance) || frame_rate <= 30 || allowance.boost_level >= 1;
}

// Rates up to 30 are no limit in themselves, so the answer is the resolution's own at 30. Above
// that, premium type 1 may have 60 at 1440 but not at Source, and boost level 1 gives 60 at 720
// but not at 1080.
bool frame_rate_allowed(std::uint32_t frame_rate, std::uint32_t resolution, ShareAllowance allowance) {
    if (frame_rate <= 30) return resolution_allowed(resolution, 30, allowance);
    if (has_premium(allowance)) return resolution != kSourceResolution || allowance.premium_type == 2;
    if (resolution == 720) return allowance.boost_level >= 1;
    if (above_720p(resolution)) return allowance.boost_level >= 2;
    // Reached without premium at Source or at a resolution outside the known three.
    return false;
}

std::string_view resolution_notice(std::uint32_t resolution) {
    if (resolution == kSourceResolution) return i18n::marked("Streaming at Source resolution needs Zovar.");
    if (above_720p(resolution)) return i18n::marked("Streaming above 720p needs Zovar, or a server boosted to Level 2.");
    return i18n::marked("Streaming at 60 FPS needs Zovar, or a server boosted to Level 1.");
}

// The notice follows the resolution in use: 60 FPS refused at 1080 names the 720p limit, at 720
// the 60 FPS one.
std::string_view frame_rate_notice(std::uint32_t current_resolution) { return resolution_notice(current_resolution); }

std::optional<std::string_view> choose_resolution(std::uint32_t& resolution, std::uint32_t frame_rate,
                                                  std::uint32_t wanted, ShareAllowance allowance) {
    if (!resolution_allowed(wanted, frame_rate, allowance)) return resolution_notice(wanted);
    resolution = wanted;
    return std::nullopt;
}

std::optional<std::string_view> choose_frame_rate(std::uint32_t& frame_rate, std::uint32_t resolution,
                                                  std::uint32_t wanted, ShareAllowance allowance) {
    if (!frame_rate_allowed(wanted, resolution, allowance)) return frame_rate_notice(resolution);
    frame_rate = wanted;
    return std::nullopt;
}

std::pair<std::uint32_t, std::uint32_t> opening_quality(std::uint8_t premium_type) {
    if (premium_type == 1 || premium_type == 2) return {1080, 60};
    return {720, 30};
}

std::string source_label(std::string_view name) {
    if (name == "Entire screen") return std::string(i18n::tr("Entire screen"));
    // The number is printed anew, so "Screen +02" reads "Screen 2".
    if (const auto n = share_screen_number(name)) return i18n::tr_args("Screen {n}", {{"n", std::to_string(*n)}});
    return std::string(name);
}

std::string listing_failure(std::string_view error) {
    return i18n::tr_args("Screen sharing isn't available: {e}", {{"e", std::string(i18n::tr(error))}});
}

}  // namespace kestrava::call
