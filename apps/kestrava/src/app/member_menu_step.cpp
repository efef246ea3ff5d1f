#include "app/member_menu_step.hpp"

#include <boost/json.hpp>

#include "app/app.hpp"
#include "app/app_log.hpp"
#include "app/call_hosts.hpp"
#include "app/frame_steps.hpp"
#include "app/profile_steps.hpp"
#include "call/streams.hpp"
#include "hosts/voice_menu_host.hpp"
#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "member_menu/dialogs.hpp"
#include "member_menu/member_menu.hpp"
#include "ui/clipboard.hpp"
#include "ui/keys.hpp"
#include "util/utf8.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::app {
namespace {

namespace json = boost::json;
namespace mm = member_menu;
using discord::model::Id;

std::string members_key(Id guild) { return "ss:members:" + guild.to_string(); }

std::chrono::sys_seconds wall_now() { return std::chrono::floor<std::chrono::seconds>(util::wall_clock::now()); }

std::pair<std::uint64_t, std::uint64_t> pair_of(Id guild, Id user) { return {guild.get(), user.get()}; }

// Edits the member search answer of the server in place, when there is one.
template <typename Edit>
void edit_member_search(App& app, Id guild, Edit&& edit) {
    const std::string key = members_key(guild);
    const RequestResult* stored = app.result(key);
    if (!stored || !stored->has_value()) return;
    json::value copy = **stored;
    if (edit(copy)) app.replace_result(key, std::move(copy));
}

template <typename Edit>
void edit_cached_member(App& app, Id guild, Id user, Edit&& edit) {
    edit_member_search(app, guild, [&](json::value& search) {
        json::object* member = mm::cached_member(search, user);
        if (!member) return false;
        edit(*member);
        return true;
    });
}

// A kicked or banned member leaves the cached member search and its count.
void remove_from_member_search(App& app, Id guild, Id user) {
    edit_member_search(app, guild, [&](json::value& search) { return mm::retain_other_members(search, user); });
}

std::vector<Id>& store_roles(Store& store, Id guild, Id user) {
    if (store.is_me(user)) return store.my_roles[guild];
    return store.members[GuildUser{guild, user}].roles;
}

void change_store_role(App& app, Id guild, Id user, Id role, bool add) {
    auto& roles = store_roles(app.store(), guild, user);
    std::erase(roles, role);
    if (add) roles.push_back(role);
    app.store().note_change(Domain::members);
}

void answered(App& app, const mm::ModAction& what, const json::value& answer) {
    std::visit(
        [&](const auto& action) {
            using T = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<T, mm::act::MemberLookup>) {
                apply_moderated_member(app, action.guild, answer);
            } else if constexpr (std::is_same_v<T, mm::act::Nickname>) {
                const json::object* object = answer.if_object();
                if (object && object->contains("user")) app.store().apply_member_upsert(action.guild, answer);
                const json::value* nick = object ? object->if_contains("nick") : nullptr;
                edit_cached_member(app, action.guild, action.user,
                                   [&](json::object& member) { member["nick"] = nick ? *nick : json::value(nullptr); });
                app.push_toast(std::string(i18n::tr("Nickname changed")), false);
            } else if constexpr (std::is_same_v<T, mm::act::Role>) {
                edit_cached_member(app, action.guild, action.user, [&](json::object& member) {
                    json::array roles;
                    if (const json::value* old = member.if_contains("roles"); old && old->is_array())
                        for (const json::value& id : old->get_array())
                            if (!(id.is_string() && id.get_string() == action.role.to_string())) roles.push_back(id);
                    if (action.add) roles.emplace_back(action.role.to_string());
                    member["roles"] = std::move(roles);
                });
            } else if constexpr (std::is_same_v<T, mm::act::Timeout>) {
                auto& timeouts = app.member_menu().member_timeouts;
                if (action.end) timeouts[pair_of(action.guild, action.user)] = *action.end;
                else timeouts.erase(pair_of(action.guild, action.user));
                edit_cached_member(app, action.guild, action.user, [&](json::object& member) {
                    member["communication_disabled_until"] =
                        action.end ? json::value(mm::utc_offset_text(std::chrono::sys_seconds(std::chrono::seconds(*action.end))))
                                   : json::value(nullptr);
                });
                app.push_toast(action.end ? i18n::tr_args("{name} timed out", {{"name", action.name}})
                                          : i18n::tr_args("Removed timeout from {name}", {{"name", action.name}}),
                               false);
            } else if constexpr (std::is_same_v<T, mm::act::Kick> || std::is_same_v<T, mm::act::Ban>) {
                remove_from_member_search(app, action.guild, action.user);
                if constexpr (std::is_same_v<T, mm::act::Ban>) {
                    app.take_result("ss:bans:" + action.guild.to_string());
                    app.push_toast(i18n::tr_args("Banned {name}", {{"name", action.name}}), false);
                } else {
                    app.push_toast(i18n::tr_args("Kicked {name}", {{"name", action.name}}), false);
                }
            } else if constexpr (std::is_same_v<T, mm::act::PruneEstimate>) {
                auto& dialog = app.member_menu().mod_dialog;
                auto* prune = dialog ? std::get_if<mm::dialog::Prune>(&*dialog) : nullptr;
                if (!prune || prune->guild != action.guild || prune->days != action.days) return;
                const json::object* object = answer.if_object();
                const json::value* pruned = object ? object->if_contains("pruned") : nullptr;
                const bool counted = pruned && ((pruned->is_int64() && pruned->get_int64() >= 0) || pruned->is_uint64());
                prune->estimate = mm::dialog::Counted{counted ? pruned->to_number<std::uint64_t>() : 0};
            } else if constexpr (std::is_same_v<T, mm::act::Prune>) {
                app.take_result(members_key(action.guild));
                // The body asks the service not to count (a large server answers sooner), so the
                // toast counts the estimate the person confirmed.
                app.push_toast(i18n::tr_count("Pruned {count} members", "count", action.count), false);
            }
        },
        what);
}

