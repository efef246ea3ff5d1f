/*
 * Turns the draft of the open settings page into a SavePlan: nothing, a reset, a refusal with a
 * toast, or a request with method, path and JSON body. plan_save picks a builder by target kind
 * and page, and the builder checks its form and collects the keys to send. The server, role and
 * channel builders compare the edit copy with the saved one and end in finish, which turns an
 * empty body into a reset. The tag and overwrite builders send their form whole and skip that
 * step. The draft is only read here and nothing is sent, so carrying out the plan is left to the
 * caller.
 */
#include "server_settings/save.hpp"

#include <algorithm>
#include <cstdio>

#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/tag_data.hpp"

namespace kestrava::server_settings {

namespace {

namespace json = boost::json;

// An unset id becomes an explicit null, which asks for the setting to be cleared; leaving the key
// out would leave it as it is.
json::value id_or_null(const std::optional<Id>& id) {
    return id ? json::value(id->to_string()) : json::value(nullptr);
}

SavePlan finish(json::object body, PendingKind::Tag kind, std::string path) {
    // An empty body means the builder added no key, so there is nothing to request. The test has
    // to come before the body is moved from.
    if (body.empty()) return SaveReset{};
    return SaveRequest{.kind = PendingKind(kind), .method = backend::HttpMethod::patch, .path = std::move(path),
                       .body = std::move(body)};
}

SavePlan server_save(const Draft& draft) {
    if (!draft.server_form) return SaveNothing{};
    const auto& [saved, edit] = *draft.server_form;
    // Counts the trimmed name, so "  a " has length 1 and is refused. The check doesn't depend on
    // the name having been edited, so a change of another field has to pass it too.
    const std::size_t length = trimmed_length(edit.name);
    if (length < 2 || length > 100)
        return SaveRefused{i18n::marked("Server names must be between 2 and 100 characters long.")};
    json::object body;
    // The raw texts are compared but the trimmed one is sent: "Foo " against a saved "Foo" counts
    // as a change and sends "Foo".
    if (edit.name != saved.name) body["name"] = trimmed(edit.name);
    if (edit.description != saved.description) {
        // A description of blanks only goes out as null, not as an empty string.
        const std::string description = trimmed(edit.description);
        body["description"] = description.empty() ? json::value(nullptr) : json::value(description);
    }
    if (edit.system_channel_id != saved.system_channel_id) body["system_channel_id"] = id_or_null(edit.system_channel_id);
    if (edit.system_channel_flags != saved.system_channel_flags) body["system_channel_flags"] = edit.system_channel_flags;
    if (edit.afk_channel_id != saved.afk_channel_id) body["afk_channel_id"] = id_or_null(edit.afk_channel_id);
    if (edit.afk_timeout != saved.afk_timeout) body["afk_timeout"] = edit.afk_timeout;
    if (edit.default_message_notifications != saved.default_message_notifications)
        body["default_message_notifications"] = edit.default_message_notifications;
    if (edit.premium_progress_bar_enabled != saved.premium_progress_bar_enabled)
        body["premium_progress_bar_enabled"] = edit.premium_progress_bar_enabled;
    // The icon edit holds one alternative at a time, so at most one of these two lines writes
    // "icon"; with neither Remove nor Set the key is left out and the saved icon stays. A held Set
    // needs its data_url filled, as it is dereferenced here.
    if (std::holds_alternative<IconEdit::Remove>(draft.icon_edit.value)) body["icon"] = nullptr;
    if (const auto* set = std::get_if<IconEdit::Set>(&draft.icon_edit.value)) body["icon"] = *set->data_url;
    return finish(std::move(body), PendingKind::ServerSave, "/guilds/" + draft.target_id.to_string());
}

// Has no refusal and no reset: once the tag form exists, this yields a request even if nothing was
// edited.
SavePlan tag_save(const Draft& draft) {
    if (!draft.tag_form) return SaveNothing{};
    return SaveRequest{.kind = PendingKind(PendingKind::TagSave), .method = backend::HttpMethod::patch,
                       .path = "/guilds/" + draft.target_id.to_string() + "/profile",
                       .body = profile_patch_body(draft.tag_form->edit)};
}

SavePlan role_save(const Draft& draft) {
    if (!draft.role_form) return SaveNothing{};
    const auto& [saved, edit] = *draft.role_form;
    json::object body;
    if (edit.name != saved.name) {
        // Checked only when the name was edited, unlike the server and channel names, so a change
        // of colour alone is not held up by it.
        const std::string name = trimmed(edit.name);
        if (name.empty()) return SaveRefused{i18n::marked("Roles need a name.")};
        body["name"] = name;
    }
    if (edit.color != saved.color) body["color"] = edit.color;
    if (edit.hoist != saved.hoist) body["hoist"] = edit.hoist;
    if (edit.mentionable != saved.mentionable) body["mentionable"] = edit.mentionable;
    // Permission bits go out as decimal text, 8 as "8", because a JSON reader that keeps numbers
    // as doubles is exact only up to 53 bits.
    if (edit.permissions != saved.permissions) body["permissions"] = std::to_string(edit.permissions);
    return finish(std::move(body), PendingKind::RoleSave,
                  "/guilds/" + draft.target_id.to_string() + "/roles/" + edit.id.to_string());
}

SavePlan channel_save(const Draft& draft) {
    if (!draft.channel_form) return SaveNothing{};
    const auto& [saved, edit] = *draft.channel_form;
    const std::size_t length = trimmed_length(edit.name);
    if (length < 1 || length > 100)
        return SaveRefused{i18n::marked("Channel names must be between 1 and 100 characters long.")};
    json::object body;
    if (edit.name != saved.name) body["name"] = trimmed(edit.name);
    // A cleared topic is sent as an empty string, where the server description uses null.
    if (edit.topic != saved.topic) body["topic"] = trimmed(edit.topic);
    if (edit.rate_limit_per_user != saved.rate_limit_per_user) body["rate_limit_per_user"] = edit.rate_limit_per_user;
    if (edit.nsfw != saved.nsfw) body["nsfw"] = edit.nsfw;
    // Sent only when the edit holds a value, so an edit without one leaves the saved bitrate
    // alone. The user limit works the same way.
    if (edit.bitrate && edit.bitrate != saved.bitrate) body["bitrate"] = *edit.bitrate;
    if (edit.user_limit && edit.user_limit != saved.user_limit) body["user_limit"] = *edit.user_limit;
    if (edit.rtc_region != saved.rtc_region)
        body["rtc_region"] = edit.rtc_region ? json::value(*edit.rtc_region) : json::value(nullptr);
    if (edit.flags != saved.flags) body["flags"] = edit.flags;
    if (edit.default_thread_rate_limit_per_user != saved.default_thread_rate_limit_per_user)
        body["default_thread_rate_limit_per_user"] = edit.default_thread_rate_limit_per_user;
    if (edit.default_auto_archive_duration != saved.default_auto_archive_duration)
        body["default_auto_archive_duration"] = edit.default_auto_archive_duration;
    if (edit.default_forum_layout != saved.default_forum_layout) body["default_forum_layout"] = edit.default_forum_layout;
    if (edit.default_sort_order != saved.default_sort_order) body["default_sort_order"] = edit.default_sort_order;
    if (edit.default_tag_setting != saved.default_tag_setting) body["default_tag_setting"] = edit.default_tag_setting;
    if (edit.default_reaction_emoji != saved.default_reaction_emoji) {
        if (!edit.default_reaction_emoji) {
            body["default_reaction_emoji"] = nullptr;
        } else {
            // Both keys are written, with null for the half that is unset, so going from an emoji
            // with an id to one with only a name also clears the old id.
            json::object emoji;
            emoji["emoji_id"] = id_or_null(edit.default_reaction_emoji->id);
            emoji["emoji_name"] = edit.default_reaction_emoji->name ? json::value(*edit.default_reaction_emoji->name)
                                                                     : json::value(nullptr);
            body["default_reaction_emoji"] = std::move(emoji);
        }
    }
    return finish(std::move(body), PendingKind::ChannelSave, "/channels/" + draft.target_id.to_string());
}

SavePlan overwrite_save(const Draft& draft) {
    if (!draft.overwrite_form) return SaveNothing{};
    const auto& edit = draft.overwrite_form->edit;
    json::object body;
    body["type"] = edit.type;
    body["allow"] = std::to_string(edit.allow);
    body["deny"] = std::to_string(edit.deny);
    // The kind is built from the same id, masks and type as the request, so the pending call
    // describes what was sent.
    return SaveRequest{.kind = PendingKind::overwrite(PendingKind::OverwriteSave, edit.id, edit.allow, edit.deny, edit.type),
                       .method = backend::HttpMethod::put,
                       .path = "/channels/" + draft.target_id.to_string() + "/permissions/" + edit.id.to_string(),
                       .body = std::move(body)};
}

}  // namespace

SavePlan plan_save(const Draft& draft) {
    using enum PendingKind::Tag;
    // One save at a time, whichever page started it: while a call of these five kinds is out, a
    // further save does nothing. Other pending calls, such as a perk image upload, don't block it.
    for (const auto tag : {ServerSave, TagSave, RoleSave, ChannelSave, OverwriteSave})
        if (draft.pending_of(tag)) return SaveNothing{};
    if (draft.target_kind == TargetKind::server) {
        switch (draft.page) {
            // These three pages edit one shared form, so saving on one of them also sends the
            // changes made on the other two.
            case kServerProfile:
            case kEngagement:
            case kBoostPerks: return server_save(draft);
            case kServerTag: return tag_save(draft);
            case kRoles: return role_save(draft);
            default: return SaveNothing{};
        }
    }
    // Reached only for other target kinds, since the switch above returns in each case. Both
    // builders put target_id into a channel path.
    if (draft.page == kChannelOverview) return channel_save(draft);
    if (draft.page == kChannelPermissions) return overwrite_save(draft);
    return SaveNothing{};
}

}  // namespace kestrava::server_settings
