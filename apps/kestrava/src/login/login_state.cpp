#include "login/login_state.hpp"

#include "discord/http/server_base.hpp"
#include "login/saved_login.hpp"
#include "login/server_file.hpp"
#include "login/token_id.hpp"
#include "util/log.hpp"

namespace kestrava::login {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::ui::login");
    return *logger;
}

bool in_use(const ShellHooks& hooks) { return hooks.login_in_use && hooks.login_in_use(); }

}  // namespace

LoginState::LoginState(std::optional<std::filesystem::path> data_dir, accounts::CredentialStore& credentials,
                       accounts::Saved saved_accounts)
    : accounts(data_dir, credentials), saved(std::move(saved_accounts)), data_dir_(std::move(data_dir)) {
    form.server = saved_server_address(data_dir_);
}

void LoginState::upkeep(const ShellHooks& hooks) {
    auto signed_in = form.poll();
    if (!signed_in) return;
    log().info("login: signed in to {}", discord::server::base());
    keep_login(std::move(signed_in->token), signed_in->base, hooks);
}

void LoginState::keep_login(std::string token, const std::string& base, const ShellHooks& hooks) {
    const auto id = accounts::user_id_from_token(token);
    // Otherwise the application saves it when READY names the user.
    if (!id) log().info("login: the token doesn't say whose it is; saved once Discord does");
    else if (!accounts.store_login(saved, *id, token, base) && hooks.login_not_kept) hooks.login_not_kept();
    adding_account = false;
    notice.reset();
    hooks.connect(id, std::move(token));
}

std::optional<std::chrono::milliseconds> LoginState::page_upkeep(const ShellHooks& hooks, LoginPage::FrameInput input,
                                                                 const LoginPage::Opener& open,
                                                                 const std::function<void(std::string)>& open_link) {
    input.rect = std::exchange(page_rect, std::nullopt);
    auto outcome = page.frame(input, open);
    for (auto& link : outcome.links) open_link(std::move(link));
    if (outcome.note) notice = std::move(outcome.note);
    if (outcome.token) {
        if (log().should_log(spdlog::level::info))
            log().info("login: got login {} from the login page", accounts::token_tag(*outcome.token));
        keep_login(std::move(*outcome.token), discord::server::base(), hooks);
    }
    return outcome.repaint_after;
}

void LoginState::switch_account(accounts::Id id, const ShellHooks& hooks) {
    auto token = token_for_base(accounts, id, discord::server::base());
    if (!token) {
        // Missing, or issued by another server: it is never sent here.
        notice = kMissingTokenNotice;
        // Adding it beside the login in use; without one the screen is simply the login screen.
        adding_account = in_use(hooks);
        hooks.show_signed_in(false);
        return;
    }
    saved.active = id;
    accounts.save(saved);
    adding_account = false;
    notice.reset();
    hooks.connect(id, std::move(*token));
}

void LoginState::remove_account(accounts::Id id, const ShellHooks& hooks) {
    log().info("accounts: removing a saved account");
    if (auto stored = accounts.load_token(id)) {
        if (stored->base == discord::server::base()) hooks.logout_token(std::move(stored->token));
        else log().info("accounts: the removed login belongs to another server; it is not ended there");
    }
    accounts.remove(saved, id);
}

void LoginState::apply(const ScreenOutcome& outcome, const ShellHooks& hooks) {
    if (outcome.close_banner) {
        // Back to the login in use; signed out, the login screen stays.
        const bool back = adding_account && in_use(hooks);
        adding_account = false;
        notice.reset();
        if (back) hooks.show_signed_in(true);
    }
    if (outcome.submit) form.submit(data_dir_, hooks.repaint);
    if (outcome.pick) switch_account(*outcome.pick, hooks);
    if (outcome.remove) remove_account(*outcome.remove, hooks);
}

void LoginState::note_profile(const discord::model::User& user) { accounts.update_profile(saved, user); }

}  // namespace kestrava::login
