/*
 * Draws the button bar of a voice call and carries out its clicks in the same pass. control_bar
 * measures the right-hand buttons, lets fit_control_bar decide what has room, then paints the
 * centre row, the invite button and the right-hand buttons from that result. The call, the focus,
 * the open menu and the watched streams live in the host and are read afresh on each pass; the
 * open flag of the volume slider is kept in the ui memory. Several widths used for fitting repeat
 * offsets used for drawing, so both sides have to change together.
 */
#include "call/control_bar.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "call/host.hpp"
#include "call/call_menu.hpp"
#include "call/call_paint.hpp"
#include "call/call_upkeep.hpp"
#include "call/share_sources.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "hosts/stream_views.hpp"
#include "hosts/voice_menu_host.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/glyphs.hpp"
#include "ui/memory.hpp"
#include "ui/response.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::call_ui {
namespace {

constexpr ui::Color32 kNone{0, 0, 0, 0};
constexpr ui::Color32 kHoverTint{25, 24, 23, 41};
constexpr ui::Color32 kLitTint{32, 30, 29, 51};
// These are kRed with the colour parts already scaled by alpha: 210 × 56 / 255 gives 46, and 210 ×
// 31 / 255 gives 26. Changing an alpha means rescaling the other three numbers too, or the hue
// shifts.
constexpr ui::Color32 kMicOffHover{46, 10, 13, 56}, kMicOff{26, 5, 7, 31};
constexpr ui::Color32 kRed{210, 45, 57, 255}, kRedHover{179, 38, 48, 255};

void pill(ImDrawList& list, ImVec2 min, ImVec2 max) {
    list.AddRectFilled(min, max, ui::imgui({0, 0, 0, 150}), 12);
    list.AddRect(min, max, ui::imgui(kHoverTint), 12, 0, 1);
}

// False when no menu is open and also when the open one is of another kind, so the microphone and
// settings buttons don't light up for each other's menu.
bool menu_open(call::Host& host, hosts::VoiceMenuKind kind) {
    const auto& menu = host.call().hosts.voice_menu;
    return menu && menu->kind == kind;
}

// Runs on each pass of the button group that owns the menu, so an open menu's anchor follows its
// button when the bar moves or changes size. A closed menu, or one of another kind, is left alone.
void anchor_menu(call::Host& host, hosts::VoiceMenuKind kind, ImVec2 min, ImVec2 max) {
    auto& menu = host.call().hosts.voice_menu;
    if (menu && menu->kind == kind) menu->anchor = {min.x, min.y, max.x, max.y};
}

// Offsets here, in media_group and in leave_button are measured from the row's centre at full
// size, then multiplied by the scale. Together they run from -151.5 to 151.5, the 303 points that
// fit_control_bar reserves. At scale 0.6 the 40-point mute button becomes 24 points wide, while
// the glyph sizes given here stay fixed.
void microphone_group(call::Host& host, const BarFit& at, float cy) {
    const auto x = [&](float dx) { return at.centre + dx * at.scale; };
    const auto y = [&](float dy) { return cy + dy * at.scale; };
    auto& list = *ImGui::GetWindowDrawList();
    const auto& current = host.voice_call().current;
    const auto me = host.store().my_id();
    // Stays false without a call or without a known own id. Being deafened by the server counts as
    // muted, just as self_deaf does in mic_state.
    bool server_muted = false;
    if (current && me) {
        const auto flags = host.store().voice_flags(current->channel, *me);
        server_muted = flags.server_mute || flags.server_deaf;
    }
    const MicState mic = mic_state(host.prefs().self_mute, host.prefs().self_deaf, server_muted);
    const bool open = menu_open(host, hosts::VoiceMenuKind::bar_microphone);
    pill(list, {x(-151.5f), y(-25)}, {x(-82.5f), y(25)});
    const ImVec2 mute_min{x(-147.5f), y(-20)}, mute_max{x(-107.5f), y(20)};
    const ImVec2 chevron_min{x(-106.5f), y(-20)}, chevron_max{x(-86.5f), y(20)};
    const auto mute = ui::interact(mute_min, mute_max, ImGui::GetID("call_bar_mute"), ui::Sense::click);
    const auto chevron = ui::interact(chevron_min, chevron_max, ImGui::GetID("call_bar_mic_menu"), ui::Sense::click);
    ui::pointing_hand_on_hover(mute);
    ui::pointing_hand_on_hover(chevron);
    const ui::Color32 mute_fill = mic.off ? (mute.hovered ? kMicOffHover : kMicOff) : (mute.hovered ? kHoverTint : kNone);
    const bool lit = open || chevron.hovered;
    const ui::Color32 chevron_fill = mic.off ? (lit ? kMicOffHover : kMicOff) : (lit ? kHoverTint : kNone);
    list.AddRectFilled(mute_min, mute_max, ui::imgui(mute_fill), 8, ImDrawFlags_RoundCornersLeft);
    list.AddRectFilled(chevron_min, chevron_max, ui::imgui(chevron_fill), 8, ImDrawFlags_RoundCornersRight);
    const ui::Color32 glyph = mic.off ? ui::Color32{218, 62, 68, 255} : ui::Color32::white();
    ui::paint_icon_glyph(list, {x(-127.5f), cy}, mic.off ? "\uF781" : "\uE720", 20, glyph);
    ui::paint_icon_glyph(list, {x(-96.5f), cy}, open ? "\uE70E" : "\uE70D", 10, glyph);
    ui::tooltip_text_on_hover(mute, std::string(i18n::tr(mic.tooltip)));
    if (!open) ui::tooltip_text_on_hover(chevron, std::string(i18n::tr("More Microphone Options")));
    const ImVec2 anchor_min = mute_min, anchor_max = chevron_max;
    anchor_menu(host, hosts::VoiceMenuKind::bar_microphone, anchor_min, anchor_max);
    // Toggles the user's own mute even when the server's mute is what turned the button red; the
    // button then stays red, because mic_state combines all three causes.
    if (mute.clicked) call::toggle_self_mute(host);
    if (chevron.clicked)
        call::toggle_call_menu(host, hosts::VoiceMenuKind::bar_microphone, 0, 0,
                               {anchor_min.x, anchor_min.y, anchor_max.x, anchor_max.y});
}

void media_group(call::Host& host, const style::Theme& theme, const BarFit& at, float cy) {
    const auto x = [&](float dx) { return at.centre + dx * at.scale; };
    const auto y = [&](float dy) { return cy + dy * at.scale; };
    auto& list = *ImGui::GetWindowDrawList();
    pill(list, {x(-70.5f), y(-25)}, {x(73.5f), y(25)});
    const auto& current = host.voice_call().current;
    // A call can exist before it is connected. Until then the idle glyphs are muted, the tooltips
    // say why, and clicks that would start something are ignored.
    const bool ready = current && current->connected;
    const bool camera_on = host.call().video.own_camera != nullptr;
    const bool pending = host.voice_call().camera_pending;
    const ImVec2 cam_min{x(-66.5f), y(-20)}, share_min{x(-18.5f), y(-20)}, more_min{x(29.5f), y(-20)};
    const auto end = [&](ImVec2 min) { return ImVec2{min.x + 40 * at.scale, min.y + 40 * at.scale}; };
    const ui::Color32 idle_glyph = ready ? ui::Color32::white() : theme.text_muted;
    // A running camera takes precedence over a pending one, for the fill as well as the tooltip.
    // While pending, normal and hover fills are the same, so hovering doesn't change the
    // background.
    const auto camera = icon_button_compact(
        cam_min, end(cam_min), camera_on ? ui::Color32{76, 181, 155, 255} : pending ? kLitTint : kNone,
        camera_on ? ui::Color32{65, 154, 132, 255} : pending ? kLitTint : kHoverTint, "\uE714", idle_glyph,
        camera_tooltip(camera_on, pending, ready));
    if (camera.clicked && ready) call::toggle_camera(host);
    const bool streaming = host.call().hosts.own_stream.has_value();
    const auto share = icon_button_compact(share_min, end(share_min), streaming ? ui::Color32{237, 66, 69, 255} : kNone,
                                           streaming ? ui::Color32{201, 56, 59, 255} : kHoverTint, "\uE7F4",
                                           streaming ? ui::Color32::white() : idle_glyph, share_tooltip(streaming, ready));
    // Stopping a stream needs no connection, so it is tested before ready; opening the picker does
    // need one.
    if (share.clicked && streaming) call::stop_streaming(host);
    else if (share.clicked && ready) call::open_share_picker(host);
    const bool more_open = menu_open(host, hosts::VoiceMenuKind::bar_settings);
    const auto more = icon_button_compact(more_min, end(more_min), more_open ? kLitTint : kNone, kHoverTint, "\uE712",
                                          ui::Color32::white(), "More Options");
    anchor_menu(host, hosts::VoiceMenuKind::bar_settings, more_min, end(more_min));
    if (more.clicked)
        call::toggle_call_menu(host, hosts::VoiceMenuKind::bar_settings, 0, 0,
                               {more_min.x, more_min.y, end(more_min).x, end(more_min).y});
}

// The watched stream the bar's right-hand buttons act on.
hosts::WatchedStream* current_stream(call::Host& host) {
    // The result points into the host's own list, so use it within the pass and don't hold it
    // across a change to that list.
    auto& watched = host.call().hosts.watched_streams;
    if (watched.empty()) return nullptr;
    for (auto& stream : watched)
        if (host.voice_call().focus.stream == stream.streamer) return &stream;
    // The focus may name no stream, or one that is not in the list; the first watched stream then
    // stands in, so a non-empty list gives a result.
    return &watched.front();
}

// One button with two jobs: while any stream is watched it stops watching and the call goes on.
// Leaving the call takes another click, once the list is empty.
void leave_button(call::Host& host, const BarFit& at, float cy) {
    const bool watching = !host.call().hosts.watched_streams.empty();
    const auto r = icon_button({at.centre + 85.5f * at.scale, cy - 25 * at.scale},
                               {at.centre + 151.5f * at.scale, cy + 25 * at.scale}, kRed, kRedHover,
                               watching ? "\uE711" : "\uE778", watching ? 18.0f : 22.0f, ui::Color32::white(),
                               watching ? "Stop Watching" : "Disconnect");
    if (!r.clicked) return;
    if (watching) call::stop_watching_all(host);
    else call::leave_voice(host);
}

// Four 9 × 9 squares with rounded corners in a 24 × 24 box, in the current colour.
constexpr std::string_view kGridSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="currentColor" d=")"
    R"(M4 2h5a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2Z)"
    R"(M15 2h5a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2h-5a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2Z)"
    R"(M4 13h5a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2v-5a2 2 0 0 1 2-2Z)"
    R"(M15 13h5a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2h-5a2 2 0 0 1-2-2v-5a2 2 0 0 1 2-2Z"/></svg>)";

