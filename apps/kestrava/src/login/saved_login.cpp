/*
 * Picks the login the program starts with and ends saved logins at their servers. Both paths go
 * through discord::server::set, so the order of calls matters: at start-up the saved address is
 * set first and the active account's token is then compared with it, while the logout path sets
 * the address again for each login. A token is handed out or sent only after may_carry_secrets has
 * accepted the address it belongs to.
 */
#include "login/saved_login.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <fmt/format.h>

#include "discord/http/clock.hpp"
#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "login/login_form.hpp"
#include "login/server_file.hpp"
#include "login/token_id.hpp"
#include "util/log.hpp"

namespace kestrava::login {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// The text "no answer within 10 s" in end_login repeats this value, so the two must change
// together.
constexpr std::chrono::seconds kLogoutLimit{10};

struct Login {
    std::optional<accounts::Id> id;  // none: the legacy login
    accounts::StoredToken stored;
};

// Ends one login at `base`; the error text when the service did not end it.
std::optional<std::string> end_login(const std::string& token, const std::string& base) {
    if (!may_carry_secrets(base)) return "the server's address is plain http to another computer";
    // Http::create is given the token but no address, so the address is set first; logins of
    // different servers can follow one another here.
    discord::server::set(base);
    const auto http = discord::http::Http::create(token);
    asio::io_context runtime(1);
    auto outcome = asio::co_spawn(
        runtime,
        [&]() -> asio::awaitable<std::optional<std::string>> {
            auto [order, call_failure, result, sleep_failure] =
                co_await asio::experimental::make_parallel_group(
                    asio::co_spawn(co_await asio::this_coro::executor, http.logout(), asio::deferred),
                    asio::co_spawn(co_await asio::this_coro::executor, discord::http::clock()->sleep(kLogoutLimit),
                                   asio::deferred))
                    .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
            (void)sleep_failure;
            // The order is read before the result: its first entry is the index of the operation
            // that finished first, and 1 is the timer, in which case the result holds no answer
            // from the service.
            if (order[0] == 1 || call_failure) co_return std::string("no answer within 10 s");
            if (!result) co_return result.error().text();
            co_return std::nullopt;
        },
        asio::use_future);
    // Runs on this thread until the coroutine has ended. Calling get() before it would wait
    // forever, as nothing else drives this context.
    runtime.run();
    try {
        return outcome.get();
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    }
}

}  // namespace

std::optional<std::string> token_for_base(accounts::Accounts& accounts, accounts::Id id, std::string_view base) {
    auto stored = accounts.load_token(id);
    // The base is compared as exact text; a token without a recorded server equals no base and is
    // refused too.
    if (!stored || stored->base != base || !may_carry_secrets(base)) return std::nullopt;
    return std::move(stored->token);
}

SavedLogin connect_saved_login(bool demo, const std::optional<std::filesystem::path>& data_dir,
                               accounts::CredentialStore& credentials) {
    SavedLogin login;
    if (demo) return login;
    discord::server::set(saved_server_address(data_dir));
    accounts::Accounts accounts(data_dir, credentials);
    login.accounts = accounts.load();
    if (!login.accounts.active) return login;
    const auto stored = accounts.load_token(*login.accounts.active);
    if (!stored) return login;
    // The second test may dereference the base because the first has already ruled out an empty
    // one.
    if (stored->base != discord::server::base() || !may_carry_secrets(*stored->base)) {
        // A token goes only to the server that issued it, and never over plain http to another computer.
        util::log::logger("kestrava::app")->info("login: the saved login belongs to another server");
        login.notice = kOtherServerNotice;
        return login;
    }
    util::log::logger("kestrava::app")
        ->info("login: connecting with the saved login {}", accounts::token_tag(stored->token));
    login.user_id = login.accounts.active;
    login.token = stored->token;
    return login;
}

std::vector<std::string> logout_all(const std::optional<std::filesystem::path>& data_dir,
                                    accounts::CredentialStore& credentials) {
    accounts::Accounts accounts(data_dir, credentials);
    accounts::Saved saved = accounts.load();
    const std::string saved_server = discord::server::normalize(saved_server_address(data_dir));
    // The logins are gathered before the loop that ends them, since accounts.remove is given the
    // saved list and a walk over that list could change under it.
    std::vector<Login> logins;
    for (const auto& account : saved.list)
        if (auto stored = accounts.load_token(account.id)) logins.push_back({account.id, std::move(*stored)});
    if (auto legacy = accounts.legacy_token()) logins.push_back({std::nullopt, std::move(*legacy)});

    std::vector<std::string> not_ended;
    for (const auto& login : logins) {
        const std::string base = login.stored.base.value_or(saved_server);
        // A failure is noted for the caller, and the login is still forgotten on this computer.
        if (auto failure = end_login(login.stored.token, base))
            not_ended.push_back(fmt::format("Couldn't end login {} at {}: {}",
                                            accounts::token_tag(login.stored.token), base, *failure));
        if (login.id) accounts.remove(saved, *login.id);
        else accounts.erase_legacy();
    }
    return not_ended;
}

}  // namespace kestrava::login
