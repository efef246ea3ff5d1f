/*
 * Carries the server rail, the channel column and their menus and dialogs from drawing to effect.
 * While a frame is drawn, the panels, menus and dialogs note what was asked in one shared
 * NavActions record, kept in the navigation panel state. finish_navigation_frame then takes that
 * record and runs it against the store, the backend and the dialogs. Requests go out under string
 * keys, and a take_ function later picks up the answer under the same key to report it, put a
 * change back or reopen a dialog. server_rail_slot clears the record, so it has to run before the
 * other drawing steps of a frame.
 */
#include "app/navigation_panels.hpp"
#include "server_settings/pages.hpp"
#include "app/app_log.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/friends_home.hpp"
#include "app/profile_steps.hpp"
#include "backend/command.hpp"
#include "content/message_actions.hpp"
#include "discord/settings_proto/guild_folders.hpp"
#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/channel_menu.hpp"
#include "nav/context_menu.hpp"
#include "call/voice_call.hpp"
#include "nav/dm_menu.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/guild_menu.hpp"
#include "nav/mark_read.hpp"
#include "nav/panels.hpp"
#include "nav/privacy_security.hpp"
#include "nav/dm_list_model.hpp"
#include "overlays/app_directory.hpp"
#include "persistence/nav_state.hpp"
#include "persistence/prefs_globals.hpp"
#include "style/theme.hpp"
#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"
#include "ui/theme_palette.hpp"
#include "app/chat_panel.hpp"
#include "app/guild_pages.hpp"
#include "app/message_action_host.hpp"
#include "app/panel_slots.hpp"
#include "app/conversation_steps.hpp"
#include "app/server_settings_host.hpp"
#include "app/call_hosts.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::app {

namespace {

// Acknowledgements go out under one key per slice, so that each slice's
// answer is kept on its own: under one key a later success would overwrite an
// earlier failure before the frame takes it.
constexpr std::string_view kAckKey = "gm:ack";

constexpr std::string_view kServerProfileSaveKey = "pp:save";

// Slice 0 has the bare key "gm:ack" and slice 2 has "gm:ack:2". mark_guilds_read starts its
// requests under these keys and take_mark_read_results walks the same numbers to collect the
// answers, so both must build them here.
std::string ack_key(std::size_t slice) {
    return slice == 0 ? std::string(kAckKey) : std::string(kAckKey) + ":" + std::to_string(slice);
}

void load_open_folders(App& app) {
    auto& panels = app.nav_panels();
    const auto dir = app.account_dir();
    // The rail calls this in every frame, so the folders are loaded only when the account
    // directory differs from the one they were last loaded for. Another account's directory
    // therefore replaces them in the first frame it is seen.
    if (panels.account_dir == dir) return;
    panels.account_dir = dir;
    panels.open_folders = open_folders::load(dir);
}

void request_missing_members(App& app, std::optional<Id> guild) {
    // The home view has no server to ask, and the favourites only borrow a server id for their
    // place in the rail, so neither sends a request.
    if (!guild || *guild == nav::kFavouritesGuild) return;
    for (auto& batch : nav::take_member_requests(app.store(), *guild))
        app.send_command({backend::Command::RequestGuildMembers{.guild_id = *guild, .user_ids = std::move(batch)}});
}

void remember_scroll(NavState& nav, const nav::ScrollKey& key, float offset) {
    // One offset is kept for each server: a known server's entry is overwritten in place and a new
    // server's is appended, so the list does not grow while one column is scrolled.
    const auto found =
        std::ranges::find_if(nav.channel_scroll, [&](const auto& entry) { return entry.first == key.guild; });
    if (found != nav.channel_scroll.end())
        found->second = offset;
    else
        nav.channel_scroll.emplace_back(key.guild, offset);
}

// The servers that "mark all read" acts on. A muted server is left out even when it has unread
// messages, so its unread state outlives that action.
std::vector<Id> unread_unmuted_guilds(const Store& store) {
    std::vector<Id> ids;
    for (const auto& [id, guild] : store.guilds)
        if (!store.is_guild_muted(id) && store.guild_has_unread(id)) ids.push_back(id);
    return ids;
}

// The patches come as {"<server id>": patch}; each goes through the
// application's one path for server settings.
void save_guild_setting(App& app, std::optional<boost::json::value> patches) {
    if (!patches || !patches->is_object()) return;
    // Ids are member names here and so arrive as text. A name that does not parse as an id is
    // skipped, and the other patches are still saved. Each patch is moved out, which is why the
    // whole value is taken by copy.
    for (auto& [guild, patch] : patches->as_object())
        if (const auto id = Id::from_value(boost::json::value(std::string_view(guild)))) app.save_guild_setting(*id, std::move(patch));
}

// The slot is one of the four menus of the same panels, so all four are closed before it is
// filled; the other way round the new menu would be wiped at once. This keeps at most one of them
// open. The pass number is stored for show_menu, which hands it to the rule that decides when the
// menu closes.
void open_menu(nav::NavPanelState& panels, std::optional<nav::OpenMenu>& slot, const nav::MenuRequest& request) {
    panels.header_menu.reset();
    panels.guild_menu.reset();
    panels.channel_menu.reset();
    panels.dm_menu.reset();
    slot = nav::OpenMenu{request.id, request.position, ui::has_context() ? ui::context().pass() : 0};
}

// An open context menu drawn over the column; closes it as its rules say and
// gives the chosen action.
std::optional<nav::MenuAction> show_menu(std::optional<nav::OpenMenu>& slot, const char* id,
                                         const std::optional<std::vector<nav::MenuEntry>>& entries,
                                         std::optional<float> least_width = std::nullopt) {
    // With no entries there is nothing to draw, so the menu is closed rather than kept open
    // unseen.
    if (!entries) {
        slot.reset();
        return std::nullopt;
    }
    std::optional<nav::MenuAction> chosen;
    std::vector<ImVec4> rects;
    // Drawing comes before the closing test: it fills both the chosen action and the rectangles of
    // the menu's levels, and the test below reads the two.
    nav::show_menu_level(style::current_theme(), ui::current_ui_palette(), id, *entries, 0, slot->position, chosen, rects,
                         least_width);
    if (nav::menu_closes_now(chosen.has_value(), slot->opened_pass, rects)) slot.reset();
    return chosen;
}

// Draws the open server or channel menu and notes a choice as the pair of target id and action.
// Nothing is run here: the entries are built from the store that is being drawn, and
// finish_navigation_frame runs the choice later.
void show_menus(App& app, const StoreView& view) {
    auto& panels = app.nav_panels();
    const auto now = util::wall_clock::now();
    nav::NavActions& chosen = panels.frame;
    if (panels.guild_menu) {
        // Copied out of the slot first, because show_menu may reset the slot before the pair with
        // this id is built.
        const Id id = panels.guild_menu->id;
        std::vector<std::string> settings_pages;
        for (const auto page : server_settings::visible_pages(view.store(), server_settings::TargetKind::server, id))
            settings_pages.emplace_back(server_settings::page_keyword(page));
        if (auto action = show_menu(panels.guild_menu, "guild_menu", nav::guild_menu_entries(view.store(), id, settings_pages, now)))
            chosen.guild_choice = std::pair{id, std::move(*action)};
    }
    if (panels.channel_menu) {
        const Id id = panels.channel_menu->id;
        // The collapsed ids are the copy server_rail_slot made for this frame, so the menu and the
        // column agree on which categories are folded.
        const auto entries = nav::channel_menu_entries(view.store(), id, panels.collapsed, now);
        if (auto action = show_menu(panels.channel_menu, "channel_menu", entries))
            chosen.channel_choice = std::pair{id, std::move(*action)};
    }
}

void show_dm_menu(App& app, const StoreView& view) {
    auto& panels = app.nav_panels();
    if (!panels.dm_menu) return;
    nav::NavActions& chosen = panels.frame;
    const Id id = panels.dm_menu->id;
    // Noted before show_menu, which may reset the slot. run_dm_action needs the position
    // afterwards to place the profile pop-out where the menu stood.
    chosen.dm_menu_at = panels.dm_menu->position;
    if (auto action = show_menu(panels.dm_menu, "dm_menu", nav::dm_menu_entries(view.store(), id), nav::kDmMenuWidth))
        chosen.dm_choice = std::pair{id, std::move(*action)};
}

// The home view with no conversation picked (the home's remembered one forgotten).
void open_home_without_conversation(App& app) {
    // The entry without a server is the home's. It is erased before home is selected, so that no
    // remembered conversation is there to return to.
    std::erase_if(app.nav_state().last_channel, [](const auto& entry) { return !entry.first; });
    app.select_guild(std::nullopt);
}

void copy_to_clipboard(App& app, const std::string& text, std::string_view toast) {
    ui::clipboard::set_text(text);
    app.push_toast(std::string(toast), false);
}

void collapse(App& app, Id category) { app.collapse_category(category); }

void toggle_collapsed(App& app, Id category) {
    // Asks the live set and not the frame's copy in panels.collapsed, which is only refreshed when
    // the rail is next drawn.
    app.set_category_collapsed(category, !app.nav_panels().collapsed_categories.collapsed(category));
}

}  // namespace

