#pragma once
// What the web views share that needs no web engine: a GUI rectangle as a
// frame in pixels, the URL tests of the navigation filters and the only form
// in which a web address reaches the log.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/url/url_view.hpp>

namespace kestrava::webview {

struct Rect {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct Placement {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    bool clipped = false;
    // The visible part, relative to (x, y).
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Placement&) const = default;
};

// `rect` and `clip` in points; pixels rounded half away from zero, saturating.
Placement place(Rect rect, Rect clip, float pixels_per_point);

// The first frame of the login and captcha views: truncated, negative sizes 0.
struct Frame {
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    bool operator==(const Frame&) const = default;
};
Frame first_frame(Rect rect, float pixels_per_point);

// The address parsed (a view into `text`); none when it is no URL. Boost.URL
// 1.81 reads "https://127.0.0.1.evil.example" as the host "127.0.0.1" with
// the path ".evil.example": a path after an authority must start with "/",
// so such a reading is refused.
std::optional<boost::urls::url_view> parse_url(std::string_view text);

// The text with A-Z as a-z.
std::string ascii_lower(std::string_view text);

// Whether `host` is `domain` or one of its subdomains.
bool host_within(std::string_view host, std::string_view domain);

// True for an http or https address (any letter case).
bool is_web_url(std::string_view text);
// The lower-cased host of an https address without user name or password.
std::optional<std::string> https_host(std::string_view text);
// Scheme, host and path without query and fragment, at most 120 characters;
// unparsable text up to its first "?" or "#", at most 60.
std::string log_url(std::string_view text);

}  // namespace kestrava::webview
