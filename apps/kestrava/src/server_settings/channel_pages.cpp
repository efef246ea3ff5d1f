// The channel window's pages: Overview and Permissions.

#include <algorithm>
#include <tuple>
#include <utility>
#include <array>
#include <functional>
#include <limits>

#include <boost/json/array.hpp>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "discord/model/channel.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "i18n/upper_case.hpp"
#include "server_settings/dialog_controls.hpp"
#include "server_settings/format_glyphs.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/overwrite_picker.hpp"
#include "server_settings/permission_grid.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/stepped_slider.hpp"
#include "server_settings/window_loop.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/emoji_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/text_edit_state.hpp"
#include "ui/tooltip.hpp"
#include "server_settings/state.hpp"

namespace kestrava::server_settings {

namespace {

using discord::model::ChannelType;

// Compares the raw type numbers. The overview page uses the result to pick the name heading and
// the slowmode note.
bool thread_kind(ChannelType type) {
    const auto t = static_cast<std::uint8_t>(type);
    return t == 10 || t == 11 || t == 12 || t == 19;
}

// Reads the boost level from the server answer the host holds under the guild's id. A channel
// without a guild, or an answer that is absent or empty, counts as level 0, so the bitrate slider
// starts with the cap for level 0 and takes the real one once the answer is there.
int server_boost_level(const PageView& view, const discord::model::Channel& channel) {
    if (!channel.guild_id) return 0;
    const Answer* server = view.host.result("ss:guild:" + channel.guild_id->to_string());
    if (!server || !*server) return 0;
    return static_cast<int>(fields::get_i64(**server, "premium_tier"));
}

// The service's voice regions as (id, name), in its order, without the deprecated ones.
std::vector<std::pair<std::string, std::string>> voice_regions(const boost::json::array& answer) {
    std::vector<std::pair<std::string, std::string>> regions;
    for (const auto& region : answer)
        if (!fields::get_bool(region, "deprecated"))
            regions.emplace_back(fields::get_text(region, "id"), fields::get_text(region, "name"));
    return regions;
}

// Adds the voice part of the overview page: bitrate, user limit (not for stages) and region.
// Bitrate and user limit are optional in the form, and each shows a spinner in place of its slider
// until it has a value.
void voice_sections(const PageView& view, const discord::model::Channel& channel, ChannelForm& edit) {
    const bool stage = channel.type == ChannelType::guild_stage_voice;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("BITRATE"));
    if (!edit.bitrate) {
        ui::settings::loading_spinner(view.theme, 40, false);
    } else {
        // The cap is worked out anew on each pass, because it depends on the server's boost level,
        // whose answer may come in while the page is open.
        const std::uint32_t cap = bitrate_cap_kbps(server_boost_level(view, channel), stage);
        // The form keeps bits per second and the slider works in kbps, so a slider at 64 is stored
        // as 64000. The form is written only when the slider reports a change; drawing it alone
        // leaves the stored bitrate as it was.
        std::uint32_t kbps = bitrate_shown_kbps(*edit.bitrate, cap);
        const auto steps = range_list(8, cap);
        ImGui::PushID("ss_bitrate");
        if (bitrate_slider(view.theme, steps, kbps)) edit.bitrate = kbps * 1000;
        ImGui::PopID();
        space(4);
        section_note(view.theme, i18n::marked("Higher bitrates sound better but use more bandwidth for everyone in the "
                                              "channel. Boosting the server raises the limit."));
    }
    if (!stage) {
        divider(view.theme);
        section_heading(view.theme, i18n::marked("USER LIMIT"));
        if (!edit.user_limit) {
            ui::settings::loading_spinner(view.theme, 40, false);
        } else {
            // The limits are the same for every channel, so this list is built once, unlike the
            // bitrate steps, which follow the cap.
            static const auto limits = range_list(0, 99);
            ImGui::PushID("ss_user_limit");
            user_limit_slider(view.theme, limits, *edit.user_limit);
            ImGui::PopID();
            space(4);
            section_note(view.theme, i18n::marked("Limits the number of users that can connect to this voice channel. "
                                                  "Users with the Move Members permission ignore this limit and can move "
                                                  "other users into the channel."));
        }
    }
    // The region choice also waits for the bitrate: until the form has one, the section is left
    // out, heading included.
    if (!edit.bitrate) return;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("REGION OVERRIDE"));
    std::vector<std::pair<std::string, std::string>> regions;
    // Until the region answer is there and is an array, the list stays empty and the drop-down
    // offers just "Automatic".
    if (const Answer* list = view.host.result("ss:voice-regions"); list && *list && (*list)->is_array())
        regions = voice_regions((*list)->get_array());
    ui::Dropdown choice = ui::Dropdown::make("ss_rtc_region");
    choice.list_width = 320.0f;
    choice.max_height = 320.0f;
    choice.text = std::string(i18n::tr("Automatic"));
    // The closed drop-down shows the region's id first and swaps it for the name if the list has
    // it. A channel set to a deprecated region, which voice_regions leaves out, thus still shows
    // its id and not "Automatic".
    if (edit.rtc_region) {
        choice.text = *edit.rtc_region;
        for (const auto& [id, name] : regions)
            if (id == *edit.rtc_region) choice.text = name;
    }
    ui::dropdown(view.palette, choice, [&] {
        // "Automatic" is stored as no region at all, so choosing it empties the optional.
        if (ui::option_row(view.palette, !edit.rtc_region, "Automatic").clicked) edit.rtc_region.reset();
        for (const auto& [id, name] : regions)
            if (ui::option_row_written(view.palette, edit.rtc_region == id, name).clicked)
                edit.rtc_region = id;
    });
    space(8);
    section_note(view.theme, i18n::marked("Anyone in this channel will attempt to connect to the region you set, regardless of "
                                          "where they live. Regions affect voice and video quality. Leave it on Automatic "
                                          "and Discord will figure out what works best."));
}

// A hovered control's translated name, in a tooltip of its own padding (the
// content column's is wide).
void hover_text(const ui::Response& r, std::string_view english) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8, 6});
    ui::tooltip_text_on_hover(r, std::string(i18n::tr_runtime(english)));
    ImGui::PopStyleVar();
}

// Whether the overwrites follow the category's, with "Sync Now" when they do not.
std::string_view sync_label(bool syncing) { return syncing ? i18n::marked("Syncing…") : i18n::marked("Sync Now"); }

// Copies the category's overwrites to the channel; disabled while that runs.
void sync_permissions_button(const PageView& view, bool syncing) {
    if (ui::button(view.palette, ui::ButtonKind::primary, sync_label(syncing), !syncing).clicked)
        view.actions.push_back(act::SyncWithCategory{});
}

