// The channel window's pages: Overview and Permissions.

#include <algorithm>
#include <array>

#include <imgui/imgui.h>

#include "discord/model/channel.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/permission_grid.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_view.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

namespace {

using discord::model::ChannelType;

const std::vector<std::pair<std::uint32_t, std::string>>& slowmode_choices() {
    static const std::vector<std::pair<std::uint32_t, std::string>> choices{
        {0, i18n::marked("Off")},           {5, i18n::marked("5 seconds")},   {10, i18n::marked("10 seconds")},
        {15, i18n::marked("15 seconds")},   {30, i18n::marked("30 seconds")}, {60, i18n::marked("1 minute")},
        {120, i18n::marked("2 minutes")},   {300, i18n::marked("5 minutes")}, {600, i18n::marked("10 minutes")},
        {900, i18n::marked("15 minutes")},  {1800, i18n::marked("30 minutes")}, {3600, i18n::marked("1 hour")},
        {7200, i18n::marked("2 hours")},    {21600, i18n::marked("6 hours")}};
    return choices;
}

bool thread_kind(ChannelType type) {
    const auto t = static_cast<std::uint8_t>(type);
    return t == 10 || t == 11 || t == 12 || t == 19;
}

int server_boost_level(const PageView& view, const discord::model::Channel& channel) {
    if (!channel.guild_id) return 0;
    const Answer* server = view.host.result("ss:guild:" + channel.guild_id->to_string());
    if (!server || !*server) return 0;
    return static_cast<int>(fields::get_i64(**server, "premium_tier"));
}

// A slider over whole steps from `low` to `high`; true when the value moved.
bool stepped_slider(std::string_view id, std::uint32_t& value, std::uint32_t low, std::uint32_t high, std::string_view format) {
    int shown = static_cast<int>(std::clamp(value, low, high));
    ImGui::SetNextItemWidth(ui::available_width());
    const bool moved = ImGui::SliderInt(id.data(), &shown, static_cast<int>(low), static_cast<int>(high), format.data());
    if (moved) value = static_cast<std::uint32_t>(shown);
    return moved;
}

void voice_sections(const PageView& view, const discord::model::Channel& channel, ChannelForm& edit) {
    const bool stage = channel.type == ChannelType::guild_stage_voice;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("BITRATE"));
    if (!edit.bitrate) {
        ui::settings::loading_spinner(view.theme, 40, false);
    } else {
        const std::uint32_t cap = bitrate_cap_kbps(server_boost_level(view, channel), stage);
        std::uint32_t kbps = bitrate_shown_kbps(*edit.bitrate, cap);
        if (stepped_slider("##ss_bitrate", kbps, 8, cap, "%d kbps")) edit.bitrate = kbps * 1000;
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
            stepped_slider("##ss_user_limit", *edit.user_limit, 0, 99, "%d users");
            space(4);
            section_note(view.theme, i18n::marked("Limits the number of users that can connect to this voice channel. "
                                                  "Users with the Move Members permission ignore this limit and can move "
                                                  "other users into the channel."));
        }
    }
    if (!edit.bitrate) return;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("REGION OVERRIDE"));
    std::vector<std::pair<std::string, std::string>> regions;
    if (const Answer* list = view.host.result("ss:voice-regions"); list && *list && (*list)->is_array())
        for (const auto& region : (*list)->get_array())
            if (!fields::get_bool(region, "deprecated"))
                regions.emplace_back(fields::get_text(region, "id"), fields::get_text(region, "name"));
    ui::Dropdown choice = ui::Dropdown::make("ss_rtc_region");
    choice.text = std::string(i18n::tr("Automatic"));
    if (edit.rtc_region) {
        choice.text = *edit.rtc_region;
        for (const auto& [id, name] : regions)
            if (id == *edit.rtc_region) choice.text = name;
    }
    ui::dropdown(view.palette, choice, [&] {
        if (ui::option_row(view.palette, !edit.rtc_region, "Automatic").clicked) edit.rtc_region.reset();
        for (const auto& [id, name] : regions)
            if (ui::option_row(view.palette, edit.rtc_region == id, name).clicked)
                edit.rtc_region = id;
    });
}

