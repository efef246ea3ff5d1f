#pragma once
// The card over a streaming participant: "Streaming Now" with the LIVE badge,
// the stream's preview picture, what the streamer is doing and for how long,
// and Watch Stream.

#include <cstdint>
#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "hosts/call_interface.hpp"
#include "ui/colors.hpp"
#include "ui/modal.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::call_ui {

inline constexpr float kStreamCardWidth = 256;

// "Streaming Now" on the left of a row `width` wide at `at`, the LIVE badge in a 40 × 18 space at its end.
void streaming_now_header(ImDrawList& list, ImVec2 at, float width, ui::Color32 colour);
// The LIVE badge in the 40 × 18 slot whose top-left corner is `slot`: its left edge there, centred on the slot's height.
void live_badge_slot(ImDrawList& list, ImVec2 slot);

// The activity's title over its elapsed time (or the fallback without a
// start); true when it wants another frame in a second.
bool stream_elapsed(ImDrawList& list, ImVec2 at, const std::string& title, ui::Color32 colour,
                    std::optional<std::uint64_t> started_at, const std::string& fallback, std::int64_t now_ms);

// The card's frame: radius 12, a 1-point border_subtle outline, a (0, 8) shadow blurred 24 at alpha 140, bg_floating.
ui::PanelLook stream_card_frame(const style::Theme& theme);

// The card's height with or without an activity row.
float stream_card_height(bool with_activity);

hosts::StreamCardResult stream_card_area(const hosts::StreamCardView& view);

}  // namespace kestrava::call_ui
