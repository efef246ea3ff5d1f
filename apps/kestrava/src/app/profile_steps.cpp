/*
 * Gathers, draws and answers the profile cards: the pop-out, the floating user card, the direct
 * message's side panel, the full profile and the account's own card. For each card drawn,
 * gather_card collects what the store, the profile cache and finished requests hold into a
 * CardData, card_inputs lends views of it to the drawing code, and apply_card_outcome turns the
 * returned clicks into commands and state changes. Asking for data and reading it are separate
 * steps, so a card is drawn with what is there and fills in on later frames. The CardData must
 * outlive the inputs built from it.
 */
#include "app/profile_steps.hpp"

#include "discord/model/origins.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>

#include "account_menu/copy_entries.hpp"
#include "account_menu/profile_note.hpp"
#include "app/app.hpp"
#include "content/embed_measure.hpp"
#include "app/forward_and_friends.hpp"
#include "app/shared_ops.hpp"
#include "emoji/lookups.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "profiles/badge_facts.hpp"
#include "profiles/badge_page.hpp"
#include "profiles/card_sections.hpp"
#include "profiles/card_texts.hpp"
#include "discord/http/http.hpp"
#include "discord/model/user_name.hpp"
#include "profiles/earnable_badge.hpp"
#include "profiles/effect_plan.hpp"
#include "profiles/theme_colors.hpp"
#include "ui/animation_switches.hpp"
#include "ui/fitted_text.hpp"
#include "ui/person.hpp"
#include "overlays/dialog_frame.hpp"
#include "settings/host.hpp"
#include "store/hashing.hpp"
#include "store/store.hpp"
#include "style/palette.hpp"
#include "ui/presence_line.hpp"
#include "ui/profile_pieces.hpp"
#include "profile_hosts/more_menu.hpp"
#include "profile_hosts/popout.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/host_frames.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "ui/keys.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

namespace {

constexpr std::uint32_t kProfileInviteAge = 604800;  // seven days
// set_blocked appends the user's id to these prefixes, so changes for several users can be under
// way together, and block_answers collects them by prefix. "unblock:" does not begin with
// "block:", so the two kinds stay apart.
constexpr std::string_view kBlockKey = "block:";
constexpr std::string_view kUnblockKey = "unblock:";
// All note saves share this one key; whose note it was is kept in note_saving.
constexpr std::string_view kNoteSaveKey = "note:save";

// A user without a record counts as none, so callers need not treat strangers apart.
discord::model::RelationshipType relationship_with(const Store& store, Id user) {
    const auto found = store.relationships.find(user);
    return found == store.relationships.end() ? discord::model::RelationshipType::none : found->second.type;
}

// The private note of a "note:" answer; none until it has come.
std::optional<std::string> stored_note(const App& app, const std::string& key) {
    // Ruled out in turn are an answer that has not come (null), a failed request, and a body that
    // is not an object; as_object() is valid only after that. A failed request therefore reads
    // like a missing note.
    const auto* answer = app.result(key);
    if (!answer || !answer->has_value() || !(*answer)->is_object()) return std::nullopt;
    const auto* note = (*answer)->as_object().if_contains("note");
    return note && note->is_string() ? std::optional(std::string(note->as_string())) : std::nullopt;
}

}  // namespace

// Sends what was typed in a card's message box. A pending status reply to this same user takes the
// text; one pending for somebody else is left alone and the text goes out as a plain direct
// message.
void send_profile_message(App& app, Id user, std::string& box) {
    std::string text = app::trimmed_text(box);
    // A reply to their status goes with the status quoted; an empty one waits.
    if (auto& reply = app.profiles().status_reply; reply && reply->first == user) {
        if (text.empty()) return;
        // The status is moved out first, because reset() destroys the pair that holds it.
        const std::string status = std::move(reply->second);
        reply.reset();
        box.clear();
        app.send_status_reply(user, status, "Replied", text);
        return;
    }
    // Without a channel the typed text stays in the box and only open_dm is called, so the words
    // are not lost. The clearing test looks at the box and not at the text, which may have been
    // moved away by then.
    const auto channel = app.dm_channel_with(user);
    if (channel && !text.empty()) app.send_message(*channel, std::move(text));
    if (channel || box.empty()) box.clear();
    app.open_dm(user);
}

namespace {

// A bot's commands: its server's index, else the direct message's in view;
// nothing in the home view without a channel.
std::vector<std::string> bot_commands(App& app, const Store& store, const profile_hosts::UserPopout& popout) {
    // The pop-out's server decides which index is read; the channel in view counts only when the
    // pop-out has no server.
    if (!popout.user.bot) return {};
    std::string key, path;
    if (popout.guild) {
        key = "apps:g:" + popout.guild->to_string();
        path = "/guilds/" + popout.guild->to_string() + "/application-command-index";
    } else if (const auto channel = app.place().channel) {
        const auto found = store.channels.find(*channel);
        // Only a channel that is in the store and belongs to no server is used here; for any other
        // the list stays empty.
        if (found == store.channels.end() || found->second.guild_id) return {};
        key = "apps:c:" + channel->to_string();
        path = "/channels/" + channel->to_string() + "/application-command-index";
    } else {
        return {};
    }
    // Both calls run each time the card is gathered. Until the answer has come, and also when it
    // failed, the list is empty and the card is drawn without commands.
    app.request_once(key, std::move(path));
    const auto* answer = app.result(key);
    if (!answer || !answer->has_value()) return {};
    return profile_hosts::bot_command_names(**answer, popout.user.id);
}

// The chosen command goes into the composer of the channel in view.
void insert_command(App& app, const std::string& name) {
    // The command replaces the channel's whole draft, "play" becoming "/play " with a space ready
    // for its arguments. Nothing is sent; the composer is only given the focus.
    const auto channel = app.place().channel;
    if (!channel) return;
    auto& messages = app.chat().message_actions;
    messages.drafts[*channel] = "/" + name + " ";
    messages.composer_focus = true;
}

// A hash that starts with "a_" marks an animated avatar, which has to be asked for as a GIF to
// move in the viewer. Any other avatar, or none, goes through avatar_or_default, both at 1024
// pixels.
void open_avatar(App& app, const discord::model::User& user) {
    const auto& hash = user.avatar;
    const std::string url = hash && hash->starts_with("a_")
                                ? std::string(discord::model::origins::cdn) + "/avatars/" + user.id.to_string() + "/" +
                                      *hash + ".gif?size=1024"
                                : user.avatar_or_default(1024);
    app.chat().message_actions.media_viewer =
        content::MediaView{.shown_url = url, .url = url, .caption_url = std::nullopt, .size_known = false, .width = 0, .height = 0};
}

// The full profile closes the pop-out it was opened from.
void open_full_profile_from_card(App& app, const discord::model::User& user, std::optional<Id> guild,
                                 std::uint8_t section) {
    // reset() destroys the pop-out before the profile is requested, so `user` must not refer into
    // it; user_popout_step hands on a copy.
    app.profiles().popout.reset();
    app.request_profile(user, guild, section);
}

// Inviting takes two steps. The user is put on a waiting list under the server's default channel,
// and send_profile_invites picks them up by that channel once the invite has been made. A server
// without a default channel ends it here.
void invite_to(App& app, Id guild, Id user) {
    const auto channel = app.store().default_channel(guild);
    if (!channel) return;
    app.profiles().follow_ups.invites_to_send.emplace_back(*channel, user);
    app.send({backend::Command::CreateInvite{
        .channel_id = *channel, .max_age = kProfileInviteAge, .max_uses = 0, .temporary = false}});
}

// Failed block changes, told once each.
void block_answers(App& app) {
    // Successes are taken as well, and dropped without a toast.
    for (auto& [key, result] : app.take_results_with_prefix(kBlockKey))
        if (!result.has_value())
            app.push_toast(i18n::tr_args("Couldn't block them: {e}", {{"e", result.error().text}}), true);
    for (auto& [key, result] : app.take_results_with_prefix(kUnblockKey))
        if (!result.has_value())
            app.push_toast(i18n::tr_args("Couldn't unblock them: {e}", {{"e", result.error().text}}), true);
}

// The profiles of authors the pointer was over, so a pop-out opens with its profile loaded.
void prefetch_hovered_profiles(App& app) {
    // prefetch_member_profiles adds to this same list. It is emptied after asking, so an author is
    // asked for again only when something puts them back on it.
    auto& hovered = app.chat().message_actions.hovered_authors;
    for (const auto& key : hovered) app.ask_profile(key);
    hovered.clear();
}

}  // namespace

