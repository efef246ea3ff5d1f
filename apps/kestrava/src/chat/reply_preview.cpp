/*
 * Lays out one 20-point line from left to right, with x moving past the avatar, the name and the
 * optional server tag, and gives the rest to the answered text. The target is looked up first,
 * because without it only a notice is drawn and there is nothing to click. Clicks change nothing
 * here: they are added to `actions` for the caller to carry out. Widget ids are built from the
 * reply's id, so several replies to one message stay separate.
 */
#include "chat/reply_preview.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <fmt/format.h>

#include "chat/header_line.hpp"
#include "chat/message_names.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "store/message_author.hpp"
#include "ui/avatar.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

using content::ChatAction;
using discord::model::Message;

namespace {

constexpr float kSize = 14.0f;

// The author's colour at 64 % strength.
ondrel::Color32 name_colour(const Store& store, const Message& target, const ui::Palette& palette) {
    // An author without a colour gets the palette's header colour, dimmed in the same way.
    const auto rgb = author_color(store, target, prefs::ROLE_COLORS.load());
    const ondrel::Color32 full = rgb ? ondrel::Color32::from_rgb((*rgb >> 16) & 0xFF, (*rgb >> 8) & 0xFF, *rgb & 0xFF)
                                     : palette.header_primary;
    // Scales one channel and rounds it: 200 becomes 128 and 255 becomes 163. Alpha is passed on
    // unscaled.
    const auto part = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(std::round(c * 0.64f), 0.0f, 255.0f)); };
    return ondrel::Color32{part(full.r), part(full.g), part(full.b), full.a};
}

}  // namespace

bool reply_pings(const Message& reply, const Message& target) {
    // Looks for the author's id among the reply's mentions, so it also holds when the reply
    // mentions the author for another reason.
    return std::any_of(reply.mentions.begin(), reply.mentions.end(),
                       [&](const auto& user) { return user.id == target.author.id; });
}

