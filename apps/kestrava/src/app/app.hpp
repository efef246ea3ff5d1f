#pragma once
// The application state behind the window and its per-frame update. The
// headless core lives here: event intake, the store, local echoes of sent
// messages and keyed requests. What is drawn is the frame host's (the window
// loop's, or nothing in tests).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command_sender.hpp"
#include "backend/event.hpp"
#include "backend/event_sink.hpp"
#include "login/captcha_host.hpp"
#include "login/login_state.hpp"
#include "persistence/nav_state.hpp"
#include "persistence/window_state.hpp"
#include "store/store.hpp"
#include "store/store_view.hpp"

namespace kestrava {

class App;

// The gateway connection as the interface shows it.
enum class ConnectionState { signed_out, connecting, connected, reconnecting, failed };

// What a frame needs of the window it runs in. The window loop implements it;
// headless tests record what is asked.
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
};

// A message the user can read about: errors and notices from the backend,
// waiting for the toast stack to show them.
struct Notice {
    std::string text;
    bool error = false;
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
    // The saved accounts and where their tokens are kept (none: nowhere).
    accounts::Saved saved_accounts;
    accounts::CredentialStore* credentials = nullptr;
    std::optional<std::string> login_notice;
};

// The fallback repaint interval: a frame comes at least this often.
struct FrameActivity {
    bool sound_playing = false;  // an interface sound is queued and not paused
    bool toasts = false;
    bool typing = false;         // someone types in some channel
    bool in_call = false;        // in a voice call or streaming
    bool watching = false;       // watching at least one stream
};
std::chrono::milliseconds fallback_repaint_interval(const FrameActivity& activity);

// The token the demo world's login carries; the demo backend never reads it.
inline constexpr std::string_view kDemoToken = "demo";

class App {
public:
    App(backend::CommandSender commands, backend::EventReceiver events, AppOptions options);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // One frame, in the frame's fixed order.
    void update(FrameHost& host);

    // A new login: the next backend session, the connect command with it.
    void connect(std::optional<Id> user_id, std::string token);
    std::uint64_t backend_session() const { return backend_session_; }
    ConnectionState connection() const { return connection_; }
    bool signed_in_view() const { return signed_in_view_; }
    bool demo() const { return options_.demo; }
    const std::optional<std::string>& login_notice() const { return login_.notice; }
    // The saved accounts, the sign-in form and the login screen's state.
    login::LoginState& login() { return login_; }
    login::ShellHooks login_hooks();
    // A request waiting for its captcha, and the dialog that asks for it.
    login::CaptchaHost& captcha() { return captcha_; }

    // The store as the frame's steps change it; panels read it through the
    // frame's StoreView.
    Store& store() { return store_; }
    const Store& store() const { return store_; }
    // Per-login reset: a new empty store and empty per-login maps.
    void reset_session();

    // Applies one backend event of the current login; may take what it holds.
    void handle_backend_event(backend::Event& event);

    // Sends a text message and shows it at once as pending; returns its nonce.
    std::string send_message(Id channel_id, std::string content);
    // The pending message of `nonce` in the channel becomes failed.
    void mark_message_failed(Id channel_id, std::string_view nonce);

    // Keyed requests: one in flight per key; the answer is kept under its key
    // until taken or the requests are reset.
    bool request(backend::Command::Request request);
    bool in_flight(std::string_view key) const;
    std::optional<backend::Outcome<boost::json::value>> take_result(std::string_view key);
    void reset_requests();

    // Notices waiting for the toast stack.
    std::vector<Notice> take_notices();
    bool has_notices() const { return !notices_.empty(); }

    // The window placement, kept current by the window; written on exit.
    void set_placement(Placement placement) { placement_ = placement; }
    // The navigation state, written to the account's nav.json (not in demo
    // mode, not for a test instance, not while signed out).
    NavState& nav_state() { return nav_; }
    void save_nav_state() const;
    // The exit hook: navigation state, then the placement file.
    void on_exit();

    std::uint64_t frames() const { return frames_; }

private:
    void take_in_events();
    void handle_gateway(backend::GatewayEvent& event);
    void schedule_fallback_repaint(FrameHost& host) const;
    void publish_idle_signals(const FrameHost& host) const;
    std::string next_nonce();
    std::optional<std::filesystem::path> nav_path() const;

    backend::CommandSender commands_;
    backend::EventReceiver events_;
    AppOptions options_;
    Store store_;
    std::uint64_t backend_session_ = 0;
    std::optional<Id> user_id_;
    std::string token_;
    ConnectionState connection_ = ConnectionState::signed_out;
    bool signed_in_view_ = false;
    login::LoginState login_;
    login::CaptchaHost captcha_;
    std::vector<Notice> notices_;
    std::unordered_set<std::string> requests_in_flight_;
    std::unordered_map<std::string, backend::Outcome<boost::json::value>> request_results_;
    std::optional<Placement> placement_;
    NavState nav_;
    std::uint64_t nonce_counter_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace kestrava
