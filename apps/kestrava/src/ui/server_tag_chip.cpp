/*
 * Measures and draws a server tag as a clickable chip, and picks the server whose tag a user
 * shows.
 */
#include "ui/server_tag_chip.hpp"

#include <fmt/format.h>

#include "ui/colors.hpp"
#include "ui/image_loader.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

constexpr style::Colour kChipFill{19, 18, 17, 31};

}  // namespace

float server_tag_chip_width(std::string_view tag, bool badge) {
    // Has to match the offsets used in drawing: a tag measuring 30 points makes a chip of 48, or
    // 64 with a badge.
    return 9 + (badge ? 16.0f : 0.0f) + measure(tag, default_font(12.0f)).x + 9;
}

std::optional<discord::model::Id> shown_tag_server(const discord::model::User& me) {
    const auto* shown = me.primary_guild ? &*me.primary_guild : me.clan ? &*me.clan : nullptr;
    // A primary_guild that is present but disabled gives no server; clan is not tried in its
    // place.
    if (!shown || shown->identity_enabled == false) return std::nullopt;
    return shown->identity_guild_id;
}

bool server_tag_chip(std::string_view tag, const std::optional<std::string>& badge, ImU32 outline, const style::Theme& theme) {
    const auto font = default_font(12.0f);
    const float badge_width = badge ? 16.0f : 0.0f;
    // The id comes from the tag's text, so equal tags under one ImGui id scope share an id.
    const Response chip =
        allocate({server_tag_chip_width(tag, badge.has_value()), 24}, Sense::click, ImGui::GetID(fmt::format("profile_tag_chip:{}", tag).c_str()));
    pointing_hand_on_hover(chip);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{chip.min.x + 0.5f, chip.min.y + 0.5f}, max{chip.max.x - 0.5f, chip.max.y - 0.5f};
    list.AddRectFilled(min, max, imgui(kChipFill), 8.0f);
    list.AddRect(min, max, outline, 8.0f);
    if (badge) {
        const ImVec2 at{chip.min.x + 9, chip.center().y - 7};
        // Until the image is ready its 16 points stay empty, so the tag does not shift when it
        // arrives.
        const auto image = load_image(*badge, {14, 14});
        if (image.state == ImageState::ready) paint_texture(list, image, at, {at.x + 14, at.y + 14}, 0.0f);
    }
    paint_text(list, {chip.min.x + 9 + badge_width, chip.center().y}, Align2::left_center(), std::string(tag), font,
               theme.header_primary);
    return chip.clicked;
}

}  // namespace kestrava::ui
