// App's actions for panels: reaction uses, quick reactions, top emojis,
// invites and status replies sent as direct messages, profile effects.

#include <chrono>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "discord/http/http.hpp"
#include "discord/model/profile.hpp"
#include "discord/model/user_name.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::app {

// The custom id or the name is turned into a key with the help of the panel's emoji names. A
// reaction that yields no key is dropped, and the others only join pending_reaction_uses; nothing
// is sent from here.
void record_reaction_use(App& app, std::optional<Id> custom_id, std::optional<std::string_view> name) {
    if (auto key = app::reaction_use_key(custom_id, name, app.panel_slots().emoji_names))
        app.expressions().pending_reaction_uses.push_back(std::move(*key));
}

std::vector<std::string> frequent_reactions(const App& app, std::size_t n) {
    // Taken from the store's UTC clock, in milliseconds since the epoch. The count is signed,
    // hence the cast to unsigned below.
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            app.store().clocks.utc().time_since_epoch())
                            .count();
    const auto& expressions = app.expressions();
    return app::quick_reactions(expressions.synced_frecency(), static_cast<std::uint64_t>(now_ms),
                                expressions.sync.state.frequent_emoji, n);
}

void request_top_emojis(App& app, Id guild) {
    if (app.demo()) return;
    // The same key serves the idle check and the request, so the check in later frames sees the
    // request started here. Demo mode never gets this far.
    const app::KeyText key("top-emojis:", guild.get());
    if (!app.request_idle(key)) return;  // called every frame: no path is built while asked
    app.request_once(key, "/guilds/" + std::to_string(guild.get()) + "/top-emojis");
}

}  // namespace kestrava::app

