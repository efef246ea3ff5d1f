/*
 * Paints a user's presence line from left to right, lists the platforms they are on, and formats a
 * moment as a local day. In the painter a running x carries the layout: each part draws at x and
 * moves it on, and whether an activity part came first decides if a bullet separates it from the
 * status.
 */
#include "ui/member_row_text.hpp"

#include <chrono>

#include <date/date.h>
#include <date/tz.h>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "ui/image_paint.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

constexpr Color32 kActivityGlyph = Color32::from_rgb(0x4C, 0xB5, 0x9B);
constexpr Color32 kMoreWithStatus = Color32::from_rgb(0x43, 0xA2, 0x5A);

}  // namespace

float member_row_text(const PresenceLine& line, ImDrawList& list, Color32 colour, float x, float y) {
    const auto font = family_font("medium", 12);
    const auto text_part = [&](const std::string& text, Color32 c) {
        // paint_text returns the rectangle it painted; its right edge plus a gap of 4 is where the
        // next part starts.
        x = paint_text(list, {x, y}, Align2::left_center(), text, font, c).z + 4;
    };
    const bool status_text = line.custom_text && !line.custom_text->empty();
    bool activity_part = false;
    if (!line.icon.empty()) {
        paint_text(list, {x + 6, y}, Align2::center_center(), line.icon, family_font("icons", 12), kActivityGlyph);
        x += 16;
        activity_part = true;
    }
    // A custom status takes the place of the activity's text, while the icon and the "+N" count
    // stay.
    if (!status_text && line.activity_text) {
        text_part(*line.activity_text, colour);
        activity_part = true;
    }
    if (line.more > 0) {
        text_part("+" + std::to_string(line.more), status_text ? kMoreWithStatus : colour);
        activity_part = true;
    }
    if (line.custom_text || line.emoji_image) {
        if (activity_part) text_part("\u2022", colour);
        if (line.emoji_image) {
            const ImVec2 min{x, y - 7}, max{x + 14, y + 7};
            const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
            // The image is painted only when it lies wholly inside the clip rectangle. x moves on
            // either way, so the text after it doesn't shift as a row scrolls past the edge.
            if (min.x >= clip_min.x && min.y >= clip_min.y && max.x <= clip_max.x && max.y <= clip_max.y)
                paint_image_cover(list, min, max, *line.emoji_image, 0);
            x += 18;
        }
        if (status_text) text_part(*line.custom_text, colour);
    }
    return x;
}

std::vector<PlatformPresence> online_platforms(const discord::model::ClientStatus& status) {
    std::vector<PlatformPresence> out;
    const auto add = [&](const discord::model::PlatformStatus& on, unsigned char kind, std::string_view label) {
        if (on && !on->empty() && *on != "offline") out.push_back({kind, std::string(i18n::tr_runtime(label)), *on});
    };
    add(status.desktop, 0, i18n::marked("Desktop"));
    add(status.mobile, 1, i18n::marked("Mobile"));
    add(status.web, 2, i18n::marked("Web"));
    add(status.embedded, 3, i18n::marked("Console"));
    return out;
}

std::optional<std::string> short_date(std::int64_t unix_ms) {
    using std::chrono::milliseconds;
    constexpr std::int64_t kMsPerDay = 86'400'000;
    // Far outside the calendar's years the conversion would overflow.
    const auto first = date::sys_days(date::year::min() / 1 / 2).time_since_epoch().count();
    // The bounds stop a day short of the calendar's ends, which leaves room for the shift into the
    // local zone.
    const auto last = date::sys_days(date::year::max() / 12 / 30).time_since_epoch().count();
    // Division truncates towards zero, so a moment before 1970 with a remainder goes one day down:
    // -1 ms gives day -1, not 0.
    const std::int64_t utc_day = unix_ms / kMsPerDay - (unix_ms % kMsPerDay < 0 ? 1 : 0);
    if (utc_day < first || utc_day > last) return std::nullopt;
    const date::sys_time<milliseconds> instant{milliseconds(unix_ms)};
    const i18n::Clock clock = i18n::system_clock();
    // Without a zone the UTC time serves as the local one.
    const auto local = clock.zone ? clock.zone->to_local(instant) : date::local_time<milliseconds>(instant.time_since_epoch());
    const auto day = date::floor<date::days>(local);
    return i18n::format_day("%-d %b %Y", std::chrono::sys_days(day.time_since_epoch()));
}

}  // namespace kestrava::ui
