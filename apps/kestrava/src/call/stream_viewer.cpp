/*
 * Draws one watched stream as a large video with its overlays and turns pointer input on it into
 * focus, full screen, menu and stop actions. stream_viewer runs once per frame: it refreshes the
 * textures, picks the stream, lays out the area, takes input, paints, and last of all acts on the
 * clicks. The watched stream records are shared with the code that starts and stops sessions, and
 * are held here by reference. An action that can remove a record therefore comes after the last
 * read from it.
 */
#include "call/stream_viewer.hpp"

#include <imgui/imgui.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "call/host.hpp"
#include "call/call_menu.hpp"
#include "call/call_paint.hpp"
#include "call/large_video.hpp"
#include "call/streams.hpp"
#include "i18n/i18n.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "voice/stream/stream_task.hpp"
#include "voice/video/output.hpp"

namespace kestrava::call_ui {
namespace {

constexpr ui::Color32 kStopRed{237, 66, 69, 255};

// Gives the slot's video texture `latest` when its sequence is new; true when it did.
bool upload_latest(ui::TextureSlot& slot, std::uint64_t& sequence, const std::string& name,
                   const voice::video_receive::Latest& latest) {
    // A picture without pixels leaves the stored sequence alone, so pixels that turn up later
    // under the same number are still uploaded.
    if (latest.sequence == sequence || !latest.pixels) return false;
    sequence = latest.sequence;
    // The texture id ends up in the slot. Callers pass a local slot filled from their record and
    // must copy the id back.
    ui::video_texture(ui::context().textures(), slot, name, {.rgba = latest.pixels, .size = {latest.width, latest.height}});
    return true;
}


// Stands in for the video until the record has a texture. The glyph sits above the centre and the
// text below it, 22.4 points down at size 14.
void placeholder(call::Host& host, ImDrawList& list, const Box& video, const hosts::WatchedStream& stream, ui::Color32 text) {
    const bool wide = video.x1 - video.x0 >= kViewerWideWidth;
    const float glyph = wide ? 30 : 20, size = wide ? 14 : 12;
    const ImVec2 c{(video.x0 + video.x1) / 2, (video.y0 + video.y1) / 2};
    ui::paint_icon_glyph(list, {c.x, c.y - glyph / 2}, "\uE7F4", glyph, text);
    ui::paint_text(list, {c.x, c.y + 1.6f * size}, ui::Align2::center_center(),
                   std::string(i18n::tr(stream.connected ? i18n::marked("Waiting for the first frame…") : i18n::marked("Connecting to the stream…"))),
                   ui::default_font(size), text);
    // Keeps frames coming while nothing else asks for them, so the change from connecting to
    // waiting and then to the first picture shows without any pointer movement.
    host.request_frame_after(std::chrono::milliseconds(250));
}

void info_panel(call::Host& host, ImDrawList& list, const Box& video, const hosts::WatchedStream& stream) {
    const StreamMeasure measure = measure_stream(host, stream);
    struct Row {
        const char* label;
        std::string value;
    };
    // Width and height come from the same source, chosen by the width alone. Mixing a measured
    // width with the record's height could show a size that no picture had.
    const std::uint32_t w = measure.width ? measure.width : stream.frame_width;
    const std::uint32_t h = measure.width ? measure.height : stream.frame_height;
    std::vector<Row> rows{{i18n::marked("Video Codec:"), measure.codec.empty() ? "H264" : measure.codec},
                          {i18n::marked("Resolution:"), std::to_string(w) + " x " + std::to_string(h)},
                          {i18n::marked("FPS:"), measure.frame_rate > 0 ? fmt::format("{}", measure.frame_rate) : "–"}};
    // The bitrate and decoder rows appear once there is a value for them, while the three rows
    // above stay and fall back to a default text. 4500 kbps reads as 4.5 Mbps.
    if (measure.bitrate_kbps != 0)
        rows.push_back({i18n::marked("Bitrate:"), fmt::format("{:.1f} Mbps", measure.bitrate_kbps / 1000.0)});
    if (!measure.decoder.empty()) rows.push_back({i18n::marked("Decoder:"), measure.decoder});
    const ImVec2 min{video.x0 + 12, video.y0 + 12};
    // One line of 19 points for the title and one for each row, plus 12 of padding: three rows
    // make a panel 88 high, five make it 126.
    const ImVec2 max{min.x + 210, min.y + static_cast<float>(rows.size() + 1) * 19 + 12};
    list.AddRectFilled(min, max, ui::imgui({0, 0, 0, 185}), 8);
    ui::paint_text(list, {min.x + 10, min.y + 8}, ui::Align2::left_top(), std::string(i18n::tr("Stream Info")),
                   ui::family_font("bold", 13), ui::Color32::white());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = min.y + 8 + 19 * static_cast<float>(i + 1);
        ui::paint_text(list, {min.x + 10, y}, ui::Align2::left_top(), std::string(i18n::tr(rows[i].label)),
                       ui::default_font(12.5f), {200, 200, 200, 200});
        ui::paint_text(list, {max.x - 10, y}, ui::Align2{2, 0}, rows[i].value, ui::family_font("bold", 13),
                       ui::Color32::white());
    }
    host.request_frame_after(std::chrono::milliseconds(500));
}

// The close button's input, taken before the video's so that it gets the pointer.
ui::Response close_button_input(const Box& video, std::uint64_t streamer) {
    // A square of 28 points set 8 in from the top right corner. For a video with its right edge at
    // 640 and its top at 0 it spans 604 to 632 across and 8 to 36 down.
    const ImVec2 min{video.x1 - 8 - 28, video.y0 + 8}, max{video.x1 - 8, video.y0 + 36};
    const std::string id = "watch_close" + std::to_string(streamer);
    const auto r = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    return r;
}

// Uses the rectangle and hover state that close_button_input got earlier in the frame. Painting is
// separate from input because the button must take the pointer before the video, yet be drawn over
// it.
void paint_close_button(ImDrawList& list, const ui::Response& r) {
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? kStopRed : ui::Color32{0, 0, 0, 170}), 8);
    ui::paint_icon_glyph(list, r.center(), "\uE711", 12, ui::Color32::white());
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Stop Watching")));
}

}  // namespace

