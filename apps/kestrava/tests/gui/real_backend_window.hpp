#pragma once
// A window run of the program with its real backend against the fake service
// on loopback (its HTTP routes and its gateway) in place of the demo world:
// signed in through the login form's custom server, READY sent by the fake,
// and #general shown; for scenes that check what the service receives.

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <atomic>

#include "app/app.hpp"
#include "discord/http/server_base.hpp"
#include "support/fake_service/gateway_server.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_test {

// The notice each sign-in of these scenes raises: the credential store has no
// bus to reach, so the token is not kept for the next run.
inline bool login_not_kept_notice(std::string_view toast) {
    return toast.starts_with("Kestrava couldn't save your login in the system's credential store");
}

class RealBackendScene {
public:
    static constexpr std::uint64_t kUser = 4242, kGuild = 100, kGeneral = 200;

    // A data directory of its own under the process's; the fake answers the
    // sign-in with the user's token and #general's history with no messages.
    // What the fake's READY carries and the server and channel shown after it.
    struct World {
        boost::json::value ready;
        std::uint64_t guild, channel;
    };

    explicit RealBackendScene(const std::string& folder) : RealBackendScene(folder, {ready(), kGuild, kGeneral}) {}
    RealBackendScene(const std::string& folder, World world) : data_dir_(data_home() / folder), world_(std::move(world)) {
        // The sign-in saves its token in the keyring: never the one of the session the tests run in.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrava-test-bus", 1);
        std::filesystem::remove_all(data_dir_);
        std::filesystem::create_directories(data_dir_);
        gateway_.http().serve_gateway_url(gateway_.url());
        gateway_.http().on("POST", "/api/v9/auth/login", [](const test_support::HttpRequestSeen&) {
            return test_support::HttpReply::json(200, R"({"token": "NDI0Mg.signed"})");
        });
        gateway_.http().on("GET", "/api/v9/channels/" + std::to_string(world_.channel) + "/messages",
                           [](const test_support::HttpRequestSeen&) { return test_support::HttpReply::json(200, "[]"); });
    }
    ~RealBackendScene() {
        if (greeter_.joinable()) greeter_.join();
        discord::server::set(discord::server::kDefaultBase);
    }
    RealBackendScene(const RealBackendScene&) = delete;
    RealBackendScene& operator=(const RealBackendScene&) = delete;

    test_support::HttpServer& http() { return gateway_.http(); }

    // Runs the window until `step` (given the frame's number from 1, once
    // #general is shown) returns false or the run's time limit passes.
    void run(const std::function<bool(kestrava::window::Window&, kestrava::App&, int)>& step) {
        // The fake answers the client's gateway connection with Hello and READY.
        greeter_ = std::thread([this] {
            connection_ = gateway_.next_connection(std::chrono::seconds(60));
            if (!connection_) return;
            connection_->send_hello(41250);
            if (connection_->receive(std::chrono::seconds(30))) connection_->send_dispatch("READY", world_.ready, 1);
        });
        const auto bound = run_deadline();
        int frame = -1, shown_for = 0;
        bool submitted = false;
        UndrawnCheck undrawn;
        kestrava::window::RunHooks hooks;
        hooks.fixed_clock = true;
        hooks.after_frame = [&](kestrava::window::Window& window, kestrava::App& app) {
        if (window_test::person_acting(window, app)) return true;
            nudge(900, 200);
            if (!submitted) {
                // The login screen's custom server: the fake, with a user name and password.
                auto& form = app.login().form;
                form.server = gateway_.base_url();
                form.login = "ana";
                form.password = "pw";
                form.submit(data_dir_, [] {});
                submitted = true;
            }
            if (frame < 0) {
                if (!app.store().me || app.connection() != kestrava::ConnectionState::connected)
                    return std::chrono::steady_clock::now() < bound;
                app.select_channel(kestrava::Id(world_.guild), kestrava::Id(world_.channel));
                frame = 0;
            }
            if (frame == 0 && ++shown_for < kSettleFrames) return true;
            if (!step(window, app, ++frame)) quit();
            undrawn.after_frame(app);
            return std::chrono::steady_clock::now() < bound;
        };
        const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir_, .arguments = {}}, hooks);
        ASSERT_TRUE(ended) << ended.error();
        EXPECT_GT(frame, 0) << "signed in at the fake service and #general shown";
    }

    // The client's gateway connection, once the run's step has begun (READY was sent).
    std::shared_ptr<test_support::GatewayConnection> gateway_connection() {
        if (greeter_.joinable()) greeter_.join();
        return connection_;
    }

    // The requests the fake received with this method and path, in order.
    std::vector<test_support::HttpRequestSeen> requests_to(std::string_view method, std::string_view path) {
        std::vector<test_support::HttpRequestSeen> seen;
        for (auto& request : gateway_.http().requests())
            if (request.method == method && request.path == path) seen.push_back(std::move(request));
        return seen;
    }

private:
    // The user owns the one server, so every permission is theirs.
    static const boost::json::value& ready() {
        static const auto payload = boost::json::parse(R"({
          "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
          "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                      "channels": [{"id": "200", "type": 0, "name": "general", "position": 0}]}]})");
        return payload;
    }

    std::filesystem::path data_dir_;
    World world_;
    test_support::FakeGateway gateway_;
    std::shared_ptr<test_support::GatewayConnection> connection_;
    std::thread greeter_;
};

// The gateway's side of voice joins in `channel` (of server `guild`; null
// for a private call): each voice-state update that names a channel is
// answered with the user's voice state and the voice server's address at
// `endpoint`, one that names none with the state that left; until stopped.
class VoiceJoinAnswers {
public:
    VoiceJoinAnswers(std::shared_ptr<test_support::GatewayConnection> connection, std::string endpoint,
                     std::optional<std::string> guild, std::string channel)
        : thread_([this, connection = std::move(connection), endpoint = std::move(endpoint), guild = std::move(guild),
                   channel = std::move(channel)] {
              // A private call's dispatches carry no server.
              const auto with_guild = [&guild](boost::json::object payload) {
                  if (guild) payload["guild_id"] = *guild;
                  return payload;
              };
              std::uint64_t seq = 2;
              while (!stop_ && connection) {
                  const auto sent = connection->receive(std::chrono::milliseconds(200));
                  if (!sent || sent->at("op").to_number<int>() != 4) continue;
                  const bool leaves = sent->at("d").at("channel_id").is_null();
                  connection->send_dispatch(
                      "VOICE_STATE_UPDATE",
                      with_guild({{"user_id", "4242"}, {"session_id", "s1"},
                                  {"channel_id", leaves ? boost::json::value(nullptr) : boost::json::value(channel)}}),
                      seq++);
                  if (!leaves)
                      connection->send_dispatch("VOICE_SERVER_UPDATE",
                                                with_guild({{"token", "voice-token"}, {"endpoint", endpoint}}), seq++);
              }
          }) {}
    ~VoiceJoinAnswers() {
        stop_ = true;
        thread_.join();
    }
    VoiceJoinAnswers(const VoiceJoinAnswers&) = delete;
    VoiceJoinAnswers& operator=(const VoiceJoinAnswers&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace window_test