// Clears the local traces first: the note that the channel was marked unread by hand, and the new
// messages bar if it belongs to this channel. The store then marks the channel and names the
// message to acknowledge. When it names none, nothing is sent and no acknowledgement is noted.
void mark_channel_read(App& app, Id channel_id) {
    app.upkeep().forget_marked_unread(channel_id);
    auto& bar = app.chat().message_actions.new_messages_bar;
    if (bar && bar->channel_id == channel_id) bar.reset();
    if (const auto message = app.store().mark_channel_read(channel_id)) {
        app.upkeep().note_ack(app.now());
        app.send_command({backend::Command::AckMessage{.channel_id = channel_id, .message_id = *message}});
    }
}

// Makes from_message the first unread one by putting the read position one id before it. For
// message 500 the position sent is 499, so 500 and everything newer counts as unread. An id of 0
// stays 0, since nothing lies below it to step back to. The store, the upkeep note and the bar
// change at once; only the last line tells the service.
void mark_channel_unread(App& app, Id channel_id, Id from_message) {
    app.store().mark_unread_from(channel_id, from_message);
    app.upkeep().mark_unread(channel_id);
    // The service keeps the position the store now holds: just before the message.
    const Id before(from_message.value == 0 ? 0 : from_message.value - 1);
    // The channel being read shows it at once, as it would on opening unread:
    // the divider above the message and the bar that counts from it.
    if (shown_chat_channel(app) == channel_id)
        app.chat().message_actions.new_messages_bar = content::NewMessagesBar{channel_id, before, 1};
    app.send_command({backend::Command::MarkUnread{.channel_id = channel_id, .message_id = before}});
}

// Asks for a link with the default settings and opens the dialog without waiting for it.
// take_invite_created later puts the link, or the failure, into the dialog. An invite dialog that
// was already open is replaced.
void open_invite_dialog(App& app, Id channel_id) {
    app.send_command({backend::Command::CreateInvite{
        .channel_id = channel_id, .max_age = nav::kInviteMaxAge, .max_uses = 0, .temporary = false}});
    nav::InviteDialog dialog;
    dialog.channel = channel_id;
    dialog.opened_pass = ui::has_context() ? ui::context().pass() : 0;
    app.nav_panels().invite_dialog = std::move(dialog);
    // Asked once a run: the answer only ranks the suggestions.
    app.request_once(nav::kAffinitiesKey, std::string(nav::kAffinitiesPath));
}

void take_invite_created(App& app, Id channel_id, const backend::Outcome<std::string>& result) {
    auto& dialog = app.nav_panels().invite_dialog;
    // An answer counts only for the dialog open now, for its channel, and while its link is still
    // pending. One that arrives after the dialog was closed or opened for another channel is
    // dropped, and a link that is already ready is not overwritten.
    if (!dialog || dialog->channel != channel_id || dialog->link != nav::InviteDialog::Link::pending) return;
    if (result) {
        dialog->link = nav::InviteDialog::Link::ready;
        dialog->link_text = *result;
    } else {
        dialog->link = nav::InviteDialog::Link::failed;
    }
}

void take_invite_sent(App& app, Id user_id, const std::optional<backend::Error>& error) {
    auto& dialog = app.nav_panels().invite_dialog;
    if (!dialog) return;
    // Only a person whose entry says "sending" is updated. An answer for someone this dialog did
    // not send to, or whose send was settled before, changes nothing and shows no toast, even when
    // it carries an error.
    const auto sending = dialog->invite_status.find(user_id.get());
    if (sending == dialog->invite_status.end() || sending->second != nav::InviteDialog::Send::sending) return;
    sending->second = error ? nav::InviteDialog::Send::failed : nav::InviteDialog::Send::sent;
    if (error) app.push_toast(i18n::tr_args("Couldn't send the invite: {e}", {{"e", error->text}}), true);
}

void take_message_request_previews(App& app, std::vector<backend::MessageRequestPreview> previews) {
    // A newer preview for the same channel replaces the older one. Having an entry here is what
    // load_message_requests counts as loaded, whatever the preview holds.
    auto& loaded = app.nav_panels().message_request_previews;
    for (auto& preview : previews) loaded.insert_or_assign(preview.channel_id.get(), std::move(preview.message_preview));
}

