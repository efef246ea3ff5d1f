#include "profiles/card_texts.hpp"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fmt/format.h>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::ui::profile {

namespace {

// The calendar reaches a little over 262,000 years either side of year 0.
constexpr std::int64_t kLastDay = 95'026'601;   // 31 December 262143
constexpr std::int64_t kFirstDay = -96'465'659;  // 1 January -262144

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// English windows write the account locale's form; other languages their own.
bool english_interface() {
    const auto code = i18n::current_language_code();
    return !code || code->starts_with("en");
}

}  // namespace

std::string date_text(std::int64_t unix_ms, std::optional<std::string_view> locale) {
    const std::int64_t seconds = floor_div(unix_ms, 1000);
    const std::int64_t day = floor_div(seconds, 86'400);
    if (day < kFirstDay || day > kLastDay) return {};
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    if (!english_interface()) {
        const std::chrono::year_month_day day{std::chrono::year{static_cast<int>(year)},
                                              std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                              std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
        if (day.ok()) return i18n::format_day("%b %-d, %Y", std::chrono::sys_days{day});
    }
    const auto month = kMonths[std::clamp(local.tm_mon, 0, 11)];
    if (locale == "en-GB") return fmt::format("{} {} {}", local.tm_mday, local.tm_mon == 8 ? "Sept" : month, year);
    return fmt::format("{} {}, {}", month, local.tm_mday, year);
}

std::optional<std::string_view> zovar_tier_name(std::string_view id) {
    if (id == "premium") return "Zovar";
    constexpr std::string_view kTenure = "premium_tenure_";
    if (!id.starts_with(kTenure)) return std::nullopt;
    std::string_view rest = id.substr(kTenure.size());
    rest = rest.substr(0, rest.find('_'));
    if (rest.starts_with('+')) rest.remove_prefix(1);
    if (rest.empty() || !std::ranges::all_of(rest, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint32_t months = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), months);
    if (error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    if (months < 3) return "Zovar Bronze";
    if (months < 6) return "Zovar Silver";
    if (months < 12) return "Zovar Gold";
    if (months < 24) return "Zovar Platinum";
    if (months < 36) return "Zovar Diamond";
    if (months < 60) return "Zovar Emerald";
    if (months < 72) return "Zovar Ruby";
    return "Zovar Opal";
}

std::string clock_text(std::uint64_t ms) {
    const std::uint64_t seconds = (ms / 1000) % 60;
    if (ms < 3'600'000) return fmt::format("{:02}:{:02}", ms / 60'000, seconds);
    return fmt::format("{}:{:02}:{:02}", ms / 3'600'000, (ms / 60'000) % 60, seconds);
}

std::string activity_for_text(std::uint64_t elapsed_ms) {
    if (elapsed_ms < 3'600'000)
        return i18n::tr_args("for {minutes}m", {{"minutes", std::to_string(std::max<std::uint64_t>(elapsed_ms / 60'000, 1))}});
    return i18n::tr_args("for {hours}h {minutes}m", {{"hours", std::to_string(elapsed_ms / 3'600'000)},
                                                     {"minutes", std::to_string((elapsed_ms / 60'000) % 60)}});
}

}  // namespace kestrava::ui::profile

namespace kestrava::ui::profile_effect {

std::string layer_uri(std::string_view src, float width_pixels) {
    const float wanted = std::max(width_pixels, 64.0f);
    const auto size = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::ceil(wanted / 64.0f)) * 64, 640);
    return fmt::format("{}#@effect={}", src, size);
}

}  // namespace kestrava::ui::profile_effect
