#pragma once
// Small decorations: the chip, the bot and system tag (painted or as a
// widget), the framed hover card, and two input helpers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "ui/palette.hpp"
#include "ui/response.hpp"

namespace discord::model {
struct User;
}

namespace kestrava::ui {

// A pill with an optional 12 × 12 image and a text; returns its width.
float chip_width(std::string_view text, bool image);
float paint_chip(ImDrawList& list, std::string_view text, const std::optional<std::string>& image_url, float x,
                 float centre_y, const Palette& palette);

// The "SPOILER" badge centred on a hidden picture's tile (`min` to `max`),
// darker while the tile is hovered; sized by its word, within the tile.
void spoiler_badge(ImDrawList& list, ImVec2 min, ImVec2 max, bool hovered);

enum class TagKind { none, official, verified_app, app };
TagKind tag_kind(const discord::model::User& person);
// The bot or system tag's width; 0 for anybody else.
float app_tag_width(const discord::model::User& person);
// (drawn, right edge of the pill).
std::pair<bool, float> paint_app_tag(ImDrawList& list, const discord::model::User& person, const Palette& palette,
                                     float x, float centre_y);
void app_tag(const discord::model::User& person, const Palette& palette);

Response hover_card(const Palette& palette, const std::function<void()>& contents);

// A badge-like item of a tooltip: its own name and text, and variants keyed
// by the item's current key, each with an optional text and image.
struct BadgeVariant {
    std::string key;
    std::optional<std::string> text;
    std::optional<std::string> image_url;
};
struct BadgeItem {
    std::string name;
    std::string text;
    std::string current_key;
    std::optional<std::string> default_image_url;
    std::vector<BadgeVariant> variants;
};
// The image of the variant matching the current key, else the default image.
std::optional<std::string> badge_item_image(const BadgeItem& item);
// "text variant-text" when the matching variant has a text, else the name.
std::string badge_item_label(const BadgeItem& item);
// The tooltip row: the 20 × 20 image (when the item has one), then the label.
void badge_item_row(const BadgeItem& item, const Palette& palette);

// A secondary click on a row, remembered for the context menu that reads it.
struct SecondaryClick {
    std::string first;
    std::string second;
    std::uint64_t pass = 0;
};
void remember_secondary_click(ImVec2 min, ImVec2 max, std::string first, std::string second);
std::optional<SecondaryClick> take_secondary_click();

// A primary press outside the rectangle this frame, while no pop-up is open.
bool clicked_outside(ImVec2 min, ImVec2 max);

}  // namespace kestrava::ui