namespace kestrava {

// Opens a server page and asks for its data: kind 1 is the boost page, 2 the products, and every
// other value the members. boost_page.cpp tests for the same 1 before it shows a dialog.
void App::request_guild_boost_data(Id guild, std::uint8_t kind) {
    // The server is selected first, because the page below records place().channel, and that has
    // to be read after the switch. The boost dialog compares this channel later and closes when it
    // differs.
    if (place().guild != guild) select_guild(guild);
    shell_layout_.server_page = app::ServerPage{.guild = guild, .kind = kind, .channel = place().channel};
    nav_panels_.guild_menu.reset();
    nav_panels_.header_menu.reset();
    const std::string id = guild.to_string();
    // A stored failure counts as an answer too: result() is then non-null, and nothing is asked
    // again.
    const auto unless_stored = [&](std::string key, std::string path) {
        if (!result(key)) start_request(key, backend::HttpMethod::get, std::move(path));
    };
    switch (kind) {
    case 1: {
        // A fresh page: no model, no dialog, no change waited for, the level row at its start.
        guild_pages_.boosts = {};
        // The server's Boosts and perks are asked for again at every opening (an
        // answer from an earlier visit may be stale), once while in flight.
        const auto unless_in_flight = [&](std::string key, std::string path) {
            if (!in_flight(key)) start_request(key, backend::HttpMethod::get, std::move(path));
        };
        // refresh_model() in boost_page.cpp builds the same three keys from the prefix and the
        // server's id. A prefix changed in one place only would leave the boost page without that
        // answer.
        unless_in_flight("gp:boosts:" + id, "/guilds/" + id + "/premium/subscriptions?include_ended=true");
        unless_in_flight("gp:boost-unlocked:" + id, "/guilds/" + id + "/powerups?include_ends_at=true");
        request_once("gp:boost-catalog:" + id,
                     "/store/published-listings/skus?application_id=1340102344645283891&guild_id=" + id);
        break;
    }
    case 2: unless_stored("gp:shop:" + id, "/guilds/" + id + "/products"); break;
    default:
        // Members: a new page every time, with a fresh search.
        guild_pages_.members = pages::fresh_members_page(guild);
        // The search starts after the fresh page is in place, so it belongs to the new page and
        // not to the one just replaced.
        start_members_search(false);
        break;
    }
}

// Derived from the clock and the recipient alone, so no counter has to be kept.
std::string App::direct_message_nonce(Id recipient) const {
    return app::direct_message_nonce(store_.clocks.utc(), recipient);
}

// Walks the channels and compares only the first recipient of those of type dm. Finding none is no
// error: callers send the empty channel along with user_id.
std::optional<Id> App::dm_channel_with(Id user) const {
    for (const auto& [id, channel] : store_.channels)
        if (channel.type == discord::model::ChannelType::dm && !channel.recipients.empty() &&
            channel.recipients.front().id == user)
            return id;
    return std::nullopt;
}

// On success the expected value is the message text itself and is sent unchanged. On failure its
// error goes into a toast and no message is sent.
void App::on_invite_sent(Id user, std::expected<std::string, std::string> invite) {
    if (!invite) {
        push_toast(i18n::tr_args("Couldn't create an invite: {error}", {{"error", invite.error()}}), true);
        return;
    }
    send_command({backend::Command::SendToUser{.channel_id = dm_channel_with(user),
                                               .content = std::move(*invite),
                                               .nonce = direct_message_nonce(user),
                                               .user_id = user}});
    // Shown as soon as the command is handed over; no answer is waited for here.
    push_toast(std::string(i18n::tr("Invite sent.")), false);
}

void App::send_status_reply(Id user, std::string_view status, std::string_view verb, std::string_view reply) {
    // Stays empty when the store doesn't know the user; the reply is sent all the same.
    std::string name;
    if (const auto known = store_.users.find(user); known != store_.users.end()) {
        const auto& record = known->second;
        name = discord::model::display_name(record);
    }
    std::string text = ui::profile::reply_text(verb, name, status);
    text.append(reply);
    send_command({backend::Command::SendToUser{.channel_id = dm_channel_with(user),
                                               .content = std::move(text),
                                               .nonce = direct_message_nonce(user),
                                               .user_id = user}});
    // The verb is compared with the literal "Replied", so callers must pass that exact word. With
    // "Replied" the toast says "Reply sent."; any other verb gives "Reaction sent."
    push_toast(std::string(verb == "Replied" ? i18n::tr("Reply sent.") : i18n::tr("Reaction sent.")), false);
}

// Only looks up: a miss returns null and asks for nothing. request_profile() and ask_profile() are
// the ones that load.
const discord::model::UserProfile* App::cached_profile(Id user, std::optional<Id> guild) const {
    return profile_data_.map.cached(user, guild);
}

void App::request_profile(const discord::model::User& user, std::optional<Id> guild, std::uint8_t section) {
    // ImGui::GetFrameCount() needs a current context, so without one the shell's own frame counter
    // marks the pass.
    const std::uint64_t pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : shell_.frames;
    // A key comes back only when there is something to load. Its first part is the user and its
    // second the server.
    if (const auto key = profile_data_.open_full_profile(user, guild, section, pass))
        send_command({backend::Command::LoadUserProfile{.guild_id = key->second, .user_id = key->first}});
}

// The claim decides whether the command is sent, so callers may ask without checking the cache
// first.
void App::ask_profile(const profiles::ProfileKey& key) {
    if (profile_data_.map.claim(key))
        send_command({backend::Command::LoadUserProfile{.guild_id = key.second, .user_id = key.first}});
}

// The bool tells whether the profile has an effect, not whether its product data has arrived. With
// false, the id is a mere 0 and must not be used.
std::pair<bool, Id> App::ensure_profile_effect(const discord::model::UserProfile& profile) {
    const auto effect_of = [](const std::optional<discord::model::ProfileMeta>& meta) {
        return meta && meta->profile_effect ? std::optional(meta->profile_effect->id) : std::nullopt;
    };
    // The server profile's effect wins; the user's own is looked at only when the server profile
    // is absent or has none.
    const auto effect = effect_of(profile.guild_member_profile).or_else([&] { return effect_of(profile.user_profile); });
    if (!effect) return {false, Id(0)};
    // Keyed by effect and not by user, so people with the same effect share one request.
    const app::KeyText key("effect:", effect->get());
    if (requests_.idle(key)) {
        const std::string locale = discord::http::account_locale().value_or("en-US");
        request_once(key, "/collectibles-products/" + effect->to_string() + "?locale=" + locale);
    }
    return {true, *effect};
}

// Returns a copy of the first listening activity whose party id starts with "spotify:". An id such
// as "spotify:42" matches, while a listening activity without a party is passed over.
std::optional<discord::model::Activity> App::spotify_activity_of(Id user) const {
    const auto presence = store_.presences.find(user);
    if (presence == store_.presences.end()) return std::nullopt;
    for (const auto& activity : presence->second.activities)
        if (activity.type == discord::model::ActivityType::listening && activity.party && activity.party->id &&
            activity.party->id->starts_with("spotify:"))
            return activity;
    return std::nullopt;
}

}  // namespace kestrava
