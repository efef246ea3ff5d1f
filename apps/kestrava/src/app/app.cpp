#include "app/app.hpp"

#include <utility>
#include <variant>

#include "app/event_intake.hpp"
#include "diagnostics/memory_trim.hpp"
#include "app_clock.hpp"
#include "persistence/disk_cache.hpp"
#include "store/dispatch.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace kestrava {

namespace {

using namespace std::chrono_literals;
using backend::Event;
using backend::GatewayEvent;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

// Milliseconds of the service's epoch (2015-01-01) on the Unix clock.
constexpr std::uint64_t kServiceEpochMs = 1'420'070'400'000;

}  // namespace

std::chrono::milliseconds fallback_repaint_interval(const FrameActivity& activity) {
    if (activity.sound_playing) return 150ms;
    if (activity.toasts || activity.typing || activity.in_call || activity.watching) return 1000ms;
    return 4000ms;
}

App::App(backend::CommandSender commands, backend::EventReceiver events, AppOptions options)
    : commands_(std::move(commands)),
      events_(std::move(events)),
      options_(std::move(options)),
      login_(options_.data_dir,
             options_.credentials ? *options_.credentials : accounts::no_credential_store(),
             std::move(options_.saved_accounts)) {
    login_.notice = options_.login_notice;
    store_.clocks.monotonic = options_.now;
    placement_ = window_state::load(options_.placement_path);
    user_id_ = options_.account.user_id;
    if (auto path = nav_path())
        if (auto saved = NavState::load(path)) nav_ = std::move(*saved);
    if (options_.demo) {
        connect(std::nullopt, std::string(kDemoToken));
    } else if (options_.account.token) {
        connect(options_.account.user_id, *options_.account.token);
    }
}

void App::connect(std::optional<Id> user_id, std::string token) {
    ++backend_session_;
    user_id_ = user_id;
    token_ = std::move(token);
    connection_ = ConnectionState::connecting;
    login_.notice.reset();
    login_.adding_account = false;
    signed_in_view_ = true;
    commands_.send({backend::Command::Connect{.user_id = user_id_, .token = token_, .session_id = backend_session_}});
}

login::ShellHooks App::login_hooks() {
    return {.connect = [this](std::optional<Id> user_id, std::string token) {
                reset_session();
                connect(user_id, std::move(token));
            },
            .logout_token = [this](std::string token) {
                commands_.send({backend::Command::LogoutToken{.reply_key = std::nullopt, .token = std::move(token)}});
            },
            .show_signed_in = [this](bool on) { signed_in_view_ = on; },
            .repaint = {},
            .send = [this](backend::Command command) { commands_.send(std::move(command)); },
            .mark_failed = [this](Id channel, std::string_view nonce) { mark_message_failed(channel, nonce); }};
}

void App::reset_session() {
    Store fresh;
    fresh.clocks = store_.clocks;
    store_ = std::move(fresh);
    reset_requests();
}

void App::update(FrameHost& host) {
    ++frames_;
    // Shell actions, the delayed preference save and the shortcuts run here
    // first (shell/ holds their tables).
    take_in_events();
    // Per-frame upkeep (read marking, window label, navigation history) comes here.
    const StoreView view = store_.begin_frame();
    host.lay_out(*this, view);
    if (!signed_in_view_) {
        login_.upkeep(login_hooks());
        // The spinner turns and the result is taken soon; a moved column settles.
        if (login_.form.busy() || std::exchange(login_.settling, false)) host.request_repaint(16ms);
    }
    // The later upkeep steps (calls, login and captcha views, settings host,
    // overlays, link warning, toast stack) come here, in the frame's order.
    // An open captcha is polled for its answer.
    captcha_.take_answer(login_hooks());
    if (captcha_.flow.open()) host.request_repaint(200ms);
    schedule_fallback_repaint(host);
    // Frame statistics and memory-trim decisions come here.
    publish_idle_signals(host);
}

void App::take_in_events() {
    for (auto& item : app::drain_events(events_, backend_session_)) handle_backend_event(item.event);
}

void App::schedule_fallback_repaint(FrameHost& host) const {
    bool typing = false;
    for (const auto& [channel, entries] : store_.typing) typing = typing || !entries.empty();
    host.request_repaint(fallback_repaint_interval({.toasts = has_notices(), .typing = typing}));
}

void App::publish_idle_signals(const FrameHost& host) const {
    auto& signals = diagnostics::idle_signals();
    if (host.had_input()) signals.last_input_secs = app::secs_since_start();
    signals.window_shown = !host.minimized();
}

