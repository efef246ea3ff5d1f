/*
 * Draws the suggestion list above the composer and carries it from frame to frame. Each frame has
 * two halves around the text field: route_keys runs first and takes the list's keys, judging by
 * what the last show left in active_, channel_ and shown_, and show runs after the field, finds
 * the word at the caret again, moves the selection, draws and applies a pick. The keys wait in
 * keys_ between the halves, so the order must hold.
 */
#include "chat/composer_popups.hpp"

#include <cmath>
#include <vector>

#include "emoji/skin_tone.hpp"
#include "nav/channel_list_model.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/card.hpp"
#include "ui/modal.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "hosts/slash_popup.hpp"

namespace kestrava::chat {
namespace {

// Only looks at the key, without repeats while it is held; the press stays in the frame's input
// for others to act on.
bool pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// Keeps the order of the suggestions, so index i means the same row in both lists;
// completion_popup relies on that.
std::vector<hosts::SuggestionRow> row_kinds(const Completions& completions) {
    std::vector<hosts::SuggestionRow> kinds;
    for (const auto& suggestion : completions.suggestions) kinds.push_back(suggestion.kind);
    return kinds;
}

// The kind decides which optional fields are read unchecked: a person row needs its user and a
// channel row its channel_type. Each case also sets where the text starts, past its picture; other
// kinds keep the plain 16-point inset.
void paint_row(ImDrawList& list, const CompletionSuggestion& suggestion, ImVec2 min, float width, float height,
               const ui::Palette& palette) {
    const float middle = min.y + height / 2;
    float text_x = min.x + 16;
    switch (suggestion.kind) {
    case hosts::SuggestionRow::person: {
        const auto& user = *suggestion.user;
        std::optional<std::string> url;
        if (user.avatar) url = ui::cdn_prefix() + "avatars/" + std::to_string(user.id.get()) + "/" + *user.avatar + ".png?size=64";
        ui::avatar(list, {min.x + 16, middle - 12}, {min.x + 40, middle + 12}, url, suggestion.left);
        text_x = min.x + 48;
        break;
    }
    case hosts::SuggestionRow::emoji:
        // Without an image the emoji is drawn as text, taken from what would be inserted less its
        // last byte, the character that follows the emoji.
        if (suggestion.emoji_image)
            ui::paint_image_cover(list, {min.x + 16, middle - 10}, {min.x + 36, middle + 10}, *suggestion.emoji_image, 0);
        else
            ui::paint_text(list, {min.x + 26, middle}, ui::Align2::center_center(),
                           suggestion.inserted.substr(0, suggestion.inserted.size() - 1), ui::default_font(18.0f),
                           palette.header_primary);
        text_x = min.x + 44;
        break;
    case hosts::SuggestionRow::channel:
        ui::paint_icon_glyph(list, {min.x + 24, middle}, nav::channel_glyph(*suggestion.channel_type, false), 16.0f,
                             palette.header_secondary);
        text_x = min.x + 40;
        break;
    default: break;
    }
    ui::Color32 left_colour = palette.header_primary;
    // A colour of 0 counts as none and keeps the palette's. Otherwise the three bytes are split
    // out: 0xC4511F gives 0xC4, 0x51 and 0x1F.
    if (suggestion.colour && *suggestion.colour != 0)
        left_colour = ui::Color32::from_rgb(*suggestion.colour >> 16, (*suggestion.colour >> 8) & 0xFF, *suggestion.colour & 0xFF);
    const ImVec4 left = ui::paint_text(list, {text_x, middle}, ui::Align2::left_center(), suggestion.left,
                                       ui::default_font(16.0f), left_colour);
    // left.z is where the painted left text ends. In a row 400 wide starting at 0, with that text
    // ending at 300, 400 - 16 - 316 leaves 68 for the right text; at 24 or less it is dropped.
    const float right_room = min.x + width - 16 - (left.z + 16);
    if (!suggestion.right.empty() && right_room > 24) {
        const ui::GalleyPtr right =
            ui::layout_one_row(suggestion.right, ui::default_font(12.0f), palette.header_secondary, right_room);
        const ImVec2 size = ui::galley_size(*right);
        ui::paint_galley(list, {min.x + width - 16 - size.x, middle - size.y / 2}, right);
    }
}

}  // namespace

void paint_close_glyph(ImDrawList& list, ImVec2 centre, std::string_view glyph, float size, ui::Color32 colour) {
    if (ui::has_family("icons")) return ui::paint_icon_glyph(list, centre, glyph, size, colour);
    // Size 12 gives a half of 3.84, so the cross is about 7.7 points across.
    const float half = size * 0.32f;
    list.AddLine({centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}, ui::imgui(colour), 2.0f);
    list.AddLine({centre.x - half, centre.y + half}, {centre.x + half, centre.y - half}, ui::imgui(colour), 2.0f);
}

// Up and Down in the same frame cancel out to a step of 0, yet both are consumed.
PopupKeys take_popup_keys(bool take_escape) {
    PopupKeys keys;
    if (consume_key(ImGuiKey_DownArrow)) keys.step += 1;
    if (consume_key(ImGuiKey_UpArrow)) keys.step -= 1;
    // Each key is consumed in its own statement: joined directly with ||, the first hit would skip
    // the rest and leave those presses for the text field.
    const bool tab = consume_key(ImGuiKey_Tab);
    const bool enter = consume_key(ImGuiKey_Enter);
    const bool pad_enter = consume_key(ImGuiKey_KeyPadEnter);
    keys.accept = tab || enter || pad_enter;
    // When Escape is not taken it is still reported, but stays in the input for whoever handles it
    // next.
    keys.escape = take_escape ? consume_key(ImGuiKey_Escape) : pressed(ImGuiKey_Escape);
    return keys;
}

// Rectangles are left, top, right, bottom. A frame of {100, 600, 700, 640} and a height of 200
// give {108, 392, 684, 592}; the pop-up grows upwards from its fixed bottom.
ImVec4 popup_rect_above(ImVec4 composer_frame, float height) {
    const float bottom = composer_frame.y - 8;
    return {composer_frame.x + 8, bottom - height, composer_frame.z - 16, bottom};
}

std::optional<std::size_t> completion_popup(const Completions& completions, std::size_t& selected,
                                            ImVec4 composer_frame, const ui::Palette& palette) {
    const std::vector<hosts::SuggestionRow> kinds = row_kinds(completions);
    const bool header = completions.header.has_value();
    const ImVec4 rect = popup_rect_above(composer_frame, hosts::suggestion_popup_height(header, kinds));
    const float width = rect.z - rect.x;
    std::optional<std::size_t> accepted;
    ui::AreaOptions options;
    // Rows and painting below use coordinates taken from rect, so the area has to stay exactly
    // there.
    options.constrain_to_screen = false;
    options.keyboard = ui::Keyboard::never;  // the composer keeps typing while it lists the suggestions
    ui::area("composer_completion", {rect.x, rect.y}, options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 min{rect.x, rect.y}, max{rect.z, rect.w};
        ui::paint_panel_shadow(list, min, max, {.rounding = 5.0f, .shadow_offset = 12.0f, .shadow_blur = 24.0f,
                                                .shadow_alpha = 61});
        list.AddRectFilled(min, max, ui::imgui(palette.bg_secondary), 5.0f);
        list.AddRect(min, max, IM_COL32(20, 20, 20, 20), 5.5f);
        // A header brings its own 42.7-point band with the text at its middle; without one the
        // rows start after 8 points of padding.
        float y = rect.y + (header ? 0.0f : 8.0f);
        if (header) {
            ui::paint_text(list, {rect.x + 8, y + 21.3f}, ui::Align2::left_center(), *completions.header,
                           ui::family_font("medium", 14.0f), palette.header_secondary);
            y += 42.7f;
        }
        // Hover selects a row only in a frame where the mouse moved. Otherwise a pointer resting
        // on the list would undo each arrow key press at once.
        const bool moved = ImGui::GetIO().MouseDelta.x != 0 || ImGui::GetIO().MouseDelta.y != 0;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // A change of group between neighbours adds a 17-point gap with a line in it, rounded
            // to a whole coordinate; the first row never gets one.
            if (i > 0 && hosts::suggestion_group(kinds[i]) != hosts::suggestion_group(kinds[i - 1])) {
                const float line = std::round(y + 8);
                list.AddLine({rect.x, line}, {rect.z, line}, ui::imgui(ui::kCardOutline));
                y += 17.0f;
            }
            const float height = hosts::suggestion_row_height(kinds[i]);
            // The rows share one label, so the index on the ID stack is what gives each its own
            // ID.
            ImGui::PushID(static_cast<int>(i));
            const ui::Response row = ui::interact({rect.x, y}, {rect.z, y + height}, ImGui::GetID("mention_row"), ui::Sense::click);
            ImGui::PopID();
            ui::pointing_hand_on_hover(row);
            if (row.hovered && moved) selected = i;
            if (row.clicked) accepted = i;
            // Tested after the hover update, so the highlight follows the pointer in the same
            // frame, and drawn before the row so that it lies beneath it.
            if (selected == i)
                list.AddRectFilled({rect.x + 8, y}, {rect.z - 8, y + height}, ui::imgui(palette.bg_hover), 3.0f);
            paint_row(list, completions.suggestions[i], {rect.x, y}, width, height, palette);
            y += height;
        }
        // Drawing through the draw list takes no layout space; this item gives the area its size.
        ImGui::Dummy({width, rect.w - rect.y});
    });
    return accepted;
}

}  // namespace kestrava::chat