ViewerLayout viewer_layout(Box area) {
    // The strip takes 24% of the height, up to 118 points, and a gap of 12 belongs to neither box.
    // An area from 0 to 400 gives a strip of 96: the video ends at 292 and the rest starts at 304.
    // At a height of 600 the share would be 144, so the limit of 118 applies.
    const float strip = std::min(0.24f * (area.y1 - area.y0), 118.0f);
    return {.video = {area.x0, area.y0, area.x1, area.y1 - strip - 12},
            .rest = {area.x0, area.y1 - strip, area.x1, area.y1}};
}

std::optional<std::size_t> shown_stream_index(const std::vector<hosts::WatchedStream>& streams,
                                              std::optional<std::uint64_t> focused) {
    if (streams.empty()) return std::nullopt;
    // A focus on someone who is no longer watched is not an error; the first stream is shown
    // instead.
    if (focused)
        if (const auto it = std::ranges::find(streams, *focused, &hosts::WatchedStream::streamer); it != streams.end())
            return static_cast<std::size_t>(it - streams.begin());
    return 0;
}

// The pointer leads into the watched stream vector, so adding or removing a stream makes it
// invalid.
const hosts::WatchedStream* shown_watched_stream(call::Host& host) {
    const auto& streams = host.call().hosts.watched_streams;
    const auto index = shown_stream_index(streams, host.voice_call().focus.stream);
    return index ? &streams[*index] : nullptr;
}

void double_click_stream(hosts::CallHosts& hosts, std::optional<std::uint64_t>& focus, std::uint64_t streamer) {
    hosts::toggle_stream_fullscreen(hosts, streamer);
    const auto it = std::ranges::find(hosts.watched_streams, streamer, &hosts::WatchedStream::streamer);
    // The record is looked up after the toggle to read its new state. Leaving full screen keeps
    // the focus as it was.
    if (it != hosts.watched_streams.end() && it->full_screen) focus = streamer;
}

StreamMeasure measure_stream(call::Host& host, const hosts::WatchedStream& stream) {
    StreamMeasure out;
    // Before the session has arrived, or while it has no counters, the result stays all zero and
    // empty, which readers take as unknown.
    if (!stream.handle || !stream.handle->counters()) return out;
    const auto stats = stream.handle->counters()->snapshot(host.now());
    out.width = stats.width;
    out.height = stats.height;
    out.frame_rate = stats.frame_rate;
    // 59.6 becomes 60, and a negative rate is raised to 0 before the conversion to an unsigned
    // number.
    out.fps = static_cast<std::uint32_t>(std::lround(std::max(stats.frame_rate, 0.0f)));
    out.bitrate_kbps = stats.bitrate_kbps;
    out.codec = stats.codec;
    out.decoder = stats.implementation;
    return out;
}