namespace {

// The invite dialog's asks: the link sent into each chosen person's
// conversation, and a new link made with changed settings.
void apply_invite_asks(App& app, nav::InviteAsks& asks) {
    const auto& dialog = app.nav_panels().invite_dialog;
    // Without a ready link the sends of the frame are dropped.
    const bool ready = dialog && dialog->link == nav::InviteDialog::Link::ready;
    for (const auto& ask : asks.queued) {
        if (!ready) break;
        // A row of kind 1 carries the channel of an existing conversation, which is passed along.
        // Any other row sends only the user id and leaves the channel empty.
        app.send_command({backend::Command::SendToUser{
            .channel_id = ask.kind == 1 ? std::optional(ask.dm_channel) : std::nullopt,
            .content = dialog->link_text,
            .nonce = app.direct_message_nonce(ask.user),
            .user_id = ask.user}});
    }
    // A new link needs no ready one, only an open dialog. It stands after the sends: people chosen
    // in the same frame get the link the dialog holds now, not the one being asked for.
    if (asks.generate && dialog)
        app.send_command({backend::Command::CreateInvite{.channel_id = dialog->channel,
                                                         .max_age = asks.generate->max_age,
                                                         .max_uses = asks.generate->max_uses,
                                                         .temporary = asks.generate->temporary}});
}

// One's profile in the server, once it loaded: its pronouns and about me.
std::optional<nav::ServerProfileTexts> my_server_profile(App& app, Id guild) {
    // The caller must have checked that store().me is set, since it is dereferenced here at once.
    // server_dialogs_step does so before its call.
    const auto* entry = app.profile_data().map.entry({app.store().me->id, guild});
    // Empty means that no profile could be read yet. A profile that loaded without a part for this
    // server gives empty texts instead, so the editor can tell "not there yet" from "nothing
    // written".
    if (!entry || !entry->has_value()) return std::nullopt;
    const auto& meta = (*entry)->guild_member_profile;
    return nav::ServerProfileTexts{.pronouns = meta ? meta->pronouns.value_or("") : std::string(),
                                   .about_me = meta ? meta->bio.value_or("") : std::string()};
}

// The per-server profile's save: the profile is asked for again by its next view.
void save_server_profile(App& app, Id guild, boost::json::object body) {
    if (app.store().me) app.profile_data().map.forget({app.store().me->id, guild});
    // An empty body changes nothing on the service, so no request goes out, though the kept
    // profile has been forgotten by then. The answer to a request is read by
    // take_server_profile_saved.
    if (body.empty()) return;
    app.start_request(kServerProfileSaveKey, backend::HttpMethod::patch, "/guilds/" + guild.to_string() + "/members/@me",
                      boost::json::value(std::move(body)));
}

// Moves the request bodies out of the actions, so it may run only once for a frame's record. The
// steps that follow it read other members of the record.
void apply_server_dialog_asks(App& app, nav::NavActions& actions) {
    if (actions.save_channel)
        app.send_command({backend::Command::SaveChannel{.channel_id = actions.save_channel->first,
                                                        .body = std::move(actions.save_channel->second)}});
    if (actions.save_server_profile)
        save_server_profile(app, actions.save_server_profile->first, std::move(actions.save_server_profile->second));
    if (actions.create_channel)
        app.send_command({backend::Command::CreateChannel{.guild_id = actions.create_channel->first,
                                                          .body = std::move(actions.create_channel->second)}});
    if (actions.delete_channel) app.send_command({backend::Command::DeleteChannel{.channel_id = *actions.delete_channel}});
    if (actions.leave_guild) app.send_command({backend::Command::LeaveGuild{.guild_id = *actions.leave_guild}});
    apply_invite_asks(app, actions.invite);
}

// The per-server profile editor with one's nickname there; one's profile in
// the server is asked for unless it was already.
void open_server_profile_editor(App& app, Id guild) {
    const Store& store = app.store();
    nav::ServerProfileDialog dialog;
    dialog.guild = guild;
    if (store.me) {
        // The nickname comes from the member record the store already holds, so it can be shown
        // before the profile arrives. The pronouns and the about me follow through
        // my_server_profile once the profile asked for below has loaded.
        if (const auto member = store.members.find(GuildUser{guild, store.me->id}); member != store.members.end())
            dialog.nickname = member->second.nick.value_or("");
        app.ask_profile({store.me->id, guild});
    }
    app.nav_panels().server_dialog = std::move(dialog);
}

// The per-server profile's save, answered: a refusal opens the editor again
// on what was sent, unless another server dialog stands open now.
void take_server_profile_saved(App& app) {
    auto answer = app.take_result(kServerProfileSaveKey);
    if (!answer) return;
    auto& panels = app.nav_panels();
    // Emptied whatever the answer is. If a saved draft stayed behind, a later refusal could reopen
    // the editor on old texts.
    auto sent = std::exchange(panels.server_profile_sent, std::nullopt);
    if (*answer) {
        app.push_toast(std::string(i18n::tr("Server profile saved.")), false);
        return;
    }
    app.push_toast(i18n::with_reason(i18n::marked("Couldn't save your server profile"), answer->error().text), true);
    if (sent && !panels.server_dialog) panels.server_dialog = std::move(*sent);
}

// A new channel's dialog in a server, with its category chosen.
void open_create_channel(App& app, Id guild_id, std::optional<Id> parent, std::uint8_t type, bool category) {
    // Only opens the dialog; what it submits comes back as actions.create_channel in a later
    // frame. All server dialogs share one slot, so one that was open is replaced.
    nav::CreateChannelDialog dialog;
    dialog.guild = guild_id;
    dialog.parent = parent;
    dialog.category = category;
    dialog.type = type;
    app.nav_panels().server_dialog = std::move(dialog);
}

// The message requests page asks for the data of the requests that have none.
void load_message_requests(App& app) {
    const auto& loaded = app.nav_panels().message_request_previews;
    // The test handed over treats a request as loaded once its channel has an entry in the
    // previews. When every request has one the list is empty and no command is sent.
    auto ids = nav::unloaded_message_request_ids(app.store(), [&](Id id) { return loaded.contains(id.get()); });
    if (!ids.empty()) app.send_command({backend::Command::LoadMessageRequests{.channel_ids = std::move(ids)}});
}

}  // namespace

// Runs a choice from the menu of a channel or of a category. A category is itself a channel of
// type guild_category, so one id serves for both, and the cases that treat them differently ask
// the category flag.
void run_channel_action(App& app, Id channel_id, const nav::MenuAction& action) {
    // Looked up anew because the choice runs after drawing, when the channel may be gone. Channels
    // without a server also end here; the conversation menu has its own run_dm_action.
    const auto found = app.store().channels.find(channel_id);
    if (found == app.store().channels.end() || !found->second.guild_id) return;
    const Id guild = *found->second.guild_id;
    const bool category = found->second.type == discord::model::ChannelType::guild_category;
    const auto now = util::wall_clock::now();
    switch (action.tag) {
    case nav::MenuAction::mark_read:
        // A category has no messages of its own to acknowledge. Its channels are marked one by
        // one, each with its own acknowledgement, so a category with five unread channels sends up
        // to five commands.
        if (category)
            for (const Id child : nav::category_channels(app.store(), channel_id)) mark_channel_read(app, child);
        else
            mark_channel_read(app, channel_id);
        return;
    case nav::MenuAction::copy_link:
        copy_to_clipboard(app, std::string(discord::model::origins::web) + "/channels/" + guild.to_string() + "/" +
                                   channel_id.to_string(),
                          i18n::tr("Link copied."));
        return;
    case nav::MenuAction::copy_id:
        copy_to_clipboard(app, channel_id.to_string(),
                          category ? i18n::tr("Category ID copied.") : i18n::tr("Channel ID copied."));
        return;
    case nav::MenuAction::open_chat:
        app.select_channel(channel_id);
        app.guild_pages().voice_chat_open = true;  // the voice page opens with its chat column
        return;
    case nav::MenuAction::mute:
        // Muting a category folds it as well, while unmuting leaves it folded or open as it is.
        if (category) collapse(app, channel_id);
        save_guild_setting(app, nav::mute_channel(app.store(), channel_id, true, action.number, now));
        return;
    case nav::MenuAction::unmute:
        save_guild_setting(app, nav::mute_channel(app.store(), channel_id, false, 0, now));
        return;
    case nav::MenuAction::set_notifications:
        save_guild_setting(app, nav::set_channel_override(app.store(), channel_id,
                                                          static_cast<std::uint8_t>(action.number)));
        return;
    case nav::MenuAction::set_in_channel_list:
        // The number is a flag here: 0 takes the channel out of the list and any other value puts
        // it in.
        save_guild_setting(app, nav::set_in_channel_list(app.store(), channel_id, action.number != 0));
        return;
    case nav::MenuAction::toggle_collapse: toggle_collapsed(app, channel_id); return;
    case nav::MenuAction::collapse_all:
        // Folds rather than toggles, so categories that are folded already stay so.
        for (const Id id : nav::guild_categories(app.store(), guild)) collapse(app, id);
        return;
    case nav::MenuAction::move_first:
    case nav::MenuAction::move_last: {
        auto others = nav::guild_categories(app.store(), guild);
        // The moved category is taken out so that it cannot become its own target. With A, B and C
        // in order, moving C first drops it before A, and moving A first does the same before B,
        // which leaves the order unchanged. Moving A last drops it after C. A lone category has
        // nowhere to go and returns.
        std::erase(others, channel_id);
        if (others.empty()) return;
        const bool first = action.tag == nav::MenuAction::move_first;
        // Goes the way of a dragged row, so a refused move is put back by the same undo.
        drop_channel(app, {.guild = guild, .dragged = channel_id, .target = first ? others.front() : others.back(),
                           .target_is_category = true, .after = !first});
        return;
    }
    case nav::MenuAction::invite: open_invite_dialog(app, channel_id); return;
    case nav::MenuAction::create:
        open_create_channel(app, guild, found->second.parent_id, static_cast<std::uint8_t>(action.number), false);
        return;
    case nav::MenuAction::delete_channel:
        // Opens the confirming dialog only. The delete command goes out from
        // apply_server_dialog_asks once the dialog has set delete_channel.
        app.nav_panels().server_dialog = nav::DeleteChannelDialog{.channel = channel_id, .category = category};
        return;
    case nav::MenuAction::edit: open_channel_settings(app, channel_id); return;
    default: return;
    }
}

