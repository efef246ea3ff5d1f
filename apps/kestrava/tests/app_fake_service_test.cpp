// The application with its real backend against the fake service: logins
// that are saved once the service names their user, and what a session that
// could not be resumed brings back.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "backend/backend.hpp"
#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "discord/gateway/tests/session_harness.hpp"
#include "discord/http/server_base.hpp"
#include "login/saved_login.hpp"
#include "login/tests/joined_worker.hpp"
#include "login/tests/memory_store.hpp"
#include "login/tests/recording_host.hpp"
#include "support/fake_service/gateway_server.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "support/temp_dir.hpp"

namespace fake_service_test {

using namespace std::chrono_literals;
using discord::model::Id;
using kestrava::App;
using test_support::GatewayConnection;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

// Wakes the pump whenever the backend asks for a frame.
class FrameRequests final : public kestrava::backend::RepaintRequester {
public:
    void request_repaint(std::chrono::milliseconds) override {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    void wait(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        const auto seen = count_;
        changed_.wait_for(lock, bound, [&] { return count_ != seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

constexpr std::uint64_t kUser = 4242, kGuild = 100, kGeneral = 200, kOther = 201;

std::string message_json(std::uint64_t id, std::uint64_t channel, const std::string& content) {
    return R"({"id":")" + std::to_string(id) + R"(","channel_id":")" + std::to_string(channel) +
           R"(","author":{"id":"7","username":"bo"},"content":")" + content +
           R"(","timestamp":"2026-12-18T10:00:00+00:00","type":0})";
}

const boost::json::value& ready_payload() {
    static const auto ready = boost::json::parse(R"({
      "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
      "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                  "channels": [{"id": "200", "type": 0, "name": "general", "position": 0},
                               {"id": "201", "type": 0, "name": "other", "position": 1}]}]})");
    return ready;
}

// One run of the program: an App, its backend and the data directory they share.
class ProgramRun {
public:
    ProgramRun(const std::filesystem::path& data_dir, kestrava::accounts::testing::MemoryStore& credentials,
               kestrava::login::SavedLogin saved = {}) {
        kestrava::backend::BackendOptions backend_options;
        backend_options.gateway = gateway_test::fast_options();
        auto ends = kestrava::backend::start(repaint_, backend_options);
        finished_ = ends.finished;
        kestrava::AppOptions options;
        options.data_dir = data_dir;
        options.credentials = &credentials;
        options.saved_accounts = std::move(saved.accounts);
        options.account = {.user_id = saved.user_id, .token = saved.token};
        options.cue_origin = discord::server::base();  // the fake service, not the service's web assets
        app = std::make_unique<App>(std::move(ends.commands), std::move(ends.events), std::move(options));
    }
    ~ProgramRun() {
        if (!app) return;
        app->on_exit();
        app.reset();  // closes the command queue
        EXPECT_EQ(finished_.wait_for(10s), std::future_status::ready);
    }

    // Frames until `done` holds; false when the bound passed first.
    bool frames_until(const std::function<bool()>& done, std::chrono::milliseconds bound = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            app->update(host_);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            repaint_->wait(20ms);
        }
    }

    bool holds(Id channel, std::uint64_t message) const { return app->store().message(channel, Id(message)) != nullptr; }

    std::unique_ptr<App> app;

private:
    std::shared_ptr<FrameRequests> repaint_ = std::make_shared<FrameRequests>();
    std::shared_future<void> finished_;
    kestrava::login::testing::RecordingHost host_;
};

// The distinct voice cue files asked of the fake service.
std::size_t cue_requests(test_support::FakeGateway& gateway) {
    std::set<std::string> paths;
    for (const auto& request : gateway.http().requests())
        if (request.path.starts_with("/assets/") && request.path.ends_with(".mp3")) paths.insert(request.path);
    return paths.size();
}

std::uint64_t op_of(const std::optional<boost::json::value>& payload) {
    return payload ? payload->at("op").to_number<std::uint64_t>() : 0;
}

