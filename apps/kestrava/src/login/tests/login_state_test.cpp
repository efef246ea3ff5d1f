// What the application's login state does with a finished sign-in, a picked
// account and a removed one: tokens go only to the server that issued them.
#include <gtest/gtest.h>

#include <future>

#include "discord/http/server_base.hpp"
#include "login/login_state.hpp"
#include "login/tests/joined_worker.hpp"
#include "login/tests/memory_store.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/base64.hpp"

namespace {

using kestrava::accounts::Account;
using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::login::LoginState;
using kestrava::login::ScreenOutcome;
using test_support::HttpReply;
using test_support::HttpRequestSeen;
using namespace std::chrono_literals;

// Stands in for the application around LoginState: its hooks write down their calls or answer from
// a field, so a test can read afterwards what was asked of the shell. signed_in starts empty,
// which keeps "never asked" apart from "asked to show the login screen" (false).
struct Shell {
    std::vector<std::pair<std::optional<Id>, std::string>> connected;
    std::vector<std::string> logged_out;
    std::optional<bool> signed_in;
    bool login_in_use = true;
    int not_kept = 0;
    // The lambdas hold a pointer to this Shell, so it has to outlive every use of the returned
    // hooks. login_in_use is read when the hook is called, so a test can change the answer between
    // two steps.
    kestrava::login::ShellHooks hooks() {
        return {.connect = [this](std::optional<Id> id, std::string token) { connected.emplace_back(id, token); },
                .logout_token = [this](std::string token) { logged_out.push_back(token); },
                .show_signed_in = [this](bool on) { signed_in = on; },
                .repaint = {},
                .login_in_use = [this] { return login_in_use; },
                .login_not_kept = [this] { ++not_kept; }};
    }
};

class LoginStateTest : public ::testing::Test {
protected:
    // Points the cache directory into this test's temporary directory, so that the user's own
    // cache plays no part.
    void SetUp() override { ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1); }
    // The server base is shared by the whole process; left as a test set it, it would carry over
    // into the next test.
    void TearDown() override { discord::server::set(discord::server::kDefaultBase); }

    // Signs in as "ana" at `base` through the form and waits for the worker's answer.
    void sign_in(LoginState& state, const std::string& base) {
        state.form.server = base;
        state.form.login = "ana";
        state.form.password = "pw";
        kestrava::login::testing::JoinedWorker worker;
        state.form.set_starter(worker.starter());
        // The promise is shared because the repaint hook must be copyable, which a promise is not,
        // and because the hook may still run after a timed-out wait has left this function. The
        // hook may run only once: a second set_value would throw.
        auto repainted = std::make_shared<std::promise<void>>();
        state.apply(ScreenOutcome{.submit = true}, {.repaint = [repainted] { repainted->set_value(); }});
        // The time limit turns a lost answer into a failure instead of a hang. A failed ASSERT
        // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(repainted->get_future().wait_for(20s), std::future_status::ready);
    }

    test_support::TempDir dir;
    kestrava::accounts::testing::MemoryStore store;
    Shell shell;
};

TEST_F(LoginStateTest, FinishedSignInIsKeptWithItsServerAndConnected) {
    test_support::HttpServer server;
    // The part before the dot is the account id in base64. The reply below carries nothing but the
    // token, so the id 77 expected later has to come out of this part.
    const std::string token = util::base64_encode("77") + ".abc";
    server.on("POST", "/api/v9/auth/login",
              [token](const HttpRequestSeen&) { return HttpReply::json(200, R"({"token": ")" + token + R"("})"); });
    LoginState state(dir.path(), store, Saved{});
    EXPECT_EQ(state.form.server, "http://127.0.0.1:8787");  // no server file yet
    // Both are set by hand so that the finished sign-in has something to clear.
    state.adding_account = true;
    state.notice = "old";
    ASSERT_NO_FATAL_FAILURE(sign_in(state, server.base_url()));

    // sign_in only waits for the worker's answer; upkeep is the step after which the account is
    // saved, made active and connected.
    state.upkeep(shell.hooks());
    ASSERT_EQ(shell.connected.size(), 1u);
    EXPECT_EQ(shell.connected[0], std::make_pair(std::optional(Id(77)), token));
    EXPECT_EQ(state.saved.active, Id(77));
    EXPECT_EQ(store.entries.at("discord-token:77").base, server.base_url());
    EXPECT_EQ(shell.not_kept, 0);
    EXPECT_FALSE(state.adding_account);
    EXPECT_FALSE(state.notice);
    // The answer is used up by the first upkeep, so a second one must not connect again.
    state.upkeep(shell.hooks());
    EXPECT_EQ(shell.connected.size(), 1u);
}

