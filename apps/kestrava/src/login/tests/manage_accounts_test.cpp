// What the Manage Accounts dialog does with one frame's choice: the menu
// before the dialog on Escape, logging out the account in use or another,
// and the five-account limit.
#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"
#include "login/manage_accounts.hpp"
#include "login/tests/memory_store.hpp"
#include "support/temp_dir.hpp"

namespace {

using kestrava::accounts::Account;
using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::login::DialogInput;
using kestrava::login::LoginState;
using kestrava::login::ManageAccountsAction;
using kestrava::login::ManageAccountsDialog;
using Kind = ManageAccountsAction::Kind;

// Drives the dialog through carry_out, one call for each frame, with real LoginState objects over
// a store in memory. What the dialog asks of the shell ends up in the fields at the bottom.
class ManageAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        // Has to equal the base that with_accounts stores with its tokens: a token kept for
        // another server would not be handed to logout_token.
        discord::server::set("https://b.example");
    }
    void TearDown() override { discord::server::set(discord::server::kDefaultBase); }

    // Builds a state with accounts 1 to count, each with a token for the server in use. For
    // example, a count of 2 gives user1 with token-1 and user2 with token-2. Account 1 is marked
    // active even for a count of 0, where the list stays empty. States built in the same test
    // share one store.
    LoginState with_accounts(int count) {
        Saved saved;
        for (int n = 1; n <= count; ++n) {
            saved.list.push_back(Account{.id = Id(n), .username = "user" + std::to_string(n)});
            store.entries["discord-token:" + std::to_string(n)] = {"token-" + std::to_string(n), "https://b.example"};
        }
        saved.active = Id(1);
        return LoginState(dir.path(), store, saved);
    }

    // Two different ways to end a login are told apart here: logout_token gets the token of an
    // account that is not in use, log_out ends the running session and gets no token.
    kestrava::login::ShellHooks hooks() {
        return {.connect = {},
                .logout_token = [this](std::string token) { ended.push_back(token); },
                .log_out = [this] { ++sessions_ended; },
                .show_signed_in = [this](bool on) { signed_in = on; }};
    }

    // Plays one frame. An empty action means that nothing was chosen in the dialog, so only the
    // input counts; the last argument collects the messages with which a choice is refused.
    void act(ManageAccountsDialog& dialog, LoginState& state, ManageAccountsAction action, DialogInput input = {}) {
        kestrava::login::carry_out(dialog, state, hooks(), action, input,
                                   [this](std::string text) { refused.push_back(std::move(text)); });
    }

    test_support::TempDir dir;
    kestrava::accounts::testing::MemoryStore store;
    std::vector<std::string> ended;
    int sessions_ended = 0;
    // Empty until the hook is called, so a test can also prove that the screen was left alone.
    std::optional<bool> signed_in;
    std::vector<std::string> refused;
};

TEST_F(ManageAccountsTest, EscapeClosesTheOpenMenuFirstThenTheDialog) {
    auto state = with_accounts(2);
    ManageAccountsDialog dialog{.open = true};
    act(dialog, state, {Kind::open_menu, Id(2), 10, 20});
    ASSERT_EQ(dialog.menu_for, Id(2));
    // One Escape closes one layer: with a menu open it clears menu_for and leaves the dialog for
    // the next press.
    act(dialog, state, {}, {.escape = true, .current = std::nullopt});
    EXPECT_TRUE(dialog.open);
    EXPECT_FALSE(dialog.menu_for);
    act(dialog, state, {}, {.escape = true, .current = std::nullopt});
    EXPECT_FALSE(dialog.open);

    // The same account's button again closes its menu; a press outside it too,
    // and the backdrop only once no menu took the press.
    dialog = {.open = true};
    act(dialog, state, {Kind::open_menu, Id(2), 0, 0});
    act(dialog, state, {Kind::open_menu, Id(2), 0, 0});
    EXPECT_FALSE(dialog.menu_for);
    act(dialog, state, {Kind::open_menu, Id(2), 0, 0});
    // Both flags are set in the same frame, as when the press beside the menu also lands on the
    // backdrop. The menu takes it and the dialog stays open.
    act(dialog, state, {}, {.pressed_outside_menu = true, .backdrop = true, .current = std::nullopt});
    EXPECT_TRUE(dialog.open);
    EXPECT_FALSE(dialog.menu_for);
    act(dialog, state, {}, {.backdrop = true, .current = std::nullopt});
    EXPECT_FALSE(dialog.open);
}

TEST_F(ManageAccountsTest, LoggingOutAnotherAccountEndsItsLoginAndKeepsTheDialog) {
    auto state = with_accounts(3);
    ManageAccountsDialog dialog{.open = true, .menu_for = Id(2)};
    // Account 1 is active, so account 2 is ended by its own token while the session runs on.
    act(dialog, state, {Kind::log_out, Id(2)});
    EXPECT_EQ(ended, std::vector<std::string>{"token-2"});
    EXPECT_EQ(sessions_ended, 0);
    EXPECT_TRUE(dialog.open);
    EXPECT_FALSE(dialog.menu_for);
    EXPECT_EQ(state.saved.list.size(), 2u);
    EXPECT_FALSE(store.entries.contains("discord-token:2"));

    // Without a stored token nothing is sent, and the row still goes.
    store.entries.erase("discord-token:3");
    act(dialog, state, {Kind::log_out, Id(3)});
    // The one entry is still token-2 from the step before; account 3 added nothing.
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(state.saved.list.size(), 1u);
}

TEST_F(ManageAccountsTest, LoggingOutTheAccountInUseEndsTheSession) {
    auto state = with_accounts(2);
    ManageAccountsDialog dialog{.open = true, .menu_for = Id(1)};
    // The account is the active one, so the session itself is ended and the dialog closes with it.
    act(dialog, state, {Kind::log_out, Id(1)});
    EXPECT_EQ(sessions_ended, 1);
    EXPECT_TRUE(ended.empty());  // the session's own logout ends it at the service
    EXPECT_FALSE(dialog.open);
    EXPECT_EQ(state.saved.list.size(), 1u);

    // With nothing saved the signed-in user's row is the account in use.
    auto none = with_accounts(0);
    dialog = {.open = true, .menu_for = Id(9)};
    // The list is empty, so the account in use is recognised by input.current. The count of 2
    // below includes the session ended in the first half.
    act(dialog, none, {Kind::log_out, Id(9)}, {.current = Id(9)});
    EXPECT_EQ(sessions_ended, 2);
    EXPECT_TRUE(ended.empty());
}

TEST_F(ManageAccountsTest, AFifthAccountMayBeAddedASixthIsRefused) {
    auto four = with_accounts(4);
    ManageAccountsDialog dialog{.open = true};
    // Four accounts are saved, so one more makes five and is still allowed: the dialog gives way
    // to the login screen.
    act(dialog, four, {Kind::add_account});
    EXPECT_TRUE(refused.empty());
    EXPECT_FALSE(dialog.open);
    EXPECT_TRUE(four.adding_account);
    EXPECT_EQ(signed_in, false);

    auto five = with_accounts(5);
    dialog = {.open = true};
    // The first half left false in here. The last check asks whether the optional holds a value at
    // all, so a leftover false would make it fail.
    signed_in.reset();
    act(dialog, five, {Kind::add_account});
    EXPECT_EQ(refused, std::vector<std::string>{"You can switch between up to 5 accounts."});
    EXPECT_TRUE(dialog.open);
    EXPECT_FALSE(five.adding_account);
    EXPECT_FALSE(signed_in);
}

}  // namespace
