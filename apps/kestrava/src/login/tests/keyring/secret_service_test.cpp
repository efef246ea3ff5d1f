// The Secret Service store inside a private D-Bus session with gnome-keyring.
#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"
#include "login/accounts.hpp"
#include "login/credential_store.hpp"
#include "login/saved_login.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace {

using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::accounts::StoredToken;

kestrava::accounts::CredentialStore& store() { return kestrava::accounts::secret_service(); }

bool same(const std::optional<StoredToken>& got, const std::optional<StoredToken>& want) {
    if (!got || !want) return got.has_value() == want.has_value();
    return got->token == want->token && got->base == want->base;
}

TEST(SecretService, WritesReplacesReadsAndErasesByEntryName) {
    const std::string entry = "discord-token:11";
    ASSERT_TRUE(store().write(entry, "first", "https://a.example"));
    EXPECT_TRUE(same(store().read(entry), StoredToken{"first", "https://a.example"}));
    // Create-or-replace: one item, the new secret and base.
    ASSERT_TRUE(store().write(entry, "sécond", "http://127.0.0.1:8787"));
    EXPECT_TRUE(same(store().read(entry), StoredToken{"sécond", "http://127.0.0.1:8787"}));
    EXPECT_TRUE(same(store().read("discord-token:1"), std::nullopt));  // names match whole
    EXPECT_TRUE(store().erase(entry));
    EXPECT_FALSE(store().erase(entry));
    EXPECT_TRUE(same(store().read(entry), std::nullopt));
}

TEST(SecretService, LegacyEntryHasNoBaseAndIsRemovedWithItsUser) {
    // "MTIz" is the base64 of "123".
    ASSERT_TRUE(store().write("discord-token", "MTIz.legacy", ""));
    EXPECT_TRUE(same(store().read("discord-token"), StoredToken{"MTIz.legacy", std::nullopt}));

    test_support::TempDir dir;
    kestrava::accounts::Accounts accounts(dir.path(), store());
    Saved saved;
    EXPECT_TRUE(accounts.store_login(saved, Id(123), "MTIz.new", "https://a.example"));
    EXPECT_TRUE(same(accounts.load_token(Id(123)), StoredToken{"MTIz.new", "https://a.example"}));
    accounts.remove(saved, Id(123));
    EXPECT_TRUE(same(accounts.load_token(Id(123)), std::nullopt));
    EXPECT_TRUE(same(store().read("discord-token"), std::nullopt));
}

TEST(SecretService, LogoutAllEndsEveryLoginAndLeavesNoEntry) {
    ::setenv("XDG_CACHE_HOME", "/dev/null/kestrava-cache", 1);
    test_support::HttpServer server;
    std::vector<std::string> seen;
    server.on("POST", "/api/v9/auth/logout", [&](const test_support::HttpRequestSeen& request) {
        seen.push_back(request.header("authorization").value_or(""));
        return test_support::HttpReply::empty(204);
    });
    test_support::TempDir dir;
    ASSERT_TRUE(util::write_file_atomically(dir / "server", server.base_url()));
    kestrava::accounts::Accounts accounts(dir.path(), store());
    Saved saved;
    ASSERT_TRUE(accounts.store_login(saved, Id(1), "MQ.one", server.base_url()));
    ASSERT_TRUE(accounts.store_login(saved, Id(2), "Mg.two", server.base_url()));
    ASSERT_TRUE(store().write("discord-token", "MQ.one", ""));

    EXPECT_TRUE(kestrava::login::logout_all(dir.path(), store()).empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"MQ.one", "Mg.two", "MQ.one"}));
    EXPECT_TRUE(same(store().read("discord-token:1"), std::nullopt));
    EXPECT_TRUE(same(store().read("discord-token:2"), std::nullopt));
    EXPECT_TRUE(same(store().read("discord-token"), std::nullopt));
    EXPECT_EQ(util::read_file(dir / "accounts.json"), "{\n  \"list\": [],\n  \"active\": null\n}");
    discord::server::set(discord::server::kDefaultBase);
}

}  // namespace
