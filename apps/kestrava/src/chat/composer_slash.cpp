/*
 * Runs the slash command list above the composer and draws the form for a chosen command's
 * options. SlashHost::route_keys decides before the text field whether the list is open and takes
 * its keys; show then filters the commands, draws them and either returns a selection or writes a
 * connection entry's text into the composer. command_form_bar edits the values kept in its
 * CommandForm and reports Send and Cancel to the caller, sending nothing itself.
 */
#include "chat/composer_slash.hpp"

#include <algorithm>

#include "chat/bold_chip.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "ui/buttons.hpp"
#include "ui/layers.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::ChannelType;
using discord::model::Id;

namespace {

const ImVec2 kSendChip{64, 30};
constexpr ui::Color32 kSendFill = ui::Color32::from_rgb(0xC4, 0x51, 0x1F);
constexpr float kCloseCell = 24;  // the small icon button's square

content::CommandEntry drawn_entry(const hosts::CommandEntry& entry) {
    return {entry.source, entry.path, entry.description, entry.icon_url, entry.command};
}

// The key's presence is enough; its value is not looked at.
bool connection_entry(const boost::json::value& command) {
    const auto* object = command.if_object();
    return object && object->contains("connection");
}

// None when the entry is no object, or has no "insert" or one that is not a string.
std::optional<std::string> inserted_text(const boost::json::value& command) {
    const auto* object = command.if_object();
    const auto* insert = object ? object->if_contains("insert") : nullptr;
    if (!insert || !insert->is_string()) return std::nullopt;
    return std::string(insert->get_string());
}

bool has_white_space(std::string_view text) {
    for (std::size_t at = 0; at < text.size();)
        if (util::is_white_space(util::utf8_next(text, at))) return true;
    return false;
}

bool popup_wanted(std::string_view text, const SlashCommands* commands) {
    return commands && matches_slash_command(text, commands->entries);
}

}  // namespace

std::string command_name(const hosts::CommandEntry& entry) { return content::command_title(drawn_entry(entry)); }

// Until white space is typed any one-line text starting with "/" counts, even if no command fits.
// After that it must be the start of a command's title, whatever the case: with the title "/role
// add", "/Role a" matches but "/role add bob" does not, being longer than the title.
bool matches_slash_command(std::string_view text, std::span<const hosts::CommandEntry> entries) {
    if (!text.starts_with('/') || text.find('\n') != std::string_view::npos) return false;
    if (!has_white_space(text)) return true;
    const std::string lowered = ui::expression::lower_unicode(text);
    return std::ranges::any_of(entries, [&](const hosts::CommandEntry& entry) {
        return ui::expression::lower_unicode(command_name(entry)).starts_with(lowered);
    });
}

void SlashHost::route_keys(Id channel, std::string_view text, const SlashCommands* commands, bool focused) {
    keys_ = {};
    // The dismissal holds for this exact text in this channel, so any edit opens the list again.
    // open_ is set without focus too; only the keys need it.
    open_ = popup_wanted(text, commands) && !(dismissed_ && *dismissed_ == std::pair(channel, std::string(text)));
    if (open_ && focused) {
        // Escape is seen but left in the input, so other handlers get it as well.
        keys_ = take_popup_keys(false);
        picker_.keyboard_moved = keys_.step != 0;
    }
}