void failed(App& app, const mm::ModAction& what, const std::string& error) {
    if (std::holds_alternative<mm::act::MemberLookup>(what)) {
        util::log::debug(log(), "moderation: member lookup failed: {}", error);
        return;
    }
    if (const auto* estimate = std::get_if<mm::act::PruneEstimate>(&what)) {
        auto& dialog = app.member_menu().mod_dialog;
        auto* prune = dialog ? std::get_if<mm::dialog::Prune>(&*dialog) : nullptr;
        if (prune && prune->guild == estimate->guild && prune->days == estimate->days)
            prune->estimate = mm::dialog::CountFailed{error};
        return;
    }
    if (const auto* role = std::get_if<mm::act::Role>(&what))
        change_store_role(app, role->guild, role->user, role->role, !role->add);
    const auto what_text = mm::failure_what(what).value_or("");
    app.push_toast(i18n::tr_args("Couldn't {what}: {e}", {{"what", std::string(i18n::tr_runtime(what_text))}, {"e", error}}),
                   true);
}

// Answers in the order their requests went; unanswered ones keep their place.
void settle_answers(App& app) {
    auto pending = std::move(app.member_menu().mod_pending);
    app.member_menu().mod_pending.clear();
    for (auto& action : pending) {
        if (app.in_flight(action.key) || !app.result(action.key)) {
            app.member_menu().mod_pending.push_back(std::move(action));
            continue;
        }
        auto answer = app.take_result(action.key);
        if (answer->has_value()) answered(app, action.what, **answer);
        else failed(app, action.what, answer->error().text);
    }
}

std::optional<Id> member_voice_channel(const Store& store, Id guild, Id user) {
    const auto found = store.user_voice_channels.find(VoiceScope{guild, user});
    if (found == store.user_voice_channels.end()) return std::nullopt;
    return found->second;
}

mm::MenuFacts facts_of(App& app, const mm::MemberMenu& menu) {
    auto facts = mm::menu_facts(app.store(), menu.guild, menu.user, app.member_menu().member_timeouts,
                                wall_now().time_since_epoch().count());
    const auto channel = member_voice_channel(app.store(), menu.guild, menu.user.id);
    const auto call = current_call_info(app);
    facts.same_call = channel && call && call->connected && call->in_guild && call->channel == channel->get();
    const auto& prefs = app.voice_prefs();
    const auto volume = prefs.user_volumes.find(menu.user.id.get());
    facts.user_volume = volume == prefs.user_volumes.end() ? 100.0f : volume->second;
    for (const auto& stream : app.call().hosts.watched_streams)
        if (stream.streamer == menu.user.id.get()) facts.stream_volume = stream.volume * 100.0f;
    facts.locally_muted = prefs.local_mutes.contains(menu.user.id.get());
    facts.self_deafened = app.prefs().self_deaf;
    return facts;
}

std::optional<std::string> current_nickname(const Store& store, Id guild, Id user) {
    const auto member = store.members.find(GuildUser{guild, user});
    if (member == store.members.end()) return std::nullopt;
    return member->second.nick;
}

void save_voice_prefs(App& app) {
    if (const auto& save = app.call().interface.save_voice_prefs) save(app.voice_prefs());
}

