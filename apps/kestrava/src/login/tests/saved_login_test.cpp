// Start-up's saved login, the server file and "--logout-all" against the fake service.
#include <gtest/gtest.h>

#include "discord/gateway/tests/log_capture.hpp"
#include "discord/http/server_base.hpp"
#include "login/token_id.hpp"
#include "login/saved_login.hpp"
#include "login/server_file.hpp"
#include "login/tests/memory_store.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/base64.hpp"
#include "util/file_io.hpp"

namespace {

namespace fs = std::filesystem;
using kestrava::accounts::Account;
using kestrava::accounts::Accounts;
using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::accounts::testing::MemoryStore;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

// Builds a token whose first part is the id in base64, followed by a dot and a tail that tests can
// look for in logs and requests.
std::string token_for(std::uint64_t id, std::string_view tail) {
    return util::base64_encode(std::to_string(id)) + "." + std::string(tail);
}

// Gives each test its own directory for the server file and the account list, and a store in
// memory for the tokens, so that start-up and logout see only what the test put there.
class SavedLogins : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1); }
    // connect_saved_login changes the base for the whole process, so it is put back after each
    // test.
    void TearDown() override { discord::server::set(discord::server::kDefaultBase); }

    void write_server(std::string_view text) {
        fs::create_directories(dir.path());
        ASSERT_TRUE(util::write_file_atomically(dir / "server", text));
    }
    void answer_logouts(test_support::HttpServer& server) {
        server.on("POST", "/api/v9/auth/logout", [](const HttpRequestSeen&) { return HttpReply::empty(204); });
    }
    // Lists the logout requests in the order they are kept by the server. A request without the
    // header still counts, as an empty string, so it cannot go unnoticed.
    std::vector<std::string> authorisations(const test_support::HttpServer& server) {
        std::vector<std::string> seen;
        for (const auto& request : server.requests())
            if (request.path == "/api/v9/auth/logout") seen.push_back(request.header("authorization").value_or(""));
        return seen;
    }

    test_support::TempDir dir;
    MemoryStore store;
};

TEST_F(SavedLogins, ServerFileReadsTrimmedAndWritesNormalised) {
    using kestrava::login::saved_server_address;
    EXPECT_EQ(saved_server_address(dir.path()), "http://127.0.0.1:8787");
    EXPECT_EQ(saved_server_address(std::nullopt), "http://127.0.0.1:8787");
    // A file with nothing but white space counts as no address, so the default is used.
    write_server(" \n\t ");
    EXPECT_EQ(saved_server_address(dir.path()), "http://127.0.0.1:8787");
    write_server("  chat.example/ \n");
    // Reading only trims: the slash at the end stays and no scheme is added. Normalising happens
    // when an address is saved.
    EXPECT_EQ(saved_server_address(dir.path()), "chat.example/");
    // These bytes are not valid UTF-8, so the content is dropped in favour of the default.
    write_server("\xff\xfe");
    EXPECT_EQ(saved_server_address(dir.path()), "http://127.0.0.1:8787");

    // Neither directory exists yet, so saving has to create both. The address loses its spaces and
    // both slashes and gains https.
    const auto gone = dir / "deleted" / "kestrava";
    kestrava::login::save_server_address(gone, " chat.example// ");
    EXPECT_EQ(util::read_file(gone / "server"), "https://chat.example");
}

TEST_F(SavedLogins, StartUpUsesTheActiveTokenOnlyAtItsOwnServer) {
    Accounts accounts(dir.path(), store);
    Saved saved;
    // Puts the token in the store and the account list in the directory; connect_saved_login gets
    // the same two places and reads the login back from them.
    accounts.store_login(saved, Id(1), "tok-a", "https://a.example");
    // The slash at the end differs from the base stored with the token. The two must still match,
    // and the base applied has no slash.
    write_server("https://a.example/");

    auto login = kestrava::login::connect_saved_login(false, dir.path(), store);
    EXPECT_EQ(login.accounts, saved);
    EXPECT_EQ(login.user_id, Id(1));
    EXPECT_EQ(login.token, "tok-a");
    EXPECT_EQ(discord::server::base(), "https://a.example");

    // The saved server is now B: server A's token is not sent there.
    write_server("https://b.example");
    login = kestrava::login::connect_saved_login(false, dir.path(), store);
    EXPECT_EQ(login.token, std::nullopt);
    EXPECT_EQ(login.notice, kestrava::login::kOtherServerNotice);
    EXPECT_EQ(kestrava::login::token_for_base(accounts, Id(1), "https://b.example"), std::nullopt);
    // The refusal at server B left the token stored, so it is usable again as soon as its own
    // server is asked for.
    EXPECT_EQ(kestrava::login::token_for_base(accounts, Id(1), "https://a.example"), "tok-a");

    // A login taken over from an older version at a plain http server of another computer stays unused.
    write_server("http://chat.example");
    accounts.store_login(saved, Id(1), "tok-plain", "http://chat.example");
    // The stored base and the server file agree here, so it is the plain http address alone that
    // keeps the token back.
    login = kestrava::login::connect_saved_login(false, dir.path(), store);
    EXPECT_EQ(login.token, std::nullopt);
    EXPECT_EQ(kestrava::login::token_for_base(accounts, Id(1), "http://chat.example"), std::nullopt);

    // No token, no active account, demo mode: no login.
    store.entries.clear();
    // The account is still listed as active, but its token is gone from the store.
    EXPECT_EQ(kestrava::login::connect_saved_login(false, dir.path(), store).token, std::nullopt);
    EXPECT_EQ(kestrava::login::connect_saved_login(true, dir.path(), store).accounts, Saved{});
}