// Draws the link mark, the sentence naming the category and, only when the overwrites differ, the
// button that copies the category's. The caller sets `synced` by comparing the two overwrite
// lists, and `busy` while a sync is pending.
void sync_row(const PageView& view, bool synced, const std::string& category, bool busy) {
    const float width = ui::available_width();
    ui::paint_text(*ImGui::GetWindowDrawList(), ImVec2(ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + 16), ui::Align2::left_center(),
                   "\uE73E", ui::family_font("icons", 14), synced ? view.theme.accent : view.theme.text_muted);
    // The mark is painted on the draw list and takes no layout space, so this Dummy holds 22 of
    // width for it and gives the row its height of 32.
    ImGui::Dummy({22, 32});
    ImGui::SameLine(0, 0);
    ImGui::BeginGroup();
    ImGui::Dummy({0, 6});
    bool first = true;
    // The sentence is translated whole and comes back in pieces, so the bold category name can
    // stand wherever a language puts it. The pieces are labels set side by side without a gap.
    for (const auto& piece : i18n::sentence_pieces(synced ? i18n::marked("Permissions synced with category: {category}")
                                                          : i18n::marked("Permissions not synced with category: {category}"),
                                                   {{"category", category, true}})) {
        // The first piece starts the line; SameLine before it would join it to the spacer above
        // and undo the 6 of top offset.
        if (!std::exchange(first, false)) ImGui::SameLine(0, 0);
        ui::label(piece.text, piece.bold ? ui::family_font("bold", 15) : ui::default_font(15),
                  piece.bold ? view.theme.header_primary : view.theme.text_normal);
    }
    ImGui::EndGroup();
    if (synced) return;
    // Measures the label the button will show for this `busy` state, plus 32 for its sides, so the
    // button can be set against the right edge whichever of the two labels is drawn.
    const float label = ui::measure(i18n::tr(sync_label(busy)), ui::default_font(14)).x + 32;
    ImGui::SameLine(std::max(width - label, ImGui::GetCursorPosX() + 12));
    sync_permissions_button(view, busy);
}

// Draws `body` 16 in from the sides and 12 from the top, and behind it the
// frame `paint` draws over the full width down to `bottom_margin` below the
// body; the cursor goes on below the frame. Returns the frame's rectangle.
ImVec4 framed_block(float bottom_margin, const std::function<void()>& body,
                    const std::function<void(ImDrawList&, ImVec2, ImVec2)>& paint) {
    const float width = ui::available_width();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    // The frame has to lie behind the body, but its height is known only once the body has been
    // drawn. The body therefore goes to channel 1 and the frame, painted later, to channel 0,
    // which the merge puts underneath. ImGui does not allow a nested split, so `body` must not
    // call ChannelsSplit on the same draw list.
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({top.x + 16, top.y + 12});
    ImGui::BeginGroup();
    body();
    ImGui::EndGroup();
    // Takes the bottom from the group just closed. With the top at 100, a body 32 tall runs from
    // 112 to 144, and a margin of 12 ends the frame at 156.
    const ImVec2 end{top.x + width, ImGui::GetItemRectMax().y + bottom_margin};
    list.ChannelsSetCurrent(0);
    paint(list, top, end);
    list.ChannelsMerge();
    // The cursor stands below the body, still inside the frame, so it is moved to the frame's
    // lower edge. The zero-height item then claims the full width for the layout.
    ImGui::SetCursorScreenPos({top.x, end.y});
    ImGui::Dummy({width, 0});
    return {top.x, top.y, end.x, end.y};
}

void sync_card(const PageView& view, bool synced, const std::string& category, bool busy) {
    const float width = ui::available_width();
    framed_block(
        12,
        [&] {
            // 32 is the inset of 16 on each side that framed_block gives the body.
            ImGui::PushItemWidth(width - 32);
            sync_row(view, synced, category, busy);
            ImGui::PopItemWidth();
        },
        [](ImDrawList& list, ImVec2 min, ImVec2 max) { list.AddRectFilled(min, max, ui::imgui(style::gray_alpha(0.06f)), 8); });
}

// A custom emoji has an id, a standard one just a name. An empty name counts as no emoji, so
// neither the chip's width nor its text leaves room for one.
bool tag_has_emoji(const discord::model::ForumTag& tag) {
    return tag.emoji_id || (tag.emoji_name && !tag.emoji_name->empty());
}

// A tag chip's width: its name, 12 each side, and 20 for an emoji.
float forum_tag_chip_width(const discord::model::ForumTag& tag) {
    return ui::measure(tag.name, ui::family_font("bold", 14)).x + 24 + (tag_has_emoji(tag) ? 20 : 0);
}

// One forum tag as a pill: its emoji (a custom one as a still image at size
// 48), then its name; true when clicked.
bool forum_tag_chip(const style::Theme& theme, const discord::model::ForumTag& tag) {
    const ui::FontId font = ui::family_font("bold", 14);
    // The width comes from the same function forum_tag_list uses to decide on wrapping; if the two
    // differed, chips could run over the right edge or wrap too early.
    const ui::Response r = ui::allocate({forum_tag_chip_width(tag), 32}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (!r.visible) return r.clicked;
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? ui::Color32{32, 30, 29, 51} : ui::Color32{19, 18, 17, 31}), 16);
    list.AddRect(r.min, r.max, ui::imgui(theme.border), 16, 0, 1);
    float x = r.min.x + 12;
    const float middle = r.center().y;
    // The id is checked first, so a custom emoji that also has a name is drawn as its picture and
    // not as text.
    if (tag.emoji_id) {
        ui::paint_image_cover(list, {x, middle - 8}, {x + 16, middle + 8},
                              ui::still_image_url(ui::emoji_url(tag.emoji_id->get(), false, 48)), 0);
        // 16 for the picture and 4 of gap, the same 20 that forum_tag_chip_width adds for an
        // emoji.
        x += 20;
    } else if (tag_has_emoji(tag)) {
        ui::paint_emoji(list, *tag.emoji_name, {x, middle - 8}, {x + 16, middle + 8}, 14, theme.header_primary);
        x += 20;
    }
    ui::paint_text(list, {x, middle}, ui::Align2::left_center(), tag.name, font, theme.header_primary);
    return r.clicked;
}

