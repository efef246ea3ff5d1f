// The voice commands: a join starts the call engine, whose events come back
// as VoiceStatus with the join's attempt number; a leave ends it without reason.

#include <gtest/gtest.h>

#include "backend_harness.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "backend/voice_control.hpp"
#include "voice/screen/tests/fake_camera.hpp"
#include "voice/session/call.hpp"
#include "voice/session/events.hpp"
#include "voice/stream/stream_task.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using voice::VoiceEvent;

std::optional<VoiceEvent> next_voice(BackendRun& run, const std::function<bool(const VoiceEvent&)>& matches,
                                     uint64_t attempt) {
    auto event = run.next([&](const backend::TaggedEvent& e) {
        const auto* status = std::get_if<Event::VoiceStatus>(&e.event.value);
        return status && status->attempt == attempt && matches(*status->status);
    });
    if (!event) return std::nullopt;
    return *std::get<Event::VoiceStatus>(event->event.value).status;
}

bool is_ended(const VoiceEvent& e) { return std::holds_alternative<VoiceEvent::Ended>(e.value); }

backend::MediaConnection connection(std::string endpoint, uint64_t attempt) {
    backend::MediaConnection c;
    c.session_id = "voice-session";
    c.token = "voice-token";
    c.endpoint = std::move(endpoint);
    c.user_id = discord::model::Id(5);
    c.channel_id = discord::model::Id(9);
    c.generation = attempt;
    return c;
}

TEST(VoiceCommands, AnInvalidEndpointEndsTheAttemptWithItsText) {
    BackendRun run;
    run.send({Command::JoinVoice{connection("   ", 3)}});
    auto ended = next_voice(run, is_ended, 3);
    ASSERT_TRUE(ended);
    EXPECT_EQ(std::get<VoiceEvent::Ended>(ended->value).reason, "Missing Discord voice endpoint");
}

TEST(VoiceCommands, JoinConnectsAndLeaveEndsWithoutReason) {
    test_support::FakeVoiceServer voice_server;
    BackendRun run;
    // The fake voice server is this machine's self-hosted server.
    discord::server::set(voice_server.http_base());
    run.send({Command::SetBitrate{96000}});
    run.send({Command::JoinVoice{connection(voice_server.ws_url(), 4)}});
    ASSERT_TRUE(next_voice(run, [](const VoiceEvent& e) { return std::holds_alternative<VoiceEvent::Connected>(e.value); }, 4));
    auto identify = voice_server.wait_for_op(0, 0);
    ASSERT_TRUE(identify);
    EXPECT_EQ(identify->at("d").at("token"), "voice-token");
    run.send({Command::LeaveVoice{}});
    auto ended = next_voice(run, is_ended, 4);
    ASSERT_TRUE(ended);
    EXPECT_EQ(std::get<VoiceEvent::Ended>(ended->value).reason, std::nullopt);
}

TEST(VoiceCommands, MuteAndDeafenReachTheGatewayOnlyWithAKnownVoiceState) {
    BackendRun run;
    auto gateway = run.connect_ready(1);
    ASSERT_TRUE(gateway);
    ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Dispatch>());
    run.send({Command::SetSelfMuteDeaf{true, false}});  // no channel known: nothing goes out
    run.send({Command::UpdateVoiceState{discord::model::Id(1), discord::model::Id(2), false, false}});
    run.send({Command::SetSelfMuteDeaf{true, true}});
    run.send({Command::UpdateVoiceState{discord::model::Id(1), std::nullopt, true, true}});
    run.send({Command::SetSelfMuteDeaf{false, false}});  // forgotten again
    run.send({Command::UpdateVoiceState{discord::model::Id(1), discord::model::Id(3), false, false}});
    const char* expected[] = {
        R"({"op":4,"d":{"guild_id":"1","channel_id":"2","self_mute":false,"self_deaf":false,"self_video":false}})",
        R"({"op":4,"d":{"guild_id":"1","channel_id":"2","self_mute":true,"self_deaf":true,"self_video":false}})",
        R"({"op":4,"d":{"guild_id":"1","channel_id":null,"self_mute":true,"self_deaf":true,"self_video":false}})",
        R"({"op":4,"d":{"guild_id":"1","channel_id":"3","self_mute":false,"self_deaf":false,"self_video":false}})",
    };
    for (const char* text : expected) {
        auto sent = gateway->receive();
        ASSERT_TRUE(sent);
        EXPECT_EQ(*sent, boost::json::parse(text));
    }
}