// Takes the client's next connection through Hello to its first payload.
std::shared_ptr<GatewayConnection> greet(test_support::FakeGateway& gateway, std::optional<boost::json::value>& first) {
    auto connection = gateway.next_connection(10s);
    if (!connection) return nullptr;
    connection->send_hello(60000);
    first = connection->receive(10s);
    return connection;
}

class AppFakeService : public ::testing::Test {
protected:
    AppFakeService() {
        ::setenv("XDG_CACHE_HOME", "/nonexistent-kestrava-cache", 1);
        discord::server::set(gateway.base_url());
        gateway.http().serve_gateway_url(gateway.url());
    }
    ~AppFakeService() override { discord::server::set(discord::server::kDefaultBase); }

    // Channel histories the fake serves, newest first as the service sends them.
    void serve_history(std::uint64_t channel, std::vector<std::string> messages) {
        gateway.http().on("GET", "/api/v9/channels/" + std::to_string(channel) + "/messages",
                          [messages](const HttpRequestSeen&) {
                              std::string body = "[";
                              for (auto it = messages.rbegin(); it != messages.rend(); ++it)
                                  body += (body.size() > 1 ? "," : "") + *it;
                              return HttpReply::json(200, body + "]");
                          });
    }

    // User 4242's login, saved and active, with its token in the credential store.
    kestrava::login::SavedLogin saved_login() {
        const std::string token = "NDI0Mg.signed";  // names user 4242
        credentials.entries["discord-token:4242"] = {token, gateway.base_url()};
        kestrava::login::SavedLogin saved;
        saved.accounts.list.push_back({.id = Id(kUser)});
        saved.accounts.active = Id(kUser);
        saved.user_id = Id(kUser);
        saved.token = token;
        return saved;
    }

    test_support::FakeGateway gateway;
    test_support::TempDir dir;
    kestrava::accounts::testing::MemoryStore credentials;
};

// A server whose tokens do not name the user: the login is saved when READY
// does, and the next start signs in with it and reopens the last channel.
TEST_F(AppFakeService, ALoginWhoseTokenNamesNoUserIsSavedAtReady) {
    const std::string token = "opaque-session-token";
    gateway.http().on("POST", "/api/v9/auth/login",
                      [&](const HttpRequestSeen&) { return HttpReply::json(200, R"({"token": ")" + token + R"("})"); });
    serve_history(kGeneral, {message_json(300, kGeneral, "hello")});
    serve_history(kOther, {message_json(400, kOther, "elsewhere")});
    {
        ProgramRun run(dir.path(), credentials);
        auto& form = run.app->login().form;
        form.server = gateway.base_url();
        form.login = "ana";
        form.password = "pw";
        kestrava::login::testing::JoinedWorker worker;
        form.set_starter(worker.starter());
        form.submit(dir.path(), [] {});
        std::optional<boost::json::value> identify;
        std::shared_ptr<GatewayConnection> connection;
        std::thread greeter([&] { connection = greet(gateway, identify); });
        const bool connected = run.frames_until([&] { return run.app->signed_in_view(); });
        greeter.join();
        ASSERT_TRUE(connected && connection);
        ASSERT_EQ(op_of(identify), 2u);
        EXPECT_EQ(std::string(identify->at("d").at("token").as_string()), token);
        EXPECT_TRUE(credentials.entries.empty()) << "nothing saved before the service names the user";
        EXPECT_FALSE(std::filesystem::exists(dir / "accounts.json"));

        connection->send_dispatch("READY", ready_payload(), 1);
        ASSERT_TRUE(run.frames_until([&] { return run.app->store().me.has_value(); }));
        ASSERT_TRUE(credentials.entries.contains("discord-token:4242"));
        EXPECT_EQ(credentials.entries.at("discord-token:4242").token, token);
        EXPECT_EQ(run.app->login().saved.active, Id(kUser));
        EXPECT_TRUE(std::filesystem::exists(dir / "accounts.json"));
        // The cue files after READY (14, and a sound the session plays on its own may follow) go to the
        // service the test gave, not out to the network.
        EXPECT_TRUE(run.frames_until([&] { return cue_requests(gateway) >= 14; }));

        run.app->select_channel(Id(kGuild), Id(kOther));
    }

    const auto saved = kestrava::login::connect_saved_login(false, dir.path(), credentials);
    ASSERT_EQ(saved.user_id, Id(kUser));
    ASSERT_EQ(saved.token, token);
    ProgramRun again(dir.path(), credentials, saved);
    EXPECT_TRUE(again.app->signed_in_view()) << "no login screen";
    std::optional<boost::json::value> identify;
    auto connection = greet(gateway, identify);
    ASSERT_TRUE(connection);
    ASSERT_EQ(op_of(identify), 2u);
    EXPECT_EQ(std::string(identify->at("d").at("token").as_string()), token);
    connection->send_dispatch("READY", ready_payload(), 1);
    ASSERT_TRUE(again.frames_until([&] { return again.app->store().me.has_value(); }));
    EXPECT_EQ(again.app->place().guild, Id(kGuild));
    EXPECT_EQ(again.app->place().channel, Id(kOther));
}

