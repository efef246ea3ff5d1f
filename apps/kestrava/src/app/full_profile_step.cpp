#include "app/full_profile_step.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/spotify_steps.hpp"
#include "app/profile_steps.hpp"
#include "app/request_slots.hpp"
#include "app/server_settings_host.hpp"
#include "backend/command.hpp"
#include "content/embed_measure.hpp"
#include "discord/http/http.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "profile_hosts/full_profile.hpp"
#include "profiles/card_layout.hpp"
#include "profiles/card_sections.hpp"
#include "profiles/card_texts.hpp"
#include "profiles/full_profile.hpp"
#include "profiles/recent_entries.hpp"
#include "profiles/theme_colors.hpp"
#include "overlays/dialog_frame.hpp"
#include "settings/host.hpp"
#include "settings/server_tag_picker.hpp"
#include "store/store.hpp"
#include "ui/context.hpp"
#include "ui/image_url.hpp"
#include "ui/keys.hpp"
#include "ui/memory.hpp"
#include "ui/modal.hpp"
#include "ui/person.hpp"
#include "ui/server_tag_chip.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

namespace {

using ui::profile::ProfileTab;

std::uint64_t pass_now() { return static_cast<std::uint64_t>(ImGui::GetFrameCount()); }

std::int64_t utc_seconds(const App& app) {
    return std::chrono::duration_cast<std::chrono::seconds>(app.store().clocks.utc().time_since_epoch()).count();
}

bool own_profile(const Store& store, Id user) { return store.me && store.me->id == user; }

// The image viewer shows the picture at `url`.
void show_image(App& app, const std::string& url) {
    app.chat().message_actions.media_viewer =
        content::MediaView{.shown_url = url, .url = url, .caption_url = std::nullopt, .size_known = true, .width = 1024, .height = 1024};
}

bool image_viewer_open(App& app) { return app.chat().message_actions.media_viewer.has_value(); }

void close(App& app) { app.profile_data().full_profile.reset(); }

// The mutual servers the store knows, in the profile's order.
std::vector<profile_hosts::ServerRow> server_rows(const Store& store, const discord::model::UserProfile* profile) {
    std::vector<profile_hosts::ServerRow> rows;
    if (!profile) return rows;
    for (const auto& mutual : profile->mutual_guilds) {
        const auto guild = store.guilds.find(mutual.id);
        if (guild == store.guilds.end()) continue;
        std::optional<std::string> icon;
        if (guild->second.icon)
            icon = ui::cdn_prefix() + "icons/" + mutual.id.to_string() + "/" + *guild->second.icon + ".png?size=80";
        rows.push_back({.id = mutual.id, .name = guild->second.name, .nick = mutual.nick, .icon = std::move(icon),
                        .acronym = ui::acronym(guild->second.name)});
    }
    return rows;
}

// The ring of a friend's status dot: on a themed card the card colour of
// that friend's own profile theme (nothing known counts as 0, 0), else `plain`.
style::Colour friend_ring(const App& app, Id friend_id, bool themed, style::Colour plain) {
    if (!themed) return plain;
    const auto theirs = card_theme(app.cached_profile(friend_id, std::nullopt));
    return theirs ? theirs->card_primary : ui::profile::mix_theme_colors(0, 0).card_primary;
}

std::vector<profile_hosts::FriendRow> friend_rows(const App& app, const discord::model::UserProfile* profile,
                                                  style::Colour plain_ring) {
    std::vector<profile_hosts::FriendRow> rows;
    if (!profile) return rows;
    rows.reserve(profile->mutual_friends.size());
    const bool themed = card_theme(profile).has_value();
    for (const auto& user : profile->mutual_friends) {
        profile_hosts::FriendRow row{.user = user,
                                     .status = std::string(app.store().display_status(user.id)),
                                     .ring = friend_ring(app, user.id, themed, plain_ring),
                                     .status_emoji = std::nullopt, .status_text = {}};
        if (auto status = custom_status_of(app, user.id)) {
            row.status_emoji = std::move(status->first);
            row.status_text = std::move(status->second);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Their current activities (mine as the store holds them), with the games' icons.
std::vector<profile_hosts::ActivityView> activity_views(App& app, Id user) {
    const Store& store = app.store();
    const std::vector<discord::model::Activity>* activities = nullptr;
    if (own_profile(store, user)) activities = &store.activities;
    else if (const auto presence = store.presences.find(user); presence != store.presences.end())
        activities = &presence->second.activities;
    std::vector<profile_hosts::ActivityView> views;
    if (!activities) return views;
    for (const auto& activity : *activities) {
        if (activity.type == discord::model::ActivityType::custom_status) continue;
        auto icon = activity.application_id ? application_icon(app, *activity.application_id) : std::nullopt;
        views.push_back({activity, std::move(icon)});
    }
    return views;
}

// The "outbox:" answer's entries as the cards show them; games' icons asked for.
std::vector<ui::profile::RecentEntry> recent_entries(App& app, Id user) {
    std::vector<ui::profile::RecentEntry> entries;
    const auto* answer = app.result(KeyText("outbox:", user.get()));
    if (!answer || !answer->has_value()) return entries;
    const std::int64_t now = utc_seconds(app);
    for (const auto& json : ui::profile::outbox_entries(&**answer)) {
        auto entry = ui::profile::read_entry(json, now);
        if (!entry) continue;
        if (entry->application) {
            const auto* info = app.profile_data().apps.find(*entry->application);
            entry->image = application_icon(app, *entry->application);
            entry->waiting = !info;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// Whether Escape or a press on the backdrop asks the window `id` to close
// (a menu or pop-up in front of it takes Escape itself).
bool dismissal(std::string_view id, bool backdrop_pressed, std::uint64_t opened_pass) {
    return ui::escape_pressed_for(id) || (backdrop_pressed && ui::profile::backdrop_press_counts(pass_now(), opened_pass));
}

ui::ModalLayout modal_layout(float height) {
    ui::ModalLayout layout;
    layout.height = height;
    layout.padding = {0, 0};
    layout.backdrop_alpha = 184;
    return layout;
}

// The application form: a bot's card, at most 600 × 620.
void app_form(App& app, const FrameSteps& frame, const profiles::FullProfileState& state) {
    const Store& store = app.store();
    const auto& user = state.user;
    const auto* profile = app.cached_profile(user.id, state.guild);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto rect = ui::profile::app_window(screen.x, screen.y);
    ProfileTab tab = ui::profile::app_tab(static_cast<ProfileTab>(state.section));

    std::optional<std::string_view> bio = profile ? ui::profile::profile_bio(*profile) : std::nullopt;
    std::string since = ui::profile::date_text(ui::profile::account_created_ms(user.id), discord::http::account_locale());
    std::vector<profile_hosts::RoleRow> roles;
    if (profile && profile->guild_member && state.guild)
        if (const auto guild = store.guilds.find(*state.guild); guild != store.guilds.end()) {
            if (const auto& joined = profile->guild_member->joined_at)
                if (const auto at = i18n::parse_rfc3339(*joined)) {
                    const auto ms = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(at->time_since_epoch()).count());
                    since += "  \u2022  " + guild->second.name + " " + ui::profile::date_text(ms, discord::http::account_locale());
                }
            for (const auto* role : ui::profile::member_roles_by_position(guild->second.roles, profile->guild_member->roles))
                roles.push_back({role->name, role->color});
        }
    const auto servers = server_rows(store, profile);
    const std::string name = discord::model::display_name(user);
    const ui::Color32 initial = ui::avatar_fallback_color(name);
    const auto colour = ui::profile::banner_colour(profile, false, (std::uint32_t{initial.r} << 16) | (initial.g << 8) | initial.b);
    const ui::Palette palette = ui::ui_palette(frame.theme);
    profile_hosts::FullProfileOutcome out;
    const bool pressed = ui::modal_dialog_frame(
        "##full_profile_app", ui::modal_colours(frame.theme), rect.width,
        [&](float) {
            profile_hosts::bot_card({.user = user,
                                     .size = {rect.width, rect.height},
                                     .profile = profile,
                                     .theme = frame.theme,
                                     .palette = palette,
                                     .name = name,
                                     .status = store.display_status(user.id),
                                     .banner_colour = colour,
                                     .bio = bio,
                                     .member_since = since,
                                     .roles = roles,
                                     .servers = servers,
                                     .themed = profile && profile->theme_colors().has_value(),
                                     .card_colours = card_theme(profile),
                                     .mention_name =
                                         [&store, context = content::MentionContext{state.guild, std::nullopt}](
                                             char kind, Id id) { return content::mention_name(store, context, kind, id); }},
                                    tab, out);
        },
        modal_layout(rect.height));
    const bool dismiss = out.close || dismissal("##full_profile_app", pressed, state.opened_pass);
    auto& kept = app.profile_data().full_profile;
    if (kept) kept->section = static_cast<std::uint8_t>(tab);
    if (out.open_image) {
        show_image(app, *out.open_image);
    } else if (out.add_app) {
        app.open_link(ui::profile::add_app_url(user.id));
    } else if (out.message) {
        close(app);
        app.open_dm(user.id);
    } else if (out.go_to_server) {
        close(app);
        app.select_guild(*out.go_to_server);
    } else if (dismiss && !image_viewer_open(app)) {
        close(app);
    }
}

const ui::Id kPickerClosingPress = ImHashStr("own_tag_picker_closing_press");

bool tag_picker_open(const App& app) { return (app.profile_data().full_profile_view & 0xFF) != 0; }

void set_tag_picker_open(App& app, bool open) {
    auto& view = app.profile_data().full_profile_view;
    view = (view & ~0xFFu) | (open ? 1u : 0u);
}

// The own server-tag button flips the picker; it stands 6 below the click's corner.
void toggle_tag_picker(App& app, ImVec2 corner) {
    set_tag_picker_open(app, !tag_picker_open(app));
    app.profile_data().tag_picker_anchor = {corner.x, corner.y + 6};
}

// Each offered server's public profile (its tag) is asked for once, unless it is loaded.
void ask_tag_profiles(App& app, std::span<const Id> servers) {
    ui::Memory& memory = ui::context().memory();
    for (const Id server : servers) {
        if (app.overlays().guild_profiles.contains(server)) continue;
        const std::string key = "tag_picker_asked" + server.to_string();
        const ui::Id asked = ImHashStr(key.c_str());
        if (const bool* done = memory.get<bool>(asked); done && *done) continue;
        memory.insert_persisted(asked, true);
        app.send({backend::Command::LoadGuildProfile{server}});
    }
}

// A press closes the picker unless it lands on it or within 24 of its anchor
// (the press that opened it).
bool press_keeps_tag_picker(const overlays::WindowRect& popup, ImVec2 anchor) {
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    if (!ImGui::IsMousePosValid(&pointer)) return false;
    if (popup.contains(pointer)) return true;
    return std::hypot(pointer.x - anchor.x, pointer.y - anchor.y) < 24;
}

// The picker over my own full profile: the servers with tags, "Don't show a
// tag"; a choice is applied at once.
void own_tag_picker(App& app, const style::Theme& theme) {
    const Store& store = app.store();
    if (!tag_picker_open(app) || !store.me) return;
    const std::vector<Id> offered = settings::tag_picker_guilds(store.guild_ids, store.guilds);
    ask_tag_profiles(app, offered);
    const auto [x, y] = app.profile_data().tag_picker_anchor;
    const ImVec2 anchor{x, y};
    settings::ServerTagChoice choice;
    const ui::PanelLook look{.fill = ui::imgui(theme.bg_floating), .border = ui::imgui(theme.border), .rounding = 8.0f,
                             .shadow_offset = 8.0f, .shadow_blur = 24.0f, .shadow_alpha = 140};
    const overlays::WindowRect popup = overlays::framed_window(
        "##own_tag_picker", {.pos = anchor, .pivot = {0, 0}, .width = 260 + 2 * 6, .height = std::nullopt, .padding = {6, 6}},
        look, [&] {
            settings::server_tag_menu({.theme = theme, .servers = offered, .records = store.guilds,
                                       .profiles = app.overlays().guild_profiles, .current = ui::shown_tag_server(*store.me),
                                       .choice = choice});
        });
    if (choice) {
        set_tag_picker_open(app, false);
        set_server_tag(app, *choice);
        return;
    }
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
                         ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    if (pressed && !press_keeps_tag_picker(popup, anchor)) {
        set_tag_picker_open(app, false);
        ui::context().memory().insert_persisted(kPickerClosingPress, true);
    }
}

// Whether the press now held (or released this frame) closed the picker: its
// release on the backdrop then does not close the window too.
bool press_closed_tag_picker() {
    ui::Memory& memory = ui::context().memory();
    const bool* closing = memory.get<bool>(kPickerClosingPress);
    const bool held = closing && *closing;
    if (held && !ImGui::IsAnyMouseDown()) memory.remove<bool>(kPickerClosingPress);
    return held;
}

// What the person's window was asked for, after it was drawn.
void carry_out(App& app, const style::Theme& theme, const profiles::FullProfileState& state,
               const profile_hosts::UserPopout& shown, profile_hosts::FullProfileOutcome& out, bool dismiss) {
    // The picker is the window's pop-up: while it shows, Escape and a press
    // outside close it, not the window.
    const bool picker_was_open = tag_picker_open(app) || press_closed_tag_picker();
    if (picker_was_open && ui::escape_pressed()) set_tag_picker_open(app, false);
    auto card = std::move(out.card);
    // Within the window its own links choose a tab rather than reopening it.
    card.open_full_profile = false;
    if (card.open_mutuals) {
        if (auto& kept = app.profile_data().full_profile) kept->section = *card.open_mutuals;
        card.open_mutuals.reset();
    }
    card.open_game_collection = false;
    if (card.listen_along || out.listen_along) {
        card.listen_along = false;
        listen_along(app, state.user.id);
    }
    if (out.repaint_after)
        app.request_frame_after(std::chrono::milliseconds(static_cast<long>(std::ceil(*out.repaint_after * 1000))));
    if (out.open_link) app.open_link(*out.open_link);
    if (out.track_menu) open_play_on_spotify(app, out.track_menu->link, out.track_menu->x, out.track_menu->y);
    // The card's own requests (note, friend, menu, avatar, roles, status).
    const bool card_acted = card.open_avatar || card.role_change || card.edit_custom_status || card.edit_profile ||
                            card.open_server_profile || card.open_menu || card.command;
    apply_full_profile_card(app, shown, card);
    if (card.edit_custom_status || card.edit_profile) close(app);
    if (card.toggle_tag_picker) toggle_tag_picker(app, *card.toggle_tag_picker);
    if (own_profile(app.store(), state.user.id) && app.profile_data().full_profile) {
        settle_server_tag(app);
        own_tag_picker(app, theme);
    }
    if (card_acted || !app.profile_data().full_profile) return;
    if (out.add_connection) {
        close(app);
        settings::open_settings(app.settings_window(), settings::UserSettingsPage::connected_apps);
    } else if (out.message) {
        close(app);
        app.open_dm(state.user.id);
    } else if (out.go_to_server) {
        close(app);
        app.select_guild(*out.go_to_server);
    } else if (out.open_profile) {
        app.request_profile(*out.open_profile, std::nullopt, profiles::kDefaultSection);
    } else if (dismiss) {
        const bool blocked = picker_was_open || image_viewer_open(app) || app.overlays().guild_profile_popup || app.profile_data().user_card ||
                             app.profiles().friend_removal || app.profiles().menu ||
                             ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        if (!blocked) close(app);
    }
}

// The person form: the profile card's column beside the tabs.
void person_form(App& app, const FrameSteps& frame, const profiles::FullProfileState& state) {
    const Store& store = app.store();
    const auto& user = state.user;
    const bool own = own_profile(store, user.id);
    if (!own) app.request_once(KeyText("note:", user.id.get()), "/users/@me/notes/" + user.id.to_string());
    app.request_once(KeyText("outbox:", user.id.get()), "/content-inventory/users/" + user.id.to_string() + "/outbox");

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const auto window = ui::profile::person_window(screen.x, screen.y);
    const auto* profile = app.cached_profile(user.id, state.guild);
    const auto tabs = ui::profile::person_tabs(profile, own);
    ProfileTab tab = ui::profile::keep_tab(static_cast<ProfileTab>(state.section), tabs, profile != nullptr);
    const auto activities = activity_views(app, user.id);
    const auto recent = recent_entries(app, user.id);
    const auto servers = server_rows(store, profile);
    const auto collections = profile ? profile_hosts::collection_cards(*profile, app.profile_data().apps,
                                                                       discord::http::account_locale())
                                     : std::vector<profile_hosts::CollectionCard>{};
    const std::string name = discord::model::display_name(user);
    const auto& follow = app.profiles().follow_ups;
    const profile_hosts::UserPopout shown{.user = user, .guild = state.guild, .anchor = {0, 0}, .opened_frame = 0};
    const auto connections = profile ? std::span(profile->connected_accounts) : std::span<const discord::model::ConnectedAccount>{};
    const auto locale = discord::http::account_locale();
    profile_hosts::FullProfileOutcome out;
    const bool pressed = ui::modal_dialog_frame(
        "##full_profile", ui::modal_colours(frame.theme), window.rect.width,
        [&](float) {
            full_profile_card(app, frame.theme, shown, window.left_column, [&](const profile_hosts::PopoutInputs& given) {
                profile_hosts::PopoutInputs card = given;
                card.tag_picker_open = own && tag_picker_open(app);
                const auto friends = friend_rows(app, profile, card.theme.bg_primary);
                const profile_hosts::TabData data{.tabs = tabs,
                                                  .activities = activities,
                                                  .recent = recent,
                                                  .track_menu_link = app.spotify().link_menu
                                                                         ? std::optional(app.spotify().link_menu->link)
                                                                         : std::nullopt,
                                                  .friends = friends,
                                                  .servers = servers,
                                                  .collections = collections,
                                                  .now_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(0, utc_seconds(app))) * 1000,
                                                  .name = name,
                                                  .own = own,
                                                  .listening_along = follow.listen_along_track && follow.listen_along_user == user.id};
                profile_hosts::person_card({.card = card,
                                            .tabs = data,
                                            .connections = connections,
                                            .base = frame.theme,
                                            .size = {window.rect.width, window.rect.height},
                                            .left_column = window.left_column,
                                            .fills_width = window.narrow,
                                            .fills_height = window.low,
                                            .hide_personal = app.prefs().streamer_mode && app.prefs().streamer_hide_personal,
                                            .locale = locale},
                                           tab, out);
            });
        },
        modal_layout(window.rect.height));
    const bool dismiss = out.close || dismissal("##full_profile", pressed, state.opened_pass);
    if (auto& kept = app.profile_data().full_profile) kept->section = static_cast<std::uint8_t>(tab);
    carry_out(app, frame.theme, state, shown, out, dismiss);
}

}  // namespace

void full_profile_step(App& app, const FrameSteps& frame) {
    const auto& open = app.profile_data().full_profile;
    if (!open || !ui::has_context()) return;
    const profiles::FullProfileState state = *open;
    if (state.user.bot) app_form(app, frame, state);
    else person_form(app, frame, state);
}

}  // namespace kestrava::app