void grid_icon(ImDrawList& list, ImVec2 centre, ui::Color32 colour) {
    const ImVec2 min{centre.x - 10, centre.y - 10}, max{centre.x + 10, centre.y + 10};
    const ui::ImageResult icon = ui::svg_icon("grid-square", kGridSquareSvg, colour, {20, 20});
    // Any state other than ready falls through to the drawn squares, so the button isn't left
    // blank while the image is unavailable.
    if (icon.state == ui::ImageState::ready) {
        ui::paint_texture(list, icon, min, max);
        return;
    }
    // Without the SVG module the same squares are drawn as shapes.
    const float k = 20.0f / 24.0f;
    // Positions are in the 24-unit box of the SVG and scaled to 20 points: a square of 9 units
    // becomes 7.5 points, and the second column starts at 13 × 20 / 24, about 10.8 points from the
    // left.
    for (const ImVec2 at : {ImVec2{2, 2}, ImVec2{13, 2}, ImVec2{2, 13}, ImVec2{13, 13}})
        list.AddRectFilled({min.x + at.x * k, min.y + at.y * k}, {min.x + (at.x + 9) * k, min.y + (at.y + 9) * k},
                           ui::imgui(colour), 2 * k);
}

ui::Response right_button(float left, float cy, std::string_view glyph, std::string_view tooltip,
                          const style::Theme& theme) {
    return icon_button({left, cy - 20}, {left + 40, cy + 20}, kNone, kHoverTint, glyph, 17, theme.header_primary, tooltip);
}

