#pragma once
// The grey skeleton messages drawn where older history is still missing: the
// same shapes for the same channel every time, made once and painted each
// frame over the visible part only.

#include <cstdint>
#include <optional>
#include <vector>

#include <imgui/imgui.h>

#include "ui/colors.hpp"

namespace kestrava::chat {

struct PlaceholderMessage {
    bool has_attachment = false;
    std::uint64_t attachment_after = 0;
    float attachment_width = 0;
    float attachment_height = 0;
    std::vector<float> line_widths;
    float name_width = 0;
    float name_shade = 0;
};

struct ChatPlaceholder {
    std::vector<PlaceholderMessage> messages;
    float text_size = 16.0f;
    float spacing = 16.0f;
    float height = 0;
};

// The skeleton for a channel, seeded by its id, for the view's height.
ChatPlaceholder build_placeholder(std::uint64_t seed, float available_height, float text_size, float spacing);

// How much the sweeping highlight brightens a point at x (1: not at all) at
// `time` seconds: it crosses from 220 points left of the block to 220 right
// of it every 1.8 seconds.
float shimmer_factor(float x, float left, float width, double time);

// Paints the shapes that meet [visible_top, visible_bottom] (screen y) with
// the block's top at `top`, brightened by the highlight when `time` is given;
// returns whether any was painted.
bool paint_placeholder(const ChatPlaceholder& model, ImDrawList& draw, ondrel::Color32 base, float left, float top,
                       float width, float visible_top, float visible_bottom, std::optional<double> time = std::nullopt);

}  // namespace kestrava::chat