namespace kestrava::chat {

// Keys are cleared first, so that a press never acts twice. With no suggestions on show, in
// another channel or without focus, they all stay with the text field.
void CompletionHost::route_keys(discord::model::Id channel, bool focused) {
    keys_ = {};
    if (focused && active_ && channel_ == channel && shown_ > 0) keys_ = take_popup_keys(true);
}

CompletionHost::Outcome CompletionHost::show(const Store& store, discord::model::Id channel, std::string& text,
                                             ImGuiID field_id, ImVec4 composer_frame, const ui::Palette& palette,
                                             bool command_form_open) {
    Outcome outcome;
    std::optional<CompletionTrigger> now;
    const ui::TextEditState* field = command_form_open ? nullptr : ui::text_edit_state(field_id);
    if (field && !field->has_selection())
        now = completion_trigger(text, field->cursor());
    // A changed word or channel puts the selection back on the first row. This compares with the
    // last frame, so it must come before active_ and channel_ are overwritten.
    if (now != active_ || channel != channel_) selected_ = 0;
    // Escape belongs to the list the user saw, hence the old active_. Only the channel and the
    // word's start are kept, so typing on in the same word does not bring the list back.
    if (keys_.escape && active_ && channel_ == channel) dismissed_ = std::pair(channel, active_->start);
    active_ = std::move(now);
    channel_ = channel;
    shown_ = 0;
    if (!active_) return outcome;
    // An active word at another start or in another channel lifts the dismissal; having no active
    // word does not, as the return above comes first.
    if (dismissed_) {
        if (*dismissed_ == std::pair(channel, active_->start)) return outcome;
        dismissed_.reset();
    }
    if (active_->trigger == '@' && !active_->query.empty())
        if (const auto here = store.channels.find(channel); here != store.channels.end() && here->second.guild_id) {
            auto search = std::pair(*here->second.guild_id, active_->query);
            // The last search is remembered, so a query that stays the same over many frames is
            // asked for once.
            if (search != member_search_) outcome.member_search = member_search_ = std::move(search);
        }

    const Completions completions = build_completions(store, channel, *active_, emoji::SKIN_TONE.load());
    // route_keys reads this count in the next frame; 0 leaves the arrows, Tab and Enter to the
    // text field.
    shown_ = completions.suggestions.size();
    if (shown_ == 0) return outcome;
    // Moved before drawing, so the highlight already shows the new row.
    selected_ = hosts::move_selection(selected_, keys_.step, shown_);
    std::optional<std::size_t> accepted = completion_popup(completions, selected_, composer_frame, palette);
    // A key wins over a click in the same frame. selected_ is read after drawing, so a hover that
    // moved it counts too.
    if (keys_.accept) accepted = selected_;
    if (!accepted || *accepted >= shown_) return outcome;

    // The end of the word in characters, not bytes: an "@" at 5 with the query "jo" gives 5 + 1 +
    // 2 = 8.
    const std::size_t caret = active_->start + 1 + ui::char_count(active_->query);
    const CompletionSuggestion& chosen = completions.suggestions[*accepted];
    const auto rewritten = hosts::accept_suggestion(text, active_->start, caret, active_->trigger, chosen.inserted);
    if (!rewritten) return outcome;
    if (chosen.unicode_emoji) outcome.used_emoji = chosen.inserted.substr(0, chosen.inserted.size() - 1);
    text = rewritten->text;
    // The cursor is an index into the rewritten text, so the text is replaced first. Focus is then
    // asked for because a click on the list lands outside the field.
    if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->set_cursor(rewritten->cursor);
    ui::focus_text_edit(field_id);
    // Closes the list at once, so that the next route_keys takes nothing for a word that is gone.
    active_.reset();
    shown_ = selected_ = 0;
    outcome.text_changed = true;
    return outcome;
}

}  // namespace kestrava::chat
