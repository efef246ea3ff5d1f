#include "app/chat_panel.hpp"
#include "app/friends_home.hpp"
#include "app/guild_pages.hpp"

#include <memory>
#include <ranges>
#include <utility>
#include <vector>

#include <date/tz.h>
#include <imgui.h>

#include "app/navigation_panels.hpp"
#include "backend/command.hpp"
#include "app/expression_host.hpp"
#include "app/message_action_host.hpp"
#include "app/settings_host.hpp"
#include "chat/display_settings.hpp"
#include "chat/chat_view.hpp"
#include "chat/emoticons.hpp"
#include "content/commands.hpp"
#include "hosts/connection_commands.hpp"
#include "hosts/slash_popup.hpp"
#include "login/gtk_file_sources.hpp"
#include "i18n/i18n.hpp"
#include "media/media_upkeep.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/message_cache.hpp"
#include "picker/emoji_frecency.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/account_settings.hpp"
#include "ui/animation_switches.hpp"
#include "ui/context.hpp"
#include "ui/layers.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

namespace {

constexpr std::size_t kToolbarReactions = 3;  // quick reactions on a message's hover toolbar

chat::LoadedRange loaded_range(const MessageList& list, Id message_id) {
    return {.has_message = chat::holds_message(list, message_id),
            .loading = list.loading,
            .has_more = list.has_more,
            .oldest = list.messages.empty() ? std::nullopt : std::optional(list.messages.front().id)};
}

// An unread channel opens with its marker at the newest message read: the
// divider above the first unread one and the bar that counts them.
void place_unread_marker(App& app, Id channel_id) {
    auto& bar = app.chat().message_actions.new_messages_bar;
    if (bar && bar->channel_id != channel_id) bar.reset();
    if (bar || !app.store().channel_unread(channel_id)) return;
    const auto state = app.store().read_states.find(channel_id);
    if (state == app.store().read_states.end() || !state->second.last_message_id) return;
    bar = content::NewMessagesBar{channel_id, *state->second.last_message_id, 1};
}

// The local time now, by the store's clock and the local zone.
date::local_seconds local_now(const App& app) {
    const auto now = std::chrono::floor<std::chrono::seconds>(app.store().clocks.utc());
    const i18n::Clock clock = i18n::system_clock();
    return clock.zone ? clock.zone->to_local(now) : date::local_seconds(now.time_since_epoch());
}

// A moment the Schedule Message dialog gave becomes the composer's scheduled send.
void take_pending_schedule(App& app, chat::ComposerTools& tools) {
    auto pending = std::exchange(app.conversation_dialogs().pending_schedule, std::nullopt);
    if (!pending) return;
    tools.set_scheduled(chat::ScheduledSend{pending->channel_id, pending->moment.utc,
                                            std::chrono::seconds(pending->moment.offset_seconds)});
}

}  // namespace

void retry_pending_jump(App& app) {
    auto& pending = app.chat().scroll_tracking.pending_jump();
    if (!pending) return;
    const auto list = app.store().messages.find(pending->channel_id);
    if (list == app.store().messages.end() || list->second.loading) return;
    const chat::PendingJump jump = *pending;
    go_to_channel(app, jump.channel_id, jump.message_id, jump.attempt);
}

namespace {

// A list that was never filled, from the disk cache or the service, shows
// what was cached until the newest page replaces it.
void fill_from_disk_cache(App& app, Id channel_id, MessageList& list) {
    const auto account = app.cache_account();
    if (!account || list.loaded || list.from_cache || list.has_more || !list.messages.empty()) return;
    auto cached = cache::load_messages(account->get(), channel_id.get());
    if (!cached) return;
    list.messages = std::move(*cached);
    list.loaded = true;
    list.has_more = true;
    list.refresh_pending = true;
    list.from_cache = true;
    app.store().note_messages_change(channel_id);
}

}  // namespace

void ensure_history(App& app, Id channel_id) {
    MessageList& list = app.store().messages[channel_id];
    if (list.loading || list.load_error || (list.loaded && !list.outdated)) return;
    fill_from_disk_cache(app, channel_id, list);
    list.loading = true;
    app.send(backend::Command{backend::Command::LoadMessages{channel_id, std::nullopt}});
}

void save_cached_messages(App& app, Id channel_id) {
    const auto account = app.cache_account();
    const auto list = app.store().messages.find(channel_id);
    if (!account || list == app.store().messages.end() || list->second.loading) return;
    const auto& clocks = app.store().clocks;
    cache::spawn_save(account->get(), channel_id.get(), list->second.messages,
                      clocks.start_of_day_id ? clocks.start_of_day_id() : 0);
}