constexpr std::string_view kMoveKey = "gm:move";

// The moved list shows at once and stays whatever the service answers.
void move_in_server_list(App& app, const nav::RailDrag& moved, nav::DropPosition position, std::uint64_t target) {
    namespace proto = discord::settings_proto;
    if (position == nav::DropPosition::nowhere) return;
    const bool server = moved.kind == nav::RailDragKind::server;
    // The position is carried over by its number, so DropPosition and MoveTarget must keep
    // matching values for every position except "nowhere", which has returned above.
    const auto code = static_cast<proto::MoveTarget>(position);
    auto* raw = app.raw_settings();
    // Raw settings that were not loaded count as unreadable. Sending a list made without them
    // could drop servers and folders from the saved one, so the user gets a message and no request
    // goes out.
    const auto result = !raw ? proto::MoveResult::unreadable()
                             : server ? raw->move_guild(moved.id, code, target) : raw->move_folder(moved.id, code, target);
    switch (result.kind) {
    case proto::MoveResult::Kind::nothing_to_do: return;
    case proto::MoveResult::Kind::unreadable:
        app.push_toast(std::string(server ? i18n::tr("Couldn't read your server list to move this server.")
                                          : i18n::tr("Couldn't read your server list to move this folder.")),
                       true);
        return;
    case proto::MoveResult::Kind::patch:
        // The raw settings hold the move by now, so the list to show is read back from them rather
        // than worked out a second time. This way the rail and the patch come from the same state.
        app.replace_folders(raw->folders());
        app.start_request(kMoveKey, backend::HttpMethod::patch, "/users/@me/settings-proto/1",
                          boost::json::object{{"settings", result.patch}});
        return;
    }
}

void take_move_result(App& app) {
    // Runs in every frame. No answer and a success both pass in silence, since the rail has shown
    // the moved list from the start; only a refusal needs a word.
    const auto result = app.take_result(kMoveKey);
    if (result && !result->has_value())
        app.push_toast(i18n::with_reason(i18n::marked("Couldn't save your server list"), result->error().text), true);
}

namespace {

constexpr std::string_view kPinKey = "dm-pin";
constexpr std::string_view kCloseDmKey = "dm:close";

// The service closes the conversation; its view is left for the friends
// page when the main area showed it.
void close_dm(App& app, Id channel_id) {
    // Asked before the request so that only a conversation on screen changes the view. The view is
    // left without waiting for the answer, and a refusal is reported later by
    // take_close_dm_result.
    const bool shown = main_area_shows_channel(app, channel_id);
    app.start_request(kCloseDmKey, backend::HttpMethod::del, "/channels/" + channel_id.to_string() + "?silent=false");
    if (shown) open_home_without_conversation(app);
}

void open_dm_profile(App& app, const discord::model::Channel& channel, ImVec2 menu_at) {
    // The pop-out shows the first recipient, so a conversation without recipients opens nothing.
    // It stands 196 to the right of the menu's position at the same height: a menu at x 100 puts
    // it at x 296.
    if (channel.recipients.empty()) return;
    app::MessageActionHost host(app);
    host.open_user_popout(channel.recipients.front(), std::nullopt, {menu_at.x + 196, menu_at.y});
}

// Runs a choice from a conversation's menu. The menu's slot may be closed by now, so its position
// comes in as menu_at; only the profile entry uses it.
void run_dm_action(App& app, Id channel_id, const nav::MenuAction& action, ImVec2 menu_at) {
    const auto found = app.store().channels.find(channel_id);
    if (found == app.store().channels.end()) return;
    switch (action.tag) {
    case nav::MenuAction::mark_read: mark_channel_read(app, channel_id); return;
    case nav::MenuAction::mark_unread:
        // Marks from the newest message on, so exactly that one becomes unread. A conversation
        // with no last message has nothing to mark from, and the choice does nothing.
        if (const auto last = found->second.last_message_id) mark_channel_unread(app, channel_id, *last);
        return;
    case nav::MenuAction::toggle_pin:
        // One pin change at a time: a second would be refused after the local flip.
        if (app.in_flight(kPinKey)) return;
        // toggle_dm_pin flips the pin in the store as well as giving the request body, so it may
        // be called only after the check above has let the change through.
        app.start_request(kPinKey, backend::HttpMethod::patch, "/users/@me/guilds/@me/settings",
                          nav::toggle_dm_pin(app.store(), channel_id));
        return;
    case nav::MenuAction::copy_id:
        copy_to_clipboard(app, channel_id.to_string(), i18n::tr("Channel ID copied."));
        return;
    case nav::MenuAction::friend_nickname:
        if (!found->second.recipients.empty()) app::open_friend_nickname_dialog(app, found->second.recipients.front().id);
        return;
    case nav::MenuAction::invite_to_group: open_group_invite(app, channel_id); return;
    case nav::MenuAction::profile: open_dm_profile(app, found->second, menu_at); return;
    case nav::MenuAction::call: call::start_call(app, channel_id); return;
    case nav::MenuAction::leave:
        // A group goes through open_leave_group, while a conversation with one person is closed
        // right away. Other channel types do nothing.
        if (found->second.type == discord::model::ChannelType::group_dm) open_leave_group(app, channel_id);
        else if (found->second.type == discord::model::ChannelType::dm) close_dm(app, channel_id);
        return;
    default: return;
    }
}

void take_close_dm_result(App& app) {
    const auto result = app.take_result(kCloseDmKey);
    if (result && !result->has_value())
        app.push_toast(i18n::tr_args("Couldn't close the conversation: {error}", {{"error", result->error().text}}), true);
}

void take_pin_result(App& app) {
    const auto result = app.take_result(kPinKey);
    if (result && !result->has_value())
        app.push_toast(i18n::tr_args("Couldn't save the pin: {error}", {{"error", result->error().text}}), true);
}

}  // namespace

constexpr std::string_view kRaidKey = "gm:raid";
constexpr std::string_view kPrivacyKey = "gm:privacy";
constexpr std::string_view kIncidentKey = "gm:incident";

namespace {

// The server's record, which the security dialogs read.
std::string guild_record_key(Id guild_id) { return "gm:guild:" + guild_id.to_string(); }

// Null stands both for "no answer yet" and for "failed"; a caller that must tell them apart looks
// at the result itself, as guild_dialog_inputs does. The pointer leads into the result the app
// keeps, so it must not be used after that result has been replaced.
const boost::json::value* loaded(const app::RequestResult* result) {
    return result && result->has_value() ? &**result : nullptr;
}

void open_dialog(App& app, nav::GuildDialog::Kind kind, Id guild_id) {
    // One slot holds whichever kind of dialog is open, so opening one closes another.
    app.nav_panels().guild_dialog = nav::GuildDialog::of(kind, guild_id, ui::has_context() ? ui::context().pass() : 0);
}

// The list flipped in the kept account settings at once, then saved.
void flip_privacy_list(App& app, Id guild_id, const std::string& key) {
    // The request sends the whole list and not a single change. Without the loaded settings a flip
    // would start from nothing and replace the saved list, so it is left undone.
    const auto* settings = loaded(app.result("us:settings"));
    if (!settings) return;
    auto list = nav::flipped_list(*settings, key, guild_id);
    if (settings->is_object()) {
        // A copy is changed because settings points into the kept result, which replace_result is
        // about to replace. The list is copied into it and only afterwards moved into the request.
        boost::json::value changed = *settings;
        changed.as_object()[key] = list;
        app.replace_result("us:settings", std::move(changed));
    }
    app.start_request(kPrivacyKey, backend::HttpMethod::patch, "/users/@me/settings",
                      boost::json::object{{key, std::move(list)}});
}

void save_incident_actions(App& app, const nav::GuildDialog& dialog) {
    // The body is built with the current time, since the dialog holds the pause as a number of
    // hours.
    app.start_request(kIncidentKey, backend::HttpMethod::put, "/guilds/" + dialog.guild.to_string() + "/incident-actions",
                      nav::incident_actions_body(dialog.pause_invites, dialog.pause_dms, dialog.pause_hours,
                                                 util::wall_clock::now()));
}

// A saved pause shows in the open dialog of its server without asking again.
void take_incident_result(App& app) {
    auto result = app.take_result(kIncidentKey);
    if (!result) return;
    if (!result->has_value()) {
        app.push_toast(i18n::with_reason(i18n::marked("Couldn't save the security actions"), result->error().text), true);
        return;
    }
    const auto& dialog = app.nav_panels().guild_dialog;
    if (!dialog) return;
    const auto key = guild_record_key(dialog->guild);
    const auto* record = loaded(app.result(key));
    // Without a loaded record there is nothing to merge the answer into, and the pause simply does
    // not show here. Opening the security dialog asks for the record afresh in any case.
    if (!record || !record->is_object()) return;
    boost::json::value changed = *record;
    // Only this member changes. The answer takes its place and the rest of the record stays as it
    // was loaded.
    changed.as_object()["incidents_data"] = std::move(**result);
    app.replace_result(key, std::move(changed));
}

void take_privacy_result(App& app) {
    const auto result = app.take_result(kPrivacyKey);
    if (result && !result->has_value())
        app.push_toast(i18n::with_reason(i18n::marked("Couldn't save the privacy setting"), result->error().text), true);
}

}  // namespace