// The connection drops and the service refuses the resume: the new READY
// finds both channels' lists outdated. The open one asks for its latest page
// at once, the other when it is opened, and each shows what was posted
// during the gap.
TEST_F(AppFakeService, ARefusedResumeBringsWhatWasPostedMeanwhile) {
    const auto saved = saved_login();
    serve_history(kGeneral, {message_json(300, kGeneral, "before")});
    serve_history(kOther, {message_json(400, kOther, "before too")});

    ProgramRun run(dir.path(), credentials, saved);
    std::optional<boost::json::value> identify;
    auto connection = greet(gateway, identify);
    ASSERT_TRUE(connection);
    connection->send_dispatch("READY", ready_payload(), 1);
    ASSERT_TRUE(run.frames_until([&] { return run.app->store().me.has_value(); }));
    // Both channels were shown once; the second stays open.
    for (const auto channel : {kOther, kGeneral}) {
        run.app->select_channel(Id(kGuild), Id(channel));
        kestrava::app::ensure_history(*run.app, Id(channel));  // as the chat view does when it draws the channel
    }
    ASSERT_TRUE(run.frames_until([&] { return run.holds(Id(kGeneral), 300) && run.holds(Id(kOther), 400); }));

    // Posted while the client is away.
    serve_history(kGeneral, {message_json(300, kGeneral, "before"), message_json(301, kGeneral, "during the gap")});
    serve_history(kOther, {message_json(400, kOther, "before too"), message_json(401, kOther, "also meanwhile")});
    connection->drop();
    std::optional<boost::json::value> resume;
    std::shared_ptr<GatewayConnection> refused;
    std::thread server([&] {
        refused = greet(gateway, resume);
        if (refused && op_of(resume) == 6) refused->send_op(9, false);
        connection = greet(gateway, identify);
        if (connection) connection->send_dispatch("READY", ready_payload(), 1);
    });
    const bool fresh = run.frames_until([&] { return run.holds(Id(kGeneral), 301); }, 20s);
    server.join();
    ASSERT_EQ(op_of(resume), 6u) << "the client tried to resume";
    ASSERT_EQ(op_of(identify), 2u) << "and identified anew when refused";
    EXPECT_TRUE(fresh) << "the open channel shows the message posted during the gap";
    EXPECT_EQ(run.app->place().channel, Id(kGeneral));

    EXPECT_FALSE(run.holds(Id(kOther), 401)) << "not asked for before it is opened";
    run.app->select_channel(Id(kGuild), Id(kOther));
    EXPECT_TRUE(run.frames_until([&] { return run.holds(Id(kOther), 401); }))
        << "the outdated channel shows it once opened";
}