void App::handle_backend_event(Event& event) {
    if (captcha_.flow.take(event)) return;
    std::visit(util::Overloaded{
                   [&](Event::Gateway& gateway) { handle_gateway(gateway.event); },
                   [&](Event::CachedSnapshot& cached) {
                       // The account as last seen, until the gateway's READY replaces it.
                       if (cached.snapshot && !store_.me) store_.apply_ready(cached.snapshot->value());
                   },
                   [&](Event::Loaded& loaded) {
                       if (loaded.result)
                           store_.apply_message_page(loaded.channel_id, loaded.before, std::move(*loaded.result));
                       else
                           notices_.push_back({loaded.result.error().text, true});
                   },
                   [&](Event::SendFailed& failed) {
                       mark_message_failed(failed.channel_id, failed.nonce);
                       notices_.push_back({failed.error.text, true});
                   },
                   [&](Event::RequestDone& done) {
                       requests_in_flight_.erase(done.key);
                       if (!done.result && done.key.starts_with("interact:"))
                           log().warn("interaction: {}", done.result.error().text);
                       request_results_.insert_or_assign(std::move(done.key), std::move(done.result));
                   },
                   [&](Event::Error& error) { notices_.push_back({std::move(error.text), true}); },
                   [&](Event::Notice& notice) { notices_.push_back({std::move(notice.text), false}); },
                   [&](Event::LoginRefused&) {
                       log().info("login: Discord ended this session");
                       connection_ = ConnectionState::signed_out;
                       const std::string text = "Discord ended this session. Log in again.";
                       if (signed_in_view_) notices_.push_back({text, true});
                       else login_.notice = text;
                   },
                   [&](Event::LogoutDone& done) {
                       request_results_.insert_or_assign(
                           std::move(done.reply_key),
                           done.error ? backend::Outcome<boost::json::value>(std::unexpected(*done.error))
                                      : backend::Outcome<boost::json::value>(boost::json::value()));
                   },
                   // The other events belong to panels and upkeep steps not built yet.
                   [](auto&) {},
               },
               event.value);
}

void App::handle_gateway(GatewayEvent& event) {
    std::visit(util::Overloaded{
                   [&](GatewayEvent::Connecting&) { connection_ = ConnectionState::connecting; },
                   [&](GatewayEvent::Connected&) { connection_ = ConnectionState::connected; },
                   [&](GatewayEvent::Reconnecting&) { connection_ = ConnectionState::reconnecting; },
                   [&](GatewayEvent::Failed& failed) {
                       connection_ = ConnectionState::failed;
                       log().warn("gateway: {}", failed.reason);
                   },
                   [&](GatewayEvent::LoginEnded&) { connection_ = ConnectionState::signed_out; },
                   [&](GatewayEvent::TokenReplaced& replaced) { token_ = std::move(replaced.token); },
                   [&](GatewayEvent::Dispatch& dispatch) {
                       store::apply_dispatch(store_, dispatch.name, dispatch.data.value());
                       if (dispatch.name == "READY") {
                           connection_ = ConnectionState::connected;
                           // A login saved before its user was known learns it here.
                           if (!user_id_ && store_.me) user_id_ = store_.me->id;
                           if (store_.me && !options_.demo) login_.note_profile(*store_.me);
                       }
                   },
               },
               event.value);
}

std::string App::next_nonce() {
    const auto unix_ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(store_.clocks.utc().time_since_epoch()).count());
    const std::uint64_t since_epoch = unix_ms > kServiceEpochMs ? unix_ms - kServiceEpochMs : 0;
    return std::to_string((since_epoch << 22) | (nonce_counter_++ & 0x3fffff));
}

std::string App::send_message(Id channel_id, std::string content) {
    std::string nonce = next_nonce();
    discord::model::Message echo;
    echo.id = Id(std::stoull(nonce));
    echo.channel_id = channel_id;
    if (store_.me) echo.author = *store_.me;
    echo.content = content;
    echo.nonce = boost::json::value(nonce);
    echo.pending = true;
    store_.push_message(std::move(echo));

    backend::MessageSend send;
    send.content = std::move(content);
    send.nonce = nonce;
    send.channel_id = channel_id;
    commands_.send({backend::Command::SendMessage{std::move(send)}});
    return nonce;
}

void App::mark_message_failed(Id channel_id, std::string_view nonce) {
    auto list = store_.messages.find(channel_id);
    if (list == store_.messages.end()) return;
    for (auto& message : list->second.messages) {
        if (!message.pending || message.nonce_string() != nonce) continue;
        message.pending = false;
        message.failed = true;
        store_.note_messages_change(channel_id);
        return;
    }
}

bool App::request(backend::Command::Request request) {
    if (!requests_in_flight_.insert(request.key).second) return false;
    request_results_.erase(request.key);
    commands_.send({std::move(request)});
    return true;
}

bool App::in_flight(std::string_view key) const { return requests_in_flight_.contains(std::string(key)); }

std::optional<backend::Outcome<boost::json::value>> App::take_result(std::string_view key) {
    auto found = request_results_.find(std::string(key));
    if (found == request_results_.end()) return std::nullopt;
    auto result = std::move(found->second);
    request_results_.erase(found);
    return result;
}

void App::reset_requests() {
    requests_in_flight_.clear();
    request_results_.clear();
}

std::vector<Notice> App::take_notices() { return std::exchange(notices_, {}); }

std::optional<std::filesystem::path> App::nav_path() const {
    if (!options_.data_dir || !user_id_) return std::nullopt;
    return *options_.data_dir / "accounts" / std::to_string(user_id_->get()) / "nav.json";
}

void App::save_nav_state() const {
    if (options_.demo || options_.keep_others || !signed_in_view_) return;
    if (auto path = nav_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path->parent_path(), ignored);
        NavState::save(path, nav_);
    }
}

void App::on_exit() {
    save_nav_state();
    if (placement_ && options_.placement_path) window_state::save(*options_.placement_path, *placement_);
}

}  // namespace kestrava
