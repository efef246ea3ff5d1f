/*
 * Draws the page for one server and turns clicks into queued work instead of changing anything
 * while drawing. The server's JSON is fetched and cached under "ss:guild:{id}"; until it is there,
 * the page stops after its title. Each frame works out whether a change of the server is still out
 * and passes that to the level rows, the media filter and the alerts section, which lock
 * meanwhile. The two-factor row has its own lock, since its request goes out under its own key.
 * That request's answer is collected here too, through a call queued ahead of the fetch.
 */
#include "server_settings/safety_page.hpp"

#include <algorithm>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/state.hpp"
#include "server_settings/window_loop.hpp"
#include "store/store.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

// The second member is the number compared with the server's "verification_level" and sent back in
// a change; it also serves as the row's ImGui ID, so it must differ from row to row.
const std::array<VerificationLevel, 5> VERIFICATION_LEVELS = {{
    {i18n::marked("None"), 0, i18n::marked("Unrestricted")},
    {i18n::marked("Low"), 1, i18n::marked("Must have a verified email on their Discord account.")},
    {i18n::marked("Medium"), 2, i18n::marked("Must also be registered on Discord for longer than 5 minutes.")},
    {i18n::marked("High"), 3, i18n::marked("Must also be a member of this server for longer than 10 minutes.")},
    {i18n::marked("Highest"), 4, i18n::marked("Must have a verified phone on their Discord account.")},
}};

// With no change out, value 0 gives false for a community server and true for others, while 1 to 4
// give true for both. A pending change makes every value false.
bool verification_level_enabled(std::int64_t value, bool community, bool patch_pending) {
    return !patch_pending && (value != 0 || !community);
}

// The lock is tested again here, so a click reported for a locked row still sends nothing. For
// example, value 3 with current 1 and nothing pending gives {"verification_level": 3}, while 3
// with current 3 gives none.
std::optional<json::object> verification_level_change(std::int64_t value, std::int64_t current, bool community,
                                                      bool patch_pending) {
    if (value == current || !verification_level_enabled(value, community, patch_pending)) return std::nullopt;
    return json::object{{"verification_level", value}};
}

namespace {

bool server_has_feature(const json::value& server, std::string_view feature) {
    const json::value* features = fields::find(server, "features");
    // A missing list, or one that is not an array, counts as not having the feature; entries that
    // are not strings are passed over.
    if (!features || !features->is_array()) return false;
    return std::ranges::any_of(features->get_array(),
                               [&](const json::value& f) { return f.is_string() && f.get_string() == feature; });
}

void verification_rows(const PageView& view, const json::value& server, bool pending) {
    const std::int64_t current = fields::get_i64(server, "verification_level");
    const bool community = server_has_feature(server, "COMMUNITY");
    for (const auto& level : VERIFICATION_LEVELS) {
        ImGui::PushID(static_cast<int>(level.value));
        const bool enabled = verification_level_enabled(level.value, community, pending);
        const ui::Response r = option_row(view.theme, level.title, level.description, current == level.value, enabled);
        ImGui::PopID();
        // On a community server this row ends here whether clicked or not, so it can explain its
        // lock but never queue a change. The ID was popped above, which keeps ImGui's stack
        // balanced across the jump.
        if (level.value == 0 && community) {
            if (r.hovered) ui::tooltip_text(i18n::tr("Community servers need a verification level of at least Low."));
            continue;
        }
        if (!r.clicked) continue;
        if (auto change = verification_level_change(level.value, current, community, pending))
            queue_guild_patch(view.actions, view.draft.target_id, std::move(*change));
    }
}

}  // namespace

void safety_setup_page(const PageView& view, ServerSettingsState& state) {
    page_title(view.theme, i18n::marked("Safety Setup"));
    const Id guild = view.draft.target_id;
    const std::string id = guild.to_string();
    // The first visit to a server creates its empty entry. The call queued below keeps a reference
    // to this entry, so the entry must still exist when that call runs.
    SafetyState& safety = state.safety_states[guild.value];
    // The result is only looked at here; the queued call takes it and may then replace the server
    // JSON that the rest of this frame is still reading.
    if (view.host.result(mfa_key(guild)))
        view.actions.push_back(act::Call{[guild, &safety](Host& host) { apply_mfa_result(host, safety, guild); }});
    ensure_fetch(view.host, view.actions, "ss:guild:" + id, "/guilds/" + id);
    const json::value* server = loaded_or_status(view, "ss:guild:" + id, "/guilds/" + id);
    if (!server) return;
    const bool pending = guild_patch_pending(view.host, state, guild);
    ui::label(std::string(i18n::tr("Verification Level")), ui::family_font("bold", 16), view.theme.header_primary);
    space(4);
    section_note(view.theme,
                 i18n::marked("Members of the server must meet the following criteria before they can send messages in "
                              "text channels or initiate a direct message conversation. If a member has an assigned role "
                              "and server onboarding is not enabled, this does not apply. We recommend setting a "
                              "verification level for a Community Server."));
    space(12);
    verification_rows(view, *server, pending);
    divider(view.theme);
    const Store& store = view.host.store();
    const auto record = store.guilds.find(guild);
    // Without a guild record, a known owner or the signed-in user, this is false and the
    // two-factor row stays locked.
    const bool owner = record != store.guilds.end() && record->second.owner_id && store.me &&
                       *record->second.owner_id == store.me->id;
    // A running two-factor request locks the row, so a second one can't start under the same key.
    // A pending change of the server does not lock it.
    mfa_requirement_row(view, safety, *server, owner && !view.host.in_flight(mfa_key(guild)));
    if (safety.mfa_error_text) ui::wrapped(*safety.mfa_error_text, ui::default_font(13), view.theme.danger);
    divider(view.theme);
    sensitive_content_section(view, *server, pending);
    divider(view.theme);
    safety_alerts_section(view, *server, pending);
}

}  // namespace kestrava::server_settings