// The tag chips and, below 20 tags, the round create button; a click asks for
// the tag editor, opened at the end of the page.
void forum_tag_list(const PageView& view, const std::vector<discord::model::ForumTag>& tags, std::optional<SubEditor>& asked) {
    // The right edge as a screen position, taken before the first chip moves the cursor; `place`
    // compares each later item with it.
    const float right = ImGui::GetCursorScreenPos().x + ui::available_width();
    bool first = true;
    // The next item goes beside the last one when it fits before the right edge, else on a new row.
    const auto place = [&](float width) {
        if (!first) {
            // Moves beside the last item on trial and looks where that lands. With the edge at 400
            // and the last chip ending at 330, the next starts at 338: one 60 wide ends at 398 and
            // stays, one 80 wide would end at 418, so NewLine takes the move back and starts a new
            // row.
            ImGui::SameLine(0, 8);
            if (ImGui::GetCursorScreenPos().x + width > right) {
                ImGui::NewLine();
                space(8);
            }
        }
        first = false;
    };
    for (const auto& tag : tags) {
        // Folds the 64-bit id into ImGui's int by mixing its upper half into its lower one, so two
        // tags whose ids differ only in the upper half still get different ids.
        ImGui::PushID(static_cast<int>(tag.id.get() ^ (tag.id.get() >> 32)));
        place(forum_tag_chip_width(tag));
        if (forum_tag_chip(view.theme, tag))
            asked = ForumTagEditor{.tag_id = tag.id, .emoji_id = tag.emoji_id, .emoji_name = tag.emoji_name,
                                   .name = tag.name, .moderated = tag.moderated};
        ImGui::PopID();
    }
    // At 20 tags or more the create button is left out; the existing chips can still be clicked.
    if (tags.size() >= 20) return;
    // The create button wraps like a chip, as an item 32 wide.
    place(32);
    const ui::Response r = ui::allocate({32, 32}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::Color32 fill = view.theme.accent;
    // Hovering darkens each colour channel to 82 percent, so 200 becomes 164; the alpha is kept.
    if (r.hovered)
        fill = {static_cast<std::uint8_t>(fill.r * 0.82f), static_cast<std::uint8_t>(fill.g * 0.82f),
                static_cast<std::uint8_t>(fill.b * 0.82f), fill.a};
    hover_text(r, i18n::marked("Create Tag"));
    auto& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled(r.center(), 15, ui::imgui(fill), 32);
    ui::paint_text(list, r.center(), ui::Align2::center_center(), "\uE710", ui::family_font("icons", 16),
                   ui::Color32::from_rgb(255, 255, 255));
    // Asks for an editor with nothing filled in, where a click on a chip passes the tag's own id,
    // emoji, name and moderated flag.
    if (r.clicked) asked = ForumTagEditor{};
}

// This name and the scope below together make the topic field's id. topic_edit draws the field
// under them and topic_field_id computes the same id without drawing, so both must go on using
// these two constants.
constexpr const char* kTopicField = "ss_channel_topic";
constexpr ImGuiID kTopicScope = 0x73735f74;  // the topic field's id is the same in every window

// The channel's topic (a forum's post guidelines) in its frame, under its fixed id.
ui::TextEditOutput topic_edit(std::string& topic, const ui::TextEditOptions& options, const ui::FieldFrame& frame) {
    // Replaces the window's id stack with the fixed scope rather than adding to it. With a plain
    // PushID the id would depend on the window around it and no longer match topic_field_id.
    ImGui::PushOverrideID(kTopicScope);
    ui::TextEditOutput out = ui::framed_field(kTopicField, topic, options, frame).edit;
    ImGui::PopID();
    return out;
}

// One button of the strip: the name shown on hover, the text it puts into the guidelines, and the
// glyph that stands for it.
struct FormatButton {
    std::string_view label, marker;
    FormatKind kind;
};
// In toolbar order; guidelines_toolbar draws its dividing line before index 4, so adding or moving
// entries moves the line's place among them. The quote marker must stay exactly "> ", since
// apply_format compares with that text to choose between quoting lines and wrapping the selection.
constexpr std::array<FormatButton, 7> kFormatButtons{{{i18n::marked("Bold"), "**", FormatKind::bold},
                                                      {i18n::marked("Italic"), "*", FormatKind::italic},
                                                      {i18n::marked("Underline"), "__", FormatKind::underline},
                                                      {i18n::marked("Strikethrough"), "~~", FormatKind::strikethrough},
                                                      {i18n::marked("Quote"), "> ", FormatKind::quote},
                                                      {i18n::marked("Code"), "`", FormatKind::code},
                                                      {i18n::marked("Spoiler"), "||", FormatKind::spoiler}}};

// Opens the emoji pop-up for the post guidelines at (x, y) after the frame.
act::Call open_guidelines_emoji_picker(EmojiPopupSlot slot, Id channel, float x, float y, ui::Id field) {
    // Returns a call to be run later with the host, so everything it needs is captured by value.
    // The pass number is read when the call runs, not when the button is clicked.
    return {[slot = std::move(slot), channel, x, y, field](Host& host) {
        *slot = EmojiPopup{.target = EmojiPopup::Target::guidelines, .channel = channel,
                           .ask = {.x = x, .y = y, .search = {}, .opened_pass = host.pass()}, .field = field};
    }};
}

// The formatting strip: the marker of the clicked button, if any. Its
// "Add Emoji" button opens the emoji pop-up below its right end.
std::optional<std::string_view> guidelines_toolbar(const PageView& view, const EmojiPopupSlot& slot) {
    // Paints the strip's background first and places each button on it by its x position. The
    // clicked marker is returned rather than applied, because the guidelines field, drawn after
    // the strip, is what gives the id and selection it has to work on.
    const float width = ui::available_width();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(top, {top.x + width, top.y + 32}, ui::imgui(style::gray_alpha(0.2f)), 8);
    std::optional<std::string_view> clicked;
    const auto button = [&](float x, std::string_view id, std::string_view label,
                            const std::function<void(ImVec2 centre, ui::Color32 colour)>& glyph) {
        // The id is hashed from both ends of the text, as a string_view need not end in a null
        // character.
        const ui::Response r = ui::interact({x, top.y}, {x + 32, top.y + 32}, ImGui::GetID(id.data(), id.data() + id.size()),
                                            ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        if (r.hovered)
            list.AddRectFilled({r.min.x + 2, r.min.y + 2}, {r.max.x - 2, r.max.y - 2}, ui::imgui(style::gray_alpha(0.2f)), 4);
        if (!*slot) hover_text(r, label);  // not over the open pop-up
        glyph(r.center(), r.hovered ? view.theme.header_primary : view.theme.interactive_normal);
        return r.clicked;
    };
    for (std::size_t i = 0; i < kFormatButtons.size(); ++i) {
        const float x = top.x + 32.0f * static_cast<float>(i);
        // Sets the four text styles apart from Quote, Code and Spoiler with a thin line.
        if (i == 4) list.AddLine({x, top.y + 8}, {x, top.y + 24}, ui::imgui(style::gray_alpha(0.4f)), 1);
        const auto& b = kFormatButtons[i];
        // The index makes each button's id its own, from "ss_fmt0" to "ss_fmt6".
        const std::string id = "ss_fmt" + std::to_string(i);
        // The marker handed back is a view of a string literal in the constant table, so it stays
        // valid after this function returns.
        if (button(x, id, b.label, [&](ImVec2 centre, ui::Color32 colour) { paint_format_glyph(b.kind, list, colour, centre); }))
            clicked = b.marker;
    }
    // The emoji button is placed from the right edge, apart from the seven format buttons, which
    // run from the left in steps of 32.
    const float emoji_x = top.x + width - 32;
    const auto emoji_glyph = [&](ImVec2 centre, ui::Color32 colour) {
        ui::paint_text(list, centre, ui::Align2::center_center(), "\uE76E", ui::family_font("icons", 20), colour);
    };
    if (button(emoji_x, "ss_fmt_emoji", i18n::marked("Add Emoji"), emoji_glyph)) {
        // Once the person has been in the field its caret counts; before, the pick goes at the end.
        const ui::Id field = view.draft.guidelines_caret ? topic_field_id() : 0;
        // The pop-up is asked for 8 past the strip's right end, level with its lower edge. It is
        // queued as an action, because filling the slot needs the host's pass number.
        view.actions.push_back(open_guidelines_emoji_picker(slot, view.draft.target_id, emoji_x + 32 + 8, top.y + 32, field));
    }
    // Claims the whole strip in the layout, so what follows starts below it.
    ImGui::Dummy({width, 32});
    return clicked;
}

// A toolbar token on the guidelines field's selection: "> " quotes the
// selected lines, any other token wraps the selection; the selection follows.
void apply_format(const PageView& view, ui::Id field, std::string& topic, std::string_view token, std::size_t limit) {
    // The state can be null; the token is then still put into the text, at the end, and only
    // moving the selection is left out.
    ui::TextEditState* state = ui::text_edit_state(field);
    // Before the person has been in the field, its caret means nothing: the token goes at the end.
    std::size_t start = ui::char_count(topic), end = start;
    // The stored selection counts only when there is a state and the person has been in the field.
    // Positions are in characters, not bytes, to match char_count.
    if (state && view.draft.guidelines_caret) {
        std::tie(start, end) = state->selection();
        // A selection made backwards has its start after its end, and the helpers below are given
        // it in text order.
        if (start > end) std::swap(start, end);
    }
    std::optional<std::pair<std::size_t, std::size_t>> selected;
    if (token == "> ") {
        // Quoting puts two characters before each line touched. The start moves past the first
        // mark and the end past all of them: a selection from 3 to 20 over three lines becomes 5
        // to 26.
        if (const auto lines = quote_lines(topic, start, end, limit)) selected = {start + 2, end + 2 * *lines};
    } else if (wrap_selection(topic, start, end, token, limit)) {
        // Only the opening marker lies before the selected text, so both ends move by one marker's
        // length. With "**", 4 to 9 becomes 6 to 11, the same words as before. With nothing
        // selected at 12, the caret goes to 14, between the two markers, ready for typing.
        const std::size_t shift = ui::char_count(token);
        selected = {start + shift, end + shift};
    }
    // No new selection means the helper did not apply the token within the limit, so the caret and
    // focus stay as they are.
    if (!selected) return;
    if (state) state->select(selected->first, selected->second);
    // Before the first visit the token went to the end, so the field is given the focus for the
    // person to type on there. Once it has the focus, guidelines_field sets guidelines_caret and
    // later tokens follow the caret.
    if (!view.draft.guidelines_caret) ui::focus_text_edit(field);
}

// The guidelines in their frame, with the characters still free in its
// lower right corner; a toolbar marker wraps the field's selection.
void guidelines_field(const PageView& view, std::string& topic, std::optional<std::string_view> marker) {
    // Counted in characters; the same limit goes to the field, the counter and apply_format, so a
    // toolbar marker is held to the limit that typing is.
    constexpr std::size_t kLimit = 4096;
    const ui::Color32 fill{0, 0, 0, view.theme.light ? std::uint8_t{10} : std::uint8_t{31}};
    // The count of characters left stands in the frame's lower right corner, below the text.
    const ui::FieldFrame look{.padding = {16, 12},
                              .padding_bottom = 30,
                              .fill = ui::imgui(fill),
                              .border = {.colour = ui::imgui(style::gray_alpha(0.2f))}};
    const float top = ImGui::GetCursorScreenPos().y;
    const ui::TextEditOutput out =
        topic_edit(topic, field_options(0, kLimit, i18n::marked("Let everyone know how to use this channel!"), 4, 16), look);
    // Only the right and bottom edges are used, to place the counter, so the left edge is simply
    // 0.
    const ImVec4 frame{0, top, ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y};
    // Set once and never cleared here: a click on the toolbar takes the focus away from the field,
    // yet the caret left behind still has to count.
    if (out.response.has_focus) view.draft.guidelines_caret = true;
    const std::size_t used = ui::char_count(topic);
    // Shows how many characters are left, 96 after 4000 typed. The numbers are unsigned, so at or
    // past the limit 0 is written instead of a difference that would wrap round to a huge one.
    ui::paint_text(*ImGui::GetWindowDrawList(), {frame.z - 16, frame.w - 15}, ui::Align2::right_center(),
                   std::to_string(used >= kLimit ? 0 : kLimit - used), ui::family_font("bold", 14), view.theme.text_normal);
    // Applied after the field has been drawn, when its id is known and this pass's typing is
    // already in `topic`. The counter above therefore takes in the new marker one pass later.
    if (marker) apply_format(view, out.response.id, topic, *marker, kLimit);
}

// In minutes: 1440 is 24 hours, 4320 is three times that and 10080 seven times.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kArchiveChoices{{
    {60, i18n::marked("1 Hour")}, {1440, i18n::marked("24 Hours")}, {4320, i18n::marked("3 Days")}, {10080, i18n::marked("1 Week")}}};