// The raid report always goes to the service, which decides where it lands;
// "Raid report submitted" is shown only once it has accepted it.
void report_raid(App& app, Id guild_id) {
    app.start_request(kRaidKey, backend::HttpMethod::post, "/guilds/" + guild_id.to_string() + "/auto-moderation/report-raid");
}

void take_raid_result(App& app) {
    const auto result = app.take_result(kRaidKey);
    if (!result) return;
    if (result->has_value())
        app.push_toast(std::string(i18n::tr("Raid report submitted")), false);
    else
        app.push_toast(i18n::with_reason(i18n::marked("Couldn't report the raid"), result->error().text), true);
}

namespace {

constexpr std::string_view kEventCreateKey = "gp:event-create";
// Bits of the service's 64-bit permission set. The ull suffix is needed: bits 33 and 44 lie
// outside a 32-bit integer, where such a shift would be undefined.
constexpr std::uint64_t kManageEvents = 1ull << 33;
constexpr std::uint64_t kCreateEvents = 1ull << 44;
constexpr std::uint64_t kManageRoles = 1ull << 28;

// Each server's list has its own key, so the pop-up of one server cannot show the events of
// another.
std::string events_key(Id guild_id) { return "gp:events:" + guild_id.to_string(); }

void load_events(App& app, Id guild_id) {
    app.start_request(events_key(guild_id), backend::HttpMethod::get,
                      "/guilds/" + guild_id.to_string() + "/scheduled-events?with_user_count=true");
}

bool can_create_events(const Store& store, Id guild_id) {
    // Either permission is enough: the masked value is nonzero with bit 33 alone, with bit 44
    // alone and with both.
    return (store.guild_permissions(guild_id) & (kManageEvents | kCreateEvents)) != 0;
}

nav::Clock local_clock() {
    // Read again at each call, so a changed 12 or 24 hour preference shows the next time the
    // pop-up is drawn.
    return {.now = util::wall_clock::now(), .zone = nullptr, .hour24 = prefs::HOUR24.load()};
}

// The pop-up opens on the wizard for those who may create events, else on the list.
void open_events(App& app, Id guild_id) {
    nav::EventsPopup popup{.guild = guild_id, .form = std::nullopt,
                           .opened_pass = ui::has_context() ? ui::context().pass() : 0};
    // Without the permission the form stays empty, and an empty form is what makes the pop-up show
    // the list.
    if (can_create_events(app.store(), guild_id))
        popup.form = nav::new_event_form(nav::event_location_channels(app.store(), guild_id), local_clock());
    app.nav_panels().events_popup = std::move(popup);
    app.nav_panels().header_menu.reset();
    // A request already on its way will bring this list, so a second one is not started. Otherwise
    // it is asked for at each opening, which keeps an old answer from staying for good.
    if (!app.in_flight(events_key(guild_id))) load_events(app, guild_id);
}

}  // namespace

void events_popup_housekeeping(App& app) {
    auto& popup = app.nav_panels().events_popup;
    // The pop-up belongs to the server it was opened in, so moving to another server or to home
    // closes it. Nothing typed into its form is kept.
    if (popup && app.place().guild != popup->guild) popup.reset();
}

void take_event_create_result(App& app) {
    // Taken before the pop-up is looked at. An answer that comes after the pop-up was closed is
    // dropped here and cannot land in one opened later.
    auto result = app.take_result(kEventCreateKey);
    auto& popup = app.nav_panels().events_popup;
    if (!result || !popup) return;
    if (!result->has_value()) {
        // A refusal is shown inside the form, which stays open with what was typed so that it can
        // be sent again.
        if (popup->form) popup->form->error = result->error().text;
        return;
    }
    // Without its form the pop-up falls back to the list, which is asked for again so that the new
    // event appears in it.
    popup->form.reset();
    app.push_toast(std::string(i18n::tr("Event created.")), false);
    load_events(app, popup->guild);
}

nav::EventsPopupInputs events_popup_inputs(App& app) {
    nav::EventsPopupInputs inputs;
    inputs.clock = local_clock();
    const auto& popup = app.nav_panels().events_popup;
    // With no pop-up open only the clock is filled in, and the rest keeps its defaults.
    if (!popup) return inputs;
    const Id guild = popup->guild;
    inputs.creating = app.in_flight(kEventCreateKey);
    inputs.can_create = can_create_events(app.store(), guild);
    inputs.can_manage_roles = (app.store().guild_permissions(guild) & kManageRoles) != 0;
    // With no answer under the key the list state keeps its default, which is neither loaded nor
    // failed. A loaded answer is turned into cards with the same clock the pop-up draws with, and
    // a failed one passes on its text.
    if (const auto* answer = app.result(events_key(guild))) {
        if (answer->has_value()) {
            inputs.list = nav::EventsPopupInputs::List::loaded;
            inputs.cards = nav::read_event_cards(**answer, app.store(), inputs.clock);
        } else {
            inputs.list = nav::EventsPopupInputs::List::failed;
            inputs.error = answer->error().text;
        }
    }
    const auto channels = nav::event_location_channels(app.store(), guild);
    // An open form needs the channels to choose from. On the list, someone who may create events
    // gets a ready blank form instead, for the pop-up to switch to. Without the permission the
    // list gets neither.
    if (popup->form) inputs.channels = channels;
    else if (inputs.can_create) inputs.fresh_form = nav::new_event_form(channels, inputs.clock);
    return inputs;
}

void apply_events_outcomes(App& app, nav::NavActions& actions) {
    auto& popup = app.nav_panels().events_popup;
    if (!popup) return;
    // Stands before the two resets below because the path is built from the pop-up's server.
    if (actions.event_create_body)
        app.start_request(kEventCreateKey, backend::HttpMethod::post,
                          "/guilds/" + popup->guild.to_string() + "/scheduled-events",
                          std::move(*actions.event_create_body));
    if (actions.open_roles_settings) {
        // Copied because the next line destroys the pop-up that holds it, while the settings are
        // opened afterwards.
        const Id guild = popup->guild;
        popup.reset();
        open_server_settings(app, guild, "ROLES");
    } else if (actions.close_events) {
        popup.reset();
    }
}

nav::GuildDialogInputs guild_dialog_inputs(App& app) {
    nav::GuildDialogInputs inputs{.now = util::wall_clock::now()};
    inputs.account_settings = loaded(app.result("us:settings"));
    if (const auto& dialog = app.nav_panels().guild_dialog) {
        // The failure travels beside the record, not in place of it. A null record with an error
        // text has failed; a null record without one has no answer yet.
        const auto* record = app.result(guild_record_key(dialog->guild));
        inputs.guild_record = loaded(record);
        if (record && !record->has_value()) inputs.guild_record_error = record->error().text;
    }
    return inputs;
}

