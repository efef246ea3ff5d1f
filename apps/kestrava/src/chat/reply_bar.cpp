/*
 * Paints the strip from the outside in: background, close button at the right, ping toggle to the
 * left of it, then the sentence from the left edge. The toggle writes straight into the caller's
 * ReplyTarget, while closing is only reported, so the caller has to drop the target. The store is
 * used for the author's colour and to find out whether the message is the user's own; the name
 * comes from the target and shows even when the message is not loaded.
 */
#include "chat/reply_bar.hpp"

#include <imgui/imgui.h>

#include "chat/message_names.hpp"
#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/colors.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

namespace {

// Splits a packed 0xRRGGBB number: 0x3366CC gives 51, 102, 204.
ondrel::Color32 opaque_color(std::uint32_t rgb) {
    return ondrel::Color32::from_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The close button: a filled circle with an X cut out of it.
bool close_button(ImVec2 min, ImVec2 max, discord::model::Id channel_id, const ui::Palette& palette, ondrel::Color32 back) {
    // The channel id is part of the widget id, so bars of different channels do not share click
    // state.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(("reply_close" + channel_id.to_string()).c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& draw = *ImGui::GetWindowDrawList();
    const ImVec2 c = r.center();
    draw.AddCircleFilled(c, 8, ui::imgui(r.hovered ? palette.interactive_hover : palette.header_secondary));
    draw.AddLine({c.x - 3, c.y - 3}, {c.x + 3, c.y + 3}, ui::imgui(back), 1.6f);
    draw.AddLine({c.x - 3, c.y + 3}, {c.x + 3, c.y - 3}, ui::imgui(back), 1.6f);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Cancel reply")));
    return r.clicked;
}

}  // namespace

// The strings are only marked for translation here; reply_bar passes them through i18n::tr when it
// draws.
MentionToggle mention_toggle(bool mention) {
    return mention ? MentionToggle{i18n::marked("@ ON"), i18n::marked("Click to disable pinging the original author.")}
                   : MentionToggle{i18n::marked("@ OFF"), i18n::marked("Click to enable pinging the original author.")};
}

bool reply_bar(ReplyTarget& target, const Store& store, const ui::Palette& palette, float width) {
    const auto* message = store.message(target.channel_id, target.message_id);
    std::optional<std::uint32_t> colour;
    // Without a loaded message the colour stays empty, and the name falls back to the palette's
    // header colour.
    if (message) colour = author_color(store, *message, prefs::ROLE_COLORS.load());
    const ui::Response bar = ui::allocate({width, kReplyBarHeight}, ui::Sense::hover);
    auto& draw = *ImGui::GetWindowDrawList();
    const ondrel::Color32 back = palette.bg_secondary;
    draw.AddRectFilled(bar.min, bar.max, ui::imgui(back), 8.0f, ImDrawFlags_RoundCornersTop);
    // The button is 40 wide and ends 4 before the bar's edge: in a bar from 0 to 600 it covers 556
    // to 596.
    const ImVec2 close_min{bar.max.x - 44, bar.min.y};
    const bool closed = close_button(close_min, {close_min.x + 40, bar.max.y}, target.channel_id, palette, back);
    // One's own message gets no toggle, and the flag keeps its value. A message the store lacks
    // does not count as one's own, so the toggle is shown.
    if (!replies_to_self(store, target)) {
        const MentionToggle toggle = mention_toggle(target.mention);
        const std::string label(i18n::tr(toggle.label));
        const auto font = ui::family_font("bold", 14.0f);
        // The click area follows the translated label's width and grows to the left from the close
        // button.
        const float area = ui::measure(label, font).x + 24;
        const ui::Response r = ui::interact({close_min.x - area, bar.min.y}, {close_min.x, bar.max.y},
                                            ImGui::GetID(("reply_mention" + target.channel_id.to_string()).c_str()),
                                            ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        ui::paint_box_label(draw, r.min, r.max, label, font, target.mention ? palette.text_link : palette.text_muted, 6);
        draw.AddLine({close_min.x - 0.5f, bar.min.y + 8}, {close_min.x - 0.5f, bar.max.y - 8}, ui::imgui(palette.bg_hover));
        ui::tooltip_text_on_hover(r, std::string(i18n::tr(toggle.hint)));
        // Flipped after painting, so the new label and colour show on the next frame.
        if (r.clicked) target.mention = !target.mention;
    }
    const auto font = ui::default_font(14.0f);
    const float cy = bar.center().y;
    float x = bar.min.x + 16;
    // The translation decides where the name stands in the sentence, so the pieces are painted one
    // after another and x carries the right edge of the last. The name is the bold piece.
    for (const auto& piece : i18n::sentence_pieces(i18n::marked("Replying to {name}"), {{"name", target.author_name, true}})) {
        const auto piece_font = piece.bold ? ui::family_font("bold", 14.0f) : font;
        const ondrel::Color32 piece_colour =
            piece.bold ? (colour ? opaque_color(*colour) : palette.header_primary) : palette.text_normal;
        // The name's emoji are drawn as pictures.
        if (piece.bold) x = ui::paint_text_with_emoji(draw, piece.text, piece_font, piece_colour, x, cy).z;
        else {
            ui::paint_text(draw, {x, cy}, ui::Align2::left_center(), piece.text, piece_font, piece_colour);
            x += ui::measure(piece.text, piece_font).x;
        }
    }
    return closed;
}

}  // namespace kestrava::chat
