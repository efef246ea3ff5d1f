#include "app/app.hpp"
#include "app/app_log.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/appearance_page.hpp"
#include "settings/host.hpp"
#include "settings/page_table.hpp"
#include "settings/plugins_page.hpp"
#include "settings/themes_page.hpp"
#include "store/services.hpp"
#include "ui/glyphs.hpp"
#include "app/settings_host.hpp"
#include "app/connection_dispatches.hpp"
#include "app/account_panel.hpp"
#include "app/call_hosts.hpp"
#include "app/call_host.hpp"
#include "call/host.hpp"
#include "call/call_upkeep.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "voice/session/events.hpp"
#include "app/chat_panel.hpp"
#include "app/guild_pages.hpp"
#include "app/friends_home.hpp"
#include "app/store_pages.hpp"
#include "app/plugin_hooks.hpp"
#include "home/home_state.hpp"
#include "app/new_thread_step.hpp"
#include "app/navigation_panels.hpp"

#include <algorithm>
#include <thread>
#include <utility>
#include <variant>

#include "app/event_intake.hpp"
#include "app/expression_host.hpp"
#include "app/message_action_host.hpp"
#include "app/notification_steps.hpp"
#include "app/shared_ops.hpp"
#include "app/shortcut_steps.hpp"
#include "app/profile_steps.hpp"
#include "app/registry_upkeep.hpp"
#include "app/activity_publishing.hpp"
#include "app/spotify_steps.hpp"
#include "discord/http/reqlog.hpp"
#include "discord/http/server_base.hpp"
#include "discord/settings_proto/frecency.hpp"
#include "app_clock.hpp"
#include "content/interaction.hpp"
#include "content/player_slot.hpp"
#include "diagnostics/memory_trim.hpp"
#include "diagnostics/process_stats.hpp"
#include "emoji/images.hpp"
#include "emoji/lookups.hpp"
#include "emoji/skin_tone.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "login/embed_player_host.hpp"
#include "login/gtk_desktop.hpp"
#include "login/player_reports.hpp"
#include "media/image_disk_cache.hpp"
#include "media/media_upkeep.hpp"
#include "media/pipeline.hpp"
#include "notifications/notification_center.hpp"
#include "media/registry.hpp"
#include "shell/frame_pacing.hpp"
#include "persistence/app_dirs.hpp"
#include "persistence/disk_cache.hpp"
#include "persistence/prefs_globals.hpp"
#include "store/dispatch.hpp"
#include "style/fonts.hpp"
#include "ui/animation_switches.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/buttons.hpp"
#include "ui/display_name.hpp"
#include "util/allocator.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

#include <imgui/imgui.h>

namespace kestrava {

namespace {

using namespace std::chrono_literals;
using backend::Event;
using backend::GatewayEvent;

// Trims after READY: once the first panels are built, and once the account's
// first burst of work is over.
constexpr std::uint64_t kTrimsAfterReadyMs[] = {300, 1500};

std::chrono::milliseconds repaint_delay(shell::Duration delay) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(delay), std::chrono::milliseconds(0));
}

std::vector<shell::LoaderSize> perf_loader_sizes(const std::vector<std::pair<std::string, std::size_t>>& loaders) {
    std::vector<shell::LoaderSize> out;
    for (const auto& [id, bytes] : loaders) out.push_back({id, bytes});
    return out;
}

// The figures of a performance line: the image loaders, the glyph atlas of the
// window's font set, and memory from the allocator where it keeps figures
// (mimalloc), else from /proc; the resident peak is the kernel's (VmHWM).
shell::PerfSources performance_sources(const media::Registry* images) {
    shell::PerfSources sources;
    if (images) {
        auto sizes = images->loader_sizes();
        sources.bytes_loaders = perf_loader_sizes(sizes.bytes);
        sources.image_loaders = perf_loader_sizes(sizes.images);
        sources.texture_loaders = perf_loader_sizes(sizes.textures);
    }
    if (ui::has_context()) {
        auto& fonts = ui::context().fonts();
        const auto [width, height] = fonts.font_image_size();
        sources.atlas_width = static_cast<uint32_t>(width);
        sources.atlas_height = static_cast<uint32_t>(height);
        sources.atlas_fill = fonts.font_atlas_fill_ratio();
    }
    if (const auto stats = diagnostics::process_stats()) {
        sources.resident = stats->resident;
        sources.peak_resident = stats->peak_resident;
        sources.committed = stats->commit;
    }
    if (const auto allocator = util::allocator::figures()) {
        sources.committed = allocator->committed;
        sources.peak_committed = allocator->peak_committed;
    }
    return sources;
}

const shell::MemoryHooks& memory_hooks() {
    static const shell::MemoryHooks hooks{
        .resident_mib = diagnostics::resident_mib,
        .full_collection = [] { diagnostics::collect_memory(diagnostics::Collection::full); },
        .sweep_image_caches = media::sweep_image_caches,
    };
    return hooks;
}

// READY's "user"."locale".
std::optional<std::string> account_locale(const boost::json::value& ready) {
    const auto* object = ready.if_object();
    const auto* user = object ? object->if_contains("user") : nullptr;
    const auto* fields = user ? user->if_object() : nullptr;
    const auto* locale = fields ? fields->if_contains("locale") : nullptr;
    if (!locale || !locale->is_string()) return std::nullopt;
    return std::string(locale->get_string());
}

// The account's nav.json, when there is one, with its collapsed categories.
void load_saved_nav(const std::optional<std::filesystem::path>& path, NavState& nav,
                    kestrava::nav::CollapsedCategories& collapsed) {
    if (auto saved = NavState::load(path)) nav = std::move(*saved);
    collapsed.restore(nav.collapsed);
}

// A login whose token did not say whose it is, saved once READY names the user.
void save_named_login(App& app, const std::string& token) {
    log().info("login: saving the login now that Discord named its user");
    auto& login = app.login();
    if (!login.accounts.store_login(login.saved, app.store().me->id, token, discord::server::base()))
        app.warn_login_not_kept();
}

// The place nav.json names, when its server is there.
void open_saved_place(App& app) {
    const auto guild = app.nav_state().guild;
    const auto channel = app.nav_state().channel;
    if (!guild && !channel) return;
    if (guild && *guild != nav::kFavouritesGuild && !app.store().guilds.contains(*guild)) return;
    app.select_guild(guild);
    if (channel && app.store().channels.contains(*channel)) app.select_channel(*channel);
}