void hide_after_inactivity(const PageView& view, std::uint32_t& duration, bool posts) {
    section_heading(view.theme, i18n::marked("HIDE AFTER INACTIVITY"));
    ui::Dropdown choice = ui::Dropdown::make("ss_archive");
    // The text for a duration that is not among the choices, such as "120 minutes" for 120; the
    // loop below replaces it when one matches.
    choice.text = i18n::tr_count("{n} minutes", "n", duration);
    for (const auto& [minutes, label] : kArchiveChoices)
        if (minutes == duration) choice.text = std::string(i18n::tr_runtime(label));
    ui::dropdown(view.palette, choice, [&] {
        // Each row is given the form's value by reference and its own number of minutes, so a
        // choice goes straight into the form.
        for (const auto& [minutes, label] : kArchiveChoices) ui::option_row_value(view.palette, duration, minutes, label);
    });
    field_hint(view.theme, posts ? i18n::marked("New posts will not show in the channel list after being inactive for "
                                                "the specified duration.")
                                 : i18n::marked("New threads will not show in the channel list after being inactive for "
                                                "the specified duration."));
}

// A choice with its mark, its title and a description that may wrap; true when clicked.
bool visibility_choice_row(const PageView& view, std::string_view title, std::string_view note, bool selected) {
    // The description is laid out before the row is allocated, because its wrapped height decides
    // how tall the clickable area is: 25 for the title line plus the text. Its width leaves out
    // the 32 on the left where the mark stands.
    const float width = ui::available_width();
    const ui::GalleyPtr description =
        ui::layout(std::string(i18n::tr_runtime(note)), ui::default_font(14), view.theme.text_muted, width - 32);
    const ui::Response r = ui::allocate({width, ui::galley_size(*description).y + 25}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    // The mark's centre is also the height on which the title is centred, so the two stay in line
    // however many lines the description takes.
    const ImVec2 mark{r.min.x + 10, r.min.y + 11};
    if (selected) {
        list.AddCircleFilled(mark, 10, ui::imgui(view.theme.accent), 24);
        list.AddCircleFilled(mark, 4, ui::imgui(ui::Color32::from_rgb(255, 255, 255)), 12);
    } else {
        list.AddCircle(mark, 9, ui::imgui(style::gray_alpha(r.hovered ? 0.8f : 0.5f)), 24, 1.5f);
    }
    ui::paint_text(list, {r.min.x + 32, mark.y}, ui::Align2::left_center(), std::string(i18n::tr_runtime(title)),
                   ui::default_font(16), view.theme.header_primary);
    ui::paint_galley(list, {r.min.x + 32, r.min.y + 25}, description);
    space(16);
    return r.clicked;
}

// The small picture beside the visibility choice: mock message cards, or for
// an age-restricted channel two panels marked with the age glyph.
void visibility_picture(const style::Theme& theme, ImVec2 at, bool age_restricted) {
    // Everything is painted from `at` straight onto the draw list and claims no layout space; the
    // caller has to keep 272 by 143 free.
    auto& list = *ImGui::GetWindowDrawList();
    const ImU32 border = ui::imgui(ui::Color32{48, 45, 43, 77}), card = ui::imgui(style::gray_alpha(0.05f)),
                line = ui::imgui(style::gray_alpha(0.16f)), block = ui::imgui(style::gray_alpha(0.10f));
    const auto panel = [&](ImVec2 min, ImVec2 max) {
        list.AddRectFilled(min, max, card, 12);
        list.AddRect(min, max, border, 12, 0, 1);
    };
    if (age_restricted) {
        // Two panels of 130 with 12 between them fill the same 272 as the single panel below.
        for (const float x : {at.x, at.x + 142}) {
            panel({x, at.y}, {x + 130, at.y + 143});
            ui::paint_text(list, {x + 65, at.y + 56}, ui::Align2::center_center(), "\uE8A5", ui::family_font("icons", 32),
                           theme.text_muted);
            list.AddRectFilled({x + 20, at.y + 96}, {x + 110, at.y + 104}, line, 4);
            list.AddRectFilled({x + 35, at.y + 112}, {x + 95, at.y + 120}, line, 4);
        }
        return;
    }
    panel(at, {at.x + 272, at.y + 143});
    for (int row = 0; row < 2; ++row) {
        const float y = at.y + 16 + 64.0f * static_cast<float>(row);
        list.AddCircleFilled({at.x + 30, y + 12}, 12, block, 20);
        list.AddRectFilled({at.x + 52, y + 2}, {at.x + 140, y + 10}, line, 4);
        list.AddRectFilled({at.x + 52, y + 18}, {at.x + 252, y + 26}, line, 4);
        list.AddRectFilled({at.x + 52, y + 34}, {at.x + 200, y + 42}, block, 4);
    }
}

// Offers the three kinds of visibility as choice rows, with a picture beside them when there is
// room. The form has no field of its own for the choice here: it is read with content_visibility
// and written with set_content_visibility.
void content_visibility_section(const PageView& view, ChannelForm& edit) {
    section_heading(view.theme, i18n::marked("CONTENT VISIBILITY"));
    space(4);
    // The place in this table is cast to ChannelContentVisibility below, so the rows must stay in
    // the order of that enum's values.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kChoices{{
        {i18n::marked("Default"), i18n::marked("Channel content is always visible.")},
        {i18n::marked("Spoiler Channel"),
         i18n::marked("Mark this channel as containing spoilers, so that plot twists, heavy topics, or other sensitive "
                      "discussions are hidden until users choose to view.")},
        {i18n::marked("Age-Restricted Channel"),
         i18n::marked("Users will need to confirm they are of over the legal age to view in the content in this channel. "
                      "Age-restricted channels are exempt from the explicit content filter.")}}};
    // Read once before the rows, so all three are drawn against the same choice even if one of
    // them is clicked in this pass.
    const ChannelContentVisibility current = content_visibility(edit);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ui::available_width();
    // The picture at the right where the column has room for it beside the choices.
    const bool beside = width >= 272 + 16 + 280;
    {
        // Leaves 272 for the picture and 16 of gap. `beside` holds from a width of 568 up, which
        // keeps at least 280 for the choices; below that they take the whole column and the
        // picture is dropped. The narrowing ends with this block.
        const ui::NarrowedLayout column(top.x + (beside ? width - 272 - 16 : width));
        ImGui::BeginGroup();
        for (std::uint8_t i = 0; i < kChoices.size(); ++i) {
            ImGui::PushID(i);
            const auto& [title, note] = kChoices[i];
            const auto choice = static_cast<ChannelContentVisibility>(i);
            // The row is drawn by the first operand, so it must stay there: with the comparison in
            // front, the current choice would not be drawn at all. Clicking the choice already set
            // changes nothing.
            if (visibility_choice_row(view, title, note, current == choice) && current != choice)
                set_content_visibility(edit, choice);
            ImGui::PopID();
        }
        ImGui::EndGroup();
    }
    // The visibility is read again here rather than taken from `current`, so the picture follows a
    // click in the same pass.
    if (beside)
        visibility_picture(view.theme, {top.x + width - 272, top.y},
                           content_visibility(edit) == ChannelContentVisibility::age_restricted);
}

