// The application with its real backend against the fake service: logins
// that are saved once the service names their user, what a session that
// could not be resumed brings back, read and unread positions, a poll and a
// sticker reply as the service receives them, and linking accounts of other
// platforms.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "app/app.hpp"
#include "app/call_hosts.hpp"
#include "app/chat_panel.hpp"
#include "app/connections_section.hpp"
#include "app/frame_steps.hpp"
#include "app/navigation_panels.hpp"
#include "backend/backend.hpp"
#include "call/call_state.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "discord/gateway/tests/session_harness.hpp"
#include "discord/http/server_base.hpp"
#include "login/saved_login.hpp"
#include "login/tests/joined_worker.hpp"
#include "login/tests/memory_store.hpp"
#include "login/tests/recording_host.hpp"
#include "hosts/poll_dialog.hpp"
#include "picker/stickers.hpp"
#include "support/fake_service/connections_service.hpp"
#include "support/fake_service/gateway_server.hpp"
#include "support/fake_service/profile_service.hpp"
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
        backend_options.rpc_directory = data_dir.string();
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

// The gateway's answers to the client's voice-state updates until one names a
// channel: the own VOICE_STATE_UPDATE (in 300 of server 100) and the voice
// server's address; false when the client sent nothing for 10 s.
bool answer_voice_join(GatewayConnection& connection, const std::string& voice_url, std::uint64_t& seq) {
    for (;;) {
        const auto sent = connection.receive(10s);
        if (!sent) return false;
        if (op_of(sent) != 4) continue;
        const auto& d = sent->at("d");
        if (d.at("channel_id").is_null()) {
            connection.send_dispatch(
                "VOICE_STATE_UPDATE",
                boost::json::parse(R"({"user_id": "4242", "session_id": "s1", "channel_id": null, "guild_id": "100"})"),
                seq++);
            continue;
        }
        connection.send_dispatch(
            "VOICE_STATE_UPDATE",
            boost::json::parse(R"({"user_id": "4242", "session_id": "s1", "channel_id": "300", "guild_id": "100"})"),
            seq++);
        boost::json::object server{{"guild_id", "100"}, {"token", "voice-token"}, {"endpoint", voice_url}};
        connection.send_dispatch("VOICE_SERVER_UPDATE", server, seq++);
        return true;
    }
}

