/*
 * Holds the two-factor request from click to answer, and the two sections whose edits go out as
 * changes of the server. A flipped two-factor switch queues a call that posts the new level under
 * the key from mfa_key; once the answer is in, apply_mfa_result takes it and writes the level into
 * the cached server JSON, from which the switch is drawn. A refusal stays in SafetyState until the
 * next request starts or an answer succeeds. The filter and alerts sections keep no state of their
 * own: they compare a pick with the server JSON and queue a change only when it differs.
 */
#include "server_settings/safety_sections.hpp"

#include <algorithm>
#include <cctype>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/server_features.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/window_loop.hpp"
#include "ui/channel_picker.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

// Starting the request, checking whether it is running and taking its answer must all use this
// same key; the guild id in it keeps the requests of different servers apart.
std::string mfa_key(Id guild) { return "ss:mfa:" + guild.to_string(); }

json::value mfa_body(bool required) { return json::object{{"level", required ? 1 : 0}}; }

// Matches words in the error text, for refusals whose code alone doesn't tell. "Two-Factor is
// required" is lowered first and then matches "two-factor"; a text with none of the four words
// gives false.
bool mfa_refusal_needs_two_factor(std::string_view error) {
    std::string lower(error);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::ranges::any_of(std::initializer_list<std::string_view>{"two factor", "two-factor", "mfa", "60003"},
                               [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

namespace {

// The level the service answered: {"level": n}, or the number itself.
std::optional<std::int64_t> answered_level(const json::value& answer) {
    // Boost.JSON stores an integer as either int64 or uint64, so both kinds are tested, here and
    // for the "level" field. A double, a string or an object without the field gives none.
    if (answer.is_int64()) return answer.get_int64();
    if (answer.is_uint64()) return static_cast<std::int64_t>(answer.get_uint64());
    if (const auto* level = fields::find(answer, "level"); level && (level->is_int64() || level->is_uint64()))
        return fields::get_i64(answer, "level");
    return std::nullopt;
}

}  // namespace

// Taking the answer removes it from the host, so one answer is handled once; with none there,
// nothing changes. A refusal leaves the cached server as it was, so the switch goes on showing the
// old requirement.
void apply_mfa_result(Host& host, SafetyState& state, Id guild) {
    auto taken = host.take_result(mfa_key(guild));
    if (!taken) return;
    if (!*taken) {
        const std::string& error = taken->error().text;
        // Either sign is enough: the numeric code, or the wording when the code is another one.
        // The choice only affects the text; both kinds of refusal are kept for the section and
        // also shown as a toast.
        const bool wants_code = taken->error().code == 60003u || mfa_refusal_needs_two_factor(error);
        state.mfa_error_text = wants_code ? i18n::tr_args("Discord wants your two-factor code to change this, which Kestrava "
                                                     "can't ask for yet. Change it on {host}. ({e})",
                                                     {{"host", ui::settings::web_domain()}, {"e", error}})
                                     : i18n::tr_args("Couldn't change the 2FA requirement: {e}", {{"e", error}});
        host.push_toast(*state.mfa_error_text, true);
        return;
    }
    // Cleared before the answer is read, so an earlier refusal goes away even when the answer
    // holds no usable level.
    state.mfa_error_text.reset();
    const auto level = answered_level(**taken);
    const std::string key = "ss:guild:" + guild.to_string();
    const Answer* server = host.result(key);
    // Without a level, or without a successfully loaded server object in the cache, there is
    // nothing to update and the answer is dropped.
    if (!level || !server || !*server || !(*server)->is_object()) return;
    // The cached answer is reachable only through a const pointer, so a copy is edited and put
    // back under the same key. Only "mfa_level" changes; the other fields stay as they were last
    // fetched.
    json::value updated = **server;
    updated.as_object()["mfa_level"] = *level;
    host.replace_result(key, std::move(updated));
}

act::Call start_mfa_request(SafetyState& state, Id guild, bool required) {
    // The body runs when the host carries out the call, not at the click, so the old refusal stays
    // visible until then. The state is captured by reference and must outlive the call.
    return {[&state, guild, required](Host& host) {
        state.mfa_error_text.reset();
        host.start_request(mfa_key(guild), backend::HttpMethod::post, "/guilds/" + guild.to_string() + "/mfa",
                           mfa_body(required));
    }};
}

void mfa_requirement_row(const PageView& view, SafetyState& state, const json::value& server, bool may_change) {
    // Only the value 1 shows the switch as on; any other level shows it as off.
    const bool required = fields::get_i64(server, "mfa_level") == 1;
    ImGui::BeginDisabled(!may_change);
    const auto flipped = ui::settings::row(
        view.theme, i18n::marked("Require 2FA for moderator actions"),
        i18n::marked("Moderators must have two-factor authentication enabled to ban, kick or time-out members and "
                     "delete messages. Only the server owner can change this setting if they have 2FA enabled."),
        required);
    ImGui::EndDisabled();
    // The disabled block is closed before this return, as ImGui needs each begin matched by an
    // end. The permission is tested again so that a flip reported by a locked row is ignored.
    if (!flipped || !may_change) return;
    view.actions.push_back(start_mfa_request(state, view.draft.target_id, *flipped));
}

namespace {

// The three levels of the filter; a click on another than the current one saves it.
void content_filter_choices(const PageView& view, std::int64_t current, bool patch_pending) {
    struct Filter {
        std::string_view title;
        std::int64_t value;
    };
    static constexpr Filter kFilters[] = {{i18n::marked("Do not filter"), 0},
                                          {i18n::marked("Filter messages from server members without roles"), 1},
                                          {i18n::marked("Filter messages from all members"), 2}};
    ImGui::BeginDisabled(patch_pending);
    for (const auto& filter : kFilters) {
        // The filter's value, different for each of the three rows, keeps their ImGui IDs apart.
        ImGui::PushID(static_cast<int>(filter.value));
        const bool clicked = ui::settings::radio_row(view.theme, filter.title, "", current == filter.value,
                                                     ui::settings::RadioLook::ring);
        ImGui::PopID();
        // Clicking the row already chosen sends nothing. With current 0, a click on the last row
        // queues {"explicit_content_filter": 2}.
        if (clicked && !patch_pending && current != filter.value)
            queue_guild_patch(view.actions, view.draft.target_id, json::object{{"explicit_content_filter", filter.value}});
    }
    ImGui::EndDisabled();
}

}  // namespace

void sensitive_content_section(const PageView& view, const json::value& server, bool patch_pending) {
    ui::label(std::string(i18n::tr("Sensitive content filters")), ui::family_font("bold", 16), view.theme.header_primary);
    space(6);
    ui::wrapped(std::string(i18n::tr("Choose if server members can share image-based media detected by Discord's "
                                     "sensitive content filters. This setting will apply to channels that are not "
                                     "age-restricted.")),
                ui::default_font(14), view.theme.text_muted);
    space(12);
    content_filter_choices(view, fields::get_i64(server, "explicit_content_filter"), patch_pending);
}

namespace {

// The channel drop-down of the alerts section; whether a new channel was picked.
bool alerts_channel_row(const PageView& view, bool enabled, std::optional<std::uint64_t>& current,
                        const std::vector<ui::ChannelChoice>& choices) {
    ImGui::BeginDisabled(!enabled);
    const bool changed =
        ui::dropdown_row(view.palette, "ss_safety_alerts_channel", current, choices, i18n::marked("Select a channel"), false).changed;
    ImGui::EndDisabled();
    // The drop-down writes its pick into `current`, which belongs to the caller; a change reported
    // while the row is locked is not passed on.
    return changed && enabled;
}

}  // namespace

void safety_alerts_section(const PageView& view, const json::value& server, bool patch_pending) {
    const auto saved = fields::get_id(server, "safety_alerts_channel_id");
    // A working copy for the drop-down to edit; `saved` keeps the server's value, so the two can
    // be compared at the end.
    std::optional<std::uint64_t> current = saved ? std::optional(saved->value) : std::nullopt;
    const bool alerts = raid_alerts_enabled(server);
    // With alerts off and no channel saved this row is locked, and picking a channel below is the
    // way to turn them on. An existing channel, or alerts already on, unlocks it unless a change
    // is out.
    activity_alerts_row(view, !patch_pending && (alerts || saved), alerts, server);
    if (!saved) {
        ui::label(std::string(i18n::tr("Select a channel to turn on Activity Alerts.")), ui::default_font(14),
                  view.theme.text_muted);
        space(12);
    }
    ui::label(std::string(i18n::tr("SAFETY NOTIFICATIONS CHANNEL")), ui::family_font("bold", 12), view.theme.header_secondary);
    space(8);
    const bool changed =
        alerts_channel_row(view, !patch_pending, current, channel_choices(view.host.store(), view.draft.target_id, 0));
    space(8);
    ui::wrapped(std::string(i18n::tr("Anyone with access to this text channel will be able to see the notifications.")),
                ui::default_font(14), view.theme.text_muted);
    // Picking the channel already set changes nothing on the service.
    if (!changed || patch_pending || current == (saved ? std::optional(saved->value) : std::nullopt)) return;
    // The channel and the feature list go in one change, so they can't be sent out of step. A
    // picked id travels as a decimal string, since a 64-bit id may not survive as a JSON number;
    // no channel is sent as null, and the toggle is then given false.
    queue_guild_patch(view.actions, view.draft.target_id,
                      json::object{{"safety_alerts_channel_id", current ? json::value(std::to_string(*current)) : json::value()},
                                   {"features", raid_alert_toggle(server, current.has_value())}});
}

}  // namespace kestrava::server_settings