std::optional<content::CommandSelection> SlashHost::show(Id channel, std::string& text, ImGuiID field_id,
                                                         const SlashCommands& commands, ImVec4 composer_frame,
                                                         const ui::Palette& palette) {
    // Asked again because the text field has run since route_keys and may have changed the text.
    if (!open_ || !popup_wanted(text, &commands)) return std::nullopt;
    const std::string query = hosts::slash_query(text);
    // Built in the order of commands.entries, so the filter below can use one index for both. rows
    // points into this vector, which must not grow once they are collected.
    std::vector<content::CommandEntry> all;
    for (const auto& entry : commands.entries) all.push_back(drawn_entry(entry));
    const auto sections = content::command_sections(all);
    // A source that left the list (another channel's commands) no longer filters it.
    if (section_filter_ && std::ranges::find(sections, *section_filter_, &content::CommandSection::label) == sections.end())
        section_filter_.reset();
    std::vector<const content::CommandEntry*> rows;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (hosts::command_matches(commands.entries[i], query)) rows.push_back(&all[i]);
    rows = content::rows_in_section(std::move(rows), section_filter_);
    // The selection is moved over the filtered rows, not all commands, and before it is used to
    // accept or draw.
    picker_.selected = hosts::move_selection(picker_.selected, keys_.step, rows.size());

    std::optional<content::CommandSelection> chosen;
    // The bounds check covers an empty list, where Enter picks nothing.
    if (keys_.accept && picker_.selected < rows.size())
        chosen = content::CommandSelection{rows[picker_.selected]->section, rows[picker_.selected]->command,
                                           rows[picker_.selected]->path};
    const float height = hosts::slash_popup_height(rows.size());
    const ImVec4 rect{composer_frame.x, composer_frame.y - 8 - height, composer_frame.z, composer_frame.y - 8};
    std::optional<content::CommandSelection> clicked;
    content::apps_rail(palette, rect, {palette.bg_floating, palette.bg_selected, ui::warm_gray(51)}, sections,
                       section_filter_, {rows, commands.loading, commands.error}, picker_, clicked);
    // A click replaces whatever a key chose in the same frame.
    if (clicked) chosen = std::move(clicked);
    if (chosen && connection_entry(chosen->command)) {
        // A connection entry stands for its text, which replaces the typed command; one without only informs.
        if (const auto insert = inserted_text(chosen->command)) {
            text = *insert;
            picker_ = {};
            // Puts the caret after the last character of the new text, counted in characters.
            if (ui::TextEditState* field = ui::text_edit_state(field_id)) field->set_cursor(ui::char_count(text));
            ui::focus_text_edit(field_id);
        }
        // The caller gets no selection for a connection entry, so no command follows from it.
        return std::nullopt;
    }
    if (chosen) {
        // The typed command has done its work once the selection is handed over; clearing the text
        // also keeps the list closed.
        text.clear();
        picker_ = {};
        return chosen;
    }
    // Reached only when nothing was chosen. The text is stored as it is now, which is what the
    // next route_keys compares with.
    if (keys_.escape) dismissed_ = std::pair(channel, text);
    return std::nullopt;
}

// Each choice carries the ID in decimal as its value and the name as its label. Categories and
// threads are left out, and channels with equal names keep the store's order.
std::vector<content::OptionItem> channel_choices(const Store& store, Id guild_id) {
    std::vector<content::OptionItem> out;
    for (const auto& [id, channel] : store.channels) {
        if (channel.guild_id != guild_id || channel.type == ChannelType::guild_category ||
            discord::model::is_thread(channel.type))
            continue;
        out.push_back({std::to_string(id.get()), channel.name.value_or("")});
    }
    std::ranges::stable_sort(out, {}, &content::OptionItem::label);
    return out;
}

// Roles keep the server's own order; an unknown server gives an empty list.
std::vector<content::OptionItem> role_choices(const Store& store, Id guild_id) {
    std::vector<content::OptionItem> out;
    if (const auto guild = store.guilds.find(guild_id); guild != store.guilds.end())
        for (const auto& role : guild->second.roles) out.push_back({std::to_string(role.id.get()), role.name});
    return out;
}

