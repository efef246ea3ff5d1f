#include "profile_hosts/card_widgets.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "profiles/card_sections.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::profile_hosts {

namespace {

using Colour = style::Colour;

constexpr Colour kTileFill{32, 30, 29, 51};
constexpr Colour kPlaceholderFill{25, 24, 23, 41};

// A plus of two strokes centred at `c`.
void plus_mark(ImDrawList& list, ImVec2 c, float half, ImU32 colour, float thickness) {
    list.AddLine({c.x - half, c.y}, {c.x + half, c.y}, colour, thickness);
    list.AddLine({c.x, c.y - half}, {c.x, c.y + half}, colour, thickness);
}

// A tile's picture: the icon when it has loaded, else the placeholder square.
void icon_tile(ImDrawList& list, const GameView& game, ImVec2 min, float size, const style::Theme& theme) {
    const ImVec2 max{min.x + size, min.y + size};
    if (game.icon) {
        const auto image = ui::load_image(*game.icon, {size, size});
        if (image.state == ui::ImageState::ready) {
            ui::paint_texture(list, image, min, max, 6.0f);
            return;
        }
    }
    list.AddRectFilled(min, max, ui::imgui(kPlaceholderFill), 6.0f);
    const ImVec2 c{min.x + size / 2, min.y + size / 2};
    // A small controller: a rounded body with two buttons.
    list.AddRect({c.x - 7, c.y - 4}, {c.x + 7, c.y + 4}, ui::imgui(theme.interactive_normal), 3.0f, 0, 1.5f);
    list.AddCircleFilled({c.x + 3, c.y}, 1.2f, ui::imgui(theme.interactive_normal));
    list.AddLine({c.x - 5, c.y}, {c.x - 1, c.y}, ui::imgui(theme.interactive_normal), 1.2f);
}

}  // namespace

ui::Response header_text(const style::Theme& theme, std::string_view text, float extra) {
    const auto font = ui::default_font(14.0f);
    const float room = std::max(0.0f, ImGui::GetContentRegionAvail().x - extra);
    const std::string shown = ui::truncate_to_width(text, font, room);
    const float width = ui::measure(shown, font).x;
    const ui::Response rect = ui::allocate({width + extra, 24}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {rect.min.x, rect.center().y}, ui::Align2::left_center(), shown, font,
                   theme.header_primary);
    return rect;
}

