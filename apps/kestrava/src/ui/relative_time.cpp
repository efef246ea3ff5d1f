/*
 * Turns a signed distance in seconds into a translated phrase, and a byte count into a short size.
 * relative_time() sorts the magnitude into one of eleven bands with a rounded count, and the sign
 * then picks between two tables of phrases that share the band numbers. A change to the bands has
 * to be made in both tables as well.
 */
#include "ui/relative_time.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::ui {
namespace {

// Half away from zero, saturating.
std::uint64_t rounded(double value) {
    const double r = std::round(value);
    // As a double this literal is 2^64, one past the largest result, and converting such a value
    // to the integer type would be undefined.
    if (r >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return r <= 0 ? 0 : static_cast<std::uint64_t>(r);
}

std::string future(std::uint64_t band, std::uint64_t n) {
    switch (band) {
        case 0: return std::string(i18n::tr("in a few seconds"));
        case 1: return std::string(i18n::tr("in a minute"));
        case 2: return i18n::tr_args("in {n} minutes", {{"n", n}});
        case 3: return std::string(i18n::tr("in an hour"));
        case 4: return i18n::tr_args("in {n} hours", {{"n", n}});
        case 5: return std::string(i18n::tr("in a day"));
        case 6: return i18n::tr_args("in {n} days", {{"n", n}});
        case 7: return std::string(i18n::tr("in a month"));
        case 8: return i18n::tr_args("in {n} months", {{"n", n}});
        case 9: return std::string(i18n::tr("in a year"));
        default: return i18n::tr_args("in {n} years", {{"n", n}});
    }
}

std::string past(std::uint64_t band, std::uint64_t n) {
    switch (band) {
        case 0: return std::string(i18n::tr("a few seconds ago"));
        case 1: return std::string(i18n::tr("a minute ago"));
        case 2: return i18n::tr_args("{n} minutes ago", {{"n", n}});
        case 3: return std::string(i18n::tr("an hour ago"));
        case 4: return i18n::tr_args("{n} hours ago", {{"n", n}});
        case 5: return std::string(i18n::tr("a day ago"));
        case 6: return i18n::tr_args("{n} days ago", {{"n", n}});
        case 7: return std::string(i18n::tr("a month ago"));
        case 8: return i18n::tr_args("{n} months ago", {{"n", n}});
        case 9: return std::string(i18n::tr("a year ago"));
        default: return i18n::tr_args("{n} years ago", {{"n", n}});
    }
}

}  // namespace

std::string relative_time(std::int64_t seconds) {
    // The magnitude as unsigned, so the most negative value counts as very large.
    const std::uint64_t s =
        seconds < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    const double m = s / 60.0, h = s / 3600.0, d = s / 86400.0;
    // Starts as the years band, which stays when no limit below matches. The limits are tested in
    // rising order, each in its own unit: 5400 s is 90 minutes, fails `m < 90`, and becomes 1.5
    // hours, rounded to "2 hours". Months need a floor of 2, since 45 / 30.4 = 1.48 would round to
    // 1.
    std::uint64_t band = 10, n = rounded(d / 365);
    if (s < 45) band = 0, n = 0;
    else if (s < 90) band = 1, n = 0;
    else if (m < 45) band = 2, n = rounded(m);
    else if (m < 90) band = 3, n = 0;
    else if (h < 22) band = 4, n = rounded(h);
    else if (h < 36) band = 5, n = 0;
    else if (d < 26) band = 6, n = rounded(d);
    else if (d < 45) band = 7, n = 0;
    else if (d < 320) band = 8, n = std::max<std::uint64_t>(rounded(d / 30.4), 2);
    else if (d < 548) band = 9, n = 0;
    // Zero goes to the past: "a few seconds ago".
    return seconds > 0 ? future(band, n) : past(band, n);
}

std::string format_bytes(std::uint64_t bytes) {
    if (bytes < 1024) return i18n::tr_args("{n} bytes", {{"n", bytes}});
    if (bytes < 1024 * 1024)
        return i18n::tr_args("{n} KB", {{"n", fmt::format("{:.1f}", static_cast<double>(bytes) / 1024.0)}});
    // The largest unit, so 5 GiB reads "5120.0 MB".
    return i18n::tr_args("{n} MB", {{"n", fmt::format("{:.1f}", static_cast<double>(bytes) / 1048576.0)}});
}

void install_relative_time() {
    // The sign convention is the same on both sides, so the distance passes through unchanged.
    i18n::set_relative_time_text([](std::int64_t seconds_from_now) { return relative_time(seconds_from_now); });
}

}  // namespace kestrava::ui