class AppFakeService : public ::testing::Test {
protected:
    AppFakeService() {
        // A cache folder no one can create, root included, so no run reads what an earlier one cached.
        ::setenv("XDG_CACHE_HOME", "/dev/null/kestrava-cache", 1);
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

    // Greets the run's gateway connection and sends READY with the voice
    // channel 300 ("Lounge") added; the connection once the App has READY.
    std::shared_ptr<GatewayConnection> ready_with_voice_channel(ProgramRun& run) {
        std::optional<boost::json::value> identify;
        auto connection = greet(gateway, identify);
        if (!connection) return nullptr;
        auto ready = ready_payload();
        ready.at("guilds").at(0).at("channels").as_array().push_back(
            boost::json::parse(R"({"id": "300", "type": 2, "name": "Lounge", "position": 2, "bitrate": 64000})"));
        connection->send_dispatch("READY", ready, 1);
        if (!run.frames_until([&] { return run.app->store().me.has_value(); })) return nullptr;
        return connection;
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

// A run signed in with a saved login.
class AppSignedIn : public AppFakeService {
protected:
    AppSignedIn() {
        credentials.entries["discord-token:4242"] = {"NDI0Mg.signed", gateway.base_url()};
        saved.accounts.list.push_back({.id = Id(kUser)});
        saved.accounts.active = Id(kUser);
        saved.user_id = Id(kUser);
        saved.token = "NDI0Mg.signed";
    }
    std::size_t requests_to(std::string_view method, std::string_view path) {
        std::size_t n = 0;
        for (const auto& request : gateway.http().requests()) n += request.method == method && request.path == path;
        return n;
    }
    std::optional<HttpRequestSeen> request_to(std::string_view method, std::string_view path) {
        for (const auto& request : gateway.http().requests())
            if (request.method == method && request.path == path) return request;
        return std::nullopt;
    }
    // A message posted in #general is answered as message `id`.
    void answer_posts_in_general(std::uint64_t id) {
        gateway.http().on("POST", "/api/v9/channels/200/messages", [id](const HttpRequestSeen&) {
            return HttpReply::json(200, message_json(id, kGeneral, ""));
        });
    }
    // READY over the fake gateway, waited for.
    std::shared_ptr<GatewayConnection> sign_in(ProgramRun& run) {
        std::optional<boost::json::value> identify;
        auto connection = greet(gateway, identify);
        if (!connection) return nullptr;
        connection->send_dispatch("READY", ready_payload(), 1);
        if (!run.frames_until([&] { return run.app->store().me.has_value(); })) return nullptr;
        return connection;
    }
    kestrava::login::SavedLogin saved;
};

// Mark Unread tells the service the read position just before the message, as
// the store keeps it, so that the next start finds the same unread messages;
// Mark As Read acknowledges the channel's last message.
TEST_F(AppSignedIn, MarkUnreadAndMarkAsReadReachTheService) {
    ProgramRun run(dir.path(), credentials, saved);
    auto connection = sign_in(run);
    ASSERT_TRUE(connection);
    auto& app = *run.app;
    auto& store = app.store();
    store.channels.at(Id(kGeneral)).last_message_id = Id(302);
    store.read_states[Id(kGeneral)].last_message_id = Id(302);
    ASSERT_FALSE(store.channel_unread(Id(kGeneral)));

    kestrava::app::mark_channel_unread(app, Id(kGeneral), Id(301));
    EXPECT_TRUE(store.channel_unread(Id(kGeneral)));
    const std::string unread_ack = "/api/v9/channels/200/messages/300/ack";
    ASSERT_TRUE(run.frames_until([&] { return request_to("POST", unread_ack).has_value(); }))
        << "the ack names the position before message 301";
    EXPECT_EQ(boost::json::parse(request_to("POST", unread_ack)->body).at("manual"), true);
    EXPECT_EQ(requests_to("POST", "/api/v9/channels/200/messages/301/ack"), 0u);

    kestrava::app::mark_channel_read(app, Id(kGeneral));
    EXPECT_FALSE(store.channel_unread(Id(kGeneral)));
    const std::string read_ack = "/api/v9/channels/200/messages/302/ack";
    ASSERT_TRUE(run.frames_until([&] { return request_to("POST", read_ack).has_value(); }));
    EXPECT_EQ(boost::json::parse(request_to("POST", read_ack)->body).at("manual"), false);
}

// "Create poll" in the "+" menu opens the dialog for the channel it was
// chosen in; the poll goes to that channel as the service's poll request.
TEST_F(AppSignedIn, APollFromThePlusMenuPostsToItsChannel) {
    answer_posts_in_general(500);
    ProgramRun run(dir.path(), credentials, saved);
    ASSERT_TRUE(sign_in(run));
    auto& app = *run.app;
    app.conversation_dialogs().open_poll(Id(kGeneral));  // what the composer's "+" menu asks for
    ASSERT_TRUE(app.conversation_dialogs().poll);
    auto& form = *app.conversation_dialogs().poll;
    form.question = "Lunch?";
    form.answers[0].text = "Soup";
    form.answers[1].text = "Crab";
    kestrava::app::post_poll(app, form);
    ASSERT_TRUE(run.frames_until([&] { return app.result(kestrava::hosts::kPollCreateKey) != nullptr; }));
    EXPECT_TRUE(*app.result(kestrava::hosts::kPollCreateKey));
    const auto sent = request_to("POST", "/api/v9/channels/200/messages");
    ASSERT_TRUE(sent);
    const auto poll = boost::json::parse(sent->body).at("poll");
    EXPECT_EQ(poll.at("question").at("text"), "Lunch?");
    ASSERT_EQ(poll.at("answers").as_array().size(), 2u);
    EXPECT_EQ(poll.at("answers").at(1).at("poll_media").at("text"), "Crab");
    EXPECT_EQ(poll.at("duration"), 24);
    EXPECT_EQ(poll.at("allow_multiselect"), false);
    EXPECT_EQ(requests_to("POST", "/api/v9/channels/0/messages"), 0u);
}

// A sticker sent while a reply waits is that reply: the reference goes with
// it, without the ping when the reply's mention is off, and the composer
// leaves the reply.
TEST_F(AppSignedIn, AStickerSentWhileReplyingCarriesTheReference) {
    answer_posts_in_general(501);
    ProgramRun run(dir.path(), credentials, saved);
    ASSERT_TRUE(sign_in(run));
    auto& app = *run.app;
    app.chat().reply_to = kestrava::chat::ReplyTarget{.author_name = "bo", .channel_id = Id(kGeneral),
                                                      .message_id = Id(300), .mention = false};
    kestrava::app::send_sticker(app, kGeneral, {.name = "wave", .id = 777, .guild_id = 0, .format_type = 1});
    EXPECT_FALSE(app.chat().reply_to) << "the reply leaves the composer";
    ASSERT_TRUE(run.frames_until([&] { return request_to("POST", "/api/v9/channels/200/messages").has_value(); }));
    const auto body = boost::json::parse(request_to("POST", "/api/v9/channels/200/messages")->body);
    EXPECT_EQ(body.at("sticker_ids"), boost::json::array{"777"});
    EXPECT_EQ(body.at("message_reference").at("message_id"), "300");
    EXPECT_EQ(body.at("message_reference").at("channel_id"), "200");
    EXPECT_EQ(body.at("allowed_mentions").at("replied_user"), false);
}

// A signed-in run with the fake's connected-accounts routes.
class AppConnections : public AppSignedIn {
protected:
    test_support::FakeConnections service{gateway.http(), {"github", "facebook"}};
};

// Authorize opens the provider's sign-in through the link warning; the
// service's USER_CONNECTIONS_CALLBACK finishes the link once, with the code
// and state the provider gave.
TEST_F(AppConnections, ALinkFinishesWithTheProvidersCallbackOnce) {
    ProgramRun run(dir.path(), credentials, saved);
    auto connection = sign_in(run);
    ASSERT_TRUE(connection);
    auto& app = *run.app;
    kestrava::connections::ConnectionsState state;

    kestrava::app::start_authorize(app, "github", std::nullopt);
    ASSERT_TRUE(run.frames_until([&] { return app.result("conn:auth:github") != nullptr; }));
    kestrava::app::take_connection_answers(app, state);
    ASSERT_TRUE(app.link_guard().pending());
    EXPECT_TRUE(app.link_guard().pending()->url.starts_with("https://github.provider.test/oauth2/authorize?"));

    // The user signs in at the provider; the service pushes the callback.
    const auto callback = service.provider_callback("github", "ana");
    ASSERT_TRUE(callback);
    connection->send_dispatch("USER_CONNECTIONS_CALLBACK", *callback, 2);
    ASSERT_TRUE(run.frames_until([&] { return app.result("conn:callback") != nullptr; }));
    ASSERT_TRUE(*app.result("conn:callback")) << app.result("conn:callback")->error().text;
    const auto requests = gateway.http().requests();
    const auto sent = std::ranges::find(requests, "/api/v9/connections/github/callback", &HttpRequestSeen::path);
    ASSERT_NE(sent, requests.end());
    const auto body = boost::json::parse(sent->body);
    EXPECT_EQ(body.at("code"), callback->at("code"));
    EXPECT_EQ(body.at("state"), callback->at("state"));
    EXPECT_EQ(body.at("insecure"), false);
    EXPECT_EQ(body.at("friend_sync"), false) << "only facebook and contacts sync friends";
    ASSERT_EQ(service.accounts().size(), 1u);

    // The same callback again sends nothing: its state was consumed. The
    // update after it drops the list, so once the list is asked for again
    // both dispatches have been handled.
    app.request_once("us:connections", "/users/@me/connections");
    ASSERT_TRUE(run.frames_until([&] { return app.result("us:connections") != nullptr; }));
    connection->send_dispatch("USER_CONNECTIONS_CALLBACK", *callback, 3);
    connection->send_dispatch("USER_CONNECTIONS_UPDATE", boost::json::object{}, 4);
    ASSERT_TRUE(run.frames_until([&] { return app.result("us:connections") == nullptr; }));
    EXPECT_EQ(service.callbacks(), 1u);
}

// A domain is asked for its proof first, and linked once the proof is found;
// Refresh names the account in the path form-encoded ("/" as %2F, " " as "+").
TEST_F(AppConnections, DomainProofThenVerifiedAndRefresh) {
    ProgramRun run(dir.path(), credentials, saved);
    auto connection = sign_in(run);
    ASSERT_TRUE(connection);
    auto& app = *run.app;
    kestrava::connections::ConnectionsState state;
    state.domain_dialog.emplace().domain = "  Example.ORG// ";

    kestrava::app::submit_domain(app, *state.domain_dialog);
    ASSERT_TRUE(run.frames_until([&] { return app.result("conn:domain") != nullptr; }));
    kestrava::app::take_connection_answers(app, state);
    ASSERT_TRUE(state.domain_dialog);
    EXPECT_EQ(state.domain_dialog->proof, service.proof_of("example.org")) << "the 400's proof shows the proof step";
    EXPECT_EQ(requests_to("POST", "/api/v9/users/@me/connections/domain/example.org"), 1u);

    service.verify_domain("example.org");
    kestrava::app::submit_domain(app, *state.domain_dialog);
    ASSERT_TRUE(run.frames_until([&] { return app.result("conn:domain") != nullptr; }));
    kestrava::app::take_connection_answers(app, state);
    EXPECT_FALSE(state.domain_dialog) << "204 closes the dialog";
    ASSERT_EQ(service.accounts().size(), 1u);

    // An account whose id holds a slash and a space.
    const auto callback = [&] {
        kestrava::app::start_authorize(app, "github", std::nullopt);
        EXPECT_TRUE(run.frames_until([&] { return app.result("conn:auth:github") != nullptr; }));
        kestrava::app::take_connection_answers(app, state);
        return service.provider_callback("github", "ana/dev team");
    }();
    ASSERT_TRUE(callback);
    connection->send_dispatch("USER_CONNECTIONS_CALLBACK", *callback, 2);
    ASSERT_TRUE(run.frames_until([&] { return service.accounts().size() == 2; }));
    kestrava::app::start_refresh(app, "github", "ana/dev team");
    ASSERT_TRUE(run.frames_until([&] { return app.result("conn:refresh") != nullptr; }));
    EXPECT_TRUE(*app.result("conn:refresh"));
    EXPECT_EQ(requests_to("POST", "/api/v9/users/@me/connections/github/ana%2Fdev+team/refresh"), 1u);
    EXPECT_EQ(service.refreshes_of("github", "ana/dev team"), 1u);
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
    auto connection = ready_with_voice_channel(run);
    ASSERT_TRUE(connection);

    std::uint64_t seq = 2;
    const auto answer_join = [&] { return answer_voice_join(*connection, voice_server.ws_url(), seq); };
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

// The client's next gateway payload with this op, others skipped; none after 10 s.
std::optional<boost::json::value> next_op(GatewayConnection& connection, std::uint64_t op) {
    for (;;) {
        auto sent = connection.receive(10s);
        if (!sent || op_of(sent) == op) return sent;
    }
}

// Streams through the real backend: watching sends op 20 with the stream's
// key; the service's STREAM_CREATE and STREAM_SERVER_UPDATE start the watch
// session at the stream's server, which connects; leaving sends op 19. Going
// live sends op 18 for the call's server and channel, STREAM_CREATE is
// answered with op 22 (not paused), and stopping sends op 19.
TEST_F(AppFakeService, StreamsStartAndEndThroughTheGatewaysStreamOpcodes) {
    test_support::FakeVoiceServer voice_server;
    test_support::FakeVoiceServer stream_server({.stream = true});
    const auto saved = saved_login();
    ProgramRun run(dir.path(), credentials, saved);
    run.app->voice_call().cues.once = [](std::uint8_t, float) {};
    run.app->voice_call().cues.loop = [](std::uint8_t, float) {};
    auto connection = ready_with_voice_channel(run);
    ASSERT_TRUE(connection);
    std::uint64_t seq = 2;
    bool answered = false;
    std::thread gateway_side([&] { answered = answer_voice_join(*connection, voice_server.ws_url(), seq); });
    kestrava::call::join_voice(*run.app, Id(300));
    ASSERT_TRUE(run.frames_until([&] {
        const auto& call = run.app->voice_call().current;
        return call && call->connected;
    }, 20s));
    gateway_side.join();
    ASSERT_TRUE(answered);

    auto& streams = run.app->call().hosts;
    kestrava::call::watch_stream(*run.app, 7);
    const auto watch = next_op(*connection, 20);
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->at("d"), boost::json::parse(R"({"stream_key": "guild:100:300:7"})"));
    connection->send_dispatch(
        "STREAM_CREATE",
        boost::json::parse(R"({"stream_key": "guild:100:300:7", "rtc_server_id": "55", "viewer_ids": ["4242"]})"),
        seq++);
    connection->send_dispatch("STREAM_SERVER_UPDATE",
                              boost::json::object{{"stream_key", "guild:100:300:7"},
                                                  {"token", "stream-token"},
                                                  {"endpoint", stream_server.ws_url()}},
                              seq++);
    ASSERT_TRUE(run.frames_until([&] { return !streams.watched_streams.empty() && streams.watched_streams[0].connected; },
                                 20s));
    const auto stream_identify = stream_server.wait_for_op(0, 0);
    ASSERT_TRUE(stream_identify);
    EXPECT_EQ(stream_identify->at("d").at("server_id"), "55");
    EXPECT_EQ(stream_identify->at("d").at("token"), "stream-token");
    EXPECT_EQ(stream_identify->at("d").at("session_id"), "s1");
    kestrava::call::stop_watching_user(*run.app, 7);
    const auto left = next_op(*connection, 19);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->at("d"), boost::json::parse(R"({"stream_key": "guild:100:300:7"})"));

    kestrava::app::start_stream(*run.app, {.source = {.id = "screen:0", .name = "Screen 1"}});
    const auto create = next_op(*connection, 18);
    ASSERT_TRUE(create);
    EXPECT_EQ(create->at("d"),
              boost::json::parse(R"({"type": "guild", "guild_id": "100", "channel_id": "300", "preferred_region": null})"));
    connection->send_dispatch("STREAM_CREATE",
                              boost::json::parse(R"({"stream_key": "guild:100:300:4242", "rtc_server_id": "56"})"),
                              seq++);
    ASSERT_TRUE(run.frames_until([&] { return streams.own_stream && streams.own_stream->rtc_server_id == 56; }));
    const auto resumed = next_op(*connection, 22);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->at("d"), boost::json::parse(R"({"stream_key": "guild:100:300:4242", "paused": false})"));
    kestrava::call::stop_streaming(*run.app);
    const auto ended = next_op(*connection, 19);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->at("d"), boost::json::parse(R"({"stream_key": "guild:100:300:4242"})"));
}