// The camera's answers and the gateway's voice state, on a control driven directly.
TEST(VoiceCommands, CameraOnAndOffInACall) {
    test_support::FakeVoiceServer voice_server;
    discord::server::set(voice_server.http_base());
    voice::screen::testing::CamerasOn cameras_on;
    voice::screen::testing::FakeLayer layer;
    boost::asio::io_context io;
    auto work = boost::asio::make_work_guard(io);
    std::thread runner([&] { io.run(); });
    auto [sink, receiver] = backend::event_queue(nullptr);
    {
        backend::VoiceControl control(io.get_executor(), [&](const std::string& id, std::function<void()> notify) {
            return voice::screen::start_camera(id, std::move(notify), layer);
        });
        auto results = [&] {
            std::vector<std::variant<std::string, bool>> out;  // an error text, or whether a feed came
            for (auto& tagged : receiver.drain())
                if (auto* result = std::get_if<Event::CameraResult>(&tagged.event.value)) {
                    if (result->result) out.emplace_back(*result->result != nullptr);
                    else out.emplace_back(result->result.error().text);
                }
            return out;
        };
        using Results = std::vector<std::variant<std::string, bool>>;

        EXPECT_FALSE(control.set_camera(layer.id(), sink, true));
        EXPECT_EQ(results(), (Results{std::string("you're not connected to voice")}));

        control.update_voice_state({discord::model::Id(1), discord::model::Id(2), false, true}, sink);
        control.join(connection(voice_server.ws_url(), 6), sink);
        EXPECT_TRUE(std::ranges::any_of(receiver.drain(), [](const backend::TaggedEvent& e) {
            const auto* feeds = std::get_if<Event::CameraFeeds>(&e.event.value);
            return feeds && feeds->feeds;
        }));

        auto on = control.set_camera(layer.id(), sink, true);
        ASSERT_TRUE(on);
        EXPECT_EQ(on->at("d").at("self_video"), true);
        EXPECT_EQ(on->at("d").at("self_deaf"), true);
        EXPECT_EQ(results(), (Results{true}));
        EXPECT_TRUE(voice_server.wait_for_op(0, 12));  // the call announced the camera

        // The camera layer's reason, not a word that hides it.
        EXPECT_FALSE(control.set_camera("camera:12345", sink, true));
        EXPECT_EQ(results(), (Results{std::string("The selected camera is not connected")}));

        auto off = control.set_camera(std::nullopt, sink, true);
        ASSERT_TRUE(off);
        EXPECT_EQ(off->at("d").at("self_video"), false);
        EXPECT_EQ(results(), (Results{false}));
        auto withdraw = voice_server.wait_for_op(0, 12, std::chrono::seconds(10), 1);
        ASSERT_TRUE(withdraw);
        EXPECT_EQ(withdraw->at("d").at("video_ssrc"), 0);
        control.leave(sink);
    }
    work.reset();
    runner.join();
}

}  // namespace

namespace {

std::optional<backend::TaggedEvent> next_stream_event(BackendRun& run, uint64_t generation) {
    return run.next([&](const backend::TaggedEvent& e) {
        if (const auto* ended = std::get_if<Event::StreamStatus>(&e.event.value)) return ended->generation == generation;
        if (const auto* session = std::get_if<Event::StreamSession>(&e.event.value)) return session->generation == generation;
        return false;
    });
}

}  // namespace

TEST(VoiceCommands, WatchingAStreamGivesItsSessionThenConnected) {
    test_support::FakeVoiceServer stream_server({.stream = true});
    BackendRun run;
    discord::server::set(stream_server.http_base());
    run.send({Command::StartWatchSession{connection(stream_server.ws_url(), 7), 2}});
    auto session = next_stream_event(run, 7);
    ASSERT_TRUE(session);
    const auto* handle = std::get_if<Event::StreamSession>(&session->event.value);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<voice::WatchSession>>(handle->handle));
    auto connected = next_stream_event(run, 7);
    ASSERT_TRUE(connected);
    const auto* report = std::get_if<Event::StreamStatus>(&connected->event.value);
    ASSERT_TRUE(report);
    EXPECT_TRUE(std::holds_alternative<Event::StreamStatus::Connected>(report->report));
}

TEST(VoiceCommands, StreamStartsThatCannotBeginEndWithTheirText) {
    BackendRun run;
    Command::StartStreamSession camera;
    camera.connection = connection("wss://c-ams01.discord.media", 8);
    camera.source_id = "camera:1";
    camera.server_id = 2;
    // A share's source is looked up off the command loop: its answer may come after later commands'.
    const auto send = [&](uint64_t generation) {
        if (generation == 8)
            run.send({std::move(camera)});
        else
            run.send({Command::StartWatchSession{connection("   ", 9), 2}});
    };
    for (const auto& [generation, text] : {std::pair<uint64_t, std::string>{8, "Unknown screen source"},
                                           {9, "Missing Discord voice endpoint"}}) {
        send(generation);
        auto ended = next_stream_event(run, generation);
        ASSERT_TRUE(ended) << generation;
        const auto* report = std::get_if<Event::StreamStatus>(&ended->event.value);
        ASSERT_TRUE(report) << generation;
        EXPECT_EQ(std::get<std::string>(report->report), text);
    }
}