// The start line names the login by its tag; a demo start reads and applies nothing.
TEST_F(SavedLogins, TheStartLineCarriesTheTagNeverTheTokenAndADemoStartTouchesNothing) {
    Accounts accounts(dir.path(), store);
    Saved saved;
    const std::string token = token_for(1, "secret-part");
    accounts.store_login(saved, Id(1), token, "https://a.example");
    write_server("https://a.example/");
    {
        // The capture lives only in this block, around the one start whose log is checked.
        gateway_test::LogCapture log;
        EXPECT_EQ(kestrava::login::connect_saved_login(false, dir.path(), store).token, token);
        const std::string tag = kestrava::accounts::token_tag(token);
        EXPECT_EQ(tag.size(), 8u);
        EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
        EXPECT_NE(log.text().find("login: connecting with the saved login " + tag), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("secret-part"), std::string::npos) << "the token itself never";
    }

    // Differs from both the default and the server file, so a demo start that applied either would
    // show.
    discord::server::set("https://elsewhere.example");
    const auto demo = kestrava::login::connect_saved_login(true, dir.path(), store);
    EXPECT_EQ(discord::server::base(), "https://elsewhere.example") << "the server file is not applied";
    EXPECT_EQ(demo.accounts, Saved{});
    EXPECT_FALSE(demo.user_id);
    EXPECT_FALSE(demo.token);
}

TEST_F(SavedLogins, LogoutAllEndsEachLoginAtItsOwnBaseAndForgetsThem) {
    test_support::HttpServer server_a, server_b;
    answer_logouts(server_a);
    answer_logouts(server_b);
    const std::string first = token_for(11, "first"), second = token_for(22, "second");
    Accounts accounts(dir.path(), store);
    Saved saved;
    accounts.store_login(saved, Id(11), first, server_a.base_url());
    accounts.store_login(saved, Id(22), second, server_b.base_url());
    saved.list.push_back(Account{.id = Id(33)});  // no token: kept, no request
    accounts.save(saved);
    // An entry without an id in its name and without a base. It holds the same token as account
    // 11, which is why that token is expected at both servers.
    store.entries["discord-token"] = {first, std::nullopt};
    write_server(server_b.base_url());  // the legacy login belongs to the saved server

    const auto not_ended = kestrava::login::logout_all(dir.path(), store);
    EXPECT_TRUE(not_ended.empty()) << not_ended.front();
    EXPECT_EQ(authorisations(server_a), std::vector<std::string>{first});
    // The accounts' own logins are ended first and the legacy entry last, so server B sees the
    // second token before the first.
    EXPECT_EQ(authorisations(server_b), (std::vector<std::string>{second, first}));
    EXPECT_EQ(server_a.requests().at(0).body, R"({"provider":null,"voip_provider":null})");
    EXPECT_TRUE(store.entries.empty());
    // Account 33 had no login to end and stays in the list; the other two are removed and no
    // account is active.
    EXPECT_EQ(util::read_file(dir / "accounts.json"),
              "{\n  \"list\": [\n    {\n      \"id\": \"33\",\n      \"username\": \"\",\n      \"global_name\": null,\n"
              "      \"avatar\": null\n    }\n  ],\n  \"active\": null\n}");
}

TEST_F(SavedLogins, LogoutAllReportsWhatTheServiceDidNotEnd) {
    test_support::HttpServer server;
    server.on("POST", "/api/v9/auth/logout", [](const HttpRequestSeen&) { return HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})"); });
    // Starts a server just to learn its address and stops it on return, which leaves an address
    // where nothing is expected to answer.
    const std::string gone = [] {
        test_support::HttpServer stopped;
        return stopped.base_url();
    }();
    Accounts accounts(dir.path(), store);
    Saved saved;
    accounts.store_login(saved, Id(1), token_for(1, "refused"), server.base_url());
    accounts.store_login(saved, Id(2), token_for(2, "unreachable"), gone);
    accounts.store_login(saved, Id(3), token_for(3, "plain"), "http://chat.example");

    // The three logins fail in three ways, reported in the order they were stored: the first
    // server answers 401, the second cannot be reached, and the third is at a plain http address.
    // One failure does not stop the others from being handled.
    const auto not_ended = kestrava::login::logout_all(dir.path(), store);
    ASSERT_EQ(not_ended.size(), 3u);
    EXPECT_NE(not_ended[0].find(server.base_url()), std::string::npos) << not_ended[0];
    EXPECT_NE(not_ended[1].find(gone), std::string::npos) << not_ended[1];
    EXPECT_NE(not_ended[2].find("plain http"), std::string::npos) << not_ended[2];
    for (const auto& line : not_ended) EXPECT_EQ(line.find("refused."), std::string::npos) << "a token in " << line;
    // Only the login stored for this server was sent to it.
    EXPECT_EQ(authorisations(server).size(), 1u);
    EXPECT_TRUE(store.entries.empty());  // forgotten here all the same
}

}  // namespace