void forum_tags(const PageView& view, const discord::model::Channel& channel) {
    divider(view.theme);
    section_heading(view.theme, i18n::marked("TAGS"));
    section_note(view.theme, i18n::marked("Help people organize their posts into subcategories by creating a tag."));
    space(8);
    std::optional<SubEditor> asked;
    for (const auto& tag : channel.available_tags) {
        if (ui::button(view.palette, ui::ButtonKind::secondary, tag.name).clicked)
            asked = ForumTagEditor{.tag_id = tag.id, .emoji_id = tag.emoji_id, .emoji_name = tag.emoji_name,
                                   .name = tag.name, .moderated = tag.moderated};
        ImGui::SameLine(0, 8);
    }
    if (channel.available_tags.size() < 20) {
        if (ui::button(view.palette, ui::ButtonKind::primary, "+").clicked) asked = ForumTagEditor{};
    } else {
        ImGui::NewLine();
    }
    if (asked) view.draft.dialog_slot = std::move(asked);
}

}  // namespace

void channel_overview_page(const PageView& view) {
    page_title(view.theme, i18n::marked("Overview"));
    const Store& store = view.host.store();
    const auto found = store.channels.find(view.draft.target_id);
    if (found == store.channels.end()) return;
    const auto& channel = found->second;
    if (!view.draft.channel_form) {
        ui::settings::loading_spinner(view.theme, 40, false);
        return;
    }
    auto& edit = view.draft.channel_form->edit;
    const ChannelType type = channel.type;
    const bool text_like = type == ChannelType::guild_text || type == ChannelType::guild_announcement;
    const bool forum = type == ChannelType::guild_forum || type == ChannelType::guild_media;
    const bool voice = type == ChannelType::guild_voice || type == ChannelType::guild_stage_voice;
    const bool category = type == ChannelType::guild_category;
    section_heading(view.theme, thread_kind(type) ? i18n::marked("THREAD NAME")
                                : category      ? i18n::marked("CATEGORY NAME")
                                                : i18n::marked("CHANNEL NAME"));
    space(4);
    ui::hover_card(view.palette, [&] {
        if (ui::text_edit("ss_channel_name", edit.name, field_options(ui::available_width() - 20, 100)).response.changed &&
            (text_like || forum))
            edit.name = channel_name_slug(edit.name);
    });
    if (forum) {
        divider(view.theme);
        section_heading(view.theme, i18n::marked("POST GUIDELINES"));
        ui::hover_card(view.palette, [&] {
            ui::text_edit("ss_channel_topic", edit.topic,
                          field_options(ui::available_width() - 20, 4096, i18n::marked("Let everyone know how to use this channel!"), 4));
        });
        const std::size_t used = trimmed_length(edit.topic);
        ui::label(std::to_string(used >= 4096 ? 0 : 4096 - used), ui::family_font("bold", 14), view.theme.text_normal);
        forum_tags(view, channel);
        space(20);
        const bool some_open = std::ranges::any_of(channel.available_tags, [](const auto& t) { return !t.moderated; });
        bool required = (edit.flags & 16) != 0;
        ImGui::BeginDisabled(!some_open);
        if (ui::setting_row(view.palette, i18n::marked("Require people to select tags when posting"), std::nullopt, required))
            edit.flags ^= 16;
        ImGui::EndDisabled();
        divider(view.theme);
        section_heading(view.theme, i18n::marked("SLOWMODE"));
        ui::select_dropdown(view.palette, "ss_post_slowmode", edit.rate_limit_per_user, slowmode_choices(), "Off");
        return;
    }
    if (text_like) {
        divider(view.theme);
        section_heading(view.theme, i18n::marked("CHANNEL TOPIC"));
        ui::hover_card(view.palette, [&] {
            ui::text_edit("ss_channel_topic", edit.topic,
                          field_options(ui::available_width() - 20, 1024, i18n::marked("Let everyone know how to use this channel!"), 4));
        });
    }
    if (category) return;
    divider(view.theme);
    section_heading(view.theme, i18n::marked("SLOWMODE"));
    ui::select_dropdown(view.palette, "ss_slowmode", edit.rate_limit_per_user, slowmode_choices(), "Off");
    space(8);
    section_note(view.theme, thread_kind(type) || voice
                                 ? i18n::marked("Members will be restricted to sending one message per this interval, "
                                                "unless they have the Bypass Slowmode permission.")
                                 : i18n::marked("Members will be restricted to sending one message and creating one "
                                                "thread per this interval, unless they have the Bypass Slowmode permission."));
    if (text_like) {
        divider(view.theme);
        ui::setting_row(view.palette, i18n::marked("Age-Restricted Channel"),
                        i18n::marked("Users will need to confirm they are of over legal age to view the content in this "
                                     "channel. Age-restricted channels are exempt from the explicit content filter."),
                        edit.nsfw);
    } else if (voice) {
        divider(view.theme);
        ui::setting_row(view.palette, i18n::marked("Age-Restricted Channel"),
                        i18n::marked("Users will need to confirm they are of over legal age to view the content in this "
                                     "channel. Age-restricted channels are exempt from the explicit content filter."),
                        edit.nsfw);
        voice_sections(view, channel, edit);
    }
}