// What the interface itself takes from the local preferences.
void apply_interface_prefs(const LocalPrefs& prefs) {
    i18n::set_24_hour(prefs.hour24);
    ui::animation::set_reduced_motion(prefs.effective_reduced_motion());
    ui::animation::set_layer_animations(prefs.open_animations);
    ui::set_display_name_styles(prefs.name_styles);
    ui::set_density_preference(static_cast<ui::Density>(std::min<std::uint8_t>(prefs.ui_density, 2)));
    ui::set_switch_icons(prefs.switch_icons);
    store::set_color_saturation(prefs::COLOR_SATURATION.load());
}

}  // namespace

App::App(backend::CommandSender commands, backend::EventReceiver events, AppOptions options)
    : commands_(std::move(commands)),
      events_(std::move(events)),
      options_(std::move(options)),
      // A demo run leaves the saved accounts, their tokens and the server file alone.
      login_{.state = login::LoginState(options_.demo ? std::nullopt : options_.data_dir,
                                        options_.credentials && !options_.demo ? *options_.credentials
                                                                               : accounts::no_credential_store(),
                                        std::move(options_.saved_accounts)),
             .captcha = {},
             .session = {}},
      link_guard_(options_.browser),
      home_(std::make_shared<home::HomeState>()) {
    voice_call_.host = app::make_call_host(*this);
    media_ = std::make_unique<media::MediaUpkeep>(
        std::make_shared<gtk_desktop::GtkDesktop>(),
        audio::AudioConfig{.data_dir = options_.data_dir,
                           .web_origin = options_.cue_origin.value_or(std::string(audio::kWebOrigin))});
    chat_.inline_video.set_data_dir(options_.data_dir);
    login_.state.notice = options_.login_notice;
    notifications_ =
        std::make_unique<notifications::NotificationCenter>(shell_.actions, nullptr, options_.desktop_notifications);
    notifications_->set_cache_dir(options_.cache_dir);
    store_.clocks.monotonic = options_.now;
    prefs_ = LocalPrefs::load(options_.data_dir);
    // The Experimental page's Request Log switch turns the REST client's log on and off.
    prefs::connect_external_switches({.request_log = &discord::reqlog::ENABLED, .clear_request_log = &discord::reqlog::clear});
    LocalPrefs::apply_globals(prefs_);
    apply_interface_prefs(prefs_);
    emoji::SKIN_TONE = emoji::tone_from_preference(prefs_.skin_tone);
    plugins_ = solvane::Solvane::load(options_.data_dir ? std::optional(*options_.data_dir / "solvane.json")
                                                        : std::nullopt);
    app::sync_plugin_views(*this);
    shell_.placement = window_state::load(options_.placement_path);
    if (!options_.demo) shell_layout_.last_call = last_call::load(options_.data_dir);
    login_.session.user_id = options_.account.user_id;
    load_saved_nav(nav_path(), nav_, nav_panels_.collapsed_categories);
    // One most-recent list serves the picker and the quick reactions.
    expressions_.sync.state.frequent_emoji = frequent_emoji::load(options_.data_dir);
    expressions_.sync.state.data_dir = options_.data_dir;
    panel_slots_.emoji_names = [](std::string_view emoji) { return emoji::frecency_name(emoji); };
    app::plug_navigation_panels(*this);
    app::plug_chat_panel(*this);
    app::plug_account_panel(*this);
    app::plug_new_thread_panel(*this);
    app::plug_search_results(*this);
    app::plug_camera_textures(*this);
    app::plug_audio_device_listing(*this);
    call_.interface.open_settings_page = [this](std::uint8_t page) {
        if (const auto shown = settings::page_from_byte(page)) settings::open_settings(settings_window_, *shown);
    };
    app::plug_call(*this);
    app::plug_spotify_panel(*this);
    if (options_.demo) {
        connect(std::nullopt, std::string(kDemoToken));
    } else if (options_.account.token) {
        connect(options_.account.user_id, *options_.account.token);
    }
}

App::~App() = default;

void App::connect(std::optional<Id> user_id, std::string token) {
    auto& session = login_.session;
    ++session.backend_session;
    session.user_id = user_id;
    session.token = std::move(token);
    session.connection = ConnectionState::connecting;
    login_.state.notice.reset();
    login_.state.adding_account = false;
    session.signed_in_view = true;
    integrations_.rich_presence.forget_sent();  // the new session's presence starts without them
    commands_.send({backend::Command::Connect{
        .user_id = session.user_id, .token = session.token, .session_id = session.backend_session}});
}

login::ShellHooks App::login_hooks() {
    return {.connect = [this](std::optional<Id> user_id, std::string token) {
                save_nav_state();
                reset_session();
                connect(user_id, std::move(token));
                // The new login's own place, opened when its READY arrives.
                nav_ = {};
                place_ = {};
                load_saved_nav(nav_path(), nav_, nav_panels_.collapsed_categories);
            },
            .logout_token = [this](std::string token) {
                commands_.send({backend::Command::LogoutToken{.reply_key = std::nullopt, .token = std::move(token)}});
            },
            .log_out = [this] { log_out(); },
            .show_signed_in = [this](bool on) { login_.session.signed_in_view = on; },
            .repaint = {},
            .send = [this](backend::Command command) { commands_.send(std::move(command)); },
            .mark_failed = [this](Id channel, std::string_view nonce) { mark_message_failed(channel, nonce); },
            .add_server_cancelled = [this] {
                if (overlays_.add_server) overlays_.add_server->busy = false;
            },
            .login_in_use = [this] { return !login_.session.token.empty(); },
            // A demo run keeps no logins: nothing was refused.
            .login_not_kept = [this] {
                if (!options_.demo) warn_login_not_kept();
            }};
}

void App::reset_session() {
    notifications_->withdraw_all();
    Store fresh;
    fresh.clocks = store_.clocks;
    store_ = std::move(fresh);
    reset_requests();
    chat_.message_actions = {};
    expressions_.sync = {};  // pending uses belong to the login that made them
    expressions_.set_synced_frecency(std::nullopt);
    chat_.chat_actions.clear();
    conversation_dialogs_.poll.reset();
    user_settings_.reset();
    css_theme_.due = true;  // without the account's own theme
    settings::close_settings(settings_window_);
    call_.video = {};
    home_->store = {};  // the store pages load again for the next login
    app::forget_registry(*this);
    profile_data_.reset();
}

void App::log_out() {
    leave_call();
    commands_.send({backend::Command::Logout{}});
    reset_session();
    login_.session.user_id.reset();
    login_.session.token.clear();
    login_.session.connection = ConnectionState::signed_out;
    login_.session.signed_in_view = false;
    clear_caches_without_logins();
}

