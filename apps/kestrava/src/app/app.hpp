#pragma once
// The application state behind the window and its per-frame update. The
// headless core lives here: event intake, the store, local echoes of sent
// messages and keyed requests. What is drawn is the frame host's (the window
// loop's, or nothing in tests).

#include <chrono>
#include <cstdint>
#include <array>
#include <filesystem>
#include <memory>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/json/value.hpp>

#include "account_menu/account_menus.hpp"
#include "app/css_theme.hpp"
#include "app/message_confirm.hpp"
#include "app/panel_slots.hpp"
#include "app/request_slots.hpp"
#include "app/shared_ops.hpp"
#include "backend/command_sender.hpp"
#include "backend/event.hpp"
#include "backend/event_sink.hpp"
#include "call/call_state.hpp"
#include "chat/chat_state.hpp"
#include "hosts/call.hpp"
#include "hosts/expressions.hpp"
#include "hosts/conversation_dialogs.hpp"
#include "integrations/integrations.hpp"
#include "persistence/local_prefs.hpp"
#include "login/login_family.hpp"
#include "friends/friends_state.hpp"
#include "nav/panels.hpp"
#include "pages/pages_state.hpp"
#include "login/manage_accounts.hpp"
#include "member_menu/member_menu.hpp"
#include "persistence/nav_state.hpp"
#include "persistence/prefs_globals.hpp"
#include "persistence/window_state.hpp"
#include "overlays/overlay_state.hpp"
#include "profile_hosts/state.hpp"
#include "profiles/profile_data.hpp"
#include "settings/settings_state.hpp"
#include "server_settings/state.hpp"
#include "switcher/switcher_state.hpp"
#include "shell/dock_badge.hpp"
#include "shell/frame_upkeep.hpp"
#include "shell/link_guard.hpp"
#include "shell/memory_housekeeping.hpp"
#include "shell/shell_actions.hpp"
#include "shell/shell_state.hpp"
#include "shell/shortcuts.hpp"
#include "shell/toasts.hpp"
#include "shell/window_frame.hpp"
#include "solvane/src/host.hpp"
#include "spotify/player.hpp"
#include "store/store.hpp"
#include "store/store_view.hpp"
#include "style/voice_startup.hpp"

namespace discord::settings_proto {
struct Frecency;
}
namespace discord::model {
struct UserProfile;
}
namespace kestrava::call {
class Host;
}

namespace kestrava {

class App;

namespace style {
struct FontTarget;
}

namespace home {
struct HomeState;
}

namespace embed_view {
class PlayerHost;
}

namespace media {
class MediaUpkeep;
class Registry;
}  // namespace media

namespace notifications {
class NotificationCenter;
}

// What a frame needs of the window it runs in. The window loop implements it;
// headless tests record what is asked. What a host does not offer stays a
// no-op.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Asks for a frame after `delay` (0: as soon as possible).
    virtual void request_repaint(std::chrono::milliseconds delay) = 0;
    // Lays the window out: background, title bar, then the signed-in layout or
    // the signed-out screen. `view` is the store as this frame reads it.
    virtual void lay_out(App& app, const StoreView& view) = 0;
    // Whether the window received input events this frame.
    virtual bool had_input() const = 0;
    // Whether the window is minimized.
    virtual bool minimized() const = 0;
    // Whether the window has keyboard focus.
    virtual bool focused() const { return true; }

