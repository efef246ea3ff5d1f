// The sign-in road through the application: the form's result is taken by
// App's frame, kept with its server and connected as a new login.
#include <gtest/gtest.h>

#include <future>

#include "app/app.hpp"
#include "login/tests/recording_host.hpp"
#include "discord/http/server_base.hpp"
#include "login/tests/joined_worker.hpp"
#include "login/tests/memory_store.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/base64.hpp"

namespace {

using kestrava::App;
using kestrava::accounts::Id;
using kestrava::backend::Command;
using namespace std::chrono_literals;

using Host = kestrava::login::testing::RecordingHost;

// Two App::update calls drive the sign-in: the first, right after the submit, asks for another
// frame in 16 ms, and the second, after the form has reported back, takes the result, stores the
// login and queues its connect.
TEST(AppSignIn, FinishedSignInConnectsANewLoginAndIsSaved) {
    ::setenv("XDG_CACHE_HOME", "/dev/null/kestrava-cache", 1);
    test_support::HttpServer server;
    test_support::TempDir dir;
    // The reply carries no separate user id, so the 4242 expected in the connect, the active login
    // and the store key has to come from the base64 part before the dot.
    const std::string token = util::base64_encode("4242") + ".signed";
    server.on("POST", "/api/v9/auth/login", [&](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, R"({"token": ")" + token + R"("})");
    });
    kestrava::accounts::testing::MemoryStore store;
    auto commands = std::make_shared<kestrava::backend::CommandQueue>();
    auto [sink, receiver] = kestrava::backend::event_queue(nullptr);
    kestrava::AppOptions options;
    options.data_dir = dir.path();
    options.credentials = &store;
    options.login_notice = "Discord ended this session. Log in again.";
    App app(kestrava::backend::CommandSender(commands), std::move(receiver), std::move(options));
    EXPECT_FALSE(app.signed_in_view());
    EXPECT_EQ(app.login_notice(), "Discord ended this session. Log in again.");

    auto& form = app.login().form;
    form.server = server.base_url();
    form.login = "ana";
    form.password = "pw";
    kestrava::login::testing::JoinedWorker worker;
    // Set before submit, so that the request runs on this worker. The worker is declared after app
    // and so is destroyed before it.
    form.set_starter(worker.starter());
    auto done = std::make_shared<std::promise<void>>();
    // The callback shares ownership of the promise, which stays valid for as long as a copy of the
    // callback exists.
    form.submit(dir.path(), [done] { done->set_value(); });
    Host host;
    app.update(host);  // busy: a frame soon, for the spinner and the result
    EXPECT_EQ(host.repaints.front(), 16ms);
    ASSERT_EQ(done->get_future().wait_for(20s), std::future_status::ready);
    app.update(host);

    EXPECT_TRUE(app.signed_in_view());
    EXPECT_FALSE(app.login_notice());
    EXPECT_EQ(app.backend_session(), 1u);
    const auto sent = commands->drain().items;
    ASSERT_EQ(sent.size(), 1u);
    const auto& connect = std::get<Command::Connect>(sent[0].value);
    EXPECT_EQ(connect.token, token);
    EXPECT_EQ(connect.user_id, Id(4242));
    EXPECT_EQ(app.login().saved.active, Id(4242));
    EXPECT_EQ(store.entries.at("discord-token:4242").base, server.base_url());
    // The server base is process-wide state, so it goes back to the default before other tests run
    // in this process.
    discord::server::set(discord::server::kDefaultBase);
}

}  // namespace