bool note_icon(ImVec2 at, std::optional<std::string_view> note, std::uint64_t salt, const style::Theme& theme) {
    const ui::Response square =
        ui::interact(at, {at.x + 24, at.y + 24}, ImGui::GetID(fmt::format("profile_add_note:{}", salt).c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(square);
    const ImU32 ink = ui::imgui(square.hovered ? theme.header_primary : theme.interactive_normal);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // A sheet with a folded corner, 16 × 16 at the square's centre; a plus on it without a note.
    const ImVec2 min{at.x + 5, at.y + 4}, max{at.x + 19, at.y + 20};
    const ImVec2 sheet[] = {min, {max.x - 4, min.y}, {max.x, min.y + 4}, max, {min.x, max.y}};
    list.AddPolyline(sheet, 5, ink, ImDrawFlags_Closed, 1.5f);
    if (note) {
        for (const float y : {min.y + 7, min.y + 10.5f}) list.AddLine({min.x + 3, y}, {max.x - 3, y}, ink, 1.2f);
    } else {
        plus_mark(list, {(min.x + max.x) / 2, (min.y + max.y) / 2 + 1}, 3.5f, ink, 1.5f);
    }
    if (square.hovered) {
        const std::string tip = note ? std::string(*note) : ui::profile::add_note_hint();
        ui::tooltip_text(tip);
    }
    return square.clicked;
}

bool add_app_button(const style::Theme& theme, float width) {
    const ui::Response row = ui::allocate({width, 32}, ui::Sense::click, ImGui::GetID("profile_add_app"));
    ui::pointing_hand_on_hover(row);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{row.min.x + 0.5f, row.min.y + 0.5f}, max{row.max.x - 0.5f, row.max.y - 0.5f};
    list.AddRectFilled(min, max, ui::imgui(Colour::from_rgba_unmultiplied(158, 150, 143, row.hovered ? 51 : 31)), 8.0f);
    list.AddRect(min, max, ui::imgui(theme.border), 8.0f);
    const std::string text(i18n::tr("Add App"));
    const auto font = ui::family_font("medium", 14.0f);
    const float group = 20 + ui::measure(text, font).x;
    const float left = row.center().x - group / 2;
    plus_mark(list, {left + 8, row.center().y}, 5.0f, ui::imgui(theme.header_primary), 1.6f);
    ui::paint_text(list, {left + 20, row.center().y}, ui::Align2::left_center(), text, font, theme.header_primary);
    return row.clicked;
}

void dated_section(const style::Theme& theme, std::string_view title, std::string_view date) {
    const ui::Response heading = ui::allocate({ImGui::GetContentRegionAvail().x, 16}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {heading.min.x, heading.center().y}, ui::Align2::left_center(), std::string(title),
                   ui::family_font("bold", 12.0f), theme.header_primary);
    ImGui::Dummy({0, 8});
    const ui::Response line = ui::allocate({ImGui::GetContentRegionAvail().x, 18}, ui::Sense::hover);
    ui::paint_text(list, {line.min.x, line.center().y}, ui::Align2::left_center(), std::string(date), ui::default_font(14.0f),
                   theme.text_normal);
}

void app_icon_stack(std::span<const GameView> games, std::size_t shown, float size, const style::Theme& theme) {
    const auto stack = ui::profile::icon_stack(games.size(), shown);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    constexpr float kGap = 4.0f;
    ImVec2 at = ImGui::GetCursorScreenPos();
    const std::size_t tiles = stack.order.size() + (stack.hidden ? 1 : 0);
    ImGui::Dummy({tiles ? tiles * size + (tiles - 1) * kGap : 0.0f, size});
    if (stack.hidden) {
        list.AddRectFilled(at, {at.x + size, at.y + size}, ui::imgui(kTileFill), 6.0f);
        const ui::PaintedBox box(at, {at.x + size, at.y + size});
        ui::paint_text(list, {at.x + size / 2, at.y + size / 2}, ui::Align2::center_center(), fmt::format("+{}", stack.hidden),
                       ui::family_font("bold", 12.0f), theme.header_primary);
        if (ImGui::IsMouseHoveringRect(at, {at.x + size, at.y + size})) {
            // The hidden games' names, one a line (an unknown one leaves its line empty).
            std::string names;
            for (std::size_t i = games.size() - stack.hidden; i < games.size(); ++i) {
                if (i > games.size() - stack.hidden) names += '\n';
                names += games[i].name;
            }
            ui::tooltip_text(names);
        }
        at.x += size + kGap;
    }
    for (const std::size_t i : stack.order) {
        icon_tile(list, games[i], at, size, theme);
        if (!games[i].name.empty() && ImGui::IsMouseHoveringRect(at, {at.x + size, at.y + size}))
            ui::tooltip_text(games[i].name);
        at.x += size + kGap;
    }
}

bool game_card(std::span<const GameView> games, const style::Theme& theme, float width, std::uint64_t salt) {
    // The hover shading follows the pointer one frame late, as the frame is painted before its contents.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID hover_id = ImGui::GetID(fmt::format("profile_game_card:{}", salt).c_str());
    const bool was_hovered = storage.GetBool(hover_id, false);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Its own splitter: the card's host may already split the list.
    ImDrawListSplitter layers;
    layers.Split(&list, 2);
    layers.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({top.x + 8, top.y + 7.5f});
    ImGui::BeginGroup();
    ui::label(std::string(i18n::tr("Game Collection")), ui::family_font("medium", 12.0f), theme.header_primary);
    ImGui::Dummy({0, 2});
    app_icon_stack(games, 4, 24.0f, theme);
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 7.5f;
    layers.SetCurrentChannel(&list, 0);
    list.AddRectFilled(top, {top.x + width, bottom}, ui::imgui(Colour::from_rgba_unmultiplied(158, 150, 143, was_hovered ? 46 : 31)),
                       8.0f);
    layers.Merge(&list);
    ImGui::SetCursorScreenPos(top);
    const ui::Response frame = ui::allocate({width, bottom - top.y}, ui::Sense::click,
                                              ImGui::GetID(fmt::format("profile_game_card_click:{}", salt).c_str()));
    ui::pointing_hand_on_hover(frame);
    storage.SetBool(hover_id, frame.hovered);
    return frame.clicked;
}

}  // namespace kestrava::profile_hosts