void App::clear_caches_without_logins() {
    if (!options_.cache_dir || options_.demo) return;
    const bool login_kept = std::ranges::any_of(
        login_.state.saved.list, [&](const accounts::Account& account) { return login_.state.accounts.load_token(account.id).has_value(); });
    if (login_kept) return;
    cache::spawn_worker([plan = cache::CleanupPlan{.cache_dir = options_.cache_dir,
                                                   .sleep = [](auto pause) { std::this_thread::sleep_for(pause); },
                                                   .remove = cache::remove_dir_all,
                                                   .clear_images = [](const std::filesystem::path& dir) {
                                                       net_images::clear_disk_cache(dir);
                                                   }}] {
        cache::cleanup_thread(plan);
    });
}

// What the tray's or menu's actions do to this App and its window.
class App::ShellActionsHost final : public shell::ShellHost {
public:
    ShellActionsHost(App& app, FrameHost& host) : app_(app), host_(host) {}
    void show_window() override {
        app_.shell_.window_hidden = false;
        host_.show_window();
    }
    void open_settings_page(uint8_t page) override {
        show_window();
        if (const auto shown = settings::page_from_byte(page)) settings::open_settings(app_.settings_window(), *shown);
    }
    void open_notification_target() override { app::open_notification_target(app_); }
    // Deletes what cannot be got back: the window asks first (App::answer_reset).
    void reset() override {
        show_window();
        app_.shell_.reset.asked = true;
    }
    void restart() override { app_.restart(host_); }
    void quit() override { host_.close_window(); }

private:
    App& app_;
    FrameHost& host_;
};

namespace {

// The answer to removing a raid alert's restrictions, shown once.
void take_raid_restrictions_answer(App& app) {
    auto answer = app.take_result("automod_clear_raid");
    if (!answer) return;
    if (*answer) app.push_toast_str(i18n::tr("Restrictions removed."), false);
    else app.push_toast(i18n::tr_args("Couldn't remove the restrictions: {e}", {{"e", answer->error().text}}), true);
}

}  // namespace

void App::update(FrameHost& host) {
    emoji::update_images([&host] { host.request_repaint(0ms); });
    ++shell_.frames;
    const shell::Instant frame_start = options_.now();
    shell_.discard_reason.reset();
    if (!shell_.handle_taken) first_frame(host);
    // The player view goes where the last frame asked.
    if (chat_.embed_player) chat_.embed_player->apply_placement(host.pixels_per_point());
    if (auto* fonts = host.font_target()) style::language_fonts(*fonts);
    shell_.window_focused = host.focused() && !shell_.window_hidden && !host.minimized();
    run_shell_actions(host);
    keep_skin_tone();
    if (prefs::take_desktop_animations_change()) LocalPrefs::apply_globals(prefs_);
    save_prefs_when_due(host, frame_start);
    run_shortcuts(host, frame_start);
    take_in_events();
    notifications_->withdraw_read(store_);
    run_reset(host, frame_start);
    app::follow_device_appearance(*this, host, frame_start);
    if (std::exchange(css_theme_.due, false)) {
        const auto own = settings::account_theme(user_settings_ ? &*user_settings_ : nullptr);
        app::apply_css_theme(css_theme_, plugins_.theme, prefs_.theme_color, host.font_target(), own ? &*own : nullptr);
    }
    if (options_.perf_mode)
        shell_.perf.counters().add("events", std::chrono::duration<double, std::milli>(options_.now() - frame_start).count());
    run_upkeep(frame_start, host.focused());
    flush_collapsed_when_due(host, frame_start);
    // A press without an answer for too long has failed.
    content::expire_interaction(chat_.message_actions, frame_start);
    if (const auto wait = content::until_interaction_expires(chat_.message_actions, frame_start))
        host.request_repaint(*wait);
    const StoreView view = store_.begin_frame();
    keep_tray_current(view);
    if (auto* window = host.badge_window())
        shell_.badge.update(frame_start, prefs_.unread_badge, login_.session.signed_in_view, view, *window,
                      options_.demo ? "Kestrava (demo)" : "Kestrava");
    upkeep_.history().record(place_);
    auto& pickers = expressions_.pickers();
    pickers.registry = host.image_registry();
    if (!pickers.waker) pickers.waker = host.waker();
    if (!call_.interface.wake) call_.interface.wake = host.waker();
    chat_.inline_video.keep_to_channel(place_.channel);
    chat_.inline_video.update(media_->audio());
    chat_.message_actions.inline_video = chat_.inline_video.status();
    host.lay_out(*this, view);
    for (const auto& key : profile_data_.map.drain())
        send_command({backend::Command::LoadUserProfile{.guild_id = key.second, .user_id = key.first}});
    if (auto games = profile_data_.apps.take_wanted(); !games.empty())
        send_command({backend::Command::LoadGameInfo{std::move(games)}});
    if (const auto full = std::exchange(call_.hosts.window_fullscreen, std::nullopt)) host.set_fullscreen(*full);
    run_embed_player(host, frame_start);
    // Links opened after the layout (the player's, the sign-in screen's) wait for no other frame.
    open_widget_links();
    if (std::exchange(shell_.frame_soon, false)) host.request_repaint(0ms);
    run_media(host);
    if (const auto delay = std::exchange(shell_.frame_after, std::nullopt)) host.request_repaint(*delay);
    check_window_frame(host, frame_start);
    keep_title_bar_choice(host);
    if (!login_.session.signed_in_view) {
        const bool was_busy = login_.state.form.busy();
        login_.state.upkeep(login_hooks());
        // The spinner turns and the result is taken soon; a result taken after the
        // screen was drawn shows in the next frame; a moved column settles.
        if (was_busy || login_.state.form.busy() || std::exchange(login_.state.settling, false))
            host.request_repaint(16ms);
    }
    // An open captcha is polled for its answer.
    login_.captcha.take_answer(login_hooks());
    if (login_.captcha.flow.open()) host.request_repaint(200ms);
    take_raid_restrictions_answer(*this);
    // The later upkeep steps (calls, login page view, settings host, overlays,
    // link warning) come here, in the frame's order.
    if (const auto redraw = call::call_upkeep(*this)) host.request_repaint(*redraw);
    show_toasts(host, frame_start);
    schedule_fallback_repaint(host);
    housekeep_memory(host, true);
    publish_idle_signals(host);
    housekeep_memory(host, false);
    if (options_.perf_mode) report_performance(host, frame_start);
}