// Only queues the users; the requests go out when prefetch_hovered_profiles next runs, at the
// start of user_popout_step.
void prefetch_member_profiles(App& app, std::span<const Id> users, std::optional<Id> guild) {
    for (const Id user : users) app.chat().message_actions.hovered_authors.emplace_back(user, guild);
}

namespace {

// A custom status as the card's bubble shows it: its emoji's image and its text.
struct StatusView {
    // For others this is the image address of a custom emoji or what image_code gives for a named
    // one; none when the status has no emoji.
    std::optional<std::string> emoji;
    std::string text;
};

// My own status as set, theirs from the first custom status of their presence.
std::optional<StatusView> custom_status_view(const App& app, Id user, bool own) {
    // The two sources are not mixed: without a status of my own set, my presence is not searched
    // for one instead.
    const Store& store = app.store();
    if (own) {
        if (!store.custom_status) return std::nullopt;
        return StatusView{app.custom_status_emoji_image(), store.custom_status->text};
    }
    const auto presence = store.presences.find(user);
    if (presence == store.presences.end()) return std::nullopt;
    const auto& activities = presence->second.activities;
    const auto custom = std::ranges::find(activities, discord::model::ActivityType::custom_status, &discord::model::Activity::type);
    if (custom == activities.end()) return std::nullopt;
    // A status can consist of an emoji alone, so a missing text becomes an empty one and the view
    // is still returned.
    StatusView view{.emoji = std::nullopt, .text = custom->state.value_or("")};
    if (const auto& emoji = custom->emoji) {
        // An id means a custom emoji with an image of its own; without one the name is looked up.
        // An emoji with neither leaves the status without an image.
        if (emoji->id) view.emoji = ui::emoji_url(emoji->id->get(), emoji->animated, 48);
        else if (emoji->name && !emoji->name->empty()) view.emoji = emoji::image_code(*emoji->name);
    }
    return view;
}

// The note the field was left with: sent, and kept as the user's once the
// service has it; a refused one is told and the stored note stays.
void save_note(App& app, Id user, const std::string& note) {
    // The text is remembered in note_saving because note_answers files it from there, not from the
    // answer. Until then gather_card shows it in place of the stored note.
    boost::json::object body;
    body["note"] = note;
    app.start_request(kNoteSaveKey, backend::HttpMethod::put, "/users/@me/notes/" + user.to_string(), body);
    app.profiles().note_saving = std::pair{user, note};
}

void note_answers(App& app) {
    // Nothing is taken while a save is still in flight, so note_saving keeps its text for as long
    // as the card needs it.
    if (app.in_flight(kNoteSaveKey) || !app.result(kNoteSaveKey)) return;
    auto answer = app.take_result(kNoteSaveKey);
    // Emptied on success and on failure alike. After a refusal the card thereby falls back to the
    // stored note.
    auto saving = std::exchange(app.profiles().note_saving, std::nullopt);
    if (!answer->has_value()) {
        app.push_toast(i18n::tr_args("Couldn't save the note: {e}", {{"e", answer->error().text}}), true);
        return;
    }
    if (!saving) return;
    // Builds an answer in the form stored_note reads, an object with a "note" string, and puts it
    // in place of the old one, so the card shows the new text without another request.
    boost::json::object stored;
    stored["note"] = saving->second;
    app.replace_result("note:" + saving->first.to_string(), boost::json::value(std::move(stored)));
}


// The colour measured of their avatar at 128 pixels; until it is known the
// picture is asked for, and the decoder measures it.
std::optional<std::uint32_t> avatar_colour_of(const discord::model::User& user) {
    // This address is both the key of the measured colour and what is loaded, so the lookup and
    // the load have to use the same string.
    const std::string url = user.avatar && !user.avatar->empty()
                                ? ui::cdn_prefix() + "avatars/" + user.id.to_string() + "/" + *user.avatar + ".webp?size=128"
                                : user.avatar_or_default(128);
    const auto rgb = palette::cached_color(url);
    if (!rgb) {
        ui::load_image(url, {128, 128});
        return std::nullopt;
    }
    // Packs the three channels as 0xRRGGBB: {255, 128, 0} becomes 0xFF8000. The casts widen each
    // byte before it is shifted.
    return (std::uint32_t{(*rgb)[0]} << 16) | (std::uint32_t{(*rgb)[1]} << 8) | (*rgb)[2];
}

// The loaded profile's banner at 1024 pixels, for copying.
std::optional<std::string> banner_link(const discord::model::UserProfile* profile) {
    // Everything from the last "?size=" on is replaced, so an address ending in "?size=480" ends
    // in "?size=1024". One without a size is returned as it is.
    auto url = profile ? profile->banner_url() : std::nullopt;
    if (url) {
        if (const auto size = url->rfind("?size="); size != std::string::npos) url->replace(size, std::string::npos, "?size=1024");
    }
    return url;
}

}  // namespace

