/*
 * Draws the pills under a message, the card floating over a hovered pill and the button that adds
 * a reaction. reactions_row lays out the pills, calls hover_card for each one and passes the space
 * they covered to add_reaction_button. Hovering queues a LoadReactors action, and the card looks
 * up the answer by key on each frame it is drawn, so names appear once it is there. Clicks only
 * queue actions; the message's own reactions are not changed here.
 */
#include "chat/reactions.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "chat/message_decorations.hpp"
#include "chat/reaction_rules.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/layers.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::Message;

constexpr float kPillHeight = 30;
constexpr float kCardWidth = 256 + 32;
constexpr float kAddButtonWidth = 26;

// The message's own guild comes first, then the guild of its channel in the store. With neither,
// reactor_names skips nicknames.
std::optional<Id> guild_for_names(const Store& store, const Message& message) {
    if (message.guild_id) return message.guild_id;
    if (const auto channel = store.channels.find(message.channel_id); channel != store.channels.end())
        return channel->second.guild_id;
    return std::nullopt;
}

// The floating card over a hovered pill; the card stays while the pointer is
// on the pill or travels into the card.
void hover_card(const BodyContext& body, const Message& message, const Reaction& reaction, const ui::Response& pill) {
    const std::string label = emoji_label(reaction.emoji);
    // The id must be the same in every frame, because last frame's rectangle is looked up by it.
    // The label keeps the cards of one message's different reactions apart.
    const std::string area_id = fmt::format("reactors_tip:{}:{}", message.id.value, label);
    const auto last = ui::previous_area_rect(area_id);
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // The card ends 8 above the pill, and the margin of 10 bridges that gap. Without it the card
    // would vanish while the pointer travels from the pill to the card.
    const bool in_card = last && pointer.x >= last->x && pointer.x <= last->z && pointer.y >= last->y - 10 &&
                         pointer.y <= last->w + 10;
    if (!pill.hovered && !in_card) return;
    if (body.state.message_menu || body.state.reactions_window) return;

    std::vector<std::string> names;
    const auto request = card_reactors_request(message.channel_id, message.id, reaction);
    if (body.services.answer) {
        // The key contains the count, so a changed count finds no names until a new answer is
        // stored. Meanwhile the sentence is just the label.
        if (const auto* users = body.services.answer(request.key))
            names = reactor_names(*users, body.store, guild_for_names(body.store, message));
    }
    const std::string text = reactors_sentence(names, reaction.count, label);
    // The card's height is known only after it has been drawn, so 80 stands in at first. With a
    // pill top at 500 that puts the card's top at 412 and its bottom at 492; later frames use the
    // measured height.
    const float height = last ? last->w - last->y : 80.0f;
    const ImVec2 at{(pill.min.x + pill.max.x) / 2 - kCardWidth / 2, pill.min.y - 8 - height};
    ui::AreaOptions hover_card;
    hover_card.order = ui::Order::tooltip;
    hover_card.keyboard = ui::Keyboard::never;
    ui::area(area_id, at, hover_card, [&] {
        const ImVec4 card = framed_card({.fill = body.palette.bg_floating, .outline = kCardOutline, .rounding = 4},
                                        kCardWidth, [&](float) {
            const ui::Response image = ui::allocate({32, 32}, ui::Sense::hover);
            paint_reaction_emoji(*ImGui::GetWindowDrawList(), reaction.emoji, image.center(), 32, 96);
            ImGui::SameLine(0, 12);
            // The text's width is the 256 of content less the picture's 32 and the gap of 12, so
            // 212. These numbers have to change together.
            ui::galley_widget(ui::layout(text, ui::family_font("medium", 14.0f), body.palette.text_normal, 256 - 44));
        });
        // Inside the card's own layer: the card covers the list below it, so
        // only a widget of its layer sees the pointer.
        const ui::Response click = ui::interact({card.x, card.y}, {card.z, card.w},
                                                widget_id("reactors_card", message.id.value), ui::Sense::click);
        ui::pointing_hand_on_hover(click);
        if (click.clicked)
            body.actions.push_back({ChatAction::OpenReactions{reaction.emoji, message.channel_id, message.id}});
    });
}

// The button after the pills that opens the picker for a new reaction: shown
// while the pointer is over the row (`row`, the pills and the button's room)
// and no message menu is open, where the user may react.
void add_reaction_button(const BodyContext& body, const Message& message, ImVec4 row) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    // Cuts the row to the visible part of the list, so a pointer outside the clip, over something
    // else, does not bring up the button for a row scrolled partly out of view.
    const ImVec4 area{std::max(row.x - 2, clip_min.x), std::max(row.y - 2, clip_min.y), std::min(row.z + 2, clip_max.x),
                      std::min(row.w + 2, clip_max.y)};
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const bool over = pointer.x >= area.x && pointer.x <= area.z && pointer.y >= area.y && pointer.y <= area.w;
    // Returns before any layout call, so a hidden button takes no space and leaves the cursor
    // where the pills ended.
    if (!over || body.state.message_menu || !reactions_allowed(body.store, message.channel_id)) return;
    ImGui::SameLine();
    const ui::Response r = ui::allocate({kAddButtonWidth, kPillHeight}, ui::Sense::click,
                                        widget_id("add_reaction", message.id.value));
    ui::paint_icon_glyph(list, r.center(), "\uE76E", 16,
                         r.hovered ? body.palette.interactive_hover : body.palette.interactive_normal);
    ui::pointing_hand_on_hover(r);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Add Reaction")));
    // The button's top right corner goes along as the position for the picker.
    if (r.clicked)
        body.actions.push_back({ChatAction::OpenReactionPicker{message.channel_id, message.id, {r.max.x, r.min.y}}});
}

}  // namespace