namespace {

// The commands of the open channel's command pop-up, asked for while its
// draft starts with "/": the channel's (or server's) index, my apps' index,
// then the built-ins.
hosts::AnswerView answer_view(const RequestResult* answer) {
    if (!answer) return {};
    if (!answer->has_value()) return {.present = true, .error = answer->error().text, .value = nullptr};
    return {.present = true, .error = std::nullopt, .value = &answer->value()};
}

// The entries that share the user's connected accounts; the accounts are
// asked for once a "/" is typed, Spotify playlists once "/spotify" is.
std::vector<hosts::CommandEntry> connection_commands(App& app, std::string_view text) {
    app.request_once(hosts::kConnectionsKey, "/users/@me/connections");
    const hosts::AnswerView connections = answer_view(app.result(hosts::kConnectionsKey));
    if (hosts::asks_for_playlists(text) && hosts::has_spotify_account(connections))
        app.command_once(hosts::kPlaylistsKey, backend::Command{backend::Command::LoadSpotifyPlaylists{}});
    return hosts::share_items(connections, answer_view(app.result(hosts::kPlaylistsKey)));
}

std::optional<chat::SlashCommands> slash_commands(App& app, Id channel_id) {
    const auto& drafts = app.chat().message_actions.drafts;
    const auto draft = drafts.find(channel_id);
    if (draft == drafts.end() || !draft->second.starts_with('/')) return std::nullopt;
    const auto channel = app.store().channels.find(channel_id);
    const bool in_server = channel != app.store().channels.end() && channel->second.guild_id;
    const std::string scope = std::to_string(in_server ? channel->second.guild_id->get() : channel_id.get());
    const std::pair<std::string, std::string> indexes[] = {
        {(in_server ? "apps:g:" : "apps:c:") + scope,
         (in_server ? "/guilds/" : "/channels/") + scope + "/application-command-index"},
        {"apps:me", "/users/@me/application-command-index"}};
    chat::SlashCommands commands;
    auto shares = connection_commands(app, draft->second);
    // Asked for the user's own index first, then the conversation's; listed the other way round.
    for (const auto& [key, path] : std::views::reverse(indexes)) app.request_once(key, path);
    std::vector<std::vector<hosts::CommandEntry>> answered;
    for (const auto& [key, path] : indexes) {
        const RequestResult* answer = app.result(key);
        if (!answer) commands.loading = true;
        else if (!answer->has_value()) commands.error = answer->error().text;
        else answered.push_back(hosts::index_from_json(**answer));
    }
    commands.entries = hosts::slash_entries(std::move(shares), std::move(answered));
    return commands;
}

// The desktop's file chooser and clipboard, answering into the composer's inbox.
chat::DesktopFiles desktop_files() {
    return {.choose_files =
                [](Id channel) {
                    return gtk_desktop::choose_files(std::string(i18n::tr("Upload a file")),
                                                     [channel](std::vector<std::filesystem::path> paths) {
                                                         chat::attachment_inbox().push(
                                                             {channel, chat::PastedFiles{std::move(paths)}});
                                                     });
                },
            .read_clipboard = [](Id channel) {
                return gtk_desktop::read_clipboard([channel](gtk_desktop::ClipboardContents contents) {
                    auto item = chat::classify_paste({std::move(contents.uri_list), std::move(contents.png),
                                                      std::move(contents.text)});
                    // Nothing to paste still answers, so that the composer stops waiting.
                    chat::attachment_inbox().push({channel, item ? std::move(*item) : chat::PasteItem{chat::PastedText{}}});
                });
            }};
}

}  // namespace

void load_older_messages(App& app, Id channel_id) {
    auto list = app.store().messages.find(channel_id);
    if (list == app.store().messages.end() || list->second.loading || !list->second.has_more) return;
    list->second.loading = true;  // one page at a time
    list->second.load_error.reset();
    const auto before =
        list->second.messages.empty() ? std::nullopt : std::optional(list->second.messages.front().id);
    app.send({backend::Command::LoadMessages{channel_id, before}});
}

void go_to_channel(App& app, Id channel_id, Id message_id, int attempt) {
    if (app.place().channel != channel_id) {
        const auto channel = app.store().channels.find(channel_id);
        // A channel the store lacks opens with no current server.
        app.select_channel(channel == app.store().channels.end() ? std::nullopt : channel->second.guild_id, channel_id);
    }
    jump_to_message(app, channel_id, message_id, attempt);
}

void jump_to_message(App& app, Id channel_id, Id message_id, int attempt) {
    auto& tracking = app.chat().scroll_tracking;
    tracking.pending_jump().reset();
    ensure_history(app, channel_id);
    const MessageList& list = app.store().messages[channel_id];
    switch (chat::next_jump_step(loaded_range(list, message_id), message_id, attempt)) {
    case chat::JumpStep::show:
        tracking.set_jump_target(channel_id, message_id);
        app.request_frame_soon();
        return;
    case chat::JumpStep::wait: tracking.pending_jump() = chat::PendingJump{channel_id, message_id, attempt}; return;
    case chat::JumpStep::load_older:
        tracking.pending_jump() = chat::PendingJump{channel_id, message_id, attempt + 1};
        load_older_messages(app, channel_id);
        return;
    case chat::JumpStep::not_found:
        app.push_toast(std::string(i18n::tr("Couldn't find that message (it may have been deleted).")), true);
        return;
    }
}

