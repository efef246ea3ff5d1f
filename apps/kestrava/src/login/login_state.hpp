#pragma once
// The application's login state: the saved accounts, the sign-in form, the
// adding-account mode and the notice of the login screen, and what happens
// when a sign-in finishes, an account is picked or removed.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "backend/command.hpp"
#include "login/accounts.hpp"
#include "login/login_form.hpp"
#include "login/login_page.hpp"

namespace discord::model {
struct User;
}

namespace kestrava::login {

// What the login code asks of the application.
struct ShellHooks {
    // A new login: a fresh session with this token.
    std::function<void(std::optional<accounts::Id> user_id, std::string token)> connect{};
    // Ends a login at the service in the background (not the one in use).
    std::function<void(std::string token)> logout_token{};
    // Ends the login in use: the session closes and the login screen shows.
    std::function<void()> log_out{};
    // Shows the signed-in view (true) or the login screen (false).
    std::function<void(bool signed_in)> show_signed_in{};
    // Asks for a frame from any thread.
    std::function<void()> repaint{};
    // Sends a command to the backend (a request sent again with its captcha).
    std::function<void(backend::Command)> send{};
    // The pending message of `nonce` in the channel becomes failed.
    std::function<void(accounts::Id channel, std::string_view nonce)> mark_failed{};
    // A server join or creation's captcha was cancelled: its dialog can be used again.
    std::function<void()> add_server_cancelled{};
    // Whether a login is in use (the signed-in view can be shown again).
    std::function<bool()> login_in_use{};
    // The credential store refused a new login's token: it is gone at the next start.
    std::function<void()> login_not_kept{};
};

// The login screen's choice in one frame.
struct ScreenOutcome {
    std::optional<accounts::Id> pick{};
    std::optional<accounts::Id> remove{};
    bool close_banner = false;
    bool submit = false;
};

inline constexpr const char* kMissingTokenNotice = "Entre novamente para usar essa conta.";

class LoginState {
public:
    LoginState(std::optional<std::filesystem::path> data_dir, accounts::CredentialStore& credentials,
               accounts::Saved saved);

    accounts::Accounts accounts;
    accounts::Saved saved;
    LoginForm form;
    bool adding_account = false;
    std::optional<std::string> notice;
    // The login screen's column height as last measured; 0: not yet.
    float column_height = 0;
    // The column's height changed this frame: one more frame settles it.
    bool settling = false;
    // The service's login page (demo mode), over the rectangle below the
    // banner that the screen publishes each frame it is drawn.
    LoginPage page;
    std::optional<webview::Rect> page_rect;

    const std::optional<std::filesystem::path>& data_dir() const { return data_dir_; }

    // Each frame while the login screen shows: a finished sign-in is kept
    // (token with its server, account active) and connected.
    void upkeep(const ShellHooks& hooks);
    // Each frame: the login page's upkeep (the published rectangle is taken);
    // links go to `open_link`, the latest note to the banner, a token is kept
    // and connected. The delay after which a frame must come, if any.
    std::optional<std::chrono::milliseconds> page_upkeep(const ShellHooks& hooks, LoginPage::FrameInput input,
                                                         const LoginPage::Opener& open,
                                                         const std::function<void(std::string)>& open_link);
    // Connects with a saved account whose token belongs to the current
    // server; otherwise opens the login screen to add it again.
    void switch_account(accounts::Id id, const ShellHooks& hooks);
    // Ends the account's login at the service when it is this server's, then forgets it.
    void remove_account(accounts::Id id, const ShellHooks& hooks);
    void apply(const ScreenOutcome& outcome, const ShellHooks& hooks);
    // The signed-in user as the service reports it (READY, user updates).
    void note_profile(const discord::model::User& user);

private:
    // A token handed over: kept with the server it belongs to, and connected.
    void keep_login(std::string token, const std::string& base, const ShellHooks& hooks);

    std::optional<std::filesystem::path> data_dir_;
};

}  // namespace kestrava::login
