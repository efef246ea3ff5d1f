#pragma once
// The row of reaction pills under a message: the emoji and count, my
// reactions highlighted, a click toggles mine, and a hover card names who
// reacted; a click on the card opens the reactions window.

#include <cstdint>
#include <optional>

#include <imgui/imgui.h>

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

void reactions_row(const BodyContext& body, const discord::model::Message& message);

// The emoji's image, `side` points square around `centre`, loaded at `size` pixels. Until it has loaded a
// Unicode emoji shows the font's glyph, a custom emoji nothing.
void paint_reaction_emoji(ImDrawList& list, const discord::model::ReactionEmoji& emoji, ImVec2 centre, float side,
                          std::uint32_t size);

// The fill, border and count colours of a pill; "mine" wins over "hovered".
struct PillColors {
    ondrel::Color32 fill;
    std::optional<ondrel::Color32> border;
    ondrel::Color32 count;
};
PillColors pill_colors(bool mine, bool hovered);

}  // namespace kestrava::chat