// What the message rows read of the application beside the store.
chat::BodyServices body_services(App& app) {
    chat::BodyServices services;
    auto& audio = app.media().audio();
    services.audio_status = [&audio](std::string_view url) {
        const audio::FileStatus status = audio.file_status(url);
        std::optional<double> duration;
        if (status.duration) duration = std::chrono::duration<double>(*status.duration).count();
        return chat::AudioStatus{status.position.count(), duration, status.playing, status.loading};
    };
    services.audio_muted = audio.file_muted();
    services.answer = [&app](std::string_view key) -> const boost::json::value* {
        const auto* stored = app.result(key);
        return stored && *stored ? &**stored : nullptr;
    };
    services.failure = [&app](std::string_view key) -> const std::string* {
        const auto* stored = app.result(key);
        return stored && !*stored ? &stored->error().text : nullptr;
    };
    services.in_flight = [&app](std::string_view key) { return app.in_flight(key); };
    services.request_once = [&app](std::string key, std::string path) { app.request_once(key, std::move(path)); };
    services.mutual_guilds = [&app](Id user) -> std::optional<std::vector<Id>> {
        app.chat().message_actions.hovered_authors.emplace_back(user, std::nullopt);
        const auto* profile = app.cached_profile(user, std::nullopt);
        if (!profile) return std::nullopt;
        std::vector<Id> ids;
        for (const auto& guild : profile->mutual_guilds) ids.push_back(guild.id);
        return ids;
    };
    services.show_image_descriptions = prefs::IMAGE_DESCRIPTIONS.load();
    const auto* synced = app.user_settings() ? &app.user_settings()->raw : nullptr;
    services.spoiler_mode = chat::spoiler_display(synced);
    const auto host = app::settings_host(app);
    services.render_reactions = settings::user_setting_bool(*host, "render_reactions", true);
    services.render_embeds = settings::user_setting_bool(*host, "render_embeds", true);
    services.inline_attachment_media = settings::user_setting_bool(*host, "inline_attachment_media", true);
    services.inline_embed_media = settings::user_setting_bool(*host, "inline_embed_media", true);
    return services;
}

namespace {

// NoBlockedMessages leaves blocked authors out, and ignored ones unless told not to.
chat::HideRule hide_rule(const App& app) {
    const auto* plugin = app.plugins().enabled_entry("NoBlockedMessages");
    return {.on = plugin != nullptr, .also_ignored = plugin && plugin->settings.on("alsoHideIgnored")};
}

// Typing effects count as off with the legacy chat input.
chat::TypingEffects typing_effects(const LocalPrefs& prefs) {
    if (prefs.legacy_chat_input) return {};
    const auto rgb = [](const Rgb& c) { return typing_fx::Rgb{c[0], c[1], c[2]}; };
    return {.animation = prefs.typing_animation,
            .colour_mode = prefs.typing_color_mode,
            .colour_animation = prefs.typing_color_anim,
            .colour_a = rgb(prefs.typing_color_a),
            .colour_b = rgb(prefs.typing_color_b)};
}

// The picker's tab while it is open for this channel's composer: its button stays lit.
std::optional<ui::expression::PickerTab> open_picker_tab(App& app, Id channel_id) {
    const auto& picker = app.expressions().pickers().picker;
    if (!picker || picker->target != channel_id.get()) return std::nullopt;
    return picker->tab;
}

}  // namespace