int App::update_passes(FrameHost& host, const std::function<void()>& next_pass) {
    for (int pass = 1;; ++pass) {
        update(host);
        if (!shell_.discard_reason || pass >= kMaxFramePasses) return pass;
        util::log::debug(log(), "frame: laid out again ({})", *shell_.discard_reason);
        if (next_pass) next_pass();
    }
}

void App::request_discard(std::string reason) {
    if (!shell_.discard_reason) shell_.discard_reason = std::move(reason);
}

void App::first_frame(FrameHost& host) {
    shell_.handle_taken = true;
    notifications_->set_wake(host.waker());
    if (auto* zoom = host.zoom_control()) ui_zoom::set_zoom_factor(*zoom, prefs_.zoom);
    // The theme last loaded comes back with the program.
    if (const auto& source = plugins_.theme.source) settings::open_theme_source(*app::settings_host(*this), *source);
}

void App::run_shell_actions(FrameHost& host) {
    const auto actions = shell::drain_shell_actions(shell_.actions.get());
    if (actions.empty()) return;
    ShellActionsHost actions_host(*this, host);
    shell::run_shell_actions(actions, actions_host);
}

void App::save_prefs_when_due(FrameHost& host, shell::Instant now) {
    const auto poll = shell_.prefs_save.poll(now);
    if (poll.save_now) write_prefs();
    if (poll.redraw_in) host.request_repaint(repaint_delay(*poll.redraw_in));
}

// The picker's tone choice survives restarts.
void App::keep_skin_tone() {
    const std::uint8_t tone = emoji::SKIN_TONE;
    if (tone == prefs_.skin_tone) return;
    prefs_.skin_tone = tone;
    write_prefs();
}

void App::write_prefs() {
    LocalPrefs::save(options_.data_dir, prefs_);
    const float saturation = prefs::THEME_SATURATION.load();
    const bool high_contrast = prefs::HIGH_CONTRAST.load();
    LocalPrefs::apply_globals(prefs_);
    // The installed theme carries the saturation and the contrast: a change installs it again.
    if (prefs::THEME_SATURATION.load() != saturation || prefs::HIGH_CONTRAST.load() != high_contrast)
        css_theme_.due = true;
    apply_interface_prefs(prefs_);
}

namespace {

// The sheet's pad of an arrow key: left, down, up, right; none for another key.
std::optional<std::size_t> arrow_pad(shell::Key key) {
    switch (key) {
        case shell::Key::arrow_left: return 0;
        case shell::Key::arrow_down: return 1;
        case shell::Key::arrow_up: return 2;
        case shell::Key::arrow_right: return 3;
        default: return std::nullopt;
    }
}

}  // namespace

bool App::take_shortcut(const shell::InputEvent& event) {
    const auto match = shell::match_shortcut(event, shell_.shortcuts_open, login_.session.signed_in_view);
    // The overlay takes the arrow keys from the widgets and lights its pads with them.
    if (const auto pad = arrow_pad(event.key); pad && event.is_key && (shell_.shortcuts_open || !event.pressed))
        overlays_.shortcuts_sheet.arrow_held[*pad] = event.pressed && match.consumed;
    if (match.action) shell_.shortcut_actions.push_back(*match.action);
    shell_.close_overlay = shell_.close_overlay || match.close_overlay;
    return match.consumed;
}

void App::run_shortcuts(FrameHost& host, shell::Instant now) {
    using shell::ShortcutAction;
    if (std::exchange(shell_.close_overlay, false)) shell_.shortcuts_open = false;
    // A focus asked for last frame whose field was not drawn is dropped.
    settings_window_.focus_search = false;
    friends_.focus_search = false;
    for (const ShortcutAction action : std::exchange(shell_.shortcut_actions, {})) {
        switch (action) {
            case ShortcutAction::zoom_in:
            case ShortcutAction::zoom_out:
            case ShortcutAction::zoom_reset:
                if (auto* zoom = host.zoom_control()) shell::apply_zoom(action, prefs_, *zoom, shell_.prefs_save, now);
                break;
            case ShortcutAction::close_window: close_or_hide(host); break;
            case ShortcutAction::reload: reload(host); break;
            case ShortcutAction::history_back: navigate_history(true); break;
            case ShortcutAction::history_forward: navigate_history(false); break;
            case ShortcutAction::focus: focus_composer_by_shortcut(); break;
            case ShortcutAction::settings:
                if (settings_window_.settings_open) {
                    settings::close_settings(settings_window_);
                } else if (login_.session.signed_in_view && !app::modal_layer_covers_screen()) {
                    shell_.shortcuts_open = false;
                    switcher_.query.reset();
                    settings::open_settings(settings_window_, settings_window_.settings_page);
                }
                break;
            case ShortcutAction::quick_switcher:
                if (switcher_.query) switcher_.query.reset();
                else if (!app::modal_layer_covers_screen()) {
                    shell_.shortcuts_open = false;
                    switcher_.query.emplace();
                }
                break;
            case ShortcutAction::toggle_mute: call::toggle_self_mute(*this); break;
            case ShortcutAction::toggle_deafen: call::toggle_self_deafen(*this); break;
            case ShortcutAction::shortcuts_overlay:
                // Open, the sheet holds the keyboard as a modal dialog does.
                if (!std::exchange(shell_.shortcuts_open, !shell_.shortcuts_open)) switcher_.query.reset();
                break;
        }
    }
    // The zoom preference set elsewhere (the Appearance page) reaches the toolkit.
    if (auto* zoom = host.zoom_control()) ui_zoom::set_zoom_factor(*zoom, prefs_.zoom);
    if (shell_.prefs_save.pending()) host.request_repaint(std::chrono::duration_cast<std::chrono::milliseconds>(
        shell::PendingPrefsSave::kDelay));
}

void App::restart(FrameHost& host) {
    const auto started = options_.start_new_instance
                             ? options_.start_new_instance()
                             : std::expected<void, std::string>(std::unexpected("no program to start"));
    if (started) log().info("tray: restarting");
    else log().warn("tray: couldn't restart: {}", started.error());
    host.close_window();
}

void App::reload(FrameHost& host) {
    if (!login_.session.signed_in_view || login_.session.token.empty()) return;
    std::string token = login_.session.token;
    log().info("refresh: reloading the client (Ctrl+R)");
    const shell::Place place = place_;
    save_nav_state();
    leave_call();
    // The unsent texts belong to their channels, not to the login: they survive.
    auto drafts = std::move(chat_.message_actions.drafts);
    reset_session();
    chat_.message_actions.drafts = std::move(drafts);
    place_ = place;
    reset_ui_state();
    reset_requests();
    if (auto* images = host.image_registry()) images->forget_all();
    diagnostics::collect_memory(diagnostics::Collection::full);
    connect(login_.session.user_id, std::move(token));
    host.request_repaint(std::chrono::milliseconds(0));
}