void update_stream_textures(call::Host& host) {
    if (!ui::has_context()) return;
    auto& hosts = host.call().hosts;
    for (auto& stream : hosts.watched_streams) {
        if (!stream.handle || !stream.handle->picture) continue;
        const auto latest = stream.handle->picture->latest();
        if (!latest) continue;
        ui::TextureSlot slot{stream.texture};
        if (upload_latest(slot, stream.frame_sequence, "go-live-watch-" + std::to_string(stream.streamer), *latest)) {
            // The slot is a local copy, so without this the record would not learn of its texture.
            // The size is stored along with it because stream_viewer fits the picture by these
            // fields.
            stream.texture = slot.texture;
            stream.frame_width = latest->width;
            stream.frame_height = latest->height;
        }
    }
    if (auto& own = hosts.own_stream; own && own->handle) {
        // Set again on each call, so a handle that replaces the former one after a reconnect gets
        // the request for preview pictures too.
        own->handle->preview_wanted->store(true);
        if (const auto latest = own->handle->picture ? own->handle->picture->latest() : std::nullopt) {
            ui::TextureSlot slot{own->preview_texture};
            if (upload_latest(slot, own->preview_sequence, "go-live-preview", *latest)) own->preview_texture = slot.texture;
        }
    }
}

Box stream_viewer(call::Host& host, ui::Color32 text, Box area) {
    // Comes before the early returns, so the textures stay current even while a camera has the
    // focus and no viewer is drawn.
    update_stream_textures(host);
    auto& call = host.voice_call();
    if (call.focus.camera_focused) return area;
    const auto* shown = shown_watched_stream(host);
    if (!shown) return area;
    const hosts::WatchedStream& stream = *shown;
    const std::uint64_t streamer = stream.streamer;
    const ViewerLayout layout = viewer_layout(area);
    const Box& video = layout.video;
    auto& list = *ImGui::GetWindowDrawList();
    const std::string id = "watch_video" + std::to_string(streamer);
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    // The hover area reaches 3 points beyond the video on each side but is cut to the clip
    // rectangle, so parts scrolled out of view do not react.
    const ImVec2 hover_min{std::max(video.x0 - 3, clip_min.x), std::max(video.y0 - 3, clip_min.y)};
    const ImVec2 hover_max{std::min(video.x1 + 3, clip_max.x), std::min(video.y1 + 3, clip_max.y)};
    const bool over = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(hover_min, hover_max);
    std::optional<ui::Response> close;
    if (over) close = close_button_input(video, streamer);
    const auto r = ui::interact(hover_min, hover_max, ImGui::GetID(id.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (!stream.texture) {
        list.AddRectFilled({video.x0, video.y0}, {video.x1, video.y1}, ui::imgui({0, 0, 0, 255}), 12);
        placeholder(host, list, video, stream, text);
    } else {
        paint_fitted_video(list, *stream.texture, static_cast<float>(stream.frame_width),
                           static_cast<float>(stream.frame_height), video);
        if (over && video.x1 - video.x0 >= kViewerWideWidth) info_panel(host, list, video, stream);
    }
    // With a single watched stream there is nothing to tell apart, so the name is left out.
    if (host.call().hosts.watched_streams.size() >= 2)
        name_badge(list, video, call_person_name(host, Id{stream.channel_id}, Id{stream.streamer}));
    if (close) paint_close_button(list, *close);
    // The click and the channel are copied out here, before the actions below get to change the
    // records.
    const bool stop = close && close->clicked;
    const std::uint64_t channel = stream.channel_id;
    if (r.double_clicked) double_click_stream(host.call().hosts, call.focus.stream, streamer);
    if (r.secondary_clicked) {
        const ImVec2 at = ImGui::GetIO().MousePos;
        // The menu is anchored to a box one point wide and high at the pointer.
        call::toggle_call_menu(host, hosts::VoiceMenuKind::stream, streamer, channel, {at.x, at.y, at.x + 1, at.y + 1});
    }
    // Must stay last: stopping erases the record that stream refers to. The streamer's id is
    // passed from a local copy for the same reason.
    if (stop) call::stop_watching_user(host, streamer);
    return layout.rest;
}

}  // namespace kestrava::call_ui