// The preview of a post reacted to with the default reaction: placeholder
// lines and pictures, then the reaction with its count (the add glyph without one).
void reaction_preview(const style::Theme& theme, const std::optional<ReactionEmoji>& reaction, float width) {
    const ui::Response r = ui::allocate({width, 133}, ui::Sense::hover);
    // The space has already been claimed above, so leaving early out of view keeps the layout and
    // saves only the painting.
    if (!r.visible) return;
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(style::gray_alpha(0.04f)), 12);
    list.AddRect(r.min, r.max, ui::imgui(ui::Color32{48, 45, 43, 77}), 12, 0, 1);
    const ImU32 line = ui::imgui(style::gray_alpha(0.16f)), block = ui::imgui(style::gray_alpha(0.10f));
    const float x = r.min.x + 12, y = r.min.y + 12;
    // The lines shrink with a narrow preview: at a width of 240, the first is 216 long instead of
    // 257 and the second 192 instead of 205.
    list.AddRectFilled({x, y}, {x + std::min(257.0f, width - 24), y + 8}, line, 4);
    list.AddRectFilled({x, y + 16}, {x + std::min(0.8f * width, 205.0f), y + 24}, line, 4);
    list.AddRectFilled({x, y + 32}, {x + 128, y + 86}, block, 6);
    // The second picture takes x + 136 to x + 290 and is drawn only if 12 stay free on the right,
    // which takes a preview at least 314 wide.
    if (x + 136 + 154 <= r.max.x - 12) list.AddRectFilled({x + 136, y + 32}, {x + 290, y + 102}, block, 6);
    const ImVec2 pill_min{x, y + 92}, pill_max{x + 58, y + 116};
    list.AddRectFilled(pill_min, pill_max, ui::imgui(ui::with_alpha(theme.accent, 41)), 8);
    list.AddRect(pill_min, pill_max, ui::imgui(theme.accent), 8, 0, 1);
    const ImVec2 emoji_min{pill_min.x + 8, pill_min.y + 4}, emoji_max{pill_min.x + 24, pill_min.y + 20};
    // A custom emoji by its id, else a standard one by its name, else the add glyph in muted
    // colour. The count after it is a fixed sample.
    if (reaction && reaction->id)
        ui::paint_image_cover(list, emoji_min, emoji_max, ui::still_image_url(ui::emoji_url(reaction->id->get(), false, 48)), 0);
    else if (reaction && reaction->name)
        ui::paint_emoji(list, *reaction->name, emoji_min, emoji_max, 14, theme.header_primary);
    else
        ui::paint_text(list, {(emoji_min.x + emoji_max.x) / 2, (emoji_min.y + emoji_max.y) / 2}, ui::Align2::center_center(),
                       "\uE76E", ui::family_font("icons", 16), theme.text_muted);
    ui::paint_text(list, {emoji_max.x + 6, (pill_min.y + pill_max.y) / 2}, ui::Align2::left_center(), "17",
                   ui::family_font("bold", 14), theme.header_primary);
}