void channel_permissions_page(const PageView& view) {
    const Store& store = view.host.store();
    const auto found = store.channels.find(view.draft.target_id);
    if (found == store.channels.end() || !found->second.guild_id || !store.guilds.contains(*found->second.guild_id)) return;
    const auto& channel = found->second;
    const Id guild = *channel.guild_id;
    const bool category = channel.type == ChannelType::guild_category;
    page_title(view.theme, category ? i18n::marked("Category Settings") : i18n::marked("Channel Permissions"));
    section_note(view.theme, category ? i18n::marked("Use permissions to customize who can do what in this category.")
                                      : i18n::marked("Use permissions to customize who can do what in this channel."));
    space(20);
    Draft& draft = view.draft;
    if (channel.parent_id)
        if (const auto parent = store.channels.find(*channel.parent_id); parent != store.channels.end()) {
            const bool synced = overwrites_match(channel.permission_overwrites, parent->second.permission_overwrites);
            const bool busy = draft.pending_of(PendingKind::SyncWithCategory);
            ui::hover_card(view.palette, [&] {
                ui::label((synced ? std::string(i18n::tr("Permissions synced with category: "))
                                  : std::string(i18n::tr("Permissions not synced with category: "))) +
                              store.channel_title(parent->second),
                          ui::default_font(15), synced ? view.theme.accent : view.theme.text_normal);
                if (!synced) {
                    ImGui::SameLine(0, 12);
                    if (ui::button(view.palette, ui::ButtonKind::primary, busy ? "Syncing…" : "Sync Now", !busy).clicked)
                        view.actions.push_back(act::SyncWithCategory{});
                }
            });
            space(20);
        }
    const auto* everyone = find_role_overwrite(guild, channel.permission_overwrites);
    bool is_private = everyone && (everyone->deny_bits() & 1024);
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
    const auto entries = overwrite_entries(store, channel.id);
    const Id selected = draft.selected_overwrite &&
                                std::ranges::any_of(entries, [&](const auto& e) { return e.target == *draft.selected_overwrite; })
                            ? *draft.selected_overwrite
                            : guild;
    if (!draft.overwrite_form || draft.overwrite_form->saved.id != selected) {
        OverwriteForm form{.id = selected};
        for (const auto& o : channel.permission_overwrites)
            if (o.id == selected) {
                form.allow = o.allow_bits();
                form.deny = o.deny_bits();
            }
        const auto entry = std::ranges::find(entries, selected, &OverwriteEntry::target);
        form.type = entry != entries.end() && entry->member ? 1 : 0;
        draft.overwrite_form = FormPair<OverwriteForm>::of(form);
    }
    ImGui::BeginChild("##ss_overwrite_list", {190, 0}, false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysAutoResize);
    for (const auto& entry : entries) {
        ImGui::PushID(static_cast<int>(entry.target.get()));
        const ui::Response r = nav_item(view.theme, entry.name, entry.target == selected, false);
        if (r.clicked) draft.selected_overwrite = entry.target;
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    section_note(view.theme, i18n::marked("✗ denies a permission, / leaves it to the server's role settings, ✓ allows it."));
    space(8);
    const int grid = category ? 3 : (channel.type == ChannelType::guild_voice || channel.type == ChannelType::guild_stage_voice) ? 2 : 1;
    auto& edit = draft.overwrite_form->edit;
    for (const auto& row : permission_rows(grid)) tri_state_row(view.palette, row, edit.allow, edit.deny);
    ImGui::EndGroup();
}

}  // namespace kestrava::server_settings
