#include "server_settings/draft.hpp"

#include <algorithm>
#include <cstdio>

#include "discord/model/channel.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"

namespace kestrava::server_settings {

namespace {

using namespace fields;

std::optional<std::uint32_t> optional_u32(const boost::json::value& value, std::string_view key) {
    const auto* field = find(value, key);
    if (!field || field->is_null()) return std::nullopt;
    const auto id = id_of(*field);
    if (!id || *id > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(*id);
}

std::optional<std::uint32_t> colour_text(const boost::json::value& value, std::string_view key) {
    const auto* field = find(value, key);
    if (!field || !field->is_string()) return std::nullopt;
    return parse_hex_color6(field->get_string());
}

// "match_all", else (missing or unknown) "match_some".
std::string tag_setting_of(std::string_view text) { return text == "match_all" ? "match_all" : "match_some"; }

}  // namespace

ServerForm ServerForm::from_json(const boost::json::value& server) {
    ServerForm form;
    form.system_channel_id = get_id(server, "system_channel_id");
    form.afk_channel_id = get_id(server, "afk_channel_id");
    form.name = get_text(server, "name");
    form.description = get_text(server, "description");
    form.system_channel_flags = static_cast<std::uint64_t>(get_i64(server, "system_channel_flags"));
    // 0, like a missing value, is the service's default of five minutes.
    if (const auto timeout = static_cast<std::uint32_t>(get_i64(server, "afk_timeout")); timeout != 0) form.afk_timeout = timeout;
    form.premium_progress_bar_enabled = get_bool(server, "premium_progress_bar_enabled");
    form.default_message_notifications = static_cast<std::uint8_t>(get_i64(server, "default_message_notifications"));
    return form;
}

ChannelForm ChannelForm::from_json(const boost::json::value& channel) {
    ChannelForm form;
    if (const auto* emoji = find(channel, "default_reaction_emoji"); emoji && emoji->is_object()) {
        ReactionEmoji reaction{.id = get_id(*emoji, "emoji_id"), .name = std::nullopt};
        if (const auto* name = find(*emoji, "emoji_name"); name && name->is_string())
            reaction.name = std::string(name->get_string());
        // {"emoji_id": null, "emoji_name": null} is no reaction at all.
        if (reaction.id || reaction.name) form.default_reaction_emoji = reaction;
    }
    form.name = get_text(channel, "name");
    form.topic = get_text(channel, "topic");
    form.default_tag_setting = tag_setting_of(get_text(channel, "default_tag_setting"));
    if (const auto* region = find(channel, "rtc_region"); region && region->is_string())
        form.rtc_region = std::string(region->get_string());
    form.bitrate = optional_u32(channel, "bitrate");
    form.user_limit = optional_u32(channel, "user_limit");
    form.rate_limit_per_user = static_cast<std::uint32_t>(get_i64(channel, "rate_limit_per_user"));
    form.flags = static_cast<std::uint32_t>(get_i64(channel, "flags"));
    form.default_thread_rate_limit_per_user =
        static_cast<std::uint32_t>(get_i64(channel, "default_thread_rate_limit_per_user"));
    form.default_auto_archive_duration = optional_u32(channel, "default_auto_archive_duration").value_or(4320);
    form.nsfw = get_bool(channel, "nsfw");
    form.default_forum_layout = static_cast<std::uint8_t>(get_i64(channel, "default_forum_layout"));
    form.default_sort_order = static_cast<std::uint8_t>(get_i64(channel, "default_sort_order"));
    return form;
}

ChannelForm ChannelForm::from_channel(const discord::model::Channel& channel) {
    ChannelForm form;
    if (const auto& reaction = channel.default_reaction_emoji; reaction && (reaction->emoji_id || reaction->emoji_name))
        form.default_reaction_emoji = ReactionEmoji{.id = reaction->emoji_id, .name = reaction->emoji_name};
    form.name = channel.name.value_or("");
    form.topic = channel.topic.value_or("");
    form.default_tag_setting = tag_setting_of(channel.default_tag_setting.value_or(""));
    form.rate_limit_per_user = channel.rate_limit_per_user;
    form.flags = channel.flags;
    form.default_thread_rate_limit_per_user = channel.default_thread_rate_limit_per_user.value_or(0);
    form.default_auto_archive_duration = channel.default_auto_archive_duration.value_or(4320);
    form.nsfw = channel.nsfw;
    form.default_forum_layout = channel.default_forum_layout.value_or(0);
    form.default_sort_order = channel.default_sort_order.value_or(0);
    return form;
}

RoleForm role_from_json(const boost::json::value& role) {
    RoleForm form;
    if (!role.is_object()) return form;
    form.id = get_id(role, "id").value_or(Id(0));
    form.name = get_text(role, "name");
    form.color = static_cast<std::uint32_t>(get_i64(role, "color"));
    form.permissions = static_cast<std::uint64_t>(get_i64(role, "permissions"));
    if (const auto* text = find(role, "permissions"); text && text->is_string())
        form.permissions = id_of(*text).value_or(0);
    form.hoist = get_bool(role, "hoist");
    form.mentionable = get_bool(role, "mentionable");
    return form;
}

TagForm TagForm::from_json(const boost::json::value& profile) {
    TagForm form;
    const auto* tag = find(profile, "tag");
    form.enabled = tag && tag->is_string();
    if (form.enabled) form.tag = std::string(tag->get_string());
    // A non-negative whole number, kept by its low 8 bits.
    if (const auto* badge = find(profile, "badge"); badge && badge->is_uint64())
        form.badge = static_cast<std::uint8_t>(badge->get_uint64() & 0xFF);
    else if (badge && badge->is_int64() && badge->get_int64() >= 0)
        form.badge = static_cast<std::uint8_t>(badge->get_int64() & 0xFF);
    form.badge_color_primary = colour_text(profile, "badge_color_primary");
    form.badge_color_secondary = colour_text(profile, "badge_color_secondary");
    return form;
}

std::string color_hex(std::uint32_t color) {
    if (color == 0) return {};
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", color & 0xFFFFFF);
    return text;
}

PendingKind PendingKind::overwrite(Tag kind, Id target, std::uint64_t allow_bits, std::uint64_t deny_bits,
                                   std::uint8_t overwrite_type) {
    PendingKind out(kind, target);
    out.allow = allow_bits;
    out.deny = deny_bits;
    out.type = overwrite_type;
    return out;
}

PendingKind PendingKind::invite(std::string invite_code, std::string key) {
    PendingKind out(RevokeInvite);
    out.code = std::move(invite_code);
    out.list_key = std::move(key);
    return out;
}

PendingKind PendingKind::perk_image(std::string field, bool removed) {
    PendingKind out(PerkImage);
    out.code = std::move(field);
    out.removal = removed;
    return out;
}

PendingKind PendingKind::forum_tag(Id tag_id, bool removed) {
    PendingKind out(ForumTagChange, tag_id);
    out.removal = removed;
    return out;
}

bool Draft::pending_of(PendingKind::Tag tag) const {
    return std::ranges::any_of(pending, [&](const PendingCall& call) { return call.kind.tag == tag; });
}

void Draft::reset() {
    const auto restore = [](auto& pair) {
        if (pair) pair->edit = pair->saved;
    };
    switch (page) {
        case kServerProfile:
        case kEngagement:
        case kBoostPerks:
            restore(server_form);
            icon_edit = {};
            return;
        case kServerTag:
            restore(tag_form);
            tag_page_flags[1] = 0;
            return;
        case kRoles:
            restore(role_form);
            if (role_form) role_color_text = color_hex(role_form->saved.color);
            return;
        case kChannelOverview: restore(channel_form); return;
        case kChannelPermissions: restore(overwrite_form); return;
        default: return;
    }
}

bool draft_changed(const Draft& draft) {
    switch (draft.page) {
        case kServerProfile:
        case kEngagement:
        case kBoostPerks:
            return (draft.server_form && draft.server_form->changed()) || !draft.icon_edit.none();
        case kServerTag: return draft.tag_form && draft.tag_form->changed();
        case kRoles: return draft.selected_role && draft.role_form && draft.role_form->changed();
        case kChannelOverview: return draft.channel_form && draft.channel_form->changed();
        case kChannelPermissions: return draft.overwrite_form && draft.overwrite_form->changed();
        case kAccess:
        case kCommunity: return draft.page_unsaved;
        default: return false;
    }
}

}  // namespace kestrava::server_settings