    // The toolkit's zoom (points per display point); none: no zoom here.
    virtual ui_zoom::ZoomControl* zoom_control() { return nullptr; }
    // The title and urgency hint that carry the unread label.
    virtual shell::BadgeWindow* badge_window() { return nullptr; }
    // The native window the frame check reads; 0: none.
    virtual window_frame::NativeWindow native_window() const { return 0; }
    virtual float pixels_per_point() const { return 1.0f; }
    // The window manager's decorations (the system title bar) on or off.
    virtual bool system_title_bar() const { return false; }
    virtual void set_system_title_bar(bool) {}
    // The frame check's markers, on top of everything this frame.
    virtual void paint_markers(const std::array<window_frame::Marker, 2>&) {}
    // The toast stack in the bottom-right corner.
    virtual void show_toasts(const std::vector<shell::Toast>&) {}
    // The toolkit's input time in seconds (for the memory steps).
    virtual double input_time() const { return 0.0; }
    virtual void show_window() {}
    // Puts the window away (the tray brings it back); the program goes on.
    virtual void hide_window() {}
    virtual void close_window() {}
    // The window's desktop full screen on or off.
    virtual void set_fullscreen(bool) {}
    // Where rebuilt font definitions go (the interface language's script); none: no fonts here.
    virtual style::FontTarget* font_target() { return nullptr; }
    // The image pipeline's registry (bytes, images, textures); none: no pipeline here.
    virtual media::Registry* image_registry() { return nullptr; }
    // Asks for a frame from any thread.
    virtual std::function<void()> waker() { return [] {}; }
};

// The login the application starts with (from the saved accounts).
struct InitialAccount {
    std::optional<Id> user_id;
    std::optional<std::string> token;
};

struct AppOptions {
    bool demo = false;
    InitialAccount account;
    std::function<MonotonicTime()> now = [] { return std::chrono::steady_clock::now(); };
    // The window placement file; none in demo mode and for a test instance.
    std::optional<std::filesystem::path> placement_path;
    // Where the account folders (accounts/<user id>/) lie; none without a data directory.
    std::optional<std::filesystem::path> data_dir;
    // A test instance keeps the navigation state of the normal one untouched.
    bool keep_others = false;
    // The performance report (KESTRAVA_PERF) every 5 s.
    bool perf_mode = false;
    // Starts a new instance of the program with the same arguments; none:
    // this process cannot restart itself.
    std::function<std::expected<void, std::string>()> start_new_instance;
    // The saved accounts and where their tokens are kept (none: nowhere).
    accounts::Saved saved_accounts;
    accounts::CredentialStore* credentials = nullptr;
    std::optional<std::string> login_notice;
    // The saved voice and video preferences as start-up read them.
    style::StartupVoiceState voice;
    // Opens outside links once the guard lets them pass; empty: the system browser.
    shell::BrowserLauncher browser;
    // The cache directory a sign-out empties once no saved login remains; none: left alone.
    std::optional<std::filesystem::path> cache_dir;
    // The web origin the voice cues are downloaded from; none: the service's.
    std::optional<std::string> cue_origin;
    // Desktop notifications reach the session's notification service; the
    // window's run turns them on, headless tests leave them off.
    bool desktop_notifications = false;
};

// How many times one frame is laid out at most when its passes ask to be
// discarded; the last pass is shown whatever it asked.
inline constexpr int kMaxFramePasses = 2;

// The token the demo world's login carries; the demo backend never reads it.
inline constexpr std::string_view kDemoToken = "demo";