// Writes the new level to value while the track is held or clicked, and returns true when that
// gesture ends, which is the caller's cue to save.
bool stream_volume_popup(const style::Theme& theme, ImVec2 min, ImVec2 max, float& value) {
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(theme.bg_floating), 10);
    list.AddRect(min, max, ui::imgui({19, 18, 17, 31}), 10, 0, 1);
    const float mx = (min.x + max.x) / 2, top = min.y + 17, bottom = min.y + 127;
    // The hit area reaches 8 points past both ends of the track, the radius of the knob, so the
    // knob can be grabbed at 0% and 200%. volume_at clamps the extra distance.
    const auto track = ui::interact({mx - 21, min.y + 9}, {mx + 21, min.y + 135}, ImGui::GetID("call_stream_volume"),
                                    ui::Sense::click);
    if (track.held || track.clicked) value = volume_at(ImGui::GetIO().MousePos.y, top, bottom);
    // The inverse of volume_at on the same 110-point track: value 1 puts the knob 55 points above
    // the bottom, value 2 at the top.
    const float yv = bottom - 110 * value / 2;
    list.AddRectFilled({mx - 3, top}, {mx + 3, bottom}, ui::imgui(kLitTint), 3);
    list.AddRectFilled({mx - 3, yv}, {mx + 3, bottom}, ui::imgui({196, 81, 31, 255}), 3);
    list.AddCircleFilled({mx, yv}, 8, ui::imgui(ui::Color32::white()), 24);
    ui::paint_text(list, {mx, max.y - 16}, ui::Align2::center_center(),
                   std::to_string(static_cast<int>(std::lround(value * 100))) + "%", ui::default_font(12),
                   theme.text_normal);
    return track.clicked || ui::released_after_press(track.id);
}