void App::leave_call() { call::leave_voice(*this); }

void App::reset_ui_state() {
    shell_.shortcuts_open = false;
    shell_.close_overlay = false;
    switcher_.query.reset();
    account_menus_.status_editor.reset();
    account_menus_.menu.reset();
}

void App::run_upkeep(shell::Instant now, bool focused) {
    if (upkeep_.take_nav_save(now)) save_nav_state();
    const shell::OpenChannel open{
        .logged_in = login_.session.signed_in_view,
        .channel = place_.channel,
        .focused = focused,
        .marked_unread = place_.channel && upkeep_.marked_unread(*place_.channel),
        .at_bottom = place_.channel && chat_.scroll_tracking.at_bottom(*place_.channel).value_or(false)};
    // Unread messages that arrive in the background get the chat's divider and bar.
    auto& bar = chat_.message_actions.new_messages_bar;
    if (const auto marker =
            shell::FrameUpkeep::new_message_marker(open, store_, bar ? std::optional(bar->channel_id) : std::nullopt))
        bar = content::NewMessagesBar{marker->first, marker->second, 1};
    auto marking = upkeep_.mark_read(now, open, store_);
    if (marking.ack) commands_.send({std::move(*marking.ack)});
    if (marking.redraw_in)
        request_frame_after(std::chrono::ceil<std::chrono::milliseconds>(*marking.redraw_in));
    app::follow_registry_switch(*this);
    app::follow_listen_along(*this);
    app::spotify_presence_step(*this);
    app::publish_activity(*this);
    app::spotify_player_step(*this, focused);
}

void App::check_window_frame(FrameHost& host, shell::Instant now) {
    if (shell_.frame_check.slot == window_frame::CheckState::Slot::done) return;
    const auto native = host.native_window();
    const bool enabled = native != 0 && !shell_.window_hidden && !host.minimized();
    const auto step = window_frame::check(shell_.frame_check, now, enabled, native, window_frame::search_on_screen);
    if (step.paint_markers) host.paint_markers(window_frame::markers(host.pixels_per_point()));
    if (step.redraw_in) host.request_repaint(repaint_delay(*step.redraw_in));
    if (!step.outcome) return;
    bool system_title_bar = host.system_title_bar();
    const auto reaction =
        window_frame::act_on_outcome(*step.outcome, shell_.frame_check, now, system_title_bar, prefs_, shell_.frame_check_key);
    if (reaction.save_prefs) write_prefs();
}

void App::keep_title_bar_choice(FrameHost& host) {
    // The preference, whoever changed it, decides the window's decorations.
    const bool wanted = prefs_.windows_title_bar.value_or(false);
    if (host.system_title_bar() != wanted) host.set_system_title_bar(wanted);
}

void App::run_embed_player(FrameHost& host, shell::Instant now) {
    if (!ImGui::GetCurrentContext()) return;  // reports come from the toolkit's passes
    if (!chat_.embed_player)
        chat_.embed_player = std::make_unique<embed_view::PlayerHost>(
            embed_view::webkit_views(host.native_window(), app::project_data_dir()));
    const auto pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    embed_view::PlayerFrame frame{.now = now,
                                  .selected_channel = place_.channel ? std::optional(place_.channel->value) : std::nullopt,
                                  .area = embed_view::player_area(pass),
                                  .warm_since = embed_view::warm_up_marker(pass),
                                  .screen = {0, 0, display.x, display.y},
                                  .pixels_per_point = host.pixels_per_point()};
    content::hand_over_web_player(chat_.message_actions.web_player, *chat_.embed_player);
    auto result = chat_.embed_player->frame(frame);
    content::end_web_player_request(chat_.message_actions.web_player, *chat_.embed_player);
    if (result.drop_warm_marker) embed_view::drop_warm_up_marker(pass);
    for (auto& error : result.errors) push_toast(std::move(error), true);
    if (result.repaint_after) host.request_repaint(*result.repaint_after);
    // Links from the player pass the external link guard like any other.
    if (ui::has_context())
        for (auto& link : result.links) ui::context().open_link(std::move(link));
}

void App::toggle_audio_file(std::string_view url) {
    auto toggled = media_->toggle_file(url);
    std::visit(util::Overloaded{[](std::monostate) {},
                                [&](std::string& error) { push_toast(std::move(error), true); },
                                [&](audio::Audio::Download& download) {
                                    commands_.send({backend::Command::LoadSound{std::move(download.url)}});
                                }},
               toggled);
}

void App::run_media(FrameHost& host) {
    const media::FrameMedia frame{
        .registry = host.image_registry(),
        .repaint_after_ms = [&host](int ms) { host.request_repaint(std::chrono::milliseconds(ms)); },
        .wake = host.waker()};
    for (auto& outcome : media_->frame(frame)) push_toast(std::move(outcome.text), outcome.error);
}

void App::show_toasts(FrameHost& host, shell::Instant now) {
    shell::expire_toasts(toasts_, shell::toast_lifetime(prefs_.toast_seconds), now);
    if (!toasts_.empty()) host.show_toasts(toasts_);
}

void App::take_in_events() {
    // Most frames have none: a drain would build and free empty queues.
    if (!events_.pending()) return;
    for (auto& item : app::drain_events(events_, login_.session.backend_session)) handle_backend_event(item.event);
}

// The interface-sound player has sounds queued and is not paused.
bool App::sound_playing() const {
    const auto& ring = media_->audio().ring_player();
    return ring && !ring->paused() && !ring->stopped() && ring->busy();
}

// A pop-up of the window is open (menus, pickers, the profile pop-out).
bool App::popup_open() const {
    return profiles_.popout || profiles_.menu || chat_.message_actions.message_menu || chat_.message_actions.reaction_picker ||
           chat_.message_actions.sticker_popup || expressions_.pickers().picker || account_menus_.menu;
}

bool App::gif_results() const { return expressions_.pickers().gifs.has_value(); }

void App::schedule_fallback_repaint(FrameHost& host) const {
    bool typing = false;
    for (const auto& [channel, entries] : store_.typing) typing = typing || !entries.empty();
    host.request_repaint(repaint_delay(shell::fallback_interval({.sound_playing = sound_playing(),
                                                                 .toasts = !toasts_.empty(),
                                                                 .typing = typing,
                                                                 .in_call = shell_layout_.call.has_value(),
                                                                 .own_stream = call_.hosts.own_stream.has_value(),
                                                                 .watching_streams = !call_.hosts.watched_streams.empty()})));
}

