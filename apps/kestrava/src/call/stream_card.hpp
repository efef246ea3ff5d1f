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

namespace kestrava::call_ui {

inline constexpr float kStreamCardWidth = 256;

// "Streaming Now" on the left of a row `width` wide at `at`, the LIVE badge in a 40 × 18 space at its end.
void streaming_now_header(ImDrawList& list, ImVec2 at, float width, ui::Color32 colour);

// The activity's title over its elapsed time (or the fallback without a
// start); true when it wants another frame in a second.
bool stream_elapsed(ImDrawList& list, ImVec2 at, const std::string& title, ui::Color32 colour,
                    std::optional<std::uint64_t> started_at, const std::string& fallback, std::int64_t now_ms);

// The card's height with or without an activity row.
float stream_card_height(bool with_activity);

hosts::StreamCardResult stream_card(const hosts::StreamCardView& view);

}  // namespace kestrava::call_ui