// A profile asked for through the real backend comes from the service's
// profile route once per user and server, with the mutuals and the member
// part the query asks for; a user the service does not know is kept as a
// failed load and not asked for again.
TEST_F(AppSignedIn, AProfileIsFetchedOnceWithItsMutualsAndMemberPart) {
    test_support::FakeProfiles profiles(gateway.http());
    test_support::FakeProfile bo;
    bo.user = {{"id", "7"}, {"username", "bo"}, {"global_name", "Bo"}};
    bo.user_profile = {{"bio", "crabs"}, {"pronouns", "she/her"}, {"theme_colors", boost::json::array{5793266, 15418782}}};
    bo.badges = {boost::json::object{{"id", "hypesquad"}, {"description", "HypeSquad"}, {"icon", "abc"}, {"link", "https://example.com/hype"}}};
    bo.mutual_guilds = {boost::json::object{{"id", "100"}, {"nick", nullptr}}};
    bo.mutual_friends = {boost::json::object{{"id", "9"}, {"username", "cy"}}};
    bo.members["100"] = {boost::json::object{{"roles", boost::json::array{"300"}}, {"nick", "Captain"}, {"joined_at", "2025-01-02T03:04:05+00:00"}},
                         boost::json::object{{"bio", "in the harbour"}}};
    profiles.add(std::move(bo));

    ProgramRun run(dir.path(), credentials, saved);
    ASSERT_TRUE(sign_in(run));
    auto& app = *run.app;
    discord::model::User user;
    user.id = Id(7);
    user.username = "bo";
    app.request_profile(user, Id(kGuild), kestrava::profiles::kDefaultSection);
    app.ask_profile({Id(7), Id(kGuild)});
    ASSERT_TRUE(run.frames_until([&] { return app.profile_data().map.exact(Id(7), Id(kGuild)) != nullptr; }));
    const auto& profile = *app.profile_data().map.exact(Id(7), Id(kGuild));
    ASSERT_EQ(profile.badges.size(), 1u);
    EXPECT_EQ(profile.badges[0].link, "https://example.com/hype");
    ASSERT_EQ(profile.mutual_guilds.size(), 1u);
    EXPECT_EQ(profile.mutual_friends_count, 1u);
    ASSERT_TRUE(profile.guild_member);
    EXPECT_EQ(profile.guild_member->nick, "Captain");
    EXPECT_EQ(profile.guild_member->roles, std::vector<Id>{Id(300)});
    ASSERT_TRUE(profile.guild_member_profile);
    EXPECT_EQ(profile.guild_member_profile->bio, "in the harbour");
    EXPECT_EQ(profile.theme_colors(), (std::pair<std::uint32_t, std::uint32_t>{5793266, 15418782}));
    const auto asked = request_to("GET", "/api/v9/users/7/profile");
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->target.contains("with_mutual_guilds=true")) << asked->target;
    EXPECT_TRUE(asked->target.contains("guild_id=100")) << asked->target;

    app.queue_profile({Id(8), std::nullopt});
    ASSERT_TRUE(run.frames_until([&] { return app.profile_data().map.entry({Id(8), std::nullopt}) != nullptr; }));
    EXPECT_FALSE(app.profile_data().map.entry({Id(8), std::nullopt})->has_value()) << "an unknown user fails";
    app.ask_profile({Id(8), std::nullopt});
    app.ask_profile({Id(7), Id(kGuild)});
    // A later request as a fence: what the asks above would have sent went out before it.
    app.ask_profile({Id(9), std::nullopt});
    ASSERT_TRUE(run.frames_until([&] { return app.profile_data().map.entry({Id(9), std::nullopt}) != nullptr; }));
    EXPECT_EQ(profiles.requests_of("7"), 1u);
    EXPECT_EQ(requests_to("GET", "/api/v9/users/8/profile"), 1u);
}

}  // namespace fake_service_test