CommandFormButtons command_form_bar(CommandForm& form, const Store& store, const ui::Palette& palette, float width) {
    CommandFormButtons buttons;
    // Built only for the title and description; it has no icon.
    const hosts::CommandEntry entry{form.selection.section, form.selection.path, form.selection.command, std::nullopt, {}};
    const content::CommandEntry drawn = drawn_entry(entry);
    const auto channel = store.channels.find(form.channel);
    // A channel that is not in the store or belongs to no server offers no channels or roles to
    // choose from.
    const std::optional<Id> guild = channel != store.channels.end() ? channel->second.guild_id : std::nullopt;
    const std::vector<content::OptionItem> channels = guild ? channel_choices(store, *guild) : std::vector<content::OptionItem>{};
    const std::vector<content::OptionItem> roles = guild ? role_choices(store, *guild) : std::vector<content::OptionItem>{};

    ImGui::PushID("command_form");
    // The frame spans the composer box (8 points either side of the text's column),
    // its content 14 points in from the sides and 10 from the top and bottom.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 frame_min{at.x - 8, at.y};
    const ImVec2 top{frame_min.x + 14, frame_min.y + 10};
    // With the cursor at x 100 and a width of 600, the frame runs from 92 to 708 and the content
    // from 106 to 694, 588 wide.
    const float frame_width = width + 16;
    width = frame_width - 28;
    ImGui::SetCursorScreenPos(top);
    // The background goes under the rows once their height is known.
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.ChannelsSplit(2);
    // Content is drawn into channel 1 and the background later into channel 0, which the merge
    // puts beneath it.
    list.ChannelsSetCurrent(1);
    ui::label(command_name(entry), ui::family_font("bold", 15.0f), palette.header_primary);
    if (!drawn.description.empty()) {
        ImGui::SameLine(0, 8);
        ui::label("— " + drawn.description, ui::default_font(13.0f), palette.text_muted);
    }
    // Right-aligned from the row's right edge: the Send chip, then the close glyph before it.
    const float send_left = top.x + width - kSendChip.x;
    ImGui::SetCursorScreenPos({send_left, top.y});
    buttons.send = bold_chip(i18n::tr("Send"), kSendFill, ui::Color32::white(), kSendChip, true, ImGui::GetID("send"));
    // Eight points left of the chip, and (30 - 24) / 2 = 3 lower so that the two share a middle
    // line.
    ImGui::SetCursorScreenPos({send_left - 8 - kCloseCell, top.y + (kSendChip.y - kCloseCell) / 2});
    const ui::Response close = ui::icon_button_small(palette, "", true);
    paint_close_glyph(list, close.center(), "\uE711", 12.0f, close.hovered ? palette.interactive_hover : palette.interactive_normal);
    ui::tooltip_text_on_hover(close, std::string(i18n::tr("Cancel")));
    buttons.cancel = close.clicked;
    bool submit = false;
    for (const auto& option : content::command_options(form.selection.command, form.selection.path)) {
        const auto* name_value = option.if_contains("name");
        const std::string name = name_value && name_value->is_string() ? std::string(name_value->get_string()) : "";
        const auto* required_value = option.if_contains("required");
        const bool required = required_value && required_value->is_bool() && required_value->get_bool();
        // Values are matched to options by name and live in the form, so what was typed survives
        // from frame to frame. An option met for the first time gets an empty value.
        auto value = std::ranges::find(form.values, name, &content::CommandValue::name);
        if (value == form.values.end()) {
            form.values.push_back({name, {}});
            // Adding may move the vector's storage, so the iterator is taken anew.
            value = form.values.end() - 1;
        }
        // Keeps the widgets of different options apart in ImGui's IDs.
        ImGui::PushID(name.c_str());
        // Returns to the content's left edge; the height reached by the row before is kept.
        ImGui::SetCursorScreenPos({top.x, ImGui::GetCursorScreenPos().y});
        content::command_option_row(palette, option, required, channels, roles, value->text, submit);
        ImGui::PopID();
    }
    // Taken after the last row, so the background covers however many options there are, plus 10
    // points of padding.
    const float bottom = ImGui::GetCursorScreenPos().y + 10;
    list.ChannelsSetCurrent(0);
    list.AddRectFilled(frame_min, {frame_min.x + frame_width, bottom}, ui::imgui(palette.bg_secondary), 8.0f,
                       ImDrawFlags_RoundCornersTop);
    list.ChannelsMerge();
    // Goes back to the caller's column and adds the same 10 points to the layout, so what follows
    // starts below the frame.
    ImGui::SetCursorScreenPos({at.x, ImGui::GetCursorScreenPos().y});
    ImGui::Dummy({0, 10});
    ImGui::PopID();
    // Submitting from an option row counts the same as a click on Send.
    buttons.send = buttons.send || submit;
    return buttons;
}

}  // namespace kestrava::chat