std::optional<profile_hosts::CardTheme> card_theme(const discord::model::UserProfile* profile) {
    // No theme is given while the profile is not loaded, when the user has switched profile themes
    // off, or when the profile has no colours; the card then keeps the app's theme. Relaxed order
    // is enough, as the flag guards no other data.
    if (!profile || !prefs::PROFILE_THEMES.load(std::memory_order_relaxed)) return std::nullopt;
    const auto colours = profile->theme_colors();
    if (!colours) return std::nullopt;
    const auto mixed = ui::profile::mix_theme_colors(colours->first, colours->second);
    return profile_hosts::CardTheme{.primary = colours->first,
                                    .accent = colours->second,
                                    .card_primary = mixed.card_primary,
                                    .card_accent = mixed.card_accent};
}

void open_user_popout(App& app, const discord::model::User& user, std::optional<Id> guild, ImVec2 at) {
    // Opening the pop-out asks for the profile unless it is loaded: one that
    // failed to load gets another try each time the pop-out is opened.
    const profiles::ProfileKey key{user.id, guild};
    auto& map = app.profile_data().map;
    if (const auto* entry = map.entry(key); entry && !entry->has_value()) map.forget(key);
    app.ask_profile(key);
    // Whether they use this client too is asked with the frame's lookups.
    app.profiles().open_popout(user, guild, at, app.frames());
    app.overlays().registry.queue.push_back(user.id);
}

// The pass stored with the card is compared in user_card_frame with ImGui's frame count, so it has
// to come from the same counter. app.frames() stands in only when there is no ImGui context.
void toggle_user_card(App& app, const discord::model::User& user, std::optional<Id> guild, float x, float y) {
    const std::uint64_t pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : app.frames();
    app.profile_data().toggle_user_card(user, guild, x, y, pass);
}

void open_friend_nickname_dialog(App& app, Id user) {
    const Store& store = app.store();
    const auto relationship = store.relationships.find(user);
    // The store's user record is preferred, then the one carried by the relationship. When neither
    // exists there is nobody to name and no dialog opens.
    const auto* known = [&]() -> const discord::model::User* {
        if (const auto found = store.users.find(user); found != store.users.end()) return &found->second;
        if (relationship != store.relationships.end() && relationship->second.user) return &*relationship->second.user;
        return nullptr;
    }();
    if (!known) return;
    const auto nickname = relationship != store.relationships.end() ? relationship->second.nickname : std::nullopt;
    // An answer left from an earlier attempt for this friend is taken and discarded, so the new
    // dialog does not meet it.
    app.take_result(app::KeyText("friend-nick:", user.get()));
    app.profiles().friend_nickname =
        profile_hosts::FriendNickDialog{.user = *known,
                                        .text = nickname.value_or(""),
                                        .opened_pass = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0,
                                        .had_nickname = nickname && !nickname->empty()};
}