// The chooser of the default reaction beside the preview of a post reacting with it.
void default_reaction_row(const PageView& view, const EmojiPopupSlot& slot, ChannelForm& edit) {
    // A reference into the form, so "Remove" below empties the form's own value and the preview at
    // the end already shows the add glyph in that pass.
    auto& reaction = edit.default_reaction_emoji;
    // The preview takes 55 percent of the page up to 364, so 330 on a page 600 wide. The buttons
    // get the rest less 16 of gap, but never under 120.
    const float preview = std::min(0.55f * view.width, 364.0f);
    const float left = std::max(ui::available_width() - preview - 16, 120.0f);
    ImGui::BeginGroup();
    ImGui::PushItemWidth(left);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The picker needs the host, so it is opened by a queued call. Slot, channel and position are
    // captured by value, because these locals are gone when the call runs.
    if (ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Select emoji")).clicked)
        view.actions.push_back(act::Call{[slot, channel = view.draft.target_id, at](Host& host) {
            open_default_reaction_picker(host, slot, channel, at.x, at.y + 44);
        }});
    if (reaction) {
        space(8);
        if (ui::bold_label(i18n::marked("Remove"), view.theme.danger).clicked) reaction.reset();
    }
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::SameLine(0, 0);
    // Puts the preview level with the top of the buttons, at a fixed distance from their left
    // edge, so it does not shift when "Remove" comes or goes.
    ImGui::SetCursorScreenPos({at.x + left + 16, at.y});
    reaction_preview(view.theme, reaction, preview);
}

// A forum's posts as the layout shows them: cards with a picture each, or rows of text.
void layout_preview(ImVec2 at, bool gallery) {
    // Paints only, like visibility_picture: the caller keeps 272 by 143 free and moves the cursor
    // itself.
    auto& list = *ImGui::GetWindowDrawList();
    const ImU32 border = ui::imgui(ui::Color32{48, 45, 43, 77}), card = ui::imgui(style::gray_alpha(0.05f)),
                line = ui::imgui(style::gray_alpha(0.16f)), block = ui::imgui(style::gray_alpha(0.10f));
    list.AddRectFilled(at, {at.x + 272, at.y + 143}, card, 12);
    list.AddRect(at, {at.x + 272, at.y + 143}, border, 12, 0, 1);
    if (gallery) {
        // Three cards 76 wide in steps of 86 start at 12, 98 and 184; the last ends at 260, which
        // leaves 12 on the right as on the left.
        for (int column = 0; column < 3; ++column) {
            const float x = at.x + 12 + 86.0f * static_cast<float>(column);
            list.AddRectFilled({x, at.y + 12}, {x + 76, at.y + 88}, block, 6);
            list.AddRectFilled({x, at.y + 98}, {x + 64, at.y + 106}, line, 4);
            list.AddRectFilled({x, at.y + 114}, {x + 44, at.y + 122}, line, 4);
        }
        return;
    }
    // Three rows 34 tall in steps of 42 start at 12, 54 and 96, so the last ends at 130 of the
    // 143.
    for (int row = 0; row < 3; ++row) {
        const float y = at.y + 12 + 42.0f * static_cast<float>(row);
        list.AddRectFilled({at.x + 12, y}, {at.x + 260, y + 34}, block, 6);
        list.AddRectFilled({at.x + 22, y + 8}, {at.x + 150, y + 14}, line, 3);
        list.AddRectFilled({at.x + 22, y + 20}, {at.x + 220, y + 26}, line, 3);
    }
}

// The layout's texts and drop-down beside the preview of the chosen layout.
// "DEFAULT LAYOUT", its description and the list/gallery drop-down, in a column `column` wide.
void default_layout_control(const PageView& view, std::uint8_t& layout, float column) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    {
        // The narrowing makes the note wrap at the column's edge instead of running under the
        // preview; it ends with the inner block, before the group is closed.
        const ui::NarrowedLayout narrowed(top.x + column);
        ImGui::PushItemWidth(column);
        section_heading(view.theme, i18n::marked("DEFAULT LAYOUT"));
        space(4);
        section_note(view.theme, i18n::marked("Set the default layout view to a media-focused gallery or a text-focused list. "
                                              "Members will still be able to toggle between these options."));
        space(8);
        // The numbers are the values stored in the form: 1 for the list, 2 for the gallery, the
        // one default_layout_row compares with.
        static const std::vector<std::pair<std::uint8_t, std::string>> choices{{1, i18n::marked("List View")},
                                                                              {2, i18n::marked("Gallery View")}};
        ui::select_dropdown(view.palette, "ss_forum_layout", layout, choices, i18n::tr("List View"));
        ImGui::PopItemWidth();
    }
    ImGui::EndGroup();
}

// The control, then the 272 × 143 preview of the chosen layout beside it.
void default_layout_row(const PageView& view, std::uint8_t& layout) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // 296 is the preview's 272 and a gap of 24: 700 of available width leaves a column of 404. It
    // never goes under 200.
    const float column = std::max(ui::available_width() - 296, 200.0f);
    default_layout_control(view, layout, column);
    // Drawn after the control, so a layout picked in this pass shows at once.
    layout_preview({top.x + column + 24, top.y}, layout == 2);
    // The last item is still the control's group, since the preview adds none. The row ends at the
    // lower of the two, so a short text column does not let the next section run into the preview.
    const float bottom = std::max(ImGui::GetItemRectMax().y, top.y + 143);
    ImGui::SetCursorScreenPos({top.x, bottom});
    ImGui::Dummy({0, 0});
}

// One drop-down for all the slowmode fields. The label is made from the value itself and handed
// over along with the choices.
void slowmode_drop(const PageView& view, std::string_view id, std::uint32_t& value) {
    ui::select_dropdown(view.palette, id, value, slowmode_choices(), slowmode_label(value));
}

// Draws the whole overview page of forum and media channels below the name. Its sections write
// straight into `edit`, apart from the tags, which are shown from the stored channel and changed
// in a dialog.
void forum_options(const PageView& view, ServerSettingsState& state, const discord::model::Channel& channel, ChannelForm& edit) {
    divider(view.theme);
    section_heading(view.theme, i18n::marked("POST GUIDELINES"));
    // The toolbar stands above the field but works on its selection, so its marker is kept here
    // and passed on once the field is drawn.
    const auto marker = guidelines_toolbar(view, state.emoji_popup);
    space(8);
    guidelines_field(view, edit.topic, marker);
    divider(view.theme);
    section_heading(view.theme, i18n::marked("TAGS"));
    section_note(view.theme, i18n::marked("Help people organize their posts into subcategories by creating a tag."));
    space(8);
    // Filled by a click on a tag or the create button, and handed to the dialog slot only after
    // the last section.
    std::optional<SubEditor> asked;
    forum_tag_list(view, channel.available_tags, asked);
    space(20);
    // The requirement can be switched only while some tag is not moderated; with no tags, or
    // moderated ones alone, the checkbox is disabled.
    const bool some_open = std::ranges::any_of(channel.available_tags, [](const auto& t) { return !t.moderated; });
    // The requirement is the bit of value 16 in the flags. It is copied into a bool for the
    // checkbox and flipped in the flags on a change, which leaves the other bits alone: 18 becomes
    // 2, and 2 becomes 18 again.
    bool required = (edit.flags & 16) != 0;
    if (checkbox_row(view.theme, required, i18n::marked("Require people to select tags when posting"), some_open, 20))
        edit.flags ^= 16;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("DEFAULT REACTION"));
    section_note(view.theme, i18n::marked("Pick a default emoji that your members will use to react to a post from this channel."));
    space(8);
    default_reaction_row(view, state.emoji_popup, edit);
    divider(view.theme);
    section_heading(view.theme, i18n::marked("SLOWMODE"));
    subsection_title(view.theme, i18n::marked("Posts"));
    // This interval limits the making of posts. The one under "Messages" is a separate field, the
    // limit that new posts start with for their messages.
    slowmode_drop(view, "ss_post_slowmode", edit.rate_limit_per_user);
    field_hint(view.theme, i18n::marked("Members will be restricted to creating one post per this interval, unless they "
                                        "have the Bypass Slowmode permission."));
    space(20);
    subsection_title(view.theme, i18n::marked("Messages"));
    slowmode_drop(view, "ss_message_slowmode", edit.default_thread_rate_limit_per_user);
    field_hint(view.theme, i18n::marked("Members will be limited to one message per this interval for any new posts, "
                                        "unless they have the Bypass Slowmode permission."));
    divider(view.theme);
    // Media channels come through here too, but only a forum gets the layout choice.
    if (channel.type == ChannelType::guild_forum) {
        default_layout_row(view, edit.default_forum_layout);
        divider(view.theme);
    }
    section_heading(view.theme, i18n::marked("SORT ORDER"));
    section_note(view.theme, i18n::marked("Set the default sort order for new posts. Members will still be able to toggle "
                                          "between these options."));
    space(8);
    static const std::vector<std::pair<std::uint8_t, std::string>> sorts{{0, i18n::marked("Recent Activity")},
                                                                        {1, i18n::marked("Creation Time")}};
    ui::select_dropdown(view.palette, "ss_forum_sort", edit.default_sort_order, sorts, i18n::tr("Recent Activity"));
    space(24);
    section_heading(view.theme, i18n::marked("TAG MATCHING"));
    section_note(view.theme, i18n::marked("Set the default tag matching behaviour. Members will still be able to toggle "
                                          "between these options."));
    space(8);
    static const std::vector<std::pair<std::uint8_t, std::string>> matching{{0, i18n::marked("Match Some")},
                                                                           {1, i18n::marked("Match All")}};
    // The form keeps this setting as text and the drop-down works on a number. Any text other than
    // "match_all" is shown as "Match Some".
    std::uint8_t match_all = edit.default_tag_setting == "match_all" ? 1 : 0;
    ui::select_dropdown(view.palette, "ss_forum_tag_matching", match_all, matching, i18n::tr("Match Some"));
    const std::string_view wanted = match_all ? "match_all" : "match_some";
    if (edit.default_tag_setting != wanted) edit.default_tag_setting = std::string(wanted);
    space(24);
    content_visibility_section(view, edit);
    space(8);
    hide_after_inactivity(view, edit.default_auto_archive_duration, true);
    // Left untouched when nothing was clicked, so a dialog already in the slot stays.
    if (asked) view.draft.dialog_slot = std::move(asked);
}

}  // namespace