void voice_moderation(App& app, const mm::MemberMenu& menu, hosts::VoiceMenuAction::Kind kind, bool value,
                      const char* what) {
    auto request = hosts::moderation_request(kind, menu.guild.get(), menu.user.id.get(), value);
    if (request)
        run_moderation(app, {backend::HttpMethod::patch, std::move(request->path), std::move(request->body), {},
                             mm::act::Other{what}});
}

void carry_out(App& app, const mm::Outcome& outcome, const mm::MemberMenu& menu, const mm::MenuFacts& facts) {
    using mm::Entry;
    using Kind = hosts::VoiceMenuAction::Kind;
    auto& state = app.member_menu();
    const std::optional<Id> guild = menu.guild.get() != 0 ? std::optional(menu.guild) : std::nullopt;
    switch (*outcome.picked) {
        case Entry::profile: open_user_popout(app, menu.user, guild, menu.at); break;
        case Entry::mention:
            if (const auto channel = app.place().channel) {
                auto& draft = app.chat().message_actions.drafts[*channel];
                draft = mm::with_mention(std::move(draft), menu.user.id);
                app.chat().message_actions.composer_focus = true;
            }
            break;
        case Entry::message: app.open_dm(menu.user.id); break;
        case Entry::add_note: app.request_profile(menu.user, guild, 0); break;
        case Entry::friend_nickname: open_friend_nickname_dialog(app, menu.user.id); break;
        case Entry::user_volume: {
            const float factor = hosts::set_user_volume(app.voice_prefs(), menu.user.id.get(), outcome.volume);
            app.send({backend::Command::SetUserVolume{.user_id = menu.user.id, .factor = factor}});
            if (outcome.volume_released) save_voice_prefs(app);
            break;
        }
        case Entry::stream_volume:
            call::set_stream_volume(app, menu.user.id.get(), outcome.volume);
            if (outcome.volume_released) save_voice_prefs(app);
            break;
        case Entry::local_mute: {
            const float factor = hosts::toggle_local_mute(app.voice_prefs(), menu.user.id.get());
            app.send({backend::Command::SetUserVolume{.user_id = menu.user.id, .factor = factor}});
            save_voice_prefs(app);
            break;
        }
        case Entry::deafen:
            if (const auto& toggle = app.call().interface.toggle_deafen) toggle();
            break;
        case Entry::change_nickname:
            state.mod_dialog = mm::dialog::Nickname{menu.user, menu.guild,
                                                current_nickname(app.store(), menu.guild, menu.user.id).value_or("")};
            break;
        case Entry::block: set_blocked(app, menu.user.id, true); break;
        case Entry::unblock: set_blocked(app, menu.user.id, false); break;
        case Entry::roles: break;
        case Entry::server_mute:
            voice_moderation(app, menu, Kind::server_mute, !facts.server_muted, i18n::marked("change their server mute"));
            break;
        case Entry::server_deafen:
            voice_moderation(app, menu, Kind::server_deafen, !facts.server_deafened,
                             i18n::marked("change their server deafen"));
            break;
        case Entry::disconnect:
            if (facts.self) {
                if (const auto& leave = app.call().interface.leave_voice) leave();
            } else {
                voice_moderation(app, menu, Kind::disconnect, false, i18n::marked("disconnect them"));
            }
            break;
        case Entry::timeout: state.mod_dialog = mm::dialog::Timeout{menu.user, menu.guild, {}, 60}; break;
        case Entry::remove_timeout: run_moderation(app, mm::remove_timeout_request(menu.guild, menu.user)); break;
        case Entry::kick: state.mod_dialog = mm::dialog::Kick{menu.user, menu.guild, {}}; break;
        case Entry::ban: state.mod_dialog = mm::dialog::Ban{.user = menu.user, .guild = menu.guild, .choice = std::nullopt, .other_reason = {}}; break;
        case Entry::copy_id: ui::clipboard::set_text(menu.user.id.to_string()); break;
    }
}

void toggle_role(App& app, const mm::MemberMenu& menu, Id role, bool add) {
    change_store_role(app, menu.guild, menu.user.id, role, add);
    run_moderation(app, mm::role_request(menu.guild, menu.user.id, role, add));
}

std::optional<mm::ModRequest> confirmed_request(App& app, mm::Dialog& dialog) {
    return std::visit(
        [&](auto& d) -> std::optional<mm::ModRequest> {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, mm::dialog::Nickname>) return mm::nickname_request(d, app.store().is_me(d.user.id));
            else if constexpr (std::is_same_v<T, mm::dialog::Timeout>) return mm::timeout_request(d, wall_now());
            else if constexpr (std::is_same_v<T, mm::dialog::Kick>) return mm::kick_request(d);
            else if constexpr (std::is_same_v<T, mm::dialog::Ban>) return mm::ban_request(d);
            else return mm::prune_request(d);
        },
        dialog);
}