namespace {

// What the card shows of a user, gathered once a frame.
struct CardData {
    bool own = false;
    std::optional<std::string> note;
    std::vector<std::string> commands;
    std::optional<profile_hosts::MemberRoles> roles;
    std::optional<StatusView> status;
    // Borrowed from the profile cache, not owned; null while loading and after a failure.
    const discord::model::UserProfile* profile = nullptr;
    std::optional<profile_hosts::CardTheme> themed;
    // The theme after the profile's colours are mixed in. `palette` is derived from it, so whoever
    // changes one afterwards has to derive the other again, as dm_profile_body does.
    style::Theme palette_theme;
    ui::Palette palette;
    // What the card's sections show.
    std::vector<discord::model::ProfileBadge> badges;
    std::optional<std::vector<EarnableBadge>> earnable;  // once the user's badge list has come
    profiles::RegistryStatus registry = profiles::RegistryStatus::not_listed;
    // Stays 0 when the registry has no record of the user.
    std::uint64_t user_since = 0;
    std::vector<discord::model::User> friend_faces;
    std::vector<profile_hosts::ServerFace> server_faces;
    std::vector<profile_hosts::ActivityView> activities;
    std::vector<profile_hosts::GameView> games;
    std::optional<ui::profile_effect::Effect> effect;
    std::uint64_t effect_id = 0;
    std::optional<std::string> load_error;  // the profile could not be loaded
    bool loading = false;                   // no profile and no answer yet
    std::string name;
    // Points into the profile cache, the store or the shown user, depending on where gather_name
    // found a style. All of them must stay in place while the data is used, so it is gathered
    // afresh for each drawing.
    const discord::model::DisplayNameStyle* name_style = nullptr;
};

// The name a card shows: the server nickname of the profile's member part
// (or the store's member record) first, else the display name; painted in
// the member's name styles where the server gives them.
void gather_name(const Store& store, const App& app, const profile_hosts::UserPopout& shown, CardData& data) {
    const auto& user = shown.user;
    const auto* member = data.profile && data.profile->guild_member ? &*data.profile->guild_member : nullptr;
    // Outside a server there is no member record to look for; end() stands for both that and an
    // unknown member.
    const auto stored = shown.guild ? store.members.find(GuildUser{*shown.guild, user.id}) : store.members.end();
    const auto* known = stored != store.members.end() ? &stored->second : nullptr;
    data.name = ui::profile_shown_name(member ? member->nick : std::nullopt, known ? known->nick : std::nullopt, user);
    const auto coloured = [](const std::optional<discord::model::DisplayNameStyle>& style) {
        // A member style without colours counts as absent, so that the next source gets its turn.
        return style && !style->colors.empty() ? &*style : nullptr;
    };
    // Styles are tried from the narrowest source to the widest: the profile of exactly this user
    // and server, then the store's member record, then the user.
    const auto* exact = app.profile_data().map.exact(user.id, shown.guild);
    if (const auto* style = exact && exact->guild_member ? coloured(exact->guild_member->display_name_styles) : nullptr)
        data.name_style = style;
    else if (const auto* from_store = known ? coloured(known->display_name_styles) : nullptr)
        data.name_style = from_store;
    else if (user.display_name_styles)
        data.name_style = &*user.display_name_styles;
}

// The application's icon, asked for when unknown.
std::optional<std::string> app_icon(App& app, Id application) {
    const auto* info = app.profile_data().apps.find(application);
    // Null means nothing is known yet, so the id is noted as wanted and the caller draws without
    // an icon for now. A known application that has no icon gives the same result but is not asked
    // for again.
    if (!info) {
        app.profile_data().apps.want(application);
        return std::nullopt;
    }
    if (!info->icon) return std::nullopt;
    return ui::profile::app_icon_url(application, *info->icon);
}

// The mutual friends' and servers' faces, three at most each.
void gather_mutuals(const Store& store, const discord::model::UserProfile& profile, CardData& data) {
    for (const auto& user : profile.mutual_friends) {
        if (data.friend_faces.size() == 3) break;
        data.friend_faces.push_back(user);
    }
    for (const auto& mutual : profile.mutual_guilds) {
        if (data.server_faces.size() == 3) break;
        const auto guild = store.guilds.find(mutual.id);
        // A server that is not in the store is skipped without using up a place: if the second of
        // five is unknown, the faces are those of the first, third and fourth.
        if (guild == store.guilds.end()) continue;
        std::optional<std::string> icon;
        if (guild->second.icon)
            icon = ui::cdn_prefix() + "icons/" + mutual.id.to_string() + "/" + *guild->second.icon + ".png?size=32";
        data.server_faces.push_back({std::move(icon), ui::acronym(guild->second.name)});
    }
}

// The activities of their presence (games, music, streams) and their collection's games.
void gather_activities(App& app, const Store& store, Id user, CardData& data) {
    if (const auto presence = store.presences.find(user); presence != store.presences.end())
        for (auto& activity : ui::profile::card_activities(presence->second.activities)) {
            // The icon is fetched before the activity is moved into the list, since the
            // application id is read from it.
            auto icon = activity.application_id ? app_icon(app, *activity.application_id) : std::nullopt;
            data.activities.push_back({std::move(activity), std::move(icon)});
        }
    if (!data.profile) return;
    for (const auto game : data.profile->game_ids()) {
        // A game whose application is not known yet still gets its entry, with an empty name and
        // no icon. app_icon asks for the facts, and both fill in on a later frame.
        const auto* info = app.profile_data().apps.find(game);
        data.games.push_back({game, app_icon(app, game), info ? info->name : std::string()});
    }
}

// The profile's effect, once its configuration has come.
void gather_effect(App& app, CardData& data) {
    if (!data.profile) return;
    const auto [has, id] = app.ensure_profile_effect(*data.profile);
    if (!has) return;
    // The answer stays where it is and is read again each time a card is gathered. While it is
    // pending or if it failed, the card simply has no effect.
    const auto* answer = app.result(app::KeyText("effect:", id.get()));
    if (!answer || !answer->has_value()) return;
    data.effect = ui::profile_effect::read_effect(**answer);
    data.effect_id = id.get();
}

// The earnable badges the profile shows, asked for once a session; none
// while the list has not come (or could not be had).
std::optional<std::vector<EarnableBadge>> shown_earnable_badges(App& app, const Store& store, const discord::model::User& user) {
    // Bots and system accounts are not asked about. None means there is no usable list, whereas an
    // empty list means it came and had nothing to show; the card is told the difference.
    if (user.bot || user.system) return std::nullopt;
    const auto request = profiles::badge_request(user.id, store.my_id());
    app.request_once(request.key, request.path);
    const auto* answer = app.result(request.key);
    if (!answer || !answer->has_value()) return std::nullopt;
    return profiles::shown_on_profile(earnable_badges(answer->value()));
}

// Order matters here: data.profile has to be set before the name, theme, badges, mutuals, games
// and effect, which all read it, and palette_theme before the palette. It runs for every frame of
// every open card, so the requests in it go through calls that ask once or consult a cache first.
CardData gather_card(App& app, const Store& store, const profile_hosts::UserPopout& shown, const style::Theme& theme) {
    CardData data;
    const auto& user = shown.user;
    data.own = store.me && store.me->id == user.id;
    app.ask_profile({user.id, shown.guild});
    // Without a note request for this user the note stays unset, which the card can tell from an
    // empty one.
    if (const auto note_key = account_menu::note_request(user, store.my_id())) {
        app.request_once(note_key->key, note_key->path);
        data.note = stored_note(app, note_key->key);
        // While a save is on its way the card shows what was typed.
        if (const auto& saving = app.profiles().note_saving; saving && saving->first == user.id) data.note = saving->second;
    }
    // Whether they use this program too, asked again once the answer is five minutes old.
    const auto registry = profiles::read_registry(app.profile_data().registry.find(user.id), user.bot || user.system, app.now());
    if (registry.ask) app.overlays().registry.queue.push_back(user.id);
    data.registry = registry.status;
    if (const auto* record = app.profile_data().registry.find(user.id)) data.user_since = record->since;
    data.commands = bot_commands(app, store, shown);
    if (shown.guild) data.roles = profile_hosts::member_roles(store, *shown.guild, user.id);
    data.status = custom_status_view(app, user.id, data.own);
    data.profile = app.cached_profile(user.id, shown.guild);
    if (!data.profile) {
        // A null profile alone does not say whether the load failed or is still under way. No
        // entry in the map means there is no answer yet, and an entry without a value carries the
        // error to show.
        const auto* entry = app.profile_data().map.entry({user.id, shown.guild});
        if (entry && !entry->has_value()) data.load_error = entry->error();
        data.loading = !entry;
    }
    gather_name(store, app, shown, data);
    data.themed = card_theme(data.profile);
    // The pair is left out when the profile has no theme, and the card's theme is then made from
    // the app's alone.
    data.palette_theme = ui::profile::card_palette(
        theme, data.themed ? std::optional(std::pair{data.themed->primary, data.themed->accent}) : std::nullopt);
    data.palette = ui::ui_palette(data.palette_theme);
    data.badges = ui::profile::profile_badges(data.profile);
    data.earnable = shown_earnable_badges(app, store, user);
    if (data.profile) gather_mutuals(store, *data.profile, data);
    gather_activities(app, store, user.id, data);
    gather_effect(app, data);
    return data;
}

std::uint64_t utc_ms(const App& app) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(app.store().clocks.utc().time_since_epoch()).count();
    // A clock set before 1970 gives 0. Cast as it is, -5 would wrap round to 18446744073709551611.
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

// Since when a friend is one, as the card writes dates; none for anyone else
// or a "since" that is not an RFC 3339 time (one before 1970 counts as 1970).
std::optional<std::string> friends_since(const Store& store, Id user) {
    const auto relation = store.relationships.find(user);
    if (relation == store.relationships.end() || relation->second.type != discord::model::RelationshipType::friend_ ||
        !relation->second.since)
        return std::nullopt;
    const auto since = i18n::parse_rfc3339(*relation->second.since);
    if (!since) return std::nullopt;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since->time_since_epoch()).count();
    return ui::profile::date_text(std::max<std::int64_t>(ms, 0), discord::http::account_locale());
}