namespace {

// Another entry of the overwrite list opens only when nothing is unsaved; else the bar flashes.
void select_overwrite(const PageView& view, Id target, Id selected) {
    // A click on the entry already open does nothing, so it does not set off the unsaved warning
    // either.
    if (target == selected) return;
    if (draft_changed(view.draft)) {
        // Keeps the time of the refused click for the bar's flash; the selection stays, and with
        // it the unsaved edits.
        view.draft.unsaved_warning_at = view.now;
        return;
    }
    // Only the selection changes here. channel_permissions_page sees on its next check that the
    // form belongs to another target and builds a new one.
    view.draft.selected_overwrite = target;
}

}  // namespace

// Hashes the field's name with the fixed scope as its seed, which is what ImGui does for the field
// inside topic_edit. Callers can thus reach the field's state without drawing it.
ui::Id topic_field_id() { return ImHashStr(kTopicField, 0, kTopicScope); }

// Draws the name field and then the sections that suit the channel's type. Forum and media
// channels branch off to forum_options, categories stop after the name, and text, voice and thread
// channels go on with slowmode.
void channel_overview_page(const PageView& view, ServerSettingsState& state) {
    page_title(view.theme, i18n::marked("Overview"));
    const Store& store = view.host.store();
    // The target is looked up on every pass, so if the channel leaves the store while the page is
    // open, just the title is drawn.
    const auto found = store.channels.find(view.draft.target_id);
    if (found == store.channels.end()) return;
    const auto& channel = found->second;
    if (!view.draft.channel_form) {
        ui::settings::loading_spinner(view.theme, 40, false);
        return;
    }
    // A reference to the draft's edited copy. All sections change this copy and not the stored
    // channel; draft_changed later tells whether something is unsaved.
    auto& edit = view.draft.channel_form->edit;
    const ChannelType type = channel.type;
    const bool text_like = type == ChannelType::guild_text || type == ChannelType::guild_announcement;
    const bool forum = type == ChannelType::guild_forum || type == ChannelType::guild_media;
    const bool voice = type == ChannelType::guild_voice || type == ChannelType::guild_stage_voice;
    const bool category = type == ChannelType::guild_category;
    // The name is the one part that all types share, and only its heading differs.
    section_heading(view.theme, thread_kind(type) ? i18n::marked("THREAD NAME")
                                : category      ? i18n::marked("CATEGORY NAME")
                                                : i18n::marked("CHANNEL NAME"));
    space(4);
    // The card stops 10 points short of the column's end, as it always has.
    if (card_field(view.palette, "ss_channel_name", edit.name, field_options(0, 100), ui::available_width() - 10).response.changed &&
        (text_like || forum))
        edit.name = channel_name_form(edit.name);
    // The forum page has its own slowmode, visibility and inactivity sections, so nothing below
    // may run for it.
    if (forum) {
        forum_options(view, state, channel, edit);
        return;
    }
    if (text_like) {
        divider(view.theme);
        section_heading(view.theme, i18n::marked("CHANNEL TOPIC"));
        // Uses the same field id as a forum's guidelines, which is fine because only one of the
        // two is drawn for a channel. The limit here is 1024 characters, against 4096 there.
        topic_edit(edit.topic, field_options(0, 1024, i18n::marked("Let everyone know how to use this channel!"), 4),
                   ui::hover_card_frame(view.palette, ui::available_width() - 10));
    }
    if (category) return;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("SLOWMODE"));
    slowmode_drop(view, "ss_slowmode", edit.rate_limit_per_user);
    space(8);
    // Threads and voice channels get the text about messages alone; the others are also told that
    // the interval limits making threads.
    section_note(view.theme, thread_kind(type) || voice
                                 ? i18n::marked("Members will be restricted to sending one message per this interval, "
                                                "unless they have the Bypass Slowmode permission.")
                                 : i18n::marked("Members will be restricted to sending one message and creating one "
                                                "thread per this interval, unless they have the Bypass Slowmode permission."));
    if (text_like) {
        divider(view.theme);
        content_visibility_section(view, edit);
        divider(view.theme);
        hide_after_inactivity(view, edit.default_auto_archive_duration, false);
    } else if (voice) {
        // Voice channels get a plain switch on `nsfw`, where text channels have the three-way
        // visibility choice.
        divider(view.theme);
        ui::setting_row(view.palette, i18n::marked("Age-Restricted Channel"),
                        i18n::marked("Users will need to confirm they are of over legal age to view the content in this "
                                     "channel. Age-restricted channels are exempt from the explicit content filter."),
                        edit.nsfw);
        voice_sections(view, channel, edit);
    }
}

namespace {

// The grid's sections for a channel of kind `mask`: a row per permission with
// its name and description on the left and its three-state control on the right.
void permission_grid_rows(const PageView& view, std::uint8_t mask, bool category, std::uint64_t mine, OverwriteForm& edit,
                          float width) {
    // `mine` holds the person's own server permissions and `edit` the overwrite being changed. The
    // allow and deny bits are edited in place by the control on each row.
    const auto sections = role_permission_groups();
    for (std::size_t index = 0; index < sections.size(); ++index) {
        // A group with no permission for this kind of channel is skipped before its title, so no
        // empty heading appears.
        const auto rows = permissions_for_kind(sections[index], mask);
        if (rows.empty()) continue;
        space(20);
        // The first group gets a title that names the category or the channel; the others keep
        // their own.
        const std::string_view title = index > 0 ? sections[index].title
                                       : category ? i18n::marked("General Category Permissions")
                                                  : i18n::marked("General Channel Permissions");
        ui::label(i18n::upper_case(i18n::tr_runtime(title)), ui::family_font("bold", 12), view.theme.header_secondary);
        space(10);
        for (const PermissionInfo* row : rows) {
            const bool manage_roles = row->bit == kManageRolesBit;
            // A channel shows the channel wording of each permission. A category shows the general
            // name, except for the manage-roles bit, which has the channel wording in both.
            const std::string_view shown = category && !manage_roles ? row->name : row->channel_name;
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ImGui::BeginGroup();
            {
                // The text stops 112 before the right edge: 96 for the control and 16 of gap.
                const ui::NarrowedLayout text_column(at.x + width - 96 - 16);
                ui::wrapped(std::string(i18n::tr_runtime(shown)), ui::default_font(15), view.theme.header_primary);
                ui::wrapped(std::string(i18n::tr_runtime(row->description)), ui::default_font(13), view.theme.text_muted);
            }
            ImGui::EndGroup();
            const float bottom = ImGui::GetItemRectMax().y;
            ImGui::SetCursorScreenPos({at.x + width - 96, at.y});
            // The first argument tells the control whether the person holds this permission on the
            // server.
            tri_state((mine & row->bit) != 0, view.theme, *row, edit.allow, edit.deny);
            // The row is as tall as its text, but at least 26, so the control on the right does
            // not run over the line below.
            ImGui::SetCursorScreenPos({at.x, std::max(bottom, at.y + 26)});
            space(14);
            const ImVec2 line = ImGui::GetCursorScreenPos();
            ImGui::GetWindowDrawList()->AddLine(line, {line.x + width, line.y}, ui::imgui(view.theme.border), 1);
            space(15);
        }
    }
}

}  // namespace