// A token the credential store refuses still signs in, and the shell is told
// that the login will not survive a restart.
TEST_F(LoginStateTest, ARefusedCredentialStoreIsReportedAndTheLoginStillConnects) {
    test_support::HttpServer server;
    const std::string token = util::base64_encode("78") + ".abc";
    server.on("POST", "/api/v9/auth/login",
              [token](const HttpRequestSeen&) { return HttpReply::json(200, R"({"token": ")" + token + R"("})"); });
    // The store now returns an error from write before it touches its entries, so the token exists
    // only in memory.
    store.refuse_writes = true;
    LoginState state(dir.path(), store, Saved{});
    ASSERT_NO_FATAL_FAILURE(sign_in(state, server.base_url()));

    state.upkeep(shell.hooks());
    ASSERT_EQ(shell.connected.size(), 1u);
    EXPECT_EQ(shell.not_kept, 1);
    EXPECT_EQ(state.saved.active, Id(78)) << "listed and active all the same";
    EXPECT_FALSE(store.entries.contains("discord-token:78"));
}

TEST_F(LoginStateTest, SwitchingSendsATokenOnlyToItsOwnServer) {
    // The base in use is server B, while account 1's token is stored with server A. Account 2
    // matches the base, so the two accounts show both sides of the rule.
    discord::server::set("https://b.example");
    Saved saved;
    saved.list = {Account{.id = Id(1), .username = "a"}, Account{.id = Id(2), .username = "b"}};
    saved.active = Id(2);
    store.entries["discord-token:1"] = {"token-of-a", "https://a.example"};
    store.entries["discord-token:2"] = {"token-of-b", "https://b.example"};
    LoginState state(dir.path(), store, saved);

    // The token of account 1 is there but belongs to another server, so it counts as missing: the
    // login screen comes up with a notice. Account 2 stays active, and adding_account records that
    // there is a login to return to.
    state.apply(ScreenOutcome{.pick = Id(1)}, shell.hooks());
    EXPECT_TRUE(shell.connected.empty());
    EXPECT_EQ(shell.signed_in, false);
    EXPECT_TRUE(state.adding_account);
    EXPECT_EQ(state.notice, kestrava::login::kMissingTokenNotice);
    EXPECT_EQ(state.saved.active, Id(2));

    // Removing it does not end its login here either.
    state.remove_account(Id(1), shell.hooks());
    EXPECT_TRUE(shell.logged_out.empty());
    EXPECT_FALSE(store.entries.contains("discord-token:1"));

    // login_in_use still answers true, so closing the banner leads back to the client.
    state.apply(ScreenOutcome{.close_banner = true}, shell.hooks());
    EXPECT_EQ(shell.signed_in, true);
    EXPECT_FALSE(state.adding_account);
    EXPECT_FALSE(state.notice);

    // Account 2 is still active from the start; clearing it means that the value expected below
    // can only come from the switch.
    state.saved.active.reset();
    state.switch_account(Id(2), shell.hooks());
    ASSERT_EQ(shell.connected.size(), 1u);
    EXPECT_EQ(shell.connected[0].second, "token-of-b");
    EXPECT_EQ(state.saved.active, Id(2));
    // This token was issued by the server in use, so unlike account 1's it is handed over to be
    // logged out.
    state.remove_account(Id(2), shell.hooks());
    EXPECT_EQ(shell.logged_out, std::vector<std::string>{"token-of-b"});
    EXPECT_EQ(state.saved.list.size(), 0u);
}

TEST_F(LoginStateTest, SignedOutAPickedAccountWithoutItsTokenLeavesTheLoginScreenUp) {
    Saved saved;
    saved.list = {Account{.id = Id(1), .username = "a"}};
    LoginState state(dir.path(), store, saved);
    // No login is in use and the store has no entry for account 1, so the pick can neither connect
    // nor fall back to a running session.
    shell.login_in_use = false;

    state.apply(ScreenOutcome{.pick = Id(1)}, shell.hooks());
    EXPECT_TRUE(shell.connected.empty());
    EXPECT_EQ(shell.signed_in, false);
    EXPECT_FALSE(state.adding_account) << "nothing to go back to";
    EXPECT_EQ(state.notice, kestrava::login::kMissingTokenNotice);

    // Closing the notice leaves the login screen, not an empty client.
    state.apply(ScreenOutcome{.close_banner = true}, shell.hooks());
    EXPECT_EQ(shell.signed_in, false);
    EXPECT_FALSE(state.notice);
    EXPECT_FALSE(state.adding_account);

    // Adding an account while signed out (an earlier login ended meanwhile): closing stays here too.
    state.adding_account = true;
    state.apply(ScreenOutcome{.close_banner = true}, shell.hooks());
    EXPECT_EQ(shell.signed_in, false);
    EXPECT_FALSE(state.adding_account);
}

}  // namespace
