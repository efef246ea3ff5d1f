#pragma once
// The traits of a server profile as a row of chips: an emoji and a label
// each, at most three, then a "+ {n} more" chip listing the rest in a
// tooltip while hovered.

#include <optional>
#include <span>

#include "text_render/paint/mesh.hpp"
#include "ui/response.hpp"

namespace discord::model {
struct GuildTrait;
}

namespace kestrava::ui {

struct TraitChipColors {
    ondrel::Color32 label;
    ondrel::Color32 outline;
};

// One chip at the layout cursor.
Response trait_chip(const TraitChipColors& colors, const discord::model::GuildTrait& trait);
// The chips in rows of the available width: a chip that does not fit the
// rest of a row starts the next. Returns the "+ {n} more" chip's response.
std::optional<Response> trait_chips(std::span<const discord::model::GuildTrait> traits, const TraitChipColors& colors);
// The overflow chip's tooltip: one chip per trait, in order.
void trait_chips_more_list(std::span<const discord::model::GuildTrait> traits, const TraitChipColors& colors);

}  // namespace kestrava::ui