// The earnable badges are passed as a span and the effect as a pointer, both into `data`, which
// must therefore live until the card has been drawn.
profile_hosts::CardExtras card_extras(App& app, const CardData& data, Id user) {
    // Both counts are 0 until the profile has loaded.
    const auto counts = data.profile ? ui::profile::mutual_counts(*data.profile) : std::pair<std::uint64_t, std::uint64_t>{};
    const auto& reply = app.profiles().status_reply;
    // Personal details are hidden only when streamer mode and its own switch are both on. A
    // framebuffer scale of 0 is passed on as 1, so the card does not receive a zero scale.
    return {.badges = data.badges,
            .earnable = data.earnable ? std::optional<std::span<const EarnableBadge>>(*data.earnable) : std::nullopt,
            .registry = data.registry,
            .user_since = data.user_since,
            .mutual_friends = counts.first,
            .mutual_servers = counts.second,
            .friend_faces = data.friend_faces,
            .server_faces = data.server_faces,
            .activities = data.activities,
            .games = data.games,
            .now_ms = utc_ms(app),
            .status_reply = reply && reply->first == user,
            .hide_personal = app.prefs().streamer_mode && app.prefs().streamer_hide_personal,
            .account_date = ui::profile::date_text(ui::profile::account_created_ms(user), discord::http::account_locale()),
            .friends_since = friends_since(app.store(), user),
            .effect = data.effect ? &*data.effect : nullptr,
            .effect_id = data.effect_id,
            .effect_now = ImGui::GetTime(),
            .pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1.0f,
            .window_active = ui::animation::animate_now(),
            .reduced_motion = ui::animation::reduced_motion()};
}

// The load error, note and custom status are views into `data`, and the roles a pointer into it,
// so the result must not outlive the CardData. Passing a temporary is fine only when the card is
// drawn within the same expression.
profile_hosts::PopoutInputs card_inputs(App& app, const CardData& data, const profile_hosts::UserPopout& shown, float width,
                                        profile_hosts::CardMode mode = profile_hosts::CardMode::popout) {
    const Store& store = app.store();
    const auto& follow = app.profiles().follow_ups;
    // The request to focus the message box is passed on in pop-out mode alone, so a panel or
    // floating card drawn in the same frame does not take it. mention_name keeps the server by
    // value but the store by reference.
    return {.popout = shown,
            .theme = data.palette_theme,
            .palette = data.palette,
            .profile = data.profile,
            .load_error = data.load_error ? std::optional<std::string_view>(*data.load_error) : std::nullopt,
            .loading = data.loading,
            .name = data.name,
            .name_style = data.name_style,
            .themed = data.themed,
            .avatar_colour = avatar_colour_of(shown.user),
            .status = store.display_status(shown.user.id),
            .own = data.own,
            .relationship = relationship_with(store, shown.user.id),
            .note = data.note ? std::optional<std::string_view>(*data.note) : std::nullopt,
            .custom_status = data.status ? std::optional<std::string_view>(data.status->text) : std::nullopt,
            .status_emoji = data.status && data.status->emoji ? std::optional<std::string_view>(*data.status->emoji)
                                                              : std::nullopt,
            .listening = !data.own && app.spotify_activity_of(shown.user.id).has_value(),
            .listening_along = follow.listen_along_track && follow.listen_along_user == shown.user.id,
            .commands = data.commands,
            .roles = data.roles ? &*data.roles : nullptr,
            .focus_note = app.profiles().note_focus_asked,
            .focus_message = app.profiles().message_focus_asked && mode == profile_hosts::CardMode::popout,
            .width = width,
            .mode = mode,
            .extras = card_extras(app, data, shown.user.id),
            .mention_name = [&store, context = content::MentionContext{shown.guild, std::nullopt}](char kind, Id id) {
                return content::mention_name(store, context, kind, id);
            }};
}

// Acts on what the card asked for; true when that ends the pop-out's frame.
bool apply_card_outcome(App& app, const profile_hosts::UserPopout& shown, const profile_hosts::PopoutOutcome& outcome,
                        std::string& text) {
    // Outcomes are tried in a fixed order, and a true return leaves those further down undone.
    // What true leads to is the caller's choice: user_popout_step skips its closing test,
    // user_card_frame closes the card, and dm_profile_body ignores it.
    const auto& user = shown.user;
    if (outcome.note_focus_taken) app.profiles().note_focus_asked = false;
    // The message focus lasts for one drawing, while the note's waits until the card says it took
    // it. This line has to stay above the status reply, which sets the flag again for the next
    // frame.
    app.profiles().message_focus_asked = false;
    // The delay comes in seconds and is rounded up to whole milliseconds, so the frame is not
    // asked for too early: 0.0163 becomes 17 ms.
    if (outcome.repaint_after)
        app.request_frame_after(std::chrono::milliseconds(static_cast<long>(std::ceil(*outcome.repaint_after * 1000))));
    // Links from the service go through the link guard.
    if (outcome.open_link) app.open_link(*outcome.open_link);
    if (outcome.edit_note) app.profiles().note_focus_asked = true;
    if (outcome.open_badges_page) {
        // The page takes the place of the card that led to it.
        app.profiles().popout.reset();
        app.profile_data().full_profile.reset();
        // A page that is already open is left alone and keeps its state.
        if (!app.profiles().badges_page) app.profiles().badges_page.emplace();
        return true;
    }
    if (outcome.open_server_profile) {
        const auto& [guild, at] = *outcome.open_server_profile;
        app.overlays().toggle_guild_profile(guild, at, app.frames(), app.commands());
        return true;
    }
    if (outcome.reply_to_status) {
        // From now on send_profile_message treats text for this user as a reply quoting this
        // status. The card has already been drawn, so the focus can only take effect in the next
        // frame.
        app.profiles().status_reply = std::pair{user.id, *outcome.reply_to_status};
        app.profiles().message_focus_asked = true;
    }
    if (outcome.react_to_status) {
        app.profiles().status_reaction = profile_hosts::StatusReaction{
            .user = user.id, .status = *outcome.react_to_status, .anchor = outcome.react_anchor, .opened_pass = app.frames(), .search = {}};
        return true;
    }
    // Saving does not return. A click that takes the focus from the note field and also triggers
    // one of the actions below has both carried out in the same frame.
    if (outcome.note_to_save) save_note(app, user.id, *outcome.note_to_save);
    // The full profile, at the list clicked, takes the card's place.
    if (outcome.open_full_profile || outcome.open_mutuals || outcome.open_game_collection) {
        // open_mutuals holds the section to show. A plain request for the full profile wins over
        // it, and the game collection alone leads to the default section.
        const auto section = outcome.open_full_profile ? profiles::kDefaultSection
                                                       : outcome.open_mutuals.value_or(profiles::kDefaultSection);
        open_full_profile_from_card(app, user, shown.guild, section);
        return true;
    }
    if (outcome.edit_custom_status) {
        // The account menu is closed too, since the status editor is started from the same account
        // menu state.
        app.profiles().popout.reset();
        app.account_menus().menu.reset();
        app.account_menus().begin_custom_status_edit(app.store().custom_status);
        return true;
    }
    if (outcome.edit_profile) {
        app.profiles().popout.reset();
        settings::open_settings(app.settings_window(), settings::UserSettingsPage::profiles);
        return true;
    }
    // The last argument tells adding from removing. Adding does not return, so the outcomes below
    // are still carried out, whereas removing ends the frame.
    if (outcome.add_friend) app::send_friend_request(app, user, true);
    if (outcome.open_menu) app.profiles().toggle_menu(user, shown.guild, *outcome.open_menu, app.frames());
    if (outcome.command) {
        insert_command(app, *outcome.command);
        return true;
    }
    if (outcome.listen_along) listen_along(app, user.id);
    if (outcome.remove_friend) {
        app::send_friend_request(app, user, false);
        return true;
    }
    // Roles exist only within a server, so without one the change is passed over. The pair holds
    // the role and whether it is to be given or taken.
    if (outcome.role_change && shown.guild) {
        app.send({backend::Command::ChangeRole{.guild_id = *shown.guild,
                                               .user_id = user.id,
                                               .role_id = outcome.role_change->first,
                                               .add = outcome.role_change->second}});
        return true;
    }
    if (outcome.open_avatar) {
        open_avatar(app, user);
        return true;
    }
    if (outcome.send) {
        // `text` is the caller's own string, which is how clearing the box after sending reaches
        // the card's field.
        send_profile_message(app, user.id, text);
        return true;
    }
    return false;
}

}  // namespace