void stream_volume(call::Host& host, const style::Theme& theme, hosts::WatchedStream& stream, float x1, float cy,
                   const ui::Response& button) {
    auto& memory = ui::context().memory();
    // Taken before Begin, so the id belongs to the bar's window and not to the pop-up. It doesn't
    // include the streamer: one flag serves whichever stream is current.
    const ui::Id open_id = ImGui::GetID("call_stream_volume_open");
    const bool* kept = memory.get<bool>(open_id);
    const bool open = kept && *kept;
    if (button.clicked) {
        // Returning here means the pop-up first appears on the next pass, and the click that
        // opened it isn't also tested as a press outside.
        memory.insert_persisted(open_id, !open);
        return;
    }
    if (!open) return;
    // The pop-up is 60 points wide and centred on the volume button, which spans x1 - 100 to x1 -
    // 60; its lower edge sits 12 points above the button.
    const ImVec2 min{x1 - 110, cy - 188}, max{x1 - 50, cy - 32};
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize({max.x - min.x, max.y - min.y});
    float value = stream.volume;
    bool finished = false;
    ImGui::Begin("##call_stream_volume", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    finished = stream_volume_popup(theme, min, max, value);
    ImGui::End();
    // An open but untouched slider sends nothing. Dragging applies each change at once, while
    // preferences are saved just at the end of the gesture. Levels here run from 0 to 2 and are
    // passed on as percent, so 1.25 becomes 125.
    if (std::abs(value - stream.volume) > 1.1920929e-7f || finished) {
        const std::uint64_t streamer = stream.streamer;
        call::set_stream_volume(host, streamer, value * 100);
        if (finished) host.call().interface.save_voice_prefs(host.voice_prefs());
    }
    const ImVec2 p = ImGui::GetIO().MousePos;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    // The button counts as inside. Otherwise pressing it would close the pop-up here, and the
    // click that follows would open it again.
    const bool inside = (p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y) || button.contains(p);
    memory.insert_persisted(open_id, !(pressed && !inside));
}

// How far from the bar's right end its right-hand buttons reach (0: none).
float right_buttons_width(call::Host& host) {
    // Has to follow the same cases as right_buttons. Buttons are 40 points wide and start at 54,
    // 100 and 146 points from the right end, so two of them need 100 and three need 146.
    const auto& focus = host.voice_call().focus;
    if (focus.camera) return 100;
    if (host.call().hosts.watched_streams.empty()) return 0;
    return focus.camera_focused ? 100 : 146;
}

void right_buttons(call::Host& host, const style::Theme& theme, Box bar, float cy) {
    auto& list = *ImGui::GetWindowDrawList();
    auto& focus = host.voice_call().focus;
    auto& hosts = host.call().hosts;
    // A focused camera takes over the whole group, ahead of any watched stream. Grid View clears
    // that focus, so the next pass goes on to the stream's buttons if there are any.
    if (focus.camera) {
        const bool full = hosts.camera_fullscreen;
        if (right_button(bar.x1 - 54, cy, full ? "\uE73F" : "\uE740", full ? i18n::marked("Exit Full Screen") : i18n::marked("Full Screen"), theme).clicked)
            hosts::toggle_camera_fullscreen(hosts, focus.camera);
        const auto grid = right_button(bar.x1 - 100, cy, "", i18n::marked("Grid View"), theme);
        grid_icon(list, grid.center(), theme.header_primary);
        if (grid.clicked) focus.camera.reset();
        return;
    }
    hosts::WatchedStream* stream = current_stream(host);
    // leave_button has already run in this pass and may have acted on the watched streams, so the
    // list is looked up again instead of relying on the width measured earlier.
    if (!stream) return;
    const bool full = stream->full_screen;
    if (right_button(bar.x1 - 54, cy, full ? "\uE73F" : "\uE740", full ? i18n::marked("Exit Full Screen") : i18n::marked("Full Screen"), theme).clicked) {
        hosts::toggle_stream_fullscreen(hosts, stream->streamer);
        // Read after the toggle, so the focus moves to this stream when full screen was entered,
        // not when it was left.
        if (hosts.window_fullscreen == true) focus.stream = stream->streamer;
    }
    if (!focus.camera_focused) {
        const auto grid = right_button(bar.x1 - 146, cy, "", i18n::marked("Grid View"), theme);
        grid_icon(list, grid.center(), theme.header_primary);
        // From the next pass this hides the button itself, and right_buttons_width drops from 146
        // to 100.
        if (grid.clicked) focus.camera_focused = true;
    }
    const auto volume = right_button(bar.x1 - 100, cy, stream->volume > 0.001f ? "\uE767" : "\uE74F", i18n::marked("Stream Volume"), theme);
    stream_volume(host, theme, *stream, bar.x1, cy, volume);
}

}  // namespace