void App::housekeep_memory(FrameHost& host, bool trim) {
    if (trim) {
        // Each scheduled trim needs a frame of its own.
        const auto now = options_.now();
        std::erase_if(shell_.trim_frames, [&](shell::Instant at) { return at <= now; });
        if (!shell_.trim_frames.empty())
            host.request_repaint(repaint_delay(*std::ranges::min_element(shell_.trim_frames) - now));
    }
    const shell::MemoryFrame frame{.secs = shell::frame_secs(host.input_time()),
                                   .had_input = host.had_input(),
                                   .in_call = shell_layout_.call.has_value(),
                                   .popup_open = popup_open(),
                                   .gif_results = gif_results(),
                                   .ms_since_start = app::ms_since_start()};
    if (trim) shell_.memory.trim_step(frame, shell::trim_queue(), memory_hooks());
    else shell_.memory.sweep_step(frame, memory_hooks());
}

void App::schedule_trim(std::uint64_t delay_ms) {
    shell_.trim_frames.push_back(options_.now() + shell::schedule_trim(shell::trim_queue(), app::ms_since_start(), delay_ms));
}

void App::publish_idle_signals(const FrameHost& host) const {
    shell::publish_idle_signals(diagnostics::idle_signals(), {.had_input = host.had_input(),
                                                              .secs_since_start = app::secs_since_start(),
                                                              .minimized = host.minimized(),
                                                              .sound_playing = sound_playing(),
                                                              .popup_open = popup_open(),
                                                              .gif_results = gif_results(),
                                                              .in_call = shell_layout_.call.has_value(),
                                                              .own_stream = call_.hosts.own_stream.has_value(),
                                                              .watching_streams = !call_.hosts.watched_streams.empty()});
}

void App::report_performance(FrameHost& host, shell::Instant now) {
    const auto line = shell_.perf.step(now, log().should_log(spdlog::level::info),
                                 [&host] { return performance_sources(host.image_registry()); });
    if (line) log().info("{}", *line);
}

void App::handle_backend_event(Event& event) {
    if (login_.captcha.flow.take(event)) return;
    std::visit(util::Overloaded{
                   [&](Event::Gateway& gateway) { handle_gateway(gateway.event); },
                   [&](Event::CachedSnapshot& cached) { show_cached_snapshot(cached); },
                   [&](Event::Loaded& loaded) {
                       if (loaded.result) {
                           store_.apply_message_page(loaded.channel_id, loaded.before, std::move(*loaded.result));
                           app::save_cached_messages(*this, loaded.channel_id);
                           app::retry_pending_jump(*this);
                       } else {
                           // The list stops loading, or it would never ask again.
                           if (auto list = store_.messages.find(loaded.channel_id); list != store_.messages.end()) {
                               list->second.loading = false;
                               list->second.load_error = loaded.result.error().text;
                               store_.note_messages_change(loaded.channel_id);
                           }
                           push_toast(loaded.result.error().text, true);
                       }
                   },
                   [&](Event::SendFailed& failed) {
                       mark_message_failed(failed.channel_id, failed.nonce);
                       push_toast(failed.error.text, true);
                   },
                   [&](Event::RequestDone& done) { apply_request_done(std::move(done.key), std::move(done.result)); },
                   [&](Event::PinsLoaded& loaded) { conversation_dialogs_.take_pins(loaded); },
                   [&](Event::MentionsLoaded& loaded) { conversation_dialogs_.take_mentions(loaded); },
                   [&](Event::SearchResults& found) { app::take_search_results(*this, found); },
                   [&](Event::Error& error) { push_toast(std::move(error.text), true); },
                   [&](Event::Notice& notice) { push_toast(std::move(notice.text), false); },
                   [&](Event::LoginRefused&) {
                       log().info("login: Discord ended this session (the service refused its token)");
                       const std::string text(i18n::tr("Discord ended this session. Log in again."));
                       if (login_.session.signed_in_view) push_toast(text, true);
                       else login_.state.notice = text;
                       log_out();
                   },
                   [&](Event::SettingsLoaded& loaded) { take_settings(loaded); },
                   [&](Event::ReapplyStatus&) { reapply_status(); },
                   [&](Event::RpcActivity& activity) { integrations_.rich_presence.apply(activity); },
                   [&](Event::VoiceStatus& status) {
                       if (status.status) call::on_voice_event(*this, status.attempt, *status.status);
                   },
                   [&](Event::CameraFeeds& feeds) {
                       call_.video.feeds = std::move(feeds.feeds);
                       voice_call_.media_encrypted = std::move(feeds.media_encrypted);
                       app::clear_camera_textures(*this);
                   },
                   [&](Event::CameraResult& result) {
                       // A camera that starts after it was turned off again is stopped at once.
                       const bool pending = std::exchange(voice_call_.camera_pending, false);
                       if (result.result && *result.result && !pending) {
                           send_command({backend::Command::SetCamera{.device = std::nullopt}});
                           return;
                       }
                       if (auto error = call_.take_camera_result(result))
                           push_toast(i18n::tr_args("Couldn't turn on your camera: {e}", {{"e", *error}}), true);
                   },
                   [&](Event::StreamStatus& ended) { call::on_stream_report(*this, ended); },
                   [&](Event::StreamSession& session) { call::on_stream_session(*this, session); },
                   [&](Event::AddServerResult& result) { take_add_server_result(result); },
                   [&](Event::SpotifyState& state) { app::take_spotify_state(*this, state); },
                   [&](Event::SpotifyPlaylists& playlists) { app::take_spotify_playlists(*this, playlists); },
                   [&](Event::SpotifyError& refused) { app::take_spotify_refusal(*this, refused.text); },
                   [&](Event::GuildProfileLoaded& loaded) {
                       overlays_.guild_profiles.insert_or_assign(
                           loaded.guild_id, loaded.result ? overlays::GuildProfileEntry(std::move(*loaded.result))
                                                          : std::unexpected(loaded.result.error().text));
                   },
                   [&](Event::FriendChangeDone& done) { profiles_.pending_friend_changes.erase(done.user_id); },
                   [&](Event::FriendNeedsConfirm& asked) { friends_.stranger_accept = asked.user_id; },
                   [&](Event::RegistryResult& answer) {
                       std::vector<profiles::RegistryAnswerEntry> entries;
                       for (const auto& entry : answer.entries)
                           entries.push_back({Id(entry.user_id), entry.registered, entry.first_seen, entry.last_seen});
                       profile_data_.registry.apply(entries, answer.now, now());
                   },
                   [&](Event::GameInfoLoaded& loaded) { profile_data_.apps.store(std::move(loaded.apps)); },
                   [&](Event::UserProfileLoaded& loaded) {
                       if (!loaded.result)
                           log().warn("profile: couldn't load {}'s profile: {}", loaded.user_id.get(),
                                      loaded.result.error().text);
                       profile_data_.map.store({loaded.user_id, loaded.guild_id},
                                               loaded.result ? profiles::ProfileEntry(std::move(*loaded.result))
                                                             : std::unexpected(loaded.result.error().text));
                   },
                   [&](Event::LogoutDone& done) {
                       requests_.apply(std::move(done.reply_key),
                                       done.error ? app::RequestResult(std::unexpected(*done.error))
                                                  : app::RequestResult(boost::json::value()));
                   },
                   [&](Event::SoundLoaded& loaded) {
                       if (app::take_sound_file(*this, loaded.url, loaded.result ? *loaded.result : nullptr)) return;
                       std::expected<media::SharedBytes, std::string> bytes = std::unexpected(std::string());
                       if (loaded.result && *loaded.result) {
                           const auto& body = **loaded.result;
                           bytes = media::SharedBytes::adopt(std::string(body.begin(), body.end()));
                       } else {
                           bytes = std::unexpected(loaded.result ? std::string("no bytes") : loaded.result.error().text);
                       }
                       if (auto error = media_->on_bytes(loaded.url, std::move(bytes))) push_toast(std::move(*error), true);
                   },
                   [&](Event::DmOpened& opened) { on_dm_opened(std::move(opened.channel)); },
                   [&](Event::GifsLoaded& loaded) { app::take_gifs(*this, loaded); },
                   [&](Event::InviteCreated& created) {
                       app::take_invite_created(*this, created.channel_id, created.result);
                       app::send_profile_invites(*this, created.channel_id, created.result);
                   },
                   [&](Event::SentToUser& sent) { app::take_invite_sent(*this, sent.user_id, sent.error); },
                   [&](Event::MessageRequestsLoaded& loaded) {
                       app::take_message_request_previews(*this, std::move(loaded.previews));
                   },
                   [&](Event::AddFriendResult& answer) { app::take_add_friend_result(*this, answer.result); },
                   [&](Event::MessageRequestAnswerFailed& failed) { app::restore_message_request(*this, failed.channel_id); },
                   [&](Event::QuestsLoaded& loaded) { app::take_quests_loaded(*this, loaded); },
                   [&](Event::ShopLoaded& loaded) { app::take_shop_loaded(*this, loaded); },
                   [&](Event::SubscriptionsLoaded& loaded) { app::take_subscriptions_loaded(*this, loaded); },
                   [&](Event::IgnoreResult& answer) { app::take_ignore_result(*this, answer); },
                   [&](Event::ThemeLoaded& loaded) {
                       if (!app::take_awaited_download(css_theme_, loaded.url)) return;  // a Reset or a later Load came since
                       if (!loaded.result) {
                           log().warn("theme: couldn't load {}: {}", loaded.url, loaded.result.error().text);
                           css_theme_.status = i18n::tr_args("Couldn't load {source}: {e}",
                                                             {{"source", loaded.url}, {"e", loaded.result.error().text}});
                           return;
                       }
                       css_theme_.loaded_text = std::move(*loaded.result);
                       css_theme_.status = i18n::tr_args("Loaded {source}", {{"source", loaded.url}});
                       apply_theme();
                   },
                   // The other events belong to panels and upkeep steps not built yet.
                   [](auto&) {},
               },
               event.value);
}