// The badge list is asked for only when the loaded profile has no badges of its own. The answer
// can therefore be false at first and turn true once the list has come.
bool own_card_has_badges(App& app, const Store& store) {
    if (!store.me) return false;
    if (!ui::profile::profile_badges(app.cached_profile(store.me->id, std::nullopt)).empty()) return true;
    const auto earnable = shown_earnable_badges(app, store, *store.me);
    return earnable && !earnable->empty();
}

// `draw` receives views into data that lives only until this function returns, so it must finish
// with them and keep none.
void full_profile_card(App& app, const style::Theme& theme, const profile_hosts::UserPopout& shown, float width,
                       const std::function<void(const profile_hosts::PopoutInputs&)>& draw) {
    const CardData data = gather_card(app, app.store(), shown, theme);
    draw(card_inputs(app, data, shown, width, profile_hosts::CardMode::full));
}

void apply_full_profile_card(App& app, const profile_hosts::UserPopout& shown, const profile_hosts::PopoutOutcome& outcome) {
    // The row's Message leaves the full profile for the direct message.
    if (outcome.send) {
        app.profile_data().full_profile.reset();
        app.open_dm(shown.user.id);
        return;
    }
    // The text is read only when a message is sent, and that case has returned above, so an empty
    // string will do.
    std::string no_text;
    apply_card_outcome(app, shown, outcome, no_text);
}

// Gives the same status the cards show, as a plain pair because StatusView cannot be named outside
// this source.
std::optional<std::pair<std::optional<std::string>, std::string>> custom_status_of(const App& app, Id user) {
    const bool own = app.store().me && app.store().me->id == user;
    auto view = custom_status_view(app, user, own);
    if (!view) return std::nullopt;
    return std::pair{std::move(view->emoji), std::move(view->text)};
}

// Answers to earlier requests, the prefetching and the separate user card are handled before the
// early return, so they go on while no pop-out is open.
void user_popout_step(App& app, const FrameSteps& frame) {
    block_answers(app);
    note_answers(app);
    prefetch_hovered_profiles(app);
    user_card_frame(app, frame.theme);
    auto& popout = app.profiles().popout;
    if (!popout) return;
    // A copy, because applying the outcome may reset the pop-out while its user and server are
    // still being read.
    const profile_hosts::UserPopout shown = *popout;
    const CardData data = gather_card(app, frame.view.store(), shown, frame.theme);
    // The typed text is moved out for the duration of the frame, edited by the card and perhaps
    // emptied by sending, then moved back. Leaving between the two moves would lose it.
    std::string text = std::move(app.profiles().popout_text);
    const auto outcome = profile_hosts::run_popout(card_inputs(app, data, shown, 300.0f), text);
    // Its own menu, confirmation or server pop-up, or any toolkit pop-up, keep it open.
    const bool may_close = !app.profiles().menu && !app.profiles().friend_removal && !app.overlays().guild_profile_popup &&
                           !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    const bool handled = apply_card_outcome(app, shown, outcome, text);
    app.profiles().popout_text = std::move(text);
    // `popout` refers to the app's own optional, so this also sees a card closed by the outcome.
    // It guards the read of opened_frame in the next test.
    if (handled || !popout) return;
    if (profile_hosts::popout_closes(may_close, ui::escape_pressed(), outcome.pressed_outside,
                                     app.frames(), popout->opened_frame)) {
        // A note still being typed is kept, not lost with the card.
        if (outcome.note_draft) save_note(app, shown.user.id, *outcome.note_draft);
        popout.reset();
    }
}

namespace {

// The DM profile panel's button under its body; true when clicked.
bool view_full_profile_button(const style::Theme& theme, Id partner, ImVec2 min, ImVec2 max) {
    constexpr ui::Color32 kFill{19, 18, 17, 31}, kHover{32, 30, 29, 51}, kOutline{6, 6, 6, 10};
    // The partner's id is part of the widget's id, so ImGui treats the button of another
    // conversation as a different one.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(("dm_view_full_profile" + partner.to_string()).c_str()),
                                        ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(r.hovered ? kHover : kFill), 8);
    list.AddRect(min, max, ui::imgui(kOutline), 8, 0, 1);
    ui::paint_box_label(list, min, max, std::string(i18n::tr("View Full Profile")), ui::family_font("medium", 16),
                        theme.header_primary);
    return r.clicked;
}

}  // namespace

