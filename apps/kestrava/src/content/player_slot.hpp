#pragma once
// Where the web player plays: the slot an embed leaves for it each pass (with
// whether anything lies over it), and the mark that a play control is being
// hovered, after which the player's view is made ahead of the click.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <imgui/imgui.h>

#include "content/message_actions.hpp"

namespace kestrava::embed_view {
class PlayerHost;
}

namespace kestrava::content {

struct SlotRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The layer on top at a point (none: nothing known there).
using TopmostLayer = std::function<std::optional<std::uint32_t>(float x, float y)>;

// True unless one of the slot's sample points (its centre and its corners
// moved 2 points inwards) that lies inside the clip has another known layer
// on top; points outside the clip are not tested.
bool slot_unobstructed(SlotRect slot, SlotRect clip, const TopmostLayer& topmost, std::uint32_t own_layer);

// Whether the web player is asked for or plays the embed (message, index).
bool web_player_active(const MessageActions& state, std::uint64_t message_id, std::size_t index);

// The slot of the embed whose player is active, reported for this pass.
void register_player_slot(std::uint64_t message_id, std::size_t index, ImVec2 min, ImVec2 max);

// A play control is hovered this pass.
void mark_play_hover();

// The click's request, given to the player view once.
void hand_over_web_player(std::optional<WebPlayerRequest>& request, embed_view::PlayerHost& host);
// After the view's frame: the request ends once it neither waits for its slot
// nor plays (stopped, replaced, or its channel left).
void end_web_player_request(std::optional<WebPlayerRequest>& request, embed_view::PlayerHost& host);

}  // namespace kestrava::content