void apply_dialog_outcomes(App& app, const nav::NavActions& actions) {
    if (actions.override_change)
        save_guild_setting(app, nav::apply_channel_override(app.store(), actions.override_change->channel,
                                                            actions.override_change->change));
    if (actions.privacy_flip) flip_privacy_list(app, actions.privacy_flip->first, actions.privacy_flip->second);
    if (actions.save_incident_actions) save_incident_actions(app, *actions.save_incident_actions);
    if (actions.submit_raid_report) report_raid(app, *actions.submit_raid_report);
}

void take_dialog_results(App& app) {
    take_server_profile_saved(app);
    take_privacy_result(app);
    take_raid_result(app);
    take_incident_result(app);
}

// Serves the server's menu, the header's menu and the actions sent by dialogs alike. A tag without
// a case of its own falls to the default, which treats it as a server setting and saves the patch
// made from it. A new tag that is no setting therefore needs its own case.
void run_guild_action(App& app, Id guild_id, const nav::MenuAction& action) {
    switch (action.tag) {
    case nav::MenuAction::mark_read: {
        const Id guilds[] = {guild_id};
        mark_guilds_read(app, guilds);
        return;
    }
    case nav::MenuAction::copy_id:
        ui::clipboard::set_text(guild_id.to_string());
        app.push_toast(std::string(i18n::tr("Server ID copied.")), false);
        return;
    case nav::MenuAction::move:
        // The menu's move carries the drop position in number and the target in id, which brings
        // it to the same path as a drag in the rail.
        move_in_server_list(app, {nav::RailDragKind::server, guild_id.get()},
                            static_cast<nav::DropPosition>(action.number), action.id);
        return;
    case nav::MenuAction::notification_settings:
        open_dialog(app, nav::GuildDialog::Kind::notification_settings, guild_id);
        return;
    case nav::MenuAction::active_threads: open_dialog(app, nav::GuildDialog::Kind::active_threads, guild_id); return;
    case nav::MenuAction::privacy_settings:
        // guild_dialog_inputs gives the privacy dialog these settings, and a flip does nothing
        // until they are loaded.
        app.ensure_user_settings();
        open_dialog(app, nav::GuildDialog::Kind::privacy, guild_id);
        return;
    case nav::MenuAction::security_actions:
        // Always asked again: the pauses may have changed elsewhere.
        app.start_request(guild_record_key(guild_id), backend::HttpMethod::get, "/guilds/" + guild_id.to_string());
        open_dialog(app, nav::GuildDialog::Kind::security_actions, guild_id);
        return;
    case nav::MenuAction::events: open_events(app, guild_id); return;
    case nav::MenuAction::invite: {
        // The channel being read is used if it lies in this server. Otherwise, as when the menu of
        // a different server is used or no channel is selected, the default channel of the chosen
        // server takes its place. A server that offers none opens no dialog.
        std::optional<Id> channel = app.place().channel;
        const auto selected = channel ? app.store().channels.find(*channel) : app.store().channels.end();
        if (selected == app.store().channels.end() || selected->second.guild_id != guild_id)
            channel = app.store().default_channel(guild_id);
        if (channel) open_invite_dialog(app, *channel);
        return;
    }
    case nav::MenuAction::create_channel:
    case nav::MenuAction::create_category:
        open_create_channel(app, guild_id, std::nullopt, nav::kTextChannel,
                            action.tag == nav::MenuAction::create_category);
        return;
    case nav::MenuAction::leave: app.nav_panels().server_dialog = nav::LeaveServerDialog{.guild = guild_id}; return;
    case nav::MenuAction::app_directory:
        // The collections are asked once and kept for every later opening.
        app.request_once(overlays::kDirectoryCollectionsKey, std::string(overlays::kDirectoryCollectionsPath));
        app.overlays().open_app_directory(guild_id);
        return;
    case nav::MenuAction::open_settings: open_server_settings(app, guild_id, action.page); return;
    case nav::MenuAction::edit_server_profile: open_server_profile_editor(app, guild_id); return;
    case nav::MenuAction::boosts: app.request_guild_boost_data(guild_id, 1); return;
    case nav::MenuAction::shop: app.request_guild_boost_data(guild_id, 2); return;
    case nav::MenuAction::open_insights: open_server_settings(app, guild_id, "ANALYTICS"); return;
    case nav::MenuAction::report_raid:
        // A record already asked for will do here, unlike for the security actions, which need the
        // present state of the pauses.
        app.request_once(guild_record_key(guild_id), "/guilds/" + guild_id.to_string());
        open_dialog(app, nav::GuildDialog::Kind::raid_report, guild_id);
        return;
    default:
        save_guild_setting(app, nav::apply_guild_setting(app.store(), guild_id, action, util::wall_clock::now()));
    }
}

