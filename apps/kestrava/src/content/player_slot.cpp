/*
 * Reports an embed's slot to the player view each time it is drawn, and carries a click's request
 * through to its end. The request is handed to the host once and then kept as long as the host has
 * a pending or current play with the same id. Hand-over has to come first, since the ending step
 * ignores requests that were not handed over. Reports and hover notes carry ImGui's frame count as
 * their pass number.
 */
#include "content/player_slot.hpp"

#include <array>
#include <chrono>

#include <imgui/imgui_internal.h>

#include "login/embed_player_host.hpp"
#include "login/player_reports.hpp"
#include "ui/context.hpp"

namespace kestrava::content {
namespace {

constexpr auto kHoverRedraws = std::chrono::milliseconds(200);

embed_view::PlayerId player_id(const WebPlayerRequest& request) {
    return {{request.message_id.value, request.embed_index, request.channel_id.value}};
}

// The root window drawn on top at a point, from the front of the display order.
std::optional<std::uint32_t> topmost_window_at(float x, float y) {
    // Walks ImGui's own window list backwards, as it is kept from back to front.
    const ImGuiContext& g = *GImGui;
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* window = g.Windows[i];
        // Active is set only once a window has begun in the current frame; WasActive keeps in
        // those that were up last frame and are drawn later in this one.
        if (!(window->Active || window->WasActive) || window->Hidden) continue;
        if (window->OuterRectClipped.Contains(ImVec2{x, y})) return window->RootWindow->ID;
    }
    return std::nullopt;
}

}  // namespace

bool slot_unobstructed(SlotRect slot, SlotRect clip, const TopmostLayer& topmost, std::uint32_t own_layer) {
    // A slot from (0, 0) to (320, 180) is tested at (160, 90), (2, 2) and (318, 178).
    const std::array<std::array<float, 2>, 3> samples{{{(slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2},
                                                       {slot.left + 2, slot.top + 2},
                                                       {slot.right - 2, slot.bottom - 2}}};
    for (const auto& [x, y] : samples) {
        // When all three points fall outside the clip, nothing is tested and the slot counts as
        // unobstructed.
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) continue;
        const auto layer = topmost(x, y);
        if (layer && *layer != own_layer) return false;
    }
    return true;
}

bool web_player_active(const MessageActions& state, std::uint64_t message_id, std::size_t index) {
    return state.web_player && state.web_player->message_id.value == message_id && state.web_player->embed_index == index;
}

void register_player_slot(std::uint64_t message_id, std::size_t index, ImVec2 min, ImVec2 max) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    // The root's ID, because topmost_window_at answers with roots; a child window's own ID would
    // make the slot look covered by itself.
    const std::uint32_t own = ImGui::GetCurrentWindow()->RootWindow->ID;
    embed_view::PlayerArea area;
    area.uncovered = slot_unobstructed({min.x, min.y, max.x, max.y}, {clip_min.x, clip_min.y, clip_max.x, clip_max.y},
                                       topmost_window_at, own);
    area.id = {message_id, static_cast<std::uint64_t>(index)};
    area.rect = {min.x, min.y, max.x, max.y};
    area.clip = {clip_min.x, clip_min.y, clip_max.x, clip_max.y};
    embed_view::report_player_area(static_cast<std::uint64_t>(ImGui::GetFrameCount()), area);
}

void mark_play_hover() {
    const auto pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    const auto now = std::chrono::steady_clock::now();
    embed_view::note_player_embed_shown(pass, now);
    // A few more frames while the hover is young, so the view is readied without a pointer move.
    const auto since = embed_view::warm_up_marker(pass);
    // 150 ms after the marker another repaint is asked for, at 200 ms no more; without the limit a
    // resting pointer would keep the window redrawing.
    if (since && now - *since < kHoverRedraws && ui::has_context()) ui::context().request_repaint();
}

void hand_over_web_player(std::optional<WebPlayerRequest>& request, embed_view::PlayerHost& host) {
    if (!request || request->handed_over) return;
    // The colour is packed with alpha in the top byte, then red, green and blue: 0xFF112233 is
    // passed on as 0x11, 0x22, 0x33, 0xFF.
    const std::uint32_t c = request->color;
    host.request_play({.address = request->url,
                       .clicked_at = request->requested,
                       .id = player_id(*request),
                       .background = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                      static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)}});
    request->handed_over = true;
}

void end_web_player_request(std::optional<WebPlayerRequest>& request, embed_view::PlayerHost& host) {
    // A request still to be handed over is unknown to the host and would look finished here,
    // losing the click.
    if (!request || !request->handed_over) return;
    const embed_view::PlayerId id = player_id(*request);
    const bool waiting = host.pending_play() && host.pending_play()->id == id;
    const bool playing = host.player() && host.player()->current() == id;
    if (!waiting && !playing) request.reset();
}

}  // namespace kestrava::content