class App {
public:
    App(backend::CommandSender commands, backend::EventReceiver events, AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // One frame, in the frame's fixed order.
    void update(FrameHost& host);
    // One frame laid out until a pass keeps its picture, at most
    // kMaxFramePasses times on the same input; `next_pass` runs between
    // passes (the window ends the toolkit's frame and begins another).
    // Returns the passes run.
    int update_passes(FrameHost& host, const std::function<void()>& next_pass = {});
    // A panel asks that this pass be laid out again before it is shown
    // (a size known only after layout, say); `reason` is logged.
    void request_discard(std::string reason);

    // An input event before the frame: true when a global shortcut takes it
    // (the panels must not see it); its action runs in the next frame.
    bool take_shortcut(const shell::InputEvent& event);
    bool shortcuts_open() const { return shell_.shortcuts_open; }
    void close_shortcuts() { shell_.shortcuts_open = false; }
    // The interface thread's memory trims so far.
    const shell::MemoryTrimState& memory_state() const { return shell_.memory.state(); }
    // What the user looks at.
    const shell::Place& place() const { return place_; }
    // Navigation: the server (none: the direct-message home) and its last
    // channel, or a channel made the current view.
    void select_guild(std::optional<Id> guild_id);
    void select_channel(Id channel_id);
    // A page of the home view's own (the store pages) shown: no server or channel.
    void show_home_page();
    // What the navigation panels keep between frames.
    nav::NavPanelState& nav_panels() { return nav_panels_; }
    friends::FriendsState& friends() { return friends_; }
    // The home view: message requests, Add Friend and the friend menu.
    home::HomeState& home() { return *home_; }
    // The signed-in account's folder (accounts/<user id>/); none in demo mode,
    // for a test instance or without a data directory.
    std::optional<std::filesystem::path> account_dir() const;
    // The queue a tray or menu feeds with shell action codes.
    shell::ShellActionQueue& shell_actions() { return *shell_.actions; }
    // The tray icon, once the first frame is on the screen; `wake` asks for a frame.
    void start_tray(std::function<void()> wake);
    // A person closed the window: with a tray icon shown it is only hidden
    // (the tray brings it back), else the program ends.
    void close_or_hide(FrameHost& host);
    bool window_hidden() const { return shell_.window_hidden; }
    // The tray's reset, asked for by its menu: open for confirmation in the
    // window; confirmed, it logs every saved account out and, once the service
    // answered (4 s at most), deletes settings and cache and restarts.
    bool reset_asked() const { return shell_.reset.asked; }
    void answer_reset(bool confirmed);
    // Whether a tray host shows the icon; none before the bus answered (or without a tray).
    std::optional<bool> tray_icon_shown() const {
        if (!shell_.tray || !shell_.tray->decided()) return std::nullopt;
        return shell_.tray->shown();
    }
    // "{renderer}, OpenGL {version}", made once the window has its context.
    void set_frame_check_key(std::string key) { shell_.frame_check_key = std::move(key); }
    window_frame::CheckState& frame_check() { return shell_.frame_check; }
    LocalPrefs& prefs() { return prefs_; }
    const style::StartupVoiceState& voice() const { return options_.voice; }
    // A preference changed that is saved 500 ms after the last change.
    void mark_prefs_changed() { shell_.prefs_save.mark(options_.now()); }

    // A new login: the next backend session, the connect command with it.
    void connect(std::optional<Id> user_id, std::string token);
    std::uint64_t backend_session() const { return login_.session.backend_session; }
    ConnectionState connection() const { return login_.session.connection; }
    bool signed_in_view() const { return login_.session.signed_in_view; }
    // Back or forward through the navigation history, selecting the place as
    // a click in the lists does.
    void navigate_history(bool back);
    bool demo() const { return options_.demo; }
    // The account whose disk cache holds the channels' messages: none in demo mode or without a login.
    std::optional<Id> cache_account() const { return options_.demo ? std::nullopt : login_.session.user_id; }
    const std::optional<std::string>& login_notice() const { return login_.state.notice; }
    // The saved accounts, the sign-in form and the login screen's state.
    login::LoginState& login() { return login_.state; }
    login::ShellHooks login_hooks();
    // A request waiting for its captcha, and the dialog that asks for it.
    login::CaptchaHost& captcha() { return login_.captcha; }

    // The store as the frame's steps change it; panels read it through the
    // frame's StoreView.
    Store& store() { return store_; }
    const Store& store() const { return store_; }
    // Per-login reset: a new empty store and empty per-login maps.
    void reset_session();

    // Applies one backend event of the current login; may take what it holds.
    void handle_backend_event(backend::Event& event);

    // Sends a text message (with the files, uploaded first) and shows it at
    // once as pending; returns its nonce. The enabled plugins may change it
    // first; when one refuses nothing is sent, the answer is empty and
    // `uploads` is left as it was.
    std::string send_message(Id channel_id, std::string content, std::vector<discord::model::Upload>&& uploads = {});
    // The pending message of `nonce` in the channel becomes failed.
    void mark_message_failed(Id channel_id, std::string_view nonce);

    // Keyed requests. Starting drops the key's stored answer and marks the
    // key in flight; the backend's answer is stored under the key (not for
    // "interact:" keys) and read by it on every frame.
    void start_request(std::string_view key, backend::HttpMethod method, std::string path,
                       std::optional<boost::json::value> body = std::nullopt);
    void start_request_str(std::string_view key, backend::HttpMethod method, std::string_view path,
                           std::optional<boost::json::value> body = std::nullopt);
    // A GET only while the key holds no answer (an error included) and is not in flight.
    void request_once(std::string_view key, std::string path);
    // A backend command answered under the key, sent as request_once is.
    void command_once(std::string_view key, backend::Command command);
    // A backend command answered under the key, sent whatever the key holds;
    // when the ended backend cannot take it, `refused` is stored under the key.
    void start_command(std::string_view key, backend::Command command, std::string refused);
    // "us:settings" once.
    void ensure_user_settings();
    // One multipart form: the fields in order, then the file.
    void start_upload_form(std::string_view key, std::string path,
                           std::vector<std::pair<std::string, std::string>> fields, backend::UploadFormFile file);
    // Removes the elements with this "id" from the key's stored JSON list.
    void remove_result_item(std::string_view key, std::uint64_t id);
    // The answer stored under the key, left in place; null without one.
    const app::RequestResult* result(std::string_view key) const { return requests_.result(key); }
    // The answer taken out, to act on it once.
    std::optional<app::RequestResult> take_result(std::string_view key) { return requests_.take(key); }
    // Every answer under keys starting with `prefix`, taken out in key order.
    std::vector<std::pair<std::string, app::RequestResult>> take_results_with_prefix(std::string_view prefix) {
        return requests_.take_prefixed(prefix);
    }
    bool in_flight(std::string_view key) const { return requests_.in_flight(key); }
    // Which answer the key holds (RequestSlots::revision).
    std::uint64_t result_revision(std::string_view key) const { return requests_.revision(key); }
    // Moves whenever a stored answer changes (see RequestSlots::changes).
    std::uint64_t results_changes() const { return requests_.changes(); }
    // Neither answered (an error included) nor in flight.
    bool request_idle(std::string_view key) const { return requests_.idle(key); }
    // Replaces the answer kept under the key, so that a local change shows at once.
    void replace_result(std::string key, boost::json::value value) { requests_.apply(std::move(key), std::move(value)); }
    void reset_requests() { requests_.clear(); }

    // A command for the backend, from a panel or a handler.
    void send(backend::Command command) { send_command(std::move(command)); }
    // The frame's clock.
    MonotonicTime now() const { return options_.now(); }
    // Every outside address the window opens passes here.
    shell::LinkGuard& link_guard() { return link_guard_; }
    // Opens an outside address through the guard (the warning dialog holds it
    // when the user's rules ask for a confirmation).
    void open_link(const std::string& url);
    // The links the widgets opened so far, through the guard.
    void open_widget_links();
    // The account's settings as the service last gave them.
    const std::optional<discord::settings_proto::UserSettings>& user_settings() const { return user_settings_; }
    // The synced settings message kept whole, changed in place by server list
    // moves; none until the service has sent it.
    discord::settings_proto::RawSettings* raw_settings() { return user_settings_ ? &user_settings_->raw : nullptr; }
    // Synced settings read again (not a gateway update: the status set here stays unless `apply_status`).
    void apply_user_settings(discord::settings_proto::UserSettings settings, bool apply_status);
    // The login in use continues with a token the service handed out (after a password change).
    void save_login(std::string token);
    // The error toast that the credential store refused the login, once in the list.
    void warn_login_not_kept();
    // The server folders the rail shows, replaced after a local move.
    void replace_folders(std::vector<discord::settings_proto::Folder> folders);
    // Carries out, in order, what the user did on messages in this frame
    // (after the views that collected the actions have drawn).
    void carry_out(std::vector<content::ChatAction> actions);

    // The toasts shown now, in the order they were pushed.
    void push_toast(std::string text, bool is_error);
    void push_toast_str(std::string_view text, bool is_error) { push_toast(std::string(text), is_error); }
    const std::vector<shell::Toast>& toasts() const { return toasts_; }

    // The window placement, kept current by the window; written on exit.
    void set_placement(Placement placement) { shell_.placement = placement; }
    // The navigation state, written to the account's nav.json (not in demo
    // mode, not for a test instance, not while signed out).
    NavState& nav_state() { return nav_; }
    // The frame's timed duties: read marking, the marked-unread channels, the history.
    shell::FrameUpkeep& upkeep() { return upkeep_; }
    void save_nav_state() const;
    // The exit hook: navigation state, the placement file, then a pending
    // preference save.
    void on_exit();

    std::uint64_t frames() const { return shell_.frames; }
    // Sounds, audio attachments, copying and saving images.
    media::MediaUpkeep& media() { return *media_; }
    // The desktop notifications of arriving messages.
    notifications::NotificationCenter& notifications() { return *notifications_; }
    // The play button of an audio attachment: plays, pauses or downloads it first.
    void toggle_audio_file(std::string_view url);
    // The player view's upkeep (the message view's play requests go here); none before the first frame.
    embed_view::PlayerHost* embed_player() { return chat_.embed_player.get(); }

    // A command to the backend (dropped once the backend has ended).
    void send_command(backend::Command command) { commands_.send(std::move(command)); }

    // Collapsed categories: shown at once, sent 15 s after the last change
    // with the next server-setting patch.
    void collapse_category(Id category) { set_category_collapsed(category, true); }
    void set_category_collapsed(Id category, bool collapsed);
    // Sends one server's settings patch now, with the pending collapse changes.
    void save_guild_setting(Id guild, boost::json::value patch);
    // Sends `patches` (server id text -> patch) with the collapse changes; nothing when both are empty.
    void flush_collapsed_categories(boost::json::object patches);
    // User guild settings from the service (READY: full), never sent back.
    void sync_collapsed_categories(std::span<const boost::json::value> entries, bool full);

    // Opens a server page in the main area (kind 0 members, 1 boosts, 2 the
    // server shop): the server made current, the page recorded with the
    // channel current then, the server menus closed and the page's requests
    // started (a stored answer is shown again without a new request).
    void request_guild_boost_data(Id guild, std::uint8_t kind);
    // Starts a search of the open members page (fresh, or for further rows).
    void start_members_search(bool load_more);
    // Drops the answers of the members searches other than `kept`, unread.
    void drop_stale_member_results(std::string_view kept);
    // The server's boost page.
    void open_boost_page(Id guild);
    // The voice preferences as the soundboard and the settings change them.
    VoicePrefs& voice_prefs() { return options_.voice.prefs; }
    const std::optional<std::filesystem::path>& data_dir() const { return options_.data_dir; }
    std::string direct_message_nonce(Id recipient) const;
    // An invite the user asked to send to `user` was made (its text) or not (the error).
    void on_invite_sent(Id user, std::expected<std::string, std::string> invite);
    // The user's Spotify listening activity, if any.
    std::optional<discord::model::Activity> spotify_activity_of(Id user) const;
    // The first direct conversation with the user in the store.
    std::optional<Id> dm_channel_with(Id user) const;
    // Answers the user's custom status ("Replied" or "Reacted" as the verb)
    // in a direct message: the quoted status, then the reply.
    void send_status_reply(Id user, std::string_view status, std::string_view verb, std::string_view reply);
    // My custom status's emoji image, if it has an emoji.
    std::optional<std::string> custom_status_emoji_image() const { return app::custom_status_emoji_image(store_); }
    // The profile effect of a loaded profile (the server profile's first),
    // its configuration asked for once; (false, 0) without one.
    std::pair<bool, Id> ensure_profile_effect(const discord::model::UserProfile& profile);
    // Profiles: the best loaded profile of a user in a server (falling back
    // to the global one, then to any server's); the full profile opened with
    // the pair asked for once; a pair asked for once without opening anything,
    // and queued from views that only read (sent after the layout).
    const discord::model::UserProfile* cached_profile(Id user, std::optional<Id> guild) const;
    void request_profile(const discord::model::User& user, std::optional<Id> guild, std::uint8_t section);
    void ask_profile(const profiles::ProfileKey& key);
    void queue_profile(const profiles::ProfileKey& key) const { profile_data_.map.enqueue(key); }
    // The store's lookups behind applying gateway events (see app/shared_ops.hpp).
    app::AuthorNameEntry author_name_entry(Id channel, Id message, std::optional<Id> guild,
                                           const discord::model::User& user,
                                           const std::optional<std::string>& member_nick, std::string text) const {
        return app::author_name_entry(store_, channel, message, guild, user, member_nick, std::move(text));
    }
    bool user_in_my_voice_channel(std::optional<Id> my_call, Id user) const {
        return app::user_in_my_voice_channel(store_, my_call, user);
    }
    bool user_listed_for_channel(std::optional<Id> my_call, Id channel, bool listed, Id user) const {
        return app::user_listed_for_channel(store_, my_call, channel, listed, user);
    }

    // Jumps: a channel (its server made current first), the direct message
    // with a user (opened at the service when the store has none yet).
    void select_channel(std::optional<Id> guild, Id channel);
    void open_dm(Id user);
    // The own status ("online", "idle", "dnd", "invisible") and custom status:
    // shown at once, saved to the account's settings.
    void set_status(std::string status, std::optional<CustomStatus> custom);

    // The signed-in window's panels, plugged in by their owners.
    app::PanelSlots& panel_slots() { return panel_slots_; }
    // What the window's frame reads besides the store.
    app::ShellLayoutState& shell_layout() { return shell_layout_; }
    // The saved last call is forgotten (after a rejoin or a dismissal).
    void forget_last_call();
    // Adds a step's time to the performance report (only in performance mode).
    void add_timing(std::string_view name, double milliseconds);
    // Writes the preferences file now (the end of a drag, say).
    void save_prefs_now() { write_prefs(); }
    // Asks for another frame as soon as possible after this one.
    void request_frame_soon() { shell_.frame_soon = true; }
    // A frame after `delay` at the latest (typing that runs out, say).
    void request_frame_after(std::chrono::milliseconds delay) {
        if (!shell_.frame_after || delay < *shell_.frame_after) shell_.frame_after = delay;
    }

    // The feature families. Each keeps the state of its pages, pop-ups and
    // dialogs in its own folder's type, whose functions open, close and toggle
    // them; the frame's steps (app/frame_steps.cpp) reach a family through
    // its member here.

    // The call: its video as the backend reports it, the call hosts' records
    // (share picker, streams, camera views, voice menu) and what they need of
    // the call interface.
    hosts::Call& call() { return call_; }
    // The sidebar's Spotify player (its copy of the playback, devices,
    // playlists and poll times) and the presence refresh.
    spotify::Spotify& spotify() { return spotify_; }
    // The machine's local programs and input: their Rich Presence activities.
    integrations::Integrations& integrations() { return integrations_; }
    // The voice call itself: its state, the private calls, the follow-ups and the focus.
    call::VoiceCall& voice_call() { return voice_call_; }
    const call::VoiceCall& voice_call() const { return voice_call_; }
    // The call's functions reach the session through this host (app/call_host.cpp).
    operator call::Host&();
    operator const call::Host&() const;
    // The open conversation: the message action handler's state, the scroll
    // position per channel, the reply being written and this frame's actions.
    chat::ChatState& chat() { return chat_; }
    // The dialogs and pop-ups over a conversation: polls, the new thread, the
    // threads pop-up and the mentions inbox, scheduled messages, the group
    // dialogs, pin and delete confirmations and the pins pop-up.
    hosts::ConversationDialogs& conversation_dialogs() { return conversation_dialogs_; }
    // The emoji usage sync, the expression and reaction pickers, the
    // soundboard and the sticker pop-up, and the synced emoji ranking.
    hosts::Expressions& expressions() { return expressions_; }
    const hosts::Expressions& expressions() const { return expressions_; }
    // The late overlays: the add-server flow, the server profile pop-up and
    // tag prompt, the pending server, registry lookups, the app directory, the
    // quest video and the files dropped onto the window.
    overlays::OverlayState& overlays() { return overlays_; }
    // The quick switcher and the forward and share dialog.
    switcher::SwitcherState& switcher() { return switcher_; }
    // The own account's menu, the manage-accounts dialog and the custom status editor.
    account_menu::AccountMenus& account_menus() { return account_menus_; }
    // The profile pop-out, its More menu, the remove-friend confirmation, the
    // friend nickname dialog and what they follow in later frames.
    profile_hosts::Profiles& profiles() { return profiles_; }
    // The profile map, the full profile and the user card.
    profiles::ProfileData& profile_data() { return profile_data_; }
    const profiles::ProfileData& profile_data() const { return profile_data_; }
    // The user settings window: open flag, page, sidebar and the account and profile edits.
    settings::SettingsWindow& settings_window() { return settings_window_; }
    // The member menu a secondary click on a server member opens.
    member_menu::MemberMenuState& member_menu() { return member_menu_; }
    // The main area's pages: the side-panel toggles, the search box and its
    // suggestions, the voice view's chat column.
    pages::GuildPagesState& guild_pages() { return guild_pages_; }
    const hosts::ConversationDialogs& conversation_dialogs() const { return conversation_dialogs_; }
    // The server and channel settings window, its dropped calls and the group conversation's dialog.
    server_settings::ServerSettingsState& server_settings() { return server_settings_; }
    // The built-in plugins, their settings and the saved theme settings (solvane.json).
    solvane::Solvane& plugins() { return plugins_; }
    const solvane::Solvane& plugins() const { return plugins_; }
    // The backend's end of the command queue, for a family's functions that ask for something.
    const backend::CommandSender& commands() const { return commands_; }
    // The CSS theme: the loaded theme text and its last translation.
    app::CssTheme& css_theme() { return css_theme_; }
    // The colours and fonts rebuilt from the saved theme settings and the
    // loaded theme text, before the next layout.
    void apply_theme() { css_theme_.due = true; }

private:
    // The login ends here: the backend logs it out, its state goes and the
    // login screen takes the window.
    void log_out();
    // After a sign-out that leaves no saved account with a stored login, the
    // image, video and embedded-player caches are emptied on their own thread.
    void clear_caches_without_logins();
    // A direct message the service opened: kept, and shown when it was asked for here.
    void on_dm_opened(discord::model::Channel channel);
    // The reload shortcut: the same login again on a fresh store, back at the
    // same place with the unsent texts kept; the call is left and the
    // toolkit's images dropped.
    void reload(FrameHost& host);
    // Leaves the voice call, if any.
    void leave_call();
    // Drops the per-login interface state: the shortcuts overlay, the quick
    // switcher and the open dialogs with their unsaved edits.
    void reset_ui_state();
    // The focus shortcut: the open channel's composer takes the keyboard.
    void focus_composer_by_shortcut();
    // A new instance of the program, then this window closes.
    void restart(FrameHost& host);
    class ShellActionsHost;

    void take_in_events();
    void take_settings(backend::Event::SettingsLoaded& loaded);
    // The account as last seen, with its settings, until the gateway's READY replaces it.
    void show_cached_snapshot(const backend::Event::CachedSnapshot& cached);
    // The folders and favourites of the kept settings copied into the store.
    void show_synced_lists();
    void reapply_status();
    void take_add_server_result(backend::Event::AddServerResult& result);
    void flush_collapsed_when_due(FrameHost& host, shell::Instant now);
    void note_collapsed_changed();
    void apply_request_done(std::string key, app::RequestResult result);
    void handle_gateway(backend::GatewayEvent& event);
    void first_frame(FrameHost& host);
    void run_shell_actions(FrameHost& host);
    // The tray's icon follows the unread mentions, its menu the language.
    void keep_tray_current(const StoreView& view);
    // A confirmed reset's wait for the logouts, then its files and the restart.
    void run_reset(FrameHost& host, shell::Instant now);
    void save_prefs_when_due(FrameHost& host, shell::Instant now);
    void run_shortcuts(FrameHost& host, shell::Instant now);
    void run_upkeep(shell::Instant now, bool focused);
    void check_window_frame(FrameHost& host, shell::Instant now);
    void keep_title_bar_choice(FrameHost& host);
    void show_toasts(FrameHost& host, shell::Instant now);
    void run_media(FrameHost& host);
    void run_embed_player(FrameHost& host, shell::Instant now);
    void schedule_fallback_repaint(FrameHost& host) const;
    void housekeep_memory(FrameHost& host, bool trim);
    // A full collection `delay_ms` from now, in a frame of its own.
    void schedule_trim(std::uint64_t delay_ms);
    void publish_idle_signals(const FrameHost& host) const;
    // What keeps the window busy besides calls and toasts.
    bool sound_playing() const;
    bool popup_open() const;
    bool gif_results() const;
    void report_performance(FrameHost& host, shell::Instant now);
    void write_prefs();
    void keep_skin_tone();
    std::optional<std::filesystem::path> nav_path() const;

    backend::CommandSender commands_;
    backend::EventReceiver events_;
    AppOptions options_;
    Store store_;
    std::vector<shell::Toast> toasts_;
    login::LoginFamily login_;
    app::RequestSlots requests_;
    chat::ChatState chat_;
    shell::LinkGuard link_guard_;
    NavState nav_;
    nav::NavPanelState nav_panels_;
    friends::FriendsState friends_;
    std::shared_ptr<home::HomeState> home_;  // shared: the type stays out of this header
    pages::GuildPagesState guild_pages_;
    app::PanelSlots panel_slots_;
    account_menu::AccountMenus account_menus_;
    profile_hosts::Profiles profiles_;
    profiles::ProfileData profile_data_;
    member_menu::MemberMenuState member_menu_;
    settings::SettingsWindow settings_window_;
    switcher::SwitcherState switcher_;
    overlays::OverlayState overlays_;
    app::ShellLayoutState shell_layout_;
    hosts::Expressions expressions_;
    hosts::ConversationDialogs conversation_dialogs_;
    std::optional<discord::settings_proto::UserSettings> user_settings_;
    hosts::Call call_;
    spotify::Spotify spotify_;
    integrations::Integrations integrations_;
    server_settings::ServerSettingsState server_settings_;
    call::VoiceCall voice_call_;
    solvane::Solvane plugins_;

    LocalPrefs prefs_;
    shell::FrameUpkeep upkeep_;
    shell::Place place_;
    shell::ShellState shell_;
    std::unique_ptr<media::MediaUpkeep> media_;
    app::CssTheme css_theme_;
    std::unique_ptr<notifications::NotificationCenter> notifications_;  // held by pointer: the type stays out of this header
};

}  // namespace kestrava