void channel_permissions_page(const PageView& view, ServerSettingsState& state) {
    const Store& store = view.host.store();
    const auto found = store.channels.find(view.draft.target_id);
    // The page needs the channel, its guild id and the guild itself in the store; if one of them
    // is absent it draws nothing, not even the title.
    if (found == store.channels.end() || !found->second.guild_id || !store.guilds.contains(*found->second.guild_id)) return;
    const auto& channel = found->second;
    const Id guild = *channel.guild_id;
    const bool category = channel.type == ChannelType::guild_category;
    page_title(view.theme, category ? i18n::marked("Category Settings") : i18n::marked("Channel Permissions"));
    section_note(view.theme, category ? i18n::marked("Use permissions to customize who can do what in this category.")
                                      : i18n::marked("Use permissions to customize who can do what in this channel."));
    space(20);
    Draft& draft = view.draft;
    // The sync card is shown only for a channel inside a category that the store knows. It
    // compares the stored overwrites of both, so unsaved edits in the grid do not affect it.
    if (channel.parent_id)
        if (const auto parent = store.channels.find(*channel.parent_id); parent != store.channels.end()) {
            sync_card(view, overwrites_equal(channel.permission_overwrites, parent->second.permission_overwrites),
                      store.channel_title(parent->second), draft.pending_of(PendingKind::SyncWithCategory));
            space(20);
        }
    // The overwrite for everyone is looked up by the guild's id, as that role shares its id with
    // the server.
    const auto* everyone = find_role_overwrite(guild, channel.permission_overwrites);
    // Private means that the overwrite for everyone denies bit 1024, the right to view the
    // channel. The value is taken from the store on each pass, so the switch below changes only
    // this local copy and asks for the change with an action.
    bool is_private = (overwrite_bits(everyone).second & 1024) != 0;
    // The switch is locked while an earlier change is still running, and for a person whose own
    // server permissions lack the same bit.
    const bool enabled = !draft.pending_of(PendingKind::SetPrivate) && (store.guild_permissions(guild) & 1024);
    ImGui::BeginDisabled(!enabled);
    if (ui::setting_row(view.palette, category ? i18n::marked("Private Category") : i18n::marked("Private Channel"),
                        category ? i18n::marked("By making a category private, only select members and roles will be able "
                                                "to view this category. Linked channels in this category will automatically "
                                                "match to this setting.")
                                 : i18n::marked("By making a channel private, only select members and roles will be able "
                                                "to view this channel."),
                        is_private))
        view.actions.push_back(act::SetPrivate{.make_private = is_private});
    ImGui::EndDisabled();
    divider(view.theme);
    section_heading(view.theme, i18n::marked("ADVANCED PERMISSIONS"));
    space(8);
    const auto entries = overwrite_target_order(store, channel.id);
    // Falls back to the entry for everyone when nothing was selected or when the selected target
    // is no longer in the list, for instance after its overwrite was removed.
    const Id selected = draft.selected_overwrite &&
                                std::ranges::any_of(entries, [&](const auto& e) { return e.target == *draft.selected_overwrite; })
                            ? *draft.selected_overwrite
                            : guild;
    // The form is built only when there is none or when it belongs to another target. Rebuilding
    // it on each pass would throw away the edits made in the grid.
    if (!draft.overwrite_form || draft.overwrite_form->saved.id != selected) {
        OverwriteForm form{.id = selected};
        // A target without a stored overwrite gives a null pointer here, which overwrite_bits has
        // to accept; find_role_overwrite hands it the same kind of pointer above.
        const auto stored = std::ranges::find(channel.permission_overwrites, selected, &discord::model::PermissionOverwrite::id);
        std::tie(form.allow, form.deny) =
            overwrite_bits(stored == channel.permission_overwrites.end() ? nullptr : &*stored);
        const auto entry = std::ranges::find(entries, selected, &OverwriteEntry::target);
        // 1 for a member and 0 for a role; a target that is not in the list counts as a role.
        form.type = entry != entries.end() && entry->member ? 1 : 0;
        draft.overwrite_form = FormPair<OverwriteForm>::of(form);
    }
    // The list is a child window 190 wide, so it can scroll apart from the grid beside it.
    ImGui::BeginChild("##ss_overwrite_list", {190, 0}, false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysAutoResize);
    // The picker's state is kept per guild, and the entries already listed are passed along when
    // the candidates are worked out.
    add_overwrite_button(view, overwrite_candidates(store, guild, entries), state.member_pickers[guild.value], guild);
    space(8);
    for (const auto& entry : entries) {
        ImGui::PushID(static_cast<int>(entry.target.get()));
        const ui::Response r = role_entry(view.theme, entry.name, entry.color, entry.target == selected);
        // The click goes through select_overwrite, which may refuse it. `selected` stays the same
        // for the rest of this pass, so the grid goes on showing the form built above.
        if (r.clicked) select_overwrite(view, entry.target, selected);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine(0, 20);
    ImGui::BeginGroup();
    // What the list, the gap of 20 and two item spacings leave: with a page of 700 and a spacing
    // of 8, that is 474. It never goes under 240.
    const float width = std::max(view.width - 190 - 20 - 2 * ImGui::GetStyle().ItemSpacing.x, 240.0f);
    // Stays in force until the function returns, so the name, the note and the grid all wrap
    // within this column.
    const ui::NarrowedLayout column(ImGui::GetCursorScreenPos().x + width);
    const auto entry = std::ranges::find(entries, selected, &OverwriteEntry::target);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ui::label(entry != entries.end() ? entry->name : std::string(), ui::family_font("bold", 16), view.theme.header_primary);
    // The entry for everyone gets no "Remove".
    if (selected != guild) {
        const bool removing = draft.pending_of(PendingKind::RemoveOverwrite);
        const std::string_view label = removing ? i18n::marked("Removing…") : i18n::marked("Remove");
        // Measured with the label drawn in this pass, so "Remove" and the longer "Removing…" both
        // end 8 before the right edge.
        ImGui::SetCursorScreenPos({top.x + width - ui::measure(i18n::tr_runtime(label), ui::family_font("bold", 14)).x - 8, top.y});
        ImGui::BeginDisabled(removing);
        const ui::Response remove = ui::bold_label(label, view.theme.danger);
        if (remove.clicked) view.actions.push_back(act::RemoveOverwrite{.target = selected});
        ImGui::EndDisabled();
    }
    space(4);
    ui::wrapped(std::string(i18n::tr("✗ denies a permission, / leaves it to the server's role settings, ✓ allows it.")),
                ui::default_font(14), view.theme.text_muted);
    const bool voice = channel.type == ChannelType::guild_voice || channel.type == ChannelType::guild_stage_voice;
    // A category gets the permissions of both kinds, since it can hold text and voice channels; a
    // channel that is not voice or stage counts as text.
    const std::uint8_t mask = category ? kTextKind | kVoiceKind : voice ? kVoiceKind : kTextKind;
    // The grid works on the form's edited copy, so its changes stay in the draft and the saved
    // half of the pair keeps the values to compare with.
    permission_grid_rows(view, mask, category, store.guild_permissions(guild), draft.overwrite_form->edit, width);
    ImGui::EndGroup();
}

}  // namespace kestrava::server_settings