void plug_chat_panel(App& app) {
    // Files dropped on the window wait for the composer of the channel they were dropped on.
    app.overlays().attach_files = [](Id channel, std::vector<std::filesystem::path> paths) {
        chat::attachment_inbox().push({channel, chat::PastedFiles{std::move(paths)}});
    };
    app.panel_slots().main_area = guild_pages_slot([view = std::make_shared<chat::ChatView>(),
                                   opened = std::optional<std::pair<std::uint64_t, Id>>()](
                                      App& app, const PanelFrame&, bool with_composer) mutable {
        const auto channel = shown_chat_channel(app);
        if (!ui::has_context() || !channel) return;
        // A new login (a reload, say) has a fresh store: the channel opens in it again.
        const std::pair shown{app.backend_session(), *channel};
        if (opened != shown) {
            place_unread_marker(app, *channel);
            app.store().open_message_list(*channel);
            opened = shown;
        }
        ensure_history(app, *channel);
        const std::optional<chat::SlashCommands> commands = slash_commands(app, *channel);
        retry_pending_jump(app);
        const chat::ChatFrame frame{.store = app.store(),
                                    .channel_id = *channel,
                                    .palette = ui::current_ui_palette(),
                                    .message_state = app.chat().message_actions,
                                    .now_seconds = ImGui::GetTime(),
                                    .slash_commands = commands ? &*commands : nullptr,
                                    .desktop = desktop_files(),
                                    .tracking = app.chat().scroll_tracking,
                                    .reply = &app.chat().reply_to,
                                    .services = body_services(app),
                                    .quick_reactions =
                                        [&app] {
                                            return chat::reaction_emoji_of_keys(app.store(),
                                                                                app::frequent_reactions(app, kToolbarReactions));
                                        },
                                    .hide = hide_rule(app),
                                    .allow_typing = [&app](Id typed_in) { return app.plugins().typing(typed_in); },
                                    .typing_effects = typing_effects(app.prefs()),
                                    .window_focused = ui::animation::animate_now(),
                                    .keyboard_elsewhere = ui::keyboard_covered(),
                                    .send_button = app.prefs().send_button,
                                    .picker_tab = open_picker_tab(app, *channel),
                                    .with_composer = with_composer};
        // The reactions window waits, as it was, while Manage Accounts is open.
        auto waiting = app.account_menus().manage_accounts.open ? std::exchange(app.chat().message_actions.reactions_window, std::nullopt)
                                                  : std::nullopt;
        take_pending_schedule(app, view->tools());
        chat::ChatFrameResult result = view->show(frame);
        if (waiting) app.chat().message_actions.reactions_window = std::move(waiting);
        auto& expressions = app.expressions().pickers();
        if (result.composer_rect) expressions.composer = hosts::ComposerAnchor{*channel, *result.composer_rect};
        expressions.expression_buttons = result.expression_buttons;
        if (result.open_picker && result.expression_buttons)
            app::open_expression_picker(app, *channel, *result.open_picker, result.expression_buttons->right,
                                       result.composer_rect ? result.composer_rect->top : result.expression_buttons->top);
        if (result.discard_reason) app.request_discard(std::move(*result.discard_reason));
        if (result.animating) app.request_frame_after(std::chrono::milliseconds(33));
        if (result.redraw_now) app.request_frame_after(std::chrono::milliseconds(0));
        if (result.toggle_spellcheck) {
            app.prefs().spellcheck = !app.prefs().spellcheck;
            LocalPrefs::apply_globals(app.prefs());
            app.save_prefs_now();
        }
        if (result.too_long) app.overlays().too_long = overlays::TooLong{result.too_long->first, result.too_long->second};
        if (result.refused == chat::SendRefusal::not_signed_in)
            app.push_toast(std::string(i18n::tr("Still connecting: your message is kept in the composer.")), true);
        if (result.send && settings::user_setting_bool(*app::settings_host(app), "convert_emoticons", true))
            *result.send = chat::convert_emoticons(*result.send);
        // Files of a message a plugin refused wait in the composer again.
        if (result.send && app.send_message(*channel, std::move(*result.send), std::move(result.uploads)).empty())
            view->tools().put_back_uploads(*channel, std::move(result.uploads));
        for (auto& toast : result.toasts) app.push_toast(std::move(toast), true);
        if (result.schedule) {
            app.conversation_dialogs().schedule_text = std::move(result.schedule->when);
            app.start_request("sched:create", backend::HttpMethod::post, "/users/@me/scheduled-messages",
                              boost::json::value(std::move(result.schedule->body)));
        }
        if (result.open_poll) app.conversation_dialogs().open_poll(*channel);
        if (result.custom_schedule) app.conversation_dialogs().open_custom_schedule(*channel, local_now(app));
        if (result.create_thread) app.conversation_dialogs().open_new_thread(*channel);
        if (result.waiting_for_desktop) app.request_frame_after(std::chrono::milliseconds(100));
        if (result.typing) app.send(backend::Command{backend::Command::Typing{*result.typing}});
        if (result.run_command) {
            MessageActionHost host(app);
            const chat::CommandForm& form = *result.run_command;
            if (auto error = content::run_command(host, form.selection, form.values, form.channel))
                app.push_toast(std::move(*error), true);
            else
                view->close_command_form(form.channel);
        }
        if (result.member_search)
            app.send(backend::Command{backend::Command::SearchGuildMembers{std::move(result.member_search->second),
                                                                           result.member_search->first}});
        if (result.used_emoji) ui::emoji_frecency::push_frequent_emoji(app.expressions().sync.state, *result.used_emoji);
        if (result.typing_expires_in) app.request_frame_after(*result.typing_expires_in);
        if (!result.actions.empty()) app.carry_out(std::move(result.actions));
    });
}

}  // namespace kestrava::app
