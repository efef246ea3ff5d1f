#include "login/webview_rules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/url/parse.hpp>

#include "util/utf8.hpp"

namespace kestrava::webview {
namespace {

std::int32_t saturate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

// Half away from zero.
std::int32_t pixels(float points, float pixels_per_point) {
    return saturate(std::round(static_cast<double>(points) * pixels_per_point));
}

std::uint32_t clamp_to(std::int64_t value, std::int32_t limit) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, limit));
}

// The first `count` characters of UTF-8 text.
std::string first_characters(std::string_view text, std::size_t count) {
    const std::string valid = util::utf8_lossy(std::string(text), util::Utf8Replacement::per_byte);
    return std::string(util::utf8_prefix(valid, count));
}

}  // namespace

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return out;
}

std::optional<boost::urls::url_view> parse_url(std::string_view text) {
    auto url = boost::urls::parse_uri(text);
    if (!url) return std::nullopt;
    if (url->has_authority() && !url->encoded_path().empty() && !url->encoded_path().starts_with('/'))
        return std::nullopt;
    return *url;
}

bool host_within(std::string_view host, std::string_view domain) {
    return host == domain ||
           (host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

Placement place(Rect rect, Rect clip, float pixels_per_point) {
    Placement placement;
    placement.x = pixels(rect.min_x, pixels_per_point);
    placement.y = pixels(rect.min_y, pixels_per_point);
    placement.width = std::max(0, saturate(std::round(static_cast<double>(rect.max_x - rect.min_x) * pixels_per_point)));
    placement.height = std::max(0, saturate(std::round(static_cast<double>(rect.max_y - rect.min_y) * pixels_per_point)));
    const auto pick = [](float own, float other, bool larger) {
        if (std::isnan(other)) return own;
        return larger ? std::max(own, other) : std::min(own, other);
    };
    placement.left = clamp_to(std::int64_t{pixels(pick(rect.min_x, clip.min_x, true), pixels_per_point)} - placement.x,
                              placement.width);
    placement.top = clamp_to(std::int64_t{pixels(pick(rect.min_y, clip.min_y, true), pixels_per_point)} - placement.y,
                             placement.height);
    placement.right = clamp_to(
        std::int64_t{pixels(pick(rect.max_x, clip.max_x, false), pixels_per_point)} - placement.x, placement.width);
    placement.bottom = clamp_to(
        std::int64_t{pixels(pick(rect.max_y, clip.max_y, false), pixels_per_point)} - placement.y, placement.height);
    placement.clipped = !(placement.left == 0 && placement.top == 0 &&
                          placement.right == static_cast<std::uint32_t>(placement.width) &&
                          placement.bottom == static_cast<std::uint32_t>(placement.height));
    return placement;
}

Frame first_frame(Rect rect, float pixels_per_point) {
    const auto size = [&](float extent) -> std::uint32_t {
        const double value = std::trunc(static_cast<double>(extent) * pixels_per_point);
        if (std::isnan(value) || value <= 0) return 0;
        return static_cast<std::uint32_t>(std::min(value, double{std::numeric_limits<std::uint32_t>::max()}));
    };
    return {saturate(std::trunc(static_cast<double>(rect.min_x) * pixels_per_point)),
            saturate(std::trunc(static_cast<double>(rect.min_y) * pixels_per_point)), size(rect.max_x - rect.min_x),
            size(rect.max_y - rect.min_y)};
}

bool is_web_url(std::string_view text) {
    const auto url = parse_url(text);
    if (!url) return false;
    const auto scheme = ascii_lower(url->scheme());
    return scheme == "http" || scheme == "https";
}

std::optional<std::string> https_host(std::string_view text) {
    const auto url = parse_url(text);
    if (!url || url->scheme() != "https" || url->has_userinfo()) return std::nullopt;
    return ascii_lower(url->encoded_host());
}

std::string log_url(std::string_view text) {
    if (const auto url = parse_url(text)) {
        std::string line = std::string(url->scheme()) + "://" + std::string(url->encoded_host()) +
                           std::string(url->encoded_path());
        return first_characters(line, 120);
    }
    return first_characters(text.substr(0, text.find_first_of("?#")), 60);
}

}  // namespace kestrava::webview