// `side` is the drawn size and `size` the picture size asked for with a custom emoji: pills draw
// 20 from a 48 picture, the card 32 from a 96 one. An emoji with neither id nor name draws
// nothing.
void paint_reaction_emoji(ImDrawList& list, const ReactionEmoji& emoji, ImVec2 centre, float side, std::uint32_t size) {
    const ImVec2 min{centre.x - side / 2, centre.y - side / 2}, max{centre.x + side / 2, centre.y + side / 2};
    // A Unicode emoji falls back to the font's glyph while its picture is
    // loading or cannot load; a custom emoji has only its picture.
    if (!emoji.id && emoji.name && !emoji.name->empty()) {
        ui::paint_emoji(list, *emoji.name, min, max, side * 0.85f, Color32{255, 255, 255, 255});
        return;
    }
    if (const auto url = emoji_image_url(emoji, size)) ui::paint_image_cover(list, min, max, *url, 0);
}

// My own reaction is tested first, so its pill looks the same whether hovered or not. The third
// form has no border, which the caller must check before drawing one.
PillColors pill_colors(bool mine, bool hovered) {
    if (mine) return {Color32{47, 19, 7, 61}, Color32{196, 81, 31, 255}, Color32{185, 200, 255, 255}};
    if (hovered) return {Color32{25, 24, 23, 41}, Color32{6, 6, 6, 10}, Color32{251, 251, 251, 255}};
    return {Color32{19, 18, 17, 31}, std::nullopt, Color32{171, 172, 178, 255}};
}

void reactions_row(const BodyContext& body, const Message& message) {
    // Pushed for the whole row and popped only after the add button, whose SameLine relies on the
    // same gap of 4.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {4, 4});
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float right_edge = start.x + body.width;
    ImVec4 row{start.x, start.y, start.x, start.y};
    bool first = true;
    for (const Reaction& reaction : message.reactions) {
        const auto font = ui::family_font("bold", 14.0f);
        const std::string count = std::to_string(reaction.count);
        // The count starts 33 from the pill's left, after the emoji, and the other 7 are the
        // margin on its right: a count 16 wide makes a pill of 56.
        const float width = ui::measure(count, font).x + 40;
        if (!first) {
            ImGui::SameLine();
            // SameLine has to come first, since it moves the cursor to where the pill would go;
            // only then can the check tell whether it would cross the right edge. The first pill
            // skips this and is placed even if it is too wide.
            if (ImGui::GetCursorScreenPos().x + width > right_edge) ImGui::NewLine();
        }
        first = false;
        const ui::Response pill = ui::allocate({width, kPillHeight}, ui::Sense::click,
                                               widget_id(emoji_label(reaction.emoji), message.id.value, 1));
        const PillColors colors = pill_colors(reaction.me, pill.hovered);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(pill.min, pill.max, ui::imgui(colors.fill), 8.0f);
        if (colors.border) list.AddRect(pill.min, pill.max, ui::imgui(*colors.border), 8.0f);
        const float cy = pill.center().y;
        paint_reaction_emoji(list, reaction.emoji, {pill.min.x + 17, cy}, 20, 48);
        ui::paint_text(list, {pill.min.x + 27 + 6, cy}, ui::Align2::left_center(), count, font, colors.count);
        if (pill.hovered) {
            ui::pointing_hand_on_hover(pill);
            // Queued again on every frame the pointer stays on the pill, so the handler sees the
            // same request many times.
            body.actions.push_back({ChatAction::LoadReactors{reaction.emoji, message.channel_id, message.id, reaction.count}});
        }
        if (pill.clicked) body.actions.push_back({ChatAction::ToggleReaction{reaction.emoji, message.channel_id, message.id}});
        // Called for pills that are not hovered too, because the pointer may have moved from the
        // pill into its card.
        hover_card(body, message, reaction, pill);
        // Grows the rectangle around all pills, wrapped lines included, so hovering any of those
        // lines brings up the add button.
        row.z = std::max(row.z, pill.max.x);
        row.w = std::max(row.w, pill.max.y);
    }
    // The row's room reaches past the pills by the button's width (and its gap).
    row.z += kAddButtonWidth + 4;
    add_reaction_button(body, message, row);
    ImGui::PopStyleVar();
}

}  // namespace kestrava::chat
