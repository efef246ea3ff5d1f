#include "call/stream_header.hpp"

#include <fmt/format.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "call/host.hpp"
#include "call/stream_viewer.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::call_ui {
namespace {

bool within_five_percent(std::uint32_t h, std::uint32_t s) {
    return static_cast<std::uint64_t>(std::llabs(static_cast<long long>(h) - static_cast<long long>(s))) * 20 <= s;
}

std::uint32_t snapped_height(std::uint32_t h) {
    for (const std::uint32_t s : {360u, 480u, 720u, 1080u, 1440u, 2160u})
        if (within_five_percent(h, s)) return s;
    return h;
}

std::uint32_t snapped_fps(std::uint32_t f) {
    const auto near = [f](std::uint32_t s, std::uint32_t by) { return std::abs(static_cast<int>(f) - static_cast<int>(s)) < static_cast<int>(by); };
    if (near(15, 3)) return 15;
    if (near(24, 3)) return 24;
    if (near(30, 3)) return 30;
    if (near(60, 3)) return 60;  // |f - 60| <= 2 for whole numbers
    return f;
}

bool beyond_standard(std::uint32_t h, std::uint32_t f) {
    const bool standard_height = within_five_percent(h, 360) || within_five_percent(h, 480) || within_five_percent(h, 720);
    const bool high_height = within_five_percent(h, 1080) || within_five_percent(h, 1440) ||
                             within_five_percent(h, 2160) || h > 720;
    if (!standard_height && high_height) return true;
    const auto near = [f](int s) { return std::abs(static_cast<long long>(f) - s) <= 2; };
    return f > 30 && !near(15) && !near(24) && !near(30);
}

std::string display_name(const discord::model::User& user) {
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

const discord::model::User* known_user(const call::Host& host, std::uint64_t id) {
    const auto found = host.store().users.find(Id{id});
    return found == host.store().users.end() ? nullptr : &found->second;
}

void header_avatar(ImDrawList& list, ImVec2 min, ImVec2 max, const discord::model::User* user) {
    if (user)
        ui::avatar(list, min, max, user->avatar_or_default(48), display_name(*user));
    else
        ui::avatar(list, min, max, std::nullopt, "?");
}

float live_badge_width() { return ui::measure(i18n::tr("LIVE"), ui::family_font("bold", 11)).x + 12; }

std::string quality_text(const StreamQuality& quality) { return std::string("\uE7F4") + "  " + quality.label; }

float quality_pill_width(const std::optional<StreamQuality>& quality) {
    return quality ? ui::measure(quality_text(*quality), ui::family_font("icons", 12)).x + 14 : 0;
}

// The viewers' avatars and "+N" pill, with the gap before them.
float viewers_width(std::size_t viewers) {
    if (viewers == 0) return 0;
    return 10 + (extra_viewers(viewers).empty() ? 0 : 20) + 16 * static_cast<float>(std::min<std::size_t>(viewers, 4)) + 6;
}

// The badge and (when it fits) the quality pill; returns the x left of them.
float paint_quality(ImDrawList& list, float right_x, float cy, const std::optional<StreamQuality>& quality) {
    const std::string live(i18n::tr("LIVE"));
    const auto bold = ui::family_font("bold", 11);
    const float live_width = ui::measure(live, bold).x;
    const ImVec2 badge_min{right_x - 12 - live_width, cy - 10}, badge_max{right_x - 2, cy + 10};
    list.AddRectFilled(badge_min, badge_max, ui::imgui({237, 66, 69, 255}), 6, ImDrawFlags_RoundCornersRight);
    ui::paint_box_label(list, badge_min, badge_max, live, bold, ui::Color32::white(), 4);
    if (!quality) return badge_min.x;
    const std::string text = quality_text(*quality);
    const auto icons = ui::family_font("icons", 12);
    const float width = ui::measure(text, icons).x;
    const ImVec2 pill_min{badge_min.x - width - 14, cy - 10}, pill_max{badge_min.x, cy + 10};
    list.AddRectFilled(pill_min, pill_max, ui::imgui({0, 0, 0, 170}), 6, ImDrawFlags_RoundCornersLeft);
    ui::paint_text(list, {pill_min.x + 7, cy}, ui::Align2::left_center(), text, icons, ui::Color32::white());
    const auto r = ui::interact(pill_min, pill_max, ImGui::GetID("stream_header_quality"), ui::Sense::hover);
    ui::tooltip_text_on_hover(
        r, std::string(i18n::tr(quality->premium ? i18n::marked("Zovar streaming quality") : i18n::marked("Streaming quality"))));
    return pill_min.x;
}

// The viewers' avatars (first leftmost, on top) and the "+N" pill; returns the x left of them.
float paint_viewers(call::Host& host, const style::Theme& theme, ImDrawList& list, float x, float cy,
                    const std::vector<std::uint64_t>& viewers) {
    if (viewers.empty()) return x;
    x -= 10;
    if (const std::string extra = extra_viewers(viewers.size()); !extra.empty()) {
        list.AddRectFilled({x - 26, cy - 11}, {x, cy + 11}, ui::imgui({32, 30, 29, 51}), 11);
        const ui::PaintedBox box({x - 26, cy - 11}, {x, cy + 11});
        ui::paint_text(list, {x - 13, cy}, ui::Align2::center_center(), extra, ui::family_font("bold", 12),
                       theme.header_primary);
        x -= 20;
    }
    const float start = x;
    const std::size_t shown = std::min<std::size_t>(viewers.size(), 4);
    std::array<float, 4> at{};
    for (std::size_t i = 0; i < shown; ++i) at[i] = start - 16 * static_cast<float>(shown - 1 - i);
    for (std::size_t i = shown; i-- > 0;) {
        const float right = at[i];
        list.AddCircleFilled({right - 11, cy}, 12.5f, ui::imgui(theme.bg_tertiary), 32);
        header_avatar(list, {right - 22, cy - 11}, {right, cy + 11}, known_user(host, viewers[i]));
    }
    x = start - 16 * static_cast<float>(shown);
    std::string names;
    for (const auto id : viewers)
        if (const auto* user = known_user(host, id)) names += (names.empty() ? "" : ", ") + display_name(*user);
    const auto r = ui::interact({x, cy - 12}, {start, cy + 12}, ImGui::GetID("stream_header_viewers"), ui::Sense::hover);
    ui::tooltip_text_on_hover(r, i18n::tr_args("Watching: {names}", {{"names", names}}));
    return x;
}

}  // namespace

std::optional<StreamQuality> stream_quality(std::uint32_t height, std::uint32_t fps) {
    if (height == 0) return std::nullopt;
    const std::uint32_t h = snapped_height(height), f = snapped_fps(fps);
    StreamQuality quality{.label = fmt::format("{}p", h), .premium = beyond_standard(height, fps)};
    if (f != 0) quality.label += fmt::format(" {}FPS", f);
    return quality;
}

std::string extra_viewers(std::size_t viewers) { return viewers > 4 ? fmt::format("+{}", viewers - 4) : ""; }

HeaderFit fit_stream_header(float room, float live, float streamer, float quality, float viewers) {
    HeaderFit fit;
    float used = 0;
    const auto take = [&](float width) {
        if (used + width > room) return false;
        used += width;
        return true;
    };
    fit.live = take(live);
    fit.streamer = fit.live && take(streamer);
    fit.quality = fit.streamer && quality > 0 && take(quality);
    fit.viewers = fit.streamer && viewers > 0 && take(viewers);
    return fit;
}

void stream_header(call::Host& host, const style::Theme& theme, std::optional<Id> guild, std::optional<Id> channel,
                   float left_x, float right_x, float cy, const StreamHeaderInfo& info) {
    auto& list = *ImGui::GetWindowDrawList();
    std::optional<StreamQuality> quality;
    if (const auto* stream = shown_watched_stream(host)) {
        const auto measure = measure_stream(host, *stream);
        quality = stream_quality(measure.height, measure.fps);
    }
    const float glyph_width = info.show_channel_glyph ? 24.0f : 0.0f;
    const HeaderFit fit = fit_stream_header(right_x - left_x, live_badge_width(), glyph_width + 22 + 8,
                                            quality_pill_width(quality), viewers_width(info.viewers.size()));
    if (!fit.live) return;
    float x = paint_quality(list, right_x, cy, fit.quality ? quality : std::nullopt);
    if (fit.viewers) x = paint_viewers(host, theme, list, x, cy, info.viewers);
    if (!fit.streamer) return;

    float l = left_x;
    if (info.show_channel_glyph) {
        ui::paint_text(list, {l + 12, cy}, ui::Align2::center_center(), "\uE76C", ui::family_font("icons", 10),
                       theme.text_muted);
        l += 24;
    }
    const auto* user = known_user(host, info.streamer);
    header_avatar(list, {l, cy - 11}, {l + 22, cy + 11}, user);
    std::string name;
    if (const auto nick = host.store().nickname(guild, channel, Id{info.streamer}))
        name = *nick + (user ? " (@" + user->username + ")" : "");
    else if (user)
        name = display_name(*user);
    list.PushClipRect({l, cy - 16}, {std::max(l, x - 8), cy + 16}, true);
    const ImVec4 painted = ui::paint_text_with_emoji(list, name, ui::family_font("bold", 14.5f), theme.header_primary,
                                                     l + 30, cy);
    if (const auto& label = host.call().interface.activity_label) {
        if (const auto activity = label(info.streamer))
            ui::paint_text(list, {painted.z + 6, cy}, ui::Align2::left_center(), activity->line(), ui::default_font(14),
                           theme.text_muted);
    }
    list.PopClipRect();
}

}  // namespace kestrava::call_ui