namespace {

hosts::HoverRect hover_rect(const ImVec4& r) { return {r.x, r.y, r.z, r.w}; }

// The people listed under voice channels: their profile, their menu, the
// preview card of a stream and watching it.
void apply_participant_asks(App& app, const nav::NavActions& actions) {
    // Gives no server both for an unknown channel and for one outside any server.
    const auto guild_of = [&](Id channel) {
        const auto found = app.store().channels.find(channel);
        return found == app.store().channels.end() ? std::nullopt : found->second.guild_id;
    };
    if (const auto& ask = actions.participant_popout)
        if (const auto user = app.store().users.find(ask->user); user != app.store().users.end())
            // Beside the pointer and a little above it, clear of the row clicked.
            app::open_user_popout(app, user->second, guild_of(ask->channel), {ask->at.x + 16, ask->at.y - 40});
    // The menu hangs on a rectangle, so the pointer is made into one of size 1: a click at 200,
    // 300 gives 200, 300 to 201, 301.
    if (const auto& ask = actions.participant_menu)
        open_user_menu(app, hosts::VoiceMenuKind::participant, ask->user.get(), ask->channel.get(),
                       {ask->at.x, ask->at.y, ask->at.x + 1, ask->at.y + 1},
                       ui::has_context() ? ui::context().pass() : 0);
    if (const auto& ask = actions.stream_preview) {
        auto& hover = app.call().hosts.stream_hover;
        const double now = ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0;
        // While the same person stays hovered only the row and the time are refreshed, so a
        // preview that has moved on keeps its phase. Another person, or no preview so far, starts
        // over at "requested".
        if (hover && hover->target.user == ask->user.get()) {
            hover->target.row = hover_rect(ask->row);
            hover->target.last_hover = now;
        } else {
            hover = hosts::StreamHover{.phase = hosts::StreamHover::Phase::requested,
                                       .target = {.user = ask->user.get(),
                                                  .channel = ask->channel.get(),
                                                  .row = hover_rect(ask->row),
                                                  .last_hover = now}};
        }
    }
    const auto& watch = app.call().interface.watch_stream_in_channel;
    // The function is empty until the call's side has set it. In that case the ask is dropped and
    // the view stays where it is.
    if (actions.watch_stream && watch) {
        const auto [user, channel] = *actions.watch_stream;
        watch(user.get(), channel.get());
        // The stream is watched from its voice channel, which the main area now shows.
        const auto found = app.store().channels.find(channel);
        app.shell_layout().server_page.reset();
        app.select_channel(found == app.store().channels.end() ? std::nullopt : found->second.guild_id, channel);
    }
}

// A view that showed the old call's channel follows to the newly joined one;
// any other view stays where it is.
void join_voice_from_list(App& app, Id channel) {
    const auto& before = app.voice_call().current;
    // Must be settled before the join: before is a reference to the current call, which shows the
    // new call once join_voice has changed it. A page open in place of the channel counts as not
    // viewing the call.
    const bool viewing_call = before && !app.place().page && app.place().channel == before->channel;
    app.panel_slots().join_voice(app, channel);
    // Read again because the join may have left no call, and then there is no channel to follow
    // to.
    if (const auto& after = app.voice_call().current; viewing_call && after) {
        app.shell_layout().server_page.reset();
        app.select_channel(after->guild, after->channel);
    }
}

// Runs after the panels and menus are drawn: the store may change from here on.
void apply(App& app, const nav::NavActions& actions) {
    auto& panels = app.nav_panels();
    if (actions.guild_menu) open_menu(panels, panels.guild_menu, *actions.guild_menu);
    if (actions.channel_menu) {
        // A channel's menu opens with no submenu open, even over another channel's.
        if (ui::has_context()) nav::forget_submenu_path();
        open_menu(panels, panels.channel_menu, *actions.channel_menu);
    }
    if (actions.dm_menu) open_menu(panels, panels.dm_menu, *actions.dm_menu);
    if (actions.toggle_category) toggle_collapsed(app, *actions.toggle_category);
    if (actions.toggle_favourite) {
        // The favourites keep their state in the same set, with complements for "expanded".
        std::vector<Id> changed = panels.collapsed;
        nav::toggle_favourite_category(changed, *actions.toggle_favourite);
        // panels.collapsed still holds the state from before the toggle, so only the differences
        // are written. If it held A and B and the changed list holds B and C, A is opened, C is
        // folded and B is left alone.
        for (const Id id : panels.collapsed)
            if (std::ranges::find(changed, id) == changed.end()) app.set_category_collapsed(id, false);
        for (const Id id : changed)
            if (std::ranges::find(panels.collapsed, id) == panels.collapsed.end()) app.set_category_collapsed(id, true);
    }
    if (actions.remember_scroll) remember_scroll(app.nav_state(), actions.remember_scroll->first,
                                                 actions.remember_scroll->second);
    // Both pages live in the home view. The flag follows open_message_requests alone, so a click
    // on Friends also leaves the requests page, and the previews are asked for only when that page
    // opens.
    if (actions.open_friends || actions.open_message_requests) {
        open_home_without_conversation(app);
        panels.message_requests_page = actions.open_message_requests;
        if (actions.open_message_requests) load_message_requests(app);
    }
    // Page 0 is the members page; run_guild_action asks for the boosts and the shop with 1 and 2
    // by the same call.
    if (actions.open_members_page) app.request_guild_boost_data(*actions.open_members_page, 0);
    if (actions.invite_channel) open_invite_dialog(app, *actions.invite_channel);
    if (actions.edit_channel) open_channel_settings(app, *actions.edit_channel);
    // The category clicked becomes the parent of the new channel. If it has vanished since it was
    // drawn, or has no server, no dialog opens.
    if (actions.create_channel_in)
        if (const auto category = app.store().channels.find(*actions.create_channel_in);
            category != app.store().channels.end() && category->second.guild_id)
            open_create_channel(app, *category->second.guild_id, *actions.create_channel_in, nav::kTextChannel, false);
    if (actions.select_guild) {
        app.select_guild(*actions.select_guild);
        panels.message_requests_page = false;
    }
    if (actions.select_channel) {
        // A click on a channel leaves a server page (Members, Boost, Shop), the current channel's too.
        app.shell_layout().server_page.reset();
        app.select_channel(*actions.select_channel);
    }
    if (actions.prefetch_channel) ensure_history(app, *actions.prefetch_channel);
    if (actions.close_dm) close_dm(app, *actions.close_dm);
    if (actions.leave_group) open_leave_group(app, *actions.leave_group);
    if (actions.open_new_conversation) open_group_invite(app, std::nullopt);
    if (actions.open_quick_switcher) app.switcher().query = std::string();
    if (actions.open_add_server) app.overlays().open_add_server();
    if (actions.server_tag) app.overlays().tag_adopt = overlays::TagAdoptPrompt{.guild_id = *actions.server_tag};
    // Joining belongs to the call's panels; the layout's slot holds it once they are plugged in.
    if (actions.join_voice && app.panel_slots().join_voice) join_voice_from_list(app, *actions.join_voice);
    if (actions.mark_all_read) mark_guilds_read(app, unread_unmuted_guilds(app.store()));
    apply_participant_asks(app, actions);
}

}  // namespace

namespace {
constexpr std::string_view kReorderKey = "chan-reorder";

}  // namespace

void drop_channel(App& app, const nav::NavActions::ChannelDrop& drop) {
    // The rows take their new order in the store before the service has answered. What is needed
    // to put them back is kept in reorder_undo for take_reorder_result. Without a reorder to make,
    // no request goes out and the kept undo is left as it is.
    auto reorder = nav::reorder_channels(app.store(), drop.guild, drop.dragged, drop.target, drop.target_is_category,
                                         drop.after);
    if (!reorder) return;
    app.nav_panels().reorder_undo = std::move(reorder->undo);
    app.start_request(kReorderKey, backend::HttpMethod::patch, "/guilds/" + drop.guild.to_string() + "/channels",
                      std::move(reorder->body));
}

// A refused reorder puts the rows back where they were.
void take_reorder_result(App& app) {
    auto result = app.take_result(kReorderKey);
    if (!result) return;
    auto& undo = app.nav_panels().reorder_undo;
    if (!result->has_value()) {
        nav::undo_reorder(app.store(), undo);
        app.push_toast(i18n::tr_args("Couldn't move the channel: {error}", {{"error", result->error().text}}), true);
    }
    // Dropped on success too, so that a later refusal cannot put back rows of a move already
    // settled.
    undo.clear();
}

void mark_guilds_read(App& app, std::span<const Id> guild_ids) {
    // False for a channel the store does not know and for one without a server, so conversations
    // are untouched.
    const auto in_guilds = [&](Id channel) {
        const auto found = app.store().channels.find(channel);
        return found != app.store().channels.end() && found->second.guild_id &&
               std::ranges::find(guild_ids, *found->second.guild_id) != guild_ids.end();
    };
    for (const auto& [id, channel] : app.store().channels)
        if (in_guilds(id)) app.upkeep().forget_marked_unread(id);
    auto& bar = app.chat().message_actions.new_messages_bar;
    if (bar && in_guilds(bar->channel_id)) bar.reset();
    // Marks the servers read in the store and gives one body for each slice of acknowledgements.
    // No bodies means there was nothing to acknowledge, and no request starts.
    const auto bodies = nav::mark_guilds_read(app.store(), guild_ids);
    for (std::size_t slice = 0; slice < bodies.size(); ++slice)
        app.start_request(ack_key(slice), backend::HttpMethod::post, std::string(nav::kAckBulkPath), bodies[slice]);
    auto& used = app.nav_panels().ack_keys_used;
    // Only ever grows. If one call used three slices and the next uses one, all three keys are
    // still looked at, so late answers to the first call are not left lying.
    used = std::max(used, bodies.size());
}

void take_wave_result(App& app) {
    auto result = app.take_result("dm:wave");
    if (result && !*result)
        app.push_toast(i18n::tr_args("Couldn't send the wave: {error}", {{"error", result->error().text}}), true);
}

void take_mark_read_results(App& app) {
    // The bare key is looked at even before any slice has been counted. Each slice is reported on
    // its own, so two failed slices give two messages.
    for (std::size_t slice = 0; slice < std::max<std::size_t>(app.nav_panels().ack_keys_used, 1); ++slice) {
        auto result = app.take_result(ack_key(slice));
        if (result && !result->has_value())
            app.push_toast(i18n::with_reason(i18n::marked("Couldn't mark the server as read"), result->error().text), true);
    }
}