// The server's mute wins the tooltip, even when the user is muted as well. The text is returned
// untranslated; microphone_group passes it through tr.
MicState mic_state(bool self_mute, bool self_deaf, bool server_muted) {
    const bool off = self_mute || self_deaf || server_muted;
    return {off, server_muted ? i18n::marked("Server Muted") : off ? "Unmute" : "Mute"};
}

std::string_view camera_tooltip(bool camera_on, bool camera_pending, bool ready) {
    if (camera_on) return i18n::marked("Turn Off Camera");
    if (camera_pending) return i18n::marked("Starting your camera…");
    return ready ? i18n::marked("Turn On Camera") : i18n::marked("Turn On Camera (once you're connected)");
}

std::string_view share_tooltip(bool streaming, bool ready) {
    if (streaming) return i18n::marked("Stop Streaming");
    return ready ? i18n::marked("Share Your Screen") : i18n::marked("Share Your Screen (once you're connected)");
}

// Maps the top of the track to 2 and the bottom to 0, with positions beyond either end clamped.
// With a track from 17 to 127, y = 44.5 gives 82.5 / 110 = 0.75, so 1.5. The two ends must differ,
// since their distance is the divisor.
float volume_at(float y, float track_top, float track_bottom) {
    return std::clamp((track_bottom - y) / (track_bottom - track_top), 0.0f, 1.0f) * 2;
}

// One hook for the whole program, created empty on first use. Setting another replaces it, and
// setting an empty function turns it off, because control_bar tests it before calling.
std::function<void(const Box&)>& control_bar_hook() {
    static std::function<void(const Box&)> hook;
    return hook;
}

// Repeats the share button's offsets from media_group for a row at scale 1 in the middle of the
// bar; it doesn't take the shifted centre or smaller scale of a BarFit into account.
Box share_button_box(Box bar) {
    const float cx = (bar.x0 + bar.x1) / 2, cy = (bar.y0 + bar.y1) / 2;
    return {cx - 18.5f, cy - 20, cx + 21.5f, cy + 20};
}