void App::handle_gateway(GatewayEvent& event) {
    std::visit(util::Overloaded{
                   [&](GatewayEvent::Connecting&) { login_.session.connection = ConnectionState::connecting; },
                   [&](GatewayEvent::Connected&) { login_.session.connection = ConnectionState::connected; },
                   [&](GatewayEvent::Reconnecting&) { login_.session.connection = ConnectionState::reconnecting; },
                   [&](GatewayEvent::Failed& failed) {
                       login_.session.connection = ConnectionState::failed;
                       log().warn("gateway: {}", failed.reason);
                   },
                   [&](GatewayEvent::LoginEnded&) { login_.session.connection = ConnectionState::signed_out; },
                   [&](GatewayEvent::TokenReplaced& replaced) { login_.session.token = std::move(replaced.token); },
                   [&](GatewayEvent::Dispatch& dispatch) {
                       // The plugins see a received message before the store keeps it.
                       if (!app::plugins_take_message_dispatch(*this, dispatch.name, dispatch.data.value())) {
                           const auto outcome = store::apply_dispatch(store_, dispatch.name, dispatch.data.value(),
                                                                      [this](discord::model::Message& message) {
                                                                          plugins_.message_create(message);
                                                                      });
                           app::notify_created_message(*this, outcome, shell_.window_focused);
                       }
                       if (dispatch.name.starts_with("VOICE_S"))
                           call::on_voice_gateway_event(*this, dispatch.name, dispatch.data.value());
                       if (dispatch.name.starts_with("CALL_"))
                           call::on_call_event(*this, dispatch.name, dispatch.data.value());
                       if (dispatch.name.starts_with("STREAM_"))
                           call::on_stream_event(*this, dispatch.name, dispatch.data.value());
                       if (dispatch.name == "VOICE_CHANNEL_EFFECT_SEND") app::on_sound_effect(*this, dispatch.data.value());
                       if (dispatch.name.find("SOUNDBOARD_SOUND") != std::string::npos)
                           app::on_soundboard_dispatch(*this, dispatch.name, dispatch.data.value());
                       if (dispatch.name == "USER_GUILD_SETTINGS_UPDATE")
                           sync_collapsed_categories({&dispatch.data.value(), 1}, false);
                       if (dispatch.name.starts_with("USER_CONNECTIONS_"))
                           app::on_connections_dispatch(*this, dispatch.name, dispatch.data.value());
                       if (dispatch.name.starts_with("INTERACTION_")) {
                           app::MessageActionHost host(*this);
                           content::interaction_dispatch(host, dispatch.name, dispatch.data.value());
                       }
                       if (dispatch.name == "READY") {
                           log().info("gateway: READY received {} ms after start", app::ms_since_start());
                           plugins_.me = store_.me ? std::optional(store_.me->id) : std::nullopt;
                           if (const auto* ready = dispatch.data.value().if_object())
                               if (const auto* settings = ready->if_contains("user_guild_settings"))
                                   sync_collapsed_categories(store::settings_entries(*settings), true);
                           login_.session.connection = ConnectionState::connected;
                           // The account's language, for the REST client and the interface.
                           if (auto locale = account_locale(dispatch.data.value())) {
                               i18n::set_language(*locale);
                               commands_.send({backend::Command::SetAccountLocale{std::move(*locale)}});
                           }
                           for (const auto delay : kTrimsAfterReadyMs) schedule_trim(delay);
                           // A login whose token did not name its user learns it here, and is saved.
                           if (!login_.session.user_id && store_.me) {
                               login_.session.user_id = store_.me->id;
                               if (!options_.demo && !login_.session.token.empty())
                                   save_named_login(*this, login_.session.token);
                               load_saved_nav(nav_path(), nav_, nav_panels_.collapsed_categories);
                           }
                           if (store_.me && !options_.demo) login_.state.note_profile(*store_.me);
                           // The first READY of a login opens where the account was left.
                           if (!place_.guild && !place_.channel && !place_.page) open_saved_place(*this);
                           // What was posted while the session was gone shows in the open channel now.
                           if (place_.channel && store_.messages.contains(*place_.channel))
                               app::ensure_history(*this, *place_.channel);
                           app::announce_after_ready(*this);
                           app::send_rpc_user(*this);
                           call::on_ready(*this);
                           // A just-registered account without servers is offered to add one.
                           if (std::exchange(login_.state.form.registered, false) && store_.guilds.empty())
                               overlays_.open_add_server();
                           // The voice cues come from the service's web assets.
                           if (!options_.demo)
                               for (auto& url : media_->on_ready())
                                   commands_.send({backend::Command::LoadSound{std::move(url)}});
                           // Shown at the next start while the gateway connects; the last use of the payload.
                           if (const auto account = cache_account())
                               cache::strip_volatile(account->get(), std::move(dispatch.data));
                       }
                   },
               },
               event.value);
}