namespace {

// The frame drops a page the selection has left before the column is drawn.
bool members_page_shown(App& app) {
    const auto& page = app.shell_layout().server_page;
    return page && page->kind == 0 && app.place().guild == page->guild;
}

nav::NavFrame nav_frame(App& app, const StoreView& view, const style::Theme& theme, float bottom_panels) {
    // The frame is made for one drawing step and must not be kept: speaking points into the
    // current call, and is null when there is none, so it would dangle once the call ends.
    return {.view = view,
            .theme = theme,
            .palette = ui::current_ui_palette(),
            .guild = app.place().guild,
            .channel = app.place().channel,
            .collapsed = app.nav_panels().collapsed,
            .channel_scroll = app.nav_state().channel_scroll,
            .density = app.prefs().ui_density,
            .now = std::chrono::steady_clock::now(),
            .pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x,
            .bottom_panels = bottom_panels,
            .plugins = app.nav_panels().plugins,
            .members_page_shown = members_page_shown(app),
            .speaking = app.voice_call().current ? &app.voice_call().current->speaking : nullptr};
}

void server_rail_slot(App& app, const PanelFrame& panel) {
    if (!ui::has_context()) return;  // the panels draw with our widgets only
    auto& panels = app.nav_panels();
    // Begins the navigation frame. The record must be cleared before the drag flag is set below,
    // since the flag is part of it, and before anything draws into it.
    panels.frame = {};
    const auto& collapsed = app.nav_panels().collapsed_categories.all();
    // The panels and menus read this copy for the whole frame. Changes to the collapsed set are
    // made after drawing, so a category does not fold halfway through a frame.
    panels.collapsed.assign(collapsed.begin(), collapsed.end());
    // Noted before the column is drawn, because channel_drag_step may end the drag in this very
    // frame. finish_navigation_frame uses it to tell the release that ends a drag from a click.
    panels.frame.drag_was_active = panels.channel_drag.has_value();
    load_open_folders(app);
    request_missing_members(app, app.place().guild);
    const auto frame = nav_frame(app, panel.view, panel.theme, panel.user_area_height);
    nav::draw_server_rail(frame, panels, panels.frame, {panel.rect.x0, panel.rect.y0}, {panel.rect.x1, panel.rect.y1});
}

void channel_list_slot(App& app, const PanelFrame& panel) {
    if (!ui::has_context()) return;
    // Adds to the record the rail began and so must not clear it. The drag step comes after the
    // column and writes to the same record.
    auto& panels = app.nav_panels();
    const auto frame = nav_frame(app, panel.view, panel.theme, panel.user_area_height);
    nav::draw_channel_column(frame, panels, panels.frame, {panel.rect.x0, panel.rect.y0},
                             {panel.rect.x1, panel.rect.y1});
    nav::channel_drag_step(frame, panels, panels.frame);
}

}  // namespace

void plug_navigation_panels(App& app) {
    app.panel_slots().server_rail = server_rail_slot;
    app.panel_slots().channel_list = channel_list_slot;
}

void navigation_menus_step(App& app, const StoreView& view) {
    if (!ui::has_context()) return;
    show_menus(app, view);
    auto& panels = app.nav_panels();
    // The theme and frame are worked out only for a dialog or pop-up that is open.
    std::optional<style::Theme> theme;
    std::optional<nav::NavFrame> frame;
    // Builds the frame at its first use and hands the same one to the dialog and the pop-up. The
    // theme lives beside it, outside the lambda, so that it lasts as long as the frame made with
    // it.
    const auto shown_frame = [&]() -> const nav::NavFrame& {
        if (!frame) frame.emplace(nav_frame(app, view, theme.emplace(style::current_theme()), 58.0f));
        return *frame;
    };
    if (panels.guild_dialog) nav::draw_guild_dialog(shown_frame(), panels, panels.frame, guild_dialog_inputs(app));
    // The order matters: a pop-up whose server was left is closed first, then the answer to a new
    // event is worked in, and only then is the pop-up drawn, already showing its error or its
    // list.
    events_popup_housekeeping(app);
    take_event_create_result(app);
    if (panels.events_popup) nav::draw_events_popup(shown_frame(), panels, panels.frame, events_popup_inputs(app));
}

void direct_message_menu_step(App& app, const StoreView& view) {
    // Stands before the context check, so a failed pin is reported even in a frame where no menu
    // can be drawn.
    take_pin_result(app);
    if (ui::has_context()) show_dm_menu(app, view);
}

void server_dialogs_step(App& app, const StoreView& view) {
    if (!ui::has_context()) return;
    if (!app.nav_panels().invite_dialog && !app.nav_panels().server_dialog) return;  // nothing to draw
    const style::Theme theme = style::current_theme();
    const auto frame = nav_frame(app, view, theme, 58.0f);
    // The answer may be missing or failed. The scores are then made from a null pointer, and the
    // dialog still opens.
    const auto* affinities = app.result(nav::kAffinitiesKey);
    nav::ServerDialogInputs inputs;
    inputs.affinity_scores = &app.nav_panels().affinity_scores.scores(
        app.results_changes(), affinities && affinities->has_value() ? &**affinities : nullptr);
    const auto& open = app.nav_panels().server_dialog;
    // The editor is null unless the open dialog is the profile editor. The test for me belongs to
    // the call, as my_server_profile dereferences it.
    if (const auto* editor = open ? std::get_if<nav::ServerProfileDialog>(&*open) : nullptr; editor && app.store().me)
        inputs.my_server_profile = my_server_profile(app, editor->guild);
    nav::draw_server_dialogs(frame, app.nav_panels(), app.nav_panels().frame, inputs);
}

namespace {

// This frame's actions, the next frame's left as new. Made anew in place
// rather than assigned from a new one: no move assignment of all its members.
nav::NavActions take_frame_actions(nav::NavActions& frame) {
    // The old record is destroyed and a new one of the same type built at the same address, so
    // references to it stay usable afterwards. Nothing may read it between the two calls.
    nav::NavActions taken = std::move(frame);
    std::destroy_at(&frame);
    std::construct_at(&frame);
    return taken;
}

}  // namespace

void finish_navigation_frame(App& app) {
    // Taken out before anything runs, because the steps below change the panel state the record
    // lives in. All drawing steps must be done by now: an action noted later is wiped when the
    // rail clears the record.
    nav::NavActions actions = take_frame_actions(app.nav_panels().frame);
    if (actions.drag_was_active) {
        // The release that drops a row is no click on it.
        actions.select_channel.reset();
        actions.join_voice.reset();
        actions.toggle_category.reset();
        actions.watch_stream.reset();
        actions.participant_popout.reset();
    }
    // Collected before apply can start another mark-read under the same keys, so an answer that is
    // waiting is reported first.
    take_mark_read_results(app);
    take_wave_result(app);
    // The dialogs drawn this frame act before this frame's clicks open others.
    apply_server_dialog_asks(app, actions);
    apply(app, actions);
    if (actions.header_action) run_guild_action(app, actions.header_action->first, actions.header_action->second);
    for (const auto& [guild, action] : actions.dialog_actions) run_guild_action(app, guild, action);
    apply_dialog_outcomes(app, actions);
    apply_events_outcomes(app, actions);
    // The choices from context menus come after the outcomes of the open pop-up. A pop-up opened
    // by a server's menu is thus not shut by a close that was meant for the one drawn in this
    // frame.
    if (actions.guild_choice) run_guild_action(app, actions.guild_choice->first, actions.guild_choice->second);
    if (actions.channel_choice)
        run_channel_action(app, actions.channel_choice->first, actions.channel_choice->second);
    if (actions.dm_choice) run_dm_action(app, actions.dm_choice->first, actions.dm_choice->second, actions.dm_menu_at);
    take_move_result(app);
    take_dialog_results(app);
    take_close_dm_result(app);
    take_reorder_result(app);
    // The panels only say where a row was dropped, and the moves are made here, with all drawing
    // of the frame done.
    if (actions.rail_move)
        move_in_server_list(app, actions.rail_move->first, actions.rail_move->second.position,
                            actions.rail_move->second.target);
    if (actions.channel_drop) drop_channel(app, *actions.channel_drop);
    if (actions.repaint_after) app.request_frame_after(*actions.repaint_after);
}

}  // namespace kestrava::app