void set_control_bar_hook(std::function<void(const Box&)> hook) { control_bar_hook() = std::move(hook); }

// Tries full size first and moves the row off centre before dropping anything. For a bar from 0 to
// 500 with invite and a right width of 146, 294 points remain, too few for 303. Without invite
// there are 338, and the centre is clamped from 250 to 194.5.
BarFit fit_control_bar(Box bar, bool invite, float right_width) {
    constexpr float kHalfCentre = 151.5f, kGap = 8, kInviteEnd = 44, kLeastScale = 0.6f;
    const auto fits = [&](bool with_invite, bool with_right) -> std::optional<BarFit> {
        const float left = bar.x0 + (with_invite ? kInviteEnd : 0) + kGap;
        const float right = bar.x1 - (with_right ? right_width : 0) - kGap;
        // Also keeps the clamp below valid: with less than 303 points its lower bound would exceed
        // its upper one, which std::clamp does not allow.
        if (right - left < 2 * kHalfCentre) return std::nullopt;
        const float centre = std::clamp((bar.x0 + bar.x1) / 2, left + kHalfCentre, right - kHalfCentre);
        return BarFit{.centre = centre, .scale = 1, .invite = with_invite, .right_buttons = with_right};
    };
    const bool right = right_width > 0;
    // The order sets what is given up first: the invite button, then the right-hand buttons
    // instead.
    for (const auto& [with_invite, with_right] : {std::pair{invite, right}, std::pair{false, right}, std::pair{invite, false}})
        if (const auto fit = fits(with_invite, with_right)) return *fit;
    // The centre block alone, made smaller to fit (down to a limit, past which the bar cuts it).
    const float room = std::max(0.0f, bar.x1 - bar.x0 - 2 * kGap);
    // Also covers a bar where the row fits at full size but neither side does: 320 points leave
    // 304, so the scale stays 1. At 250 points, 234 / 303 gives about 0.77.
    return {.centre = (bar.x0 + bar.x1) / 2, .scale = std::max(kLeastScale, std::min(1.0f, room / (2 * kHalfCentre)))};
}

void control_bar(call::Host& host, const style::Theme& theme, Box bar, bool offer_invite) {
    host.call().hosts.control_bar_pass = ui::context().pass();
    if (control_bar_hook()) control_bar_hook()(bar);
    const float cy = (bar.y0 + bar.y1) / 2;
    const BarFit fit = fit_control_bar(bar, offer_invite, right_buttons_width(host));
    auto& clip = *ImGui::GetWindowDrawList();
    // At the least scale the row can still be wider than the bar, and this cuts it off. The volume
    // pop-up lies above the buttons but has its own window and draw list, so this clip doesn't
    // touch it.
    clip.PushClipRect({bar.x0, bar.y0}, {bar.x1, bar.y1}, true);
    microphone_group(host, fit, cy);
    media_group(host, theme, fit, cy);
    leave_button(host, fit, cy);
    if (fit.invite) {
        // Ends 44 points from the left, the same distance as kInviteEnd in fit_control_bar.
        const auto invite = ui::interact({bar.x0 + 12, cy - 16}, {bar.x0 + 44, cy + 16}, ImGui::GetID("call_bar_invite"),
                                         ui::Sense::click);
        ui::pointing_hand_on_hover(invite);
        auto& list = *ImGui::GetWindowDrawList();
        if (invite.hovered) list.AddRectFilled(invite.min, invite.max, ui::imgui(kHoverTint), 8);
        ui::paint_icon_glyph(list, invite.center(), "\uE8FA", 19,
                             invite.hovered ? ui::Color32::white() : theme.interactive_normal);
        ui::tooltip_text_on_hover(invite, std::string(i18n::tr("Invite")));
        // The dialog needs a channel, so a click without a current call does nothing.
        if (invite.clicked && host.voice_call().current) host.open_invite_dialog(host.voice_call().current->channel);
    }
    if (fit.right_buttons) right_buttons(host, theme, bar, cy);
    clip.PopClipRect();
}

}  // namespace kestrava::call_ui