// A voice join through the backend against the fake service's gateway and
// the fake voice server: the panel says "Voice Connected" with the own
// connection's cue once; a close with 4006 rejoins after a second; 4004 ends
// the call with the reason.
TEST_F(AppFakeService, AVoiceCallConnectsRejoinsAfterA4006AndEndsOnA4004) {
    test_support::FakeVoiceServer voice_server;  // on 127.0.0.1, as the service is
    const auto saved = saved_login();
    ProgramRun run(dir.path(), credentials, saved);
    std::vector<std::uint8_t> cues;
    run.app->voice_call().cues.once = [&](std::uint8_t kind, float) { cues.push_back(kind); };
    run.app->voice_call().cues.loop = [](std::uint8_t, float) {};
    std::optional<boost::json::value> identify;
    auto connection = greet(gateway, identify);
    ASSERT_TRUE(connection);
    auto ready = ready_payload();
    ready.at("guilds").at(0).at("channels").as_array().push_back(
        boost::json::parse(R"({"id": "300", "type": 2, "name": "Lounge", "position": 2, "bitrate": 64000})"));
    connection->send_dispatch("READY", ready, 1);
    ASSERT_TRUE(run.frames_until([&] { return run.app->store().me.has_value(); }));

    std::uint64_t seq = 2;
    // The gateway's answers to each voice-state update that names a channel.
    const auto answer_join = [&] {
        for (;;) {
            const auto sent = connection->receive(10s);
            if (!sent) return false;
            if (op_of(sent) != 4) continue;
            const auto& d = sent->at("d");
            if (d.at("channel_id").is_null()) {
                connection->send_dispatch(
                    "VOICE_STATE_UPDATE",
                    boost::json::parse(R"({"user_id": "4242", "session_id": "s1", "channel_id": null, "guild_id": "100"})"),
                    seq++);
                continue;
            }
            connection->send_dispatch(
                "VOICE_STATE_UPDATE",
                boost::json::parse(R"({"user_id": "4242", "session_id": "s1", "channel_id": "300", "guild_id": "100"})"),
                seq++);
            boost::json::object server{{"guild_id", "100"}, {"token", "voice-token"}, {"endpoint", voice_server.ws_url()}};
            connection->send_dispatch("VOICE_SERVER_UPDATE", server, seq++);
            return true;
        }
    };
    const auto connected = [&] {
        const auto& call = run.app->voice_call().current;
        return call && call->connected;
    };
    bool answered = false;
    std::thread gateway_side([&] { answered = answer_join(); });
    kestrava::call::join_voice(*run.app, Id(300));
    ASSERT_TRUE(run.frames_until(connected, 20s));
    gateway_side.join();
    ASSERT_TRUE(answered);
    EXPECT_STREQ(kestrava::call::status_line(*run.app->voice_call().current).text, "Voice Connected");
    EXPECT_EQ(cues, std::vector<std::uint8_t>{4});

    // A session the server no longer knows: the call rejoins after a second.
    std::thread rejoin_side([&] { answered = answer_join(); });
    voice_server.close(0, 4006);
    ASSERT_TRUE(run.frames_until([&] {
        const auto& call = run.app->voice_call().current;
        return call && call->pending_rejoin;
    }));
    const auto& pending = *run.app->voice_call().current->pending_rejoin;
    EXPECT_TRUE(pending.reason.contains("(4006)")) << pending.reason;
    EXPECT_LE(pending.due - std::chrono::steady_clock::now(), 1s);
    ASSERT_TRUE(run.frames_until(connected, 20s));
    rejoin_side.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(run.app->voice_call().current->rejoin_attempts, 1u);
    EXPECT_EQ(cues, std::vector<std::uint8_t>{4}) << "no second connection cue";

    // A token the server refuses: final, with the reason.
    ASSERT_TRUE(voice_server.wait_for_connections(2));
    voice_server.close(1, 4004);
    ASSERT_TRUE(run.frames_until([&] { return !run.app->voice_call().current; }));
    ASSERT_FALSE(run.app->toasts().empty());
    EXPECT_TRUE(run.app->toasts().back().text.starts_with("Couldn't join voice: ")) << run.app->toasts().back().text;
    EXPECT_TRUE(run.app->toasts().back().text.ends_with("(4004)"));
}

}  // namespace fake_service_test