std::string App::send_message(Id channel_id, std::string content, std::vector<discord::model::Upload>&& uploads) {
    app::record_message_emoji(*this, content);
    backend::MessageSend send;
    send.content = std::move(content);
    send.channel_id = channel_id;
    // Copies: the composer keeps its files when a plugin refuses the message.
    send.uploads = uploads;
    // The reply goes with this message only when it answers one of its channel.
    if (chat_.reply_to) chat::attach_reply(send, *chat_.reply_to, store_);
    if (!plugins_.before_send(send)) {
        push_toast(std::string(i18n::tr("A Solvane plugin blocked this message.")), true);
        return {};
    }
    // Sent or not answering here, the reply is used up.
    chat_.reply_to.reset();
    std::string nonce = app::new_nonce(store_.clocks.utc());
    discord::model::Message echo;
    echo.id = Id(std::stoull(nonce));
    echo.channel_id = channel_id;
    if (store_.me) echo.author = *store_.me;
    echo.content = send.content;
    echo.nonce = boost::json::value(nonce);
    echo.pending = true;
    echo.uploading_files = static_cast<std::uint32_t>(send.uploads.size());
    store_.push_message(std::move(echo));

    send.nonce = nonce;
    commands_.send({backend::Command::SendMessage{std::move(send)}});
    chat_.scroll_tracking.stick_to_bottom(channel_id);
    return nonce;
}

void App::mark_message_failed(Id channel_id, std::string_view nonce) {
    auto list = store_.messages.find(channel_id);
    if (list == store_.messages.end()) return;
    for (auto& message : list->second.messages) {
        if (!message.pending || message.nonce_string() != nonce) continue;
        message.pending = false;
        message.failed = true;
        message.uploading_files = 0;
        store_.note_messages_change(channel_id);
        return;
    }
}

void App::forget_last_call() {
    shell_layout_.last_call.reset();
    last_call::save(options_.data_dir, std::nullopt);
}

void App::add_timing(std::string_view name, double milliseconds) {
    if (options_.perf_mode) shell_.perf.counters().add(name, milliseconds);
}

std::optional<std::filesystem::path> App::nav_path() const {
    if (!options_.data_dir || !login_.session.user_id) return std::nullopt;
    return *options_.data_dir / "accounts" / std::to_string(login_.session.user_id->get()) / "nav.json";
}

void App::save_nav_state() const {
    if (options_.demo || options_.keep_others || !login_.session.signed_in_view) return;
    if (auto path = nav_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path->parent_path(), ignored);
        NavState::save(path, nav_);
    }
}

void App::on_exit() {
    if (shell_.reset.done) return;  // a reset deleted these files: none is written again
    save_nav_state();
    if (shell_.placement && options_.placement_path) window_state::save(*options_.placement_path, *shell_.placement);
    if (shell_.prefs_save.pending()) {
        shell_.prefs_save = {};
        write_prefs();
    }
    settings::write_pending_plugin_save(settings_window_, true, 0);  // typed plugin text not saved yet
}

}  // namespace kestrava

namespace kestrava {

void App::select_guild(std::optional<Id> guild_id) {
    place_.guild = guild_id;
    place_.page = false;
    place_.channel.reset();
    for (const auto& [guild, channel] : nav_.last_channel)
        if (guild == guild_id && store_.channels.contains(channel)) place_.channel = channel;
    if (!place_.channel && guild_id && *guild_id != nav::kFavouritesGuild)
        place_.channel = store_.default_channel(guild_id);
    nav_.guild = place_.guild;
    nav_.channel = place_.channel;
}

void App::show_home_page() {
    place_ = {.guild = std::nullopt, .channel = std::nullopt, .page = true};
    nav_.guild.reset();
    nav_.channel.reset();
}

void App::select_channel(Id channel_id) {
    if (place_.channel != channel_id) {
        chat_.reply_to.reset();
        if (auto line = chat_.scroll_tracking.begin_restore(channel_id)) log().debug("{}", *line);
    }
    place_.channel = channel_id;
    place_.page = false;
    nav_.channel = channel_id;
    const auto remembered = std::ranges::find_if(nav_.last_channel, [&](const auto& entry) {
        return entry.first == place_.guild;
    });
    if (remembered != nav_.last_channel.end())
        remembered->second = channel_id;
    else
        nav_.last_channel.emplace_back(place_.guild, channel_id);
    // A list from before a new session may lack what was posted since.
    if (const auto list = store_.messages.find(channel_id); list != store_.messages.end() && list->second.outdated)
        app::ensure_history(*this, channel_id);
}

std::optional<std::filesystem::path> App::account_dir() const {
    if (options_.demo || options_.keep_others || !options_.data_dir || !login_.session.user_id) return std::nullopt;
    return *options_.data_dir / "accounts" / std::to_string(login_.session.user_id->get());
}


}  // namespace kestrava