void dialog_step(App& app, const FrameSteps& frame) {
    auto& slot = app.member_menu().mod_dialog;
    if (!slot) return;
    mm::Dialog dialog = std::move(*slot);
    slot.reset();
    const bool escape = ui::escape_pressed();
    const mm::DialogOutcome outcome = mm::draw_dialog(dialog, frame.theme);
    if (outcome.recount_days) {
        const auto& prune = std::get<mm::dialog::Prune>(dialog);
        run_moderation(app, mm::prune_estimate_request(prune.guild, *outcome.recount_days));
    }
    if (outcome.closed || escape) return;
    if (outcome.confirmed) {
        if (auto request = confirmed_request(app, dialog)) {
            run_moderation(app, std::move(*request));
            return;
        }
    }
    // A later dialog opened from the frame's own steps wins over this one.
    if (!app.member_menu().mod_dialog) app.member_menu().mod_dialog = std::move(dialog);
}

void menu_step(App& app, const FrameSteps& frame) {
    auto& open = app.member_menu().open;
    if (!open) return;
    const auto facts = facts_of(app, *open);
    const auto rows = mm::entries(facts);
    const auto roles = open->roles_open ? mm::role_rows(app.store(), open->guild, open->user.id) : std::vector<mm::RoleRow>{};
    const mm::MenuView view{rows, roles, facts, open->user.username};
    const auto outcome = mm::run(*open, view, frame.theme, app.frames(), ui::escape_pressed());
    if (outcome.redraw) app.request_frame_soon();
    const mm::MemberMenu menu = *open;
    if (outcome.close) open.reset();
    if (outcome.role) toggle_role(app, menu, outcome.role->first, outcome.role->second);
    if (outcome.picked) carry_out(app, outcome, menu, facts);
}

}  // namespace

void run_moderation(App& app, mm::ModRequest request) {
    auto& state = app.member_menu();
    const std::string key = "mod:" + std::to_string(++state.mod_counter);
    const std::string reason(util::trim_white_space(request.reason));
    if (reason.empty()) {
        app.start_request(key, request.method, std::move(request.path), std::move(request.body));
    } else {
        app.start_command(key,
                          {backend::Command::ModerationAction{.key = key,
                                                              .method = request.method,
                                                              .path = std::move(request.path),
                                                              .body = std::move(request.body),
                                                              .reason = reason}},
                          std::string(i18n::tr("Kestrava has lost its connection to Discord. Restart Kestrava and try again.")));
    }
    state.mod_pending.push_back({key, std::move(request.what)});
}

void apply_moderated_member(App& app, Id guild, const json::value& member) {
    const json::object* object = member.if_object();
    const auto user = object ? mm::member_user_id(*object) : std::nullopt;
    if (!user) return;
    app.store().apply_member_upsert(guild, member);
    const json::value* until = object->if_contains("communication_disabled_until");
    const auto end = until && until->is_string() ? i18n::parse_rfc3339(until->get_string()) : std::nullopt;
    auto& timeouts = app.member_menu().member_timeouts;
    if (end) timeouts[pair_of(guild, *user)] = end->time_since_epoch().count();
    else timeouts.erase(pair_of(guild, *user));
}

void open_member_menu(App& app, Id guild, const discord::model::User& user, ImVec2 at) {
    auto& state = app.member_menu();
    const auto key = pair_of(guild, user.id);
    if (guild.get() != 0 && !state.looked_up_members.contains(key)) {
        bool cached = false;
        if (const RequestResult* search = app.result(members_key(guild)); search && search->has_value()) {
            json::value copy = **search;
            if (const json::object* member = mm::cached_member(copy, user.id)) {
                apply_moderated_member(app, guild, json::value(*member));
                state.looked_up_members.insert(key);
                cached = true;
            }
        }
        if (!cached && !app.store().is_me(user.id) &&
            (app.store().guild_permissions(guild) & mm::permission::any_moderation) != 0) {
            state.looked_up_members.insert(key);
            run_moderation(app, mm::lookup_request(guild, user.id));
        }
    }
    app.call().hosts.voice_menu.reset();
    state.open = mm::MemberMenu{user, guild, at, app.frames()};
}

void open_prune_dialog(App& app, Id guild) {
    app.member_menu().mod_dialog = mm::dialog::Prune{.guild = guild, .days = 7, .estimate = mm::dialog::Counting{}};
    run_moderation(app, mm::prune_estimate_request(guild, 7));
}

void member_menu_step(App& app, const FrameSteps& frame) {
    settle_answers(app);
    if (!widgets_ready()) return;
    menu_step(app, frame);
    dialog_step(app, frame);
}

}  // namespace kestrava::app