void dm_profile_body(App& app, const style::Theme& theme, const discord::model::User& partner, ImVec2 min, ImVec2 max) {
    // A direct message has no server, so the card shows the user without roles or a server
    // nickname.
    const profile_hosts::UserPopout shown{.user = partner, .guild = std::nullopt, .anchor = min, .opened_frame = 0};
    CardData data = gather_card(app, app.store(), shown, theme);
    // The earned badges appear together, once each of the first six icons has loaded or failed.
    if (data.earnable && !ui::profile::badge_icons_ready(*data.earnable, 6, 20, 20)) data.earnable->clear();
    // The side panel's card is the theme's card colour; what the body paints
    // in the card's own colour (the avatar's ring) follows it.
    data.palette_theme.bg_floating = data.palette_theme.bg_surface;
    // The first palette was made before the colour above was changed, so it is derived again.
    data.palette = ui::ui_palette(data.palette_theme);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The plain card: a faint rim one point out, then the theme's card colour.
    list.AddRectFilled({min.x - 1, min.y - 1}, {max.x + 1, max.y + 1}, ui::imgui(ui::Color32{20, 20, 20, 20}), 9);
    list.AddRectFilled(min, max, ui::imgui(data.palette_theme.bg_surface), 8);
    // The body scrolls above a 72-point strip that holds "View Full Profile".
    const float body_bottom = std::max(min.y + 2, max.y - 74);
    ImGui::SetCursorScreenPos({min.x + 2, min.y + 2});
    ImGui::BeginChild("##dm_profile_card", {max.x - min.x - 4, body_bottom - min.y - 2}, false, ImGuiWindowFlags_NoBackground);
    profile_hosts::PopoutOutcome outcome;
    // The panel has its own text, so it and an open pop-out do not overwrite each other's. As a
    // reference it is edited in place and needs no moving back.
    std::string& text = app.profiles().panel_text;
    profile_hosts::profile_card(card_inputs(app, data, shown, max.x - min.x - 4, profile_hosts::CardMode::panel), text,
                                outcome);
    ImGui::EndChild();
    // The button stands outside the child window, so it does not scroll with the body. Its click
    // joins the card's outcome and takes the same path as one inside the card.
    if (view_full_profile_button(theme, partner.id, {min.x + 16, max.y - 2 - 72 + 16}, {max.x - 16, max.y - 2 - 16}))
        outcome.open_full_profile = true;
    apply_card_outcome(app, shown, outcome, text);
}

namespace {

constexpr float kFloatingCardWidth = 300.0f;

// The card in its floating form at the layout cursor.
void floating_card(App& app, const CardData& data, const profile_hosts::UserPopout& shown,
                   profile_hosts::PopoutOutcome& outcome) {
    // The floating form is given an empty text each time, so no typing carries over to the next
    // frame.
    std::string no_text;
    profile_hosts::profile_card(card_inputs(app, data, shown, kFloatingCardWidth, profile_hosts::CardMode::floating),
                                no_text, outcome);
}

// Reads store.me without a test; both callers return first when there is no account.
profile_hosts::UserPopout own_card_user(const Store& store) {
    return {.user = *store.me, .guild = std::nullopt, .anchor = {0, 0}, .opened_frame = 0};
}

}  // namespace

// Draws only and leaves the clicks in `outcome`; apply_own_account_card carries them out when the
// caller is ready. Nothing is drawn before the account is known.
void own_account_card(App& app, const style::Theme& theme, profile_hosts::PopoutOutcome& outcome) {
    if (!app.store().me) return;
    const auto shown = own_card_user(app.store());
    // The temporary CardData lives until the end of this statement, which covers the drawing that
    // borrows from it.
    floating_card(app, gather_card(app, app.store(), shown, theme), shown, outcome);
}

// Builds the same card user again, so no state has to be kept between drawing and applying. True
// means what it does for the other cards; without an account nothing is carried out.
bool apply_own_account_card(App& app, const profile_hosts::PopoutOutcome& outcome) {
    if (!app.store().me) return false;
    std::string no_text;
    return apply_card_outcome(app, own_card_user(app.store()), outcome, no_text);
}

void user_card_frame(App& app, const style::Theme& theme) {
    auto& card = app.profile_data().user_card;
    if (!card) return;
    const profile_hosts::UserPopout shown{.user = card->user, .guild = card->guild, .anchor = {card->x, card->y}, .opened_frame = 0};
    const CardData data = gather_card(app, app.store(), shown, theme);
    constexpr float kCardWidth = kFloatingCardWidth;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Keeps the card 8 points from the edges: on a screen 1280 wide, x ends at 1280 - 300 - 8 =
    // 972. The height is not known yet, so y leaves 360 points for it. The inner max holds the
    // upper bound at 8 or more, because clamp is undefined when the bounds cross.
    const ImVec2 at{std::clamp(card->x, 8.0f, std::max(8.0f, screen.x - kCardWidth - 8.0f)),
                    std::clamp(card->y, 8.0f, std::max(8.0f, screen.y - 360.0f))};
    profile_hosts::PopoutOutcome outcome;
    std::string no_text;
    const auto rect = overlays::framed_window(
        "##user_card", {.pos = at, .pivot = {0, 0}, .width = kCardWidth, .height = std::nullopt, .padding = {0, 0}},
        ui::profile_popout_frame(data.palette_theme).look, [&] { floating_card(app, data, shown, outcome); });
    // Taken before the outcome is applied, so the closing test does not read from the card after
    // the actions had a chance to reset it.
    const std::uint64_t opened = card->opened_pass;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    const bool outside = pressed && !rect.contains(ImGui::GetIO().MousePos);
    const auto pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    // The outcome is applied first and in every case. If it ends the frame the card closes at
    // once, without the closing test; otherwise Escape or a press outside may close it, unless an
    // ImGui pop-up is open.
    if (apply_card_outcome(app, shown, outcome, no_text) ||
        profile_hosts::popout_closes(!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId), ui::escape_pressed(), outside, pass,
                                     opened))
        app.profile_data().user_card.reset();
}

// Starts a direct message that quotes the user's status. Nothing is sent: the quote goes into the
// draft for the writer to go on from.
void message_user(App& app, Id user, std::string_view status) {
    std::string name;
    if (const auto known = app.store().users.find(user); known != app.store().users.end())
        name = known->second.global_name && !known->second.global_name->empty() ? *known->second.global_name
                                                                                : known->second.username;
    app.profile_data().full_profile.reset();
    const auto channel = app.dm_channel_with(user);
    // A draft belongs to a channel, so without one the direct message is only opened and no quote
    // is written.
    if (!channel) {
        app.open_dm(user);
        return;
    }
    app.select_guild(std::nullopt);
    app.select_channel(*channel);
    auto& messages = app.chat().message_actions;
    std::string& draft = messages.drafts[*channel];
    // The quote goes in front, and what was already typed for this channel is kept behind it.
    draft = ui::profile::reply_text("Replied", name, status) + draft;
    messages.composer_focus = true;
}

