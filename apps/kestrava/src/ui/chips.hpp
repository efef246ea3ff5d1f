#pragma once
// Small decorations: the chip, the bot and system tag (painted or as a
// widget), the framed hover card, and two input helpers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <imgui/imgui.h>

#include "ui/palette.hpp"
#include "ui/response.hpp"

namespace discord::model {
struct User;
}

namespace kestrava::ui {

// A pill with an optional 12 × 12 image and a text; returns its width.
float paint_chip(ImDrawList& list, std::string_view text, const std::optional<std::string>& image_url, float x,
                 float centre_y, const Palette& palette);

enum class TagKind { none, official, verified_app, app };
TagKind tag_kind(const discord::model::User& person);
// (drawn, right edge of the pill).
std::pair<bool, float> paint_app_tag(ImDrawList& list, const discord::model::User& person, const Palette& palette,
                                     float x, float centre_y);
void app_tag(const discord::model::User& person, const Palette& palette);

Response hover_card(const Palette& palette, const std::function<void()>& contents);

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