std::pair<ImVec2, ImVec2> reply_preview(const Store& store, const Message& reply, const ui::Palette& palette, float indent,
                                        float width, std::vector<ChatAction>& actions) {
    const Message* target = reply.referenced_message.get();
    // The copy that came with the reply is preferred; the store is asked only when there is none
    // and the reference names a message.
    if (!target && reply.message_reference && reply.message_reference->message_id)
        target = store.message(reply.channel_id, *reply.message_reference->message_id);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + indent);
    const float left = ImGui::GetCursorScreenPos().x;
    // `width` includes the indent: 500 with an indent of 40 leaves 460 from `left` to `right`.
    const float right = left + width - indent;
    if (!target) {
        ui::label(std::string(i18n::tr("Original message was deleted")), ui::family_font("italic", kSize), palette.text_muted);
        return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    }
    const ImVec2 top = ImGui::GetCursorScreenPos();
    constexpr float kLine = 20.0f;
    auto& draw = *ImGui::GetWindowDrawList();
    const float middle = top.y + kLine / 2;
    ui::avatar(draw, {left, middle - 8}, {left + 16, middle + 8}, target->author.avatar_or_default(32), message_author_name(*target));
    float x = left + 16 + 4;

    // The "@" is part of the measured string, so the click area and everything to the right of it
    // allow for it.
    const std::string name = fmt::format("{}{}", reply_pings(reply, *target) ? "@" : "", author_name(store, *target));
    const auto name_font = author_name_format(store, *target, ui::family_font("medium", kSize));
    const ImVec2 name_size = ui::measure(name, name_font);
    const ui::Response name_hit = ui::interact({x, top.y}, {x + name_size.x, top.y + kLine},
                                               ImGui::GetID(("reply_name" + std::to_string(reply.id.value)).c_str()),
                                               ui::Sense::click);
    ui::paint_text(draw, {x, middle}, ui::Align2::left_center(), name, name_font, name_colour(store, *target, palette));
    ui::pointing_hand_on_hover(name_hit);
    if (name_hit.clicked) {
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        // The action gets a copy of the author, so it does not depend on the message staying
        // loaded. The pop-out opens at the pointer, or at the name's top right corner when there
        // is no valid mouse position.
        actions.push_back({ChatAction::ToggleUserPopout{std::make_shared<const discord::model::User>(target->author),
                                                        message_guild(store, reply),
                                                        popout_position(ImGui::IsMousePosValid(&pointer)
                                                                            ? pointer
                                                                            : ImVec2{name_hit.max.x, name_hit.min.y})}});
    }
    x += name_size.x + 4;

    if (const auto tag = target->author.server_tag()) {
        const float w = ui::paint_chip(draw, tag->first, tag->second, x, middle, palette);
        const ui::Response chip = ui::interact({x, middle - 9}, {x + w, middle + 9},
                                               ImGui::GetID(("reply_tag" + std::to_string(reply.id.value)).c_str()),
                                               ui::Sense::click);
        ui::pointing_hand_on_hover(chip);
        // The tag's server from the stored user, which is fresher than the message's copy.
        const auto stored = store.users.find(target->author.id);
        // The message's copy serves when the user is not stored or the stored one has no tag.
        const discord::model::User& tagged = stored != store.users.end() && stored->second.server_tag() ? stored->second
                                                                                                        : target->author;
        // A tag that yields no guild can be clicked but opens nothing.
        if (chip.clicked)
            if (const auto guild = tagged.server_tag_guild())
                actions.push_back({ChatAction::GuildProfilePopup{*guild, {chip.max.x, chip.min.y}}});
        x += w + 4;
    }

    const auto placeholder = reply_placeholder(*target);
    const auto text_font = placeholder ? ui::family_font("italic", kSize) : ui::default_font(kSize);
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // Tested by hand because the colour goes into the layout, which must exist before the text's
    // click area can be measured. It covers the line up to `right`, so short text lights up even
    // when the pointer is beyond its end.
    const bool near = pointer.x >= x && pointer.x <= right && pointer.y >= top.y && pointer.y <= top.y + kLine;
    const auto colour = near ? palette.header_primary : palette.text_normal;
    // Room for the icon after a placeholder: 14 for the glyph and 4 for spacing, of which 2 come
    // before it.
    const float glyph = placeholder ? kSize + 4 : 0;
    // The text gets what the name and tag have left over. The floor of 1 keeps the width positive
    // when they already fill the line.
    const auto galley = ui::layout_one_row(placeholder.value_or(reply_preview_line(store, *target)), text_font, colour,
                                           std::max(right - x - glyph, 1.0f));
    const float text_width = ui::galley_size(*galley).x;
    const ui::Response text = ui::interact({x, top.y}, {x + text_width + glyph, top.y + kLine},
                                           ImGui::GetID(("reply_text" + std::to_string(reply.id.value)).c_str()),
                                           ui::Sense::click);
    ui::paint_galley(draw, {x, middle - ui::galley_size(*galley).y / 2}, galley);
    if (placeholder)
        ui::paint_text(draw, {x + text_width + 2, middle}, ui::Align2::left_center(), "\uE8B9",
                       ui::family_font("icons", kSize), colour);
    ui::pointing_hand_on_hover(text);
    if (text.clicked) {
        // The id named in the reply's reference comes first; the target's own id is used when the
        // reference has none.
        const discord::model::Id target_id = reply.message_reference && reply.message_reference->message_id
                                                 ? *reply.message_reference->message_id
                                                 : target->id;
        actions.push_back({ChatAction::JumpToMessage{reply.channel_id, target_id}});
    }
    // The parts above were placed by screen coordinates; this takes the line's room from the
    // layout, so what follows starts below it.
    ui::allocate({width - indent, kLine}, ui::Sense::hover);
    // The rectangle ends with the text, not at the full width of the line.
    return {top, {x + text_width + glyph, top.y + kLine}};
}

}  // namespace kestrava::chat