void profile_menu_step(App& app, const FrameSteps& frame) {
    auto& menu = app.profiles().menu;
    if (!menu) return;
    const Store& store = frame.view.store();
    const auto mutual = profile_hosts::known_mutual_guilds(store, menu->user.id);
    const auto targets = profile_hosts::invite_targets(store, menu->user, mutual);
    const auto relation = store.relationships.find(menu->user.id);
    const bool related = relation != store.relationships.end();
    // A user without a relationship record counts as neither blocked nor ignored. The spans and
    // references given here are needed only during the call.
    const auto result = profile_hosts::run_more_menu(
        *menu, {.theme = frame.theme,
                .banner = banner_link(app.cached_profile(menu->user.id, menu->guild)),
                .frame = app.frames(),
                .escape = ui::escape_pressed(),
                .invite_targets = targets,
                .own = store.me && store.me->id == menu->user.id,
                .bot = menu->user.bot,
                .blocked = related && relation->second.type == discord::model::RelationshipType::blocked,
                .ignored = related && relation->second.user_ignored});
    // An action is carried out only in the frame in which the menu closes.
    if (!result.close) return;
    // Copied before the menu is reset, since the actions below still need both.
    const auto user = menu->user;
    const auto guild = menu->guild;
    menu.reset();
    using Kind = profile_hosts::MenuAction::Kind;
    switch (result.action.kind) {
        case Kind::none: break;
        case Kind::view_full_profile: open_full_profile_from_card(app, user, guild, profiles::kDefaultSection); break;
        case Kind::copy:
            ui::clipboard::set_text(result.action.text);
            app.push_toast(result.action.notice, false);
            break;
        case Kind::share_profile:
            app.profiles().popout.reset();
            app.switcher().open_share_dialog(account_menu::profile_link(user.id));
            break;
        case Kind::invite: invite_to(app, result.action.guild, user.id); break;
        case Kind::ignore: app.send({backend::Command::SetIgnored{.user_id = user.id, .ignore = result.action.on}}); break;
        case Kind::block: set_blocked(app, user.id, result.action.on); break;
    }
}

namespace {

// How far into the track they are, in milliseconds; 0 without a start or with one ahead.
std::uint64_t playback_position(const App& app, const discord::model::Activity& activity) {
    const auto now_ms = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(app.store().clocks.utc().time_since_epoch()).count());
    // A missing start is read as 0, which the next line treats like one still ahead.
    const std::uint64_t start = activity.timestamps && activity.timestamps->start ? *activity.timestamps->start : 0;
    // The sign is tested before the cast, and the order before the subtraction, so neither can
    // wrap. A start at 1000000 and a clock at 1042000 give 42000, that is 42 seconds in.
    if (!start || now_ms <= 0 || static_cast<std::uint64_t>(now_ms) <= start) return 0;
    return static_cast<std::uint64_t>(now_ms) - start;
}

}  // namespace

void listen_along(App& app, Id user) {
    auto& follow = app.profiles().follow_ups;
    // Asking again for the same user stops following. The remembered track is what marks
    // following, so dropping it is enough; asking for another user goes on below and replaces
    // both.
    if (follow.listen_along_track && follow.listen_along_user == user) {
        follow.listen_along_track.reset();
        return;
    }
    const auto activity = app.spotify_activity_of(user);
    // Without a sync id there is no track to name, and an earlier following stays as it was.
    if (!activity || !activity->sync_id) return;
    app.send({backend::Command::ListenAlong{.track_id = *activity->sync_id, .position_ms = playback_position(app, *activity)}});
    follow.listen_along_user = user;
    follow.listen_along_track = *activity->sync_id;
}

void follow_listen_along(App& app) {
    auto& follow = app.profiles().follow_ups;
    if (!follow.listen_along_track) return;
    const auto activity = app.spotify_activity_of(follow.listen_along_user);
    if (!activity) {
        // Cleared before the toast, so the next call returns at the top and the message appears
        // once.
        follow.listen_along_track.reset();
        app.push_toast(std::string(i18n::tr("They stopped listening to Spotify.")), false);
        return;
    }
    const std::string track = activity->sync_id.value_or("");
    // The same track needs no command, so one goes out per change and not on every call. Moving
    // about within a track is not followed.
    if (track == *follow.listen_along_track) return;
    app.send({backend::Command::ListenAlong{.track_id = track, .position_ms = playback_position(app, *activity)}});
    follow.listen_along_track = track;
}

void set_blocked(App& app, Id user, bool block) {
    const std::string path = "/users/@me/relationships/" + user.to_string();
    // block_answers finds the result by this prefix. Without the user's id in the key, changes for
    // two users would share one slot.
    const std::string key = std::string(block ? kBlockKey : kUnblockKey) + user.to_string();
    if (block) {
        boost::json::object body;
        // Type 2 is the blocked relationship. Lifting the block deletes the relationship at the
        // same path and needs no body.
        body["type"] = 2;
        app.start_request(key, backend::HttpMethod::put, path, boost::json::value(std::move(body)));
    } else {
        app.start_request(key, backend::HttpMethod::del, path);
    }
}

void take_ignore_result(App& app, const backend::Event::IgnoreResult& answer) {
    // Only failures are told, in words that depend on which way the change was meant to go.
    if (!answer.error) return;
    const std::string& e = answer.error->text;
    app.push_toast(answer.ignore ? i18n::tr_args("Couldn't ignore them: {e}", {{"e", e}})
                                 : i18n::tr_args("Couldn't stop ignoring them: {e}", {{"e", e}}),
                   true);
}

// One invite serves every user waiting on the channel. If two were invited there, the first answer
// reaches both, and the second finds no one left.
void send_profile_invites(App& app, Id channel, const backend::Outcome<std::string>& invite) {
    auto& waiting = app.profiles().follow_ups.invites_to_send;
    std::vector<Id> users;
    // The users are taken off the list before any is served, so the list is not being walked while
    // on_invite_sent runs. Entries for other channels stay and wait for their own answer.
    std::erase_if(waiting, [&](const auto& entry) {
        if (entry.first != channel) return false;
        users.push_back(entry.second);
        return true;
    });
    for (const Id user : users) {
        // Starts as an error only to have a value; the next step sets it to the invite or the
        // error's text. It is built anew for each user because it is moved into the call.
        std::expected<std::string, std::string> made = std::unexpected(std::string());
        if (invite) made = *invite;
        else made = std::unexpected(invite.error().text);
        app.on_invite_sent(user, std::move(made));
    }
}

// Lets other sources use app_icon, which is local to this one; as there, the first call for an
// unknown application asks for it and gives none.
std::optional<std::string> application_icon(App& app, Id application) { return app_icon(app, application); }

}  // namespace kestrava::app
