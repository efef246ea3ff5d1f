#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "stream_fixture.hpp"
#include "support/fake_voice/dave_rounds.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "voice/screen/screen_share.hpp"
#include "voice/stream/stream_session.hpp"
#include "voice/video/receive.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/signaling_messages.hpp"

using namespace voice;
using namespace std::chrono_literals;
using namespace voice::testing;
using test_support::DaveRounds;

namespace {

// Left half white, right half dark grey, BGRA.
screen::RawFrame pattern() {
    screen::RawFrame picture{std::vector<uint8_t>(320 * 240 * 4), 320 * 4, 320, 240};
    for (size_t y = 0; y < 240; ++y)
        for (size_t x = 0; x < 320; ++x) {
            uint8_t* p = &picture.pixels[(y * 320 + x) * 4];
            p[0] = p[1] = p[2] = x < 160 ? 230 : 40;
            p[3] = 255;
        }
    return picture;
}

// A share of the synthetic pattern at 320 x 240.
std::unique_ptr<screen::ScreenShare> pattern_share(bool sound = false) {
    const screen::Settings settings{screen::SourceId(screen::Display{1}), 320, 240, 30, false, sound};
    auto share = screen::ScreenShare::start(settings, nullptr, nullptr, [](const screen::Settings& s, screen::capture::Sinks sinks) {
        return screen::capture::Capture::start(s.fps, std::move(sinks), [] { return std::optional(pattern()); });
    });
    EXPECT_TRUE(share) << share.error();
    return share ? std::move(*share) : nullptr;
}

// A watcher's output that wakes a waiter on every painted picture.
struct Screen {
    std::mutex mutex;
    std::condition_variable painted;
    std::shared_ptr<video_receive::Output> output = std::make_shared<video_receive::Output>([this] {
        std::lock_guard lock(mutex);
        painted.notify_all();
    });
    bool wait_picture() {
        std::unique_lock lock(mutex);
        return painted.wait_for(lock, 10s, [&] { return output->latest().has_value(); });
    }
    uint64_t shown() const {
        const auto latest = output->latest();
        return latest ? latest->sequence : 0;
    }
    // A picture newer than the one shown now arrives within the bound.
    bool wait_next_picture() {
        const uint64_t now_shown = shown();
        std::unique_lock lock(mutex);
        return painted.wait_for(lock, 10s, [&] { return shown() > now_shown; });
    }
};

// PSNR of the shown picture (RGBA) against the pattern (BGRA).
double pattern_psnr(const video_receive::Output& output) {
    const auto picture = *output.latest();
    EXPECT_EQ(picture.width, 320u);
    EXPECT_EQ(picture.height, 240u);
    if (picture.width != 320 || picture.height != 240) return 0;
    const auto source = pattern();
    double squared = 0;
    for (size_t i = 0; i < size_t(320) * 240; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double d = double((*picture.pixels)[i * 4 + size_t(c)]) - source.pixels[i * 4 + size_t(2 - c)];
            squared += d * d;
        }
    }
    return 10 * std::log10(255.0 * 255.0 / std::max(squared / (320.0 * 240 * 3), 1e-9));
}

std::string outcome(Running& running) { return running.result().value_or("running").value_or("stopped"); }

}  // namespace

TEST(StreamSession, AWatcherSeesTheSharedPicture) {
    test_support::FakeVoiceServer server({.stream = true});
    transport::set_custom_server(server.http_base());
    auto share = pattern_share();
    ASSERT_TRUE(share);

    Events streamer_events, watcher_events;
    auto streamer = config_for(server, 11, streamer_events.holder());
    streamer.own = share->worker();
    Running streaming(std::move(streamer));
    ASSERT_TRUE(streamer_events.wait_connected()) << outcome(streaming);

    Screen screen;
    auto watcher = config_for(server, 22, watcher_events.holder());
    watcher.output = screen.output;
    Running watching(std::move(watcher));
    ASSERT_TRUE(watcher_events.wait_connected());
    ASSERT_TRUE(screen.wait_picture()) << outcome(watching);
    EXPECT_GE(pattern_psnr(*screen.output), 30.0);
    EXPECT_EQ(streamer_events.count(StreamEvent::Kind::connected), 1u);
    EXPECT_EQ(watcher_events.count(StreamEvent::Kind::connected), 1u);
    // The watcher reports its reception of the streamer's video.
    const crypto::Encryption opener(server.secret_key(1));
    const uint32_t video = server.ssrc(0) + 1000;
    EXPECT_TRUE(server.wait_for_udp(1, [&](const std::vector<uint8_t>& datagram) {
        if (datagram.size() < 2 || datagram[1] != 201) return false;
        const auto report = opener.open_rtcp(datagram);
        return report && report->size() >= 12 && uint32_t((*report)[8] << 24 | (*report)[9] << 16 | (*report)[10] << 8 | (*report)[11]) == video;
    }));
    EXPECT_FALSE(streaming.result());
    EXPECT_FALSE(watching.result());
}

// A streamer alone in its end-to-end encrypted stream, and the watcher the test lets in.
struct EncryptedStream {
    explicit EncryptedStream(bool sound) : share(pattern_share(sound)) {
        transport::set_custom_server(server.http_base());
    }
    ~EncryptedStream() { transport::set_custom_server(""); }

    // Starts the streamer and leaves it waiting alone.
    void start() {
        ASSERT_TRUE(share);
        auto config = config_for(server, 11, streamer_events.holder());
        config.own = share->worker();
        config.clock = clock;
        streaming.emplace(std::move(config));
        ASSERT_TRUE(server.wait_for_connections(1));
        rounds.settle_alone(0);
        ASSERT_TRUE(streamer_events.wait_connected()) << outcome(*streaming);
    }
    // The watcher joins and the streamer's group admits it.
    void admit(stream::SessionConfig watcher) {
        watching.emplace(std::move(watcher));
        ASSERT_TRUE(server.wait_for_connections(2));
        rounds.round(rounds.wire.add(rounds.welcome_client(1), 0), {0}, 0, 1, 1);
    }
    stream::SessionConfig watcher_config() { return config_for(server, 22, watcher_events.holder()); }
    // A watcher whose pictures go to `screen` joins.
    void admit_showing(Screen& screen) {
        auto watcher = watcher_config();
        watcher.output = screen.output;
        admit(std::move(watcher));
    }

    test_support::FakeVoiceServer server{{.dave_protocol_version = 1, .stream = true}};
    test_support::DaveRounds rounds{server, 1};  // server id 2: the stream's MLS group is channel 1
    std::shared_ptr<ShiftedClock> clock = std::make_shared<ShiftedClock>();  // the streamer's
    std::unique_ptr<screen::ScreenShare> share;
    Events streamer_events, watcher_events;
    std::optional<Running> streaming, watching;
};

TEST(StreamSession, AnEncryptedStreamReachesItsWatcherThroughDaveFrames) {
    EncryptedStream stream(false);
    ASSERT_NO_FATAL_FAILURE(stream.start());
    auto& server = stream.server;
    // Alone, the streamer is connected and announces nothing.
    EXPECT_FALSE(server.wait_for_op(0, 12, 300ms));

    Screen screen;
    ASSERT_NO_FATAL_FAILURE(stream.admit_showing(screen));
    auto& streaming = *stream.streaming;
    auto& watching = *stream.watching;
    auto& streamer_events = stream.streamer_events;
    auto& watcher_events = stream.watcher_events;
    ASSERT_TRUE(server.wait_for_op(0, 12)) << outcome(streaming);
    ASSERT_TRUE(watcher_events.wait_connected()) << outcome(watching);
    ASSERT_TRUE(screen.wait_picture()) << outcome(watching);
    EXPECT_GE(pattern_psnr(*screen.output), 30.0);
    EXPECT_EQ(streamer_events.count(StreamEvent::Kind::connected), 1u);

    // The relay opens the transport layer only: every video frame under it is a DAVE frame.
    const crypto::Encryption opener(server.secret_key(0));
    size_t ends = 0;
    for (const auto& datagram : server.udp_received(0)) {
        auto opened = opener.open(datagram);
        if (!opened || opened->payload_type != video_receive::kVideoPayloadType || !opened->marker) continue;
        ++ends;
        ASSERT_GE(opened->payload.size(), 2u);
        EXPECT_EQ(opened->payload[opened->payload.size() - 1], 0xFA);
        EXPECT_EQ(opened->payload[opened->payload.size() - 2], 0xFA);
    }
    EXPECT_GT(ends, 0u);
    EXPECT_FALSE(streaming.result());
    EXPECT_FALSE(watching.result());
}

// The rate the viewers' feedback set holds when DAVE renegotiates and the
// stream is announced again: the controller lives as long as its sender.
TEST(StreamSession, AReannouncedStreamKeepsTheRateItsViewersSet) {
    EncryptedStream stream(false);
    ASSERT_NO_FATAL_FAILURE(stream.start());
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(stream.admit_showing(screen));
    auto& server = stream.server;
    auto& worker = *stream.share->worker();
    ASSERT_TRUE(server.wait_for_op(0, 12)) << outcome(*stream.streaming);
    ASSERT_TRUE(screen.wait_picture()) << outcome(*stream.watching);
    ASSERT_EQ(worker.target_bitrate.load(), 1'000'000u) << "320 x 240 at 30 fps";
    // Polls the worker's atomics, which the session's thread sets, within a bound.
    const auto wait_until = [](auto holds) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!holds() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
        return holds();
    };
    const auto estimate = [&] { server.send_rtcp(0, test_support::remb_packet(4242, server.ssrc(0) + 1000, 1'000'000)); };
    estimate();
    ASSERT_TRUE(wait_until([&] { return worker.target_bitrate.load() == 800'000; })) << worker.target_bitrate.load();

    // A transition pauses the stream; once it executes the stream is announced again.
    estimate();  // kept fresh for the steps after the announcement
    server.send(0, DaveRounds::op(21, {{"protocol_version", 1}, {"transition_id", 7}}));
    ASSERT_TRUE(server.wait_for_op(0, 23)) << outcome(*stream.streaming);
    ASSERT_TRUE(wait_until([&] { return !worker.send.load(); })) << "paused";
    server.send(0, DaveRounds::op(22, {{"transition_id", 7}}));
    ASSERT_TRUE(server.wait_for_op(0, 12, 10s, 1)) << "announced again: " << outcome(*stream.streaming);
    ASSERT_TRUE(wait_until([&] { return worker.send.load(); })) << outcome(*stream.streaming);
    EXPECT_EQ(worker.target_bitrate.load(), 800'000u) << "the announcement started the rate over";
    EXPECT_TRUE(screen.wait_next_picture()) << outcome(*stream.watching);
    EXPECT_FALSE(stream.streaming->result());
}

// A streamer nobody watches stays connected past every deadline: the 90 s
// of its start and the 30 s of a phase. Time moves on in steps, each
// waiting for the heartbeat it makes due, so no beat is left unanswered.
TEST(StreamSession, AStreamerAloneKeepsStreamingWithoutADeadline) {
    EncryptedStream stream(false);
    ASSERT_NO_FATAL_FAILURE(stream.start());
    auto& server = stream.server;
    size_t beats = 0;
    while (server.wait_for_op(0, 3, 0ms, beats)) ++beats;
    for (int step = 0; step < 12; ++step) {
        stream.clock->advance(10s);
        ASSERT_TRUE(server.wait_for_op(0, 3, 10s, beats)) << "a heartbeat after " << (step + 1) * 10 << " s";
        while (server.wait_for_op(0, 3, 0ms, beats)) ++beats;
    }
    EXPECT_FALSE(stream.streaming->result()) << outcome(*stream.streaming);
    EXPECT_EQ(stream.streamer_events.count(StreamEvent::Kind::connected), 1u);
}

// Viewer 33 joins the group and leaves it; viewer 44 is proposed and withdrawn
// before its commit. The first viewer's pictures go on after every join and
// leave; only a pending transition holds the video back until it executes.
TEST(StreamSession, ViewersJoiningAndLeavingDoNotStopTheStream) {
    EncryptedStream stream(false);
    ASSERT_NO_FATAL_FAILURE(stream.start());
    Screen screen;
    ASSERT_NO_FATAL_FAILURE(stream.admit_showing(screen));
    auto& server = stream.server;
    auto& rounds = stream.rounds;
    auto& streaming = *stream.streaming;
    auto& watching = *stream.watching;
    ASSERT_TRUE(screen.wait_picture()) << outcome(watching);
    const auto leave = [&](const char* user) {
        for (size_t c : {0u, 1u}) server.send(c, DaveRounds::op(13, {{"user_id", user}}));
    };

    {
        Events events;
        Screen second;
        auto config = config_for(server, 33, events.holder());
        config.output = second.output;
        Running viewing(std::move(config));
        ASSERT_TRUE(server.wait_for_connections(3));
        // Both members commit the add, so both have taken its op 11 by now.
        const auto parts = rounds.propose(rounds.wire.add(rounds.welcome_client(2), 1), {0, 1}, 0);
        ASSERT_TRUE(parts);
        EXPECT_TRUE(screen.wait_next_picture()) << "joined, not yet committed: " << outcome(streaming);
        ASSERT_NO_FATAL_FAILURE(rounds.announce(*parts, {0, 1}, 2, 2));
        ASSERT_TRUE(second.wait_picture()) << outcome(viewing);
    }
    leave("33");
    const auto removal = rounds.propose(rounds.wire.remove(2, 2), {0, 1}, 0);
    ASSERT_TRUE(removal);
    EXPECT_TRUE(screen.wait_next_picture()) << "left, removal not yet committed: " << outcome(streaming);
    ASSERT_NO_FATAL_FAILURE(rounds.announce(*removal, {0, 1}, std::nullopt, 3));
    EXPECT_TRUE(screen.wait_next_picture()) << outcome(watching);

    {
        Events events;
        auto config = config_for(server, 44, events.holder());
        config.output = std::make_shared<video_receive::Output>();
        Running viewing(std::move(config));
        ASSERT_TRUE(server.wait_for_connections(4));
        ASSERT_TRUE(rounds.propose(rounds.wire.add(rounds.welcome_client(3), 3), {0, 1}, 0));
    }
    const auto withdrawn = rounds.wire.last_reference();
    leave("44");
    for (size_t c : {0u, 1u}) server.send_binary(c, rounds.wire.revoke({withdrawn}));
    EXPECT_TRUE(screen.wait_next_picture()) << "nothing pending after the revoke: " << outcome(streaming);
    EXPECT_TRUE(screen.wait_next_picture());
    EXPECT_FALSE(streaming.result());
    EXPECT_FALSE(watching.result());
}

// Feeds a 1 kHz stereo tone into a worker's sound channel, 20 ms a chunk, until dropped.
class ToneFeeder {
public:
    explicit ToneFeeder(std::shared_ptr<screen::Worker> worker)
        : thread_([worker = std::move(worker)](std::stop_token stop) {
              size_t at = 0;
              while (!stop.stop_requested()) {
                  screen::AudioChunk chunk{std::vector<float>(1920), worker->audio_generation.load()};
                  for (size_t i = 0; i < 960; ++i) {
                      chunk.samples[2 * i] = chunk.samples[2 * i + 1] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(at + i) / 48000.0));
                  }
                  if (worker->audio.try_send(std::move(chunk)) == screen::AudioChunks::Sent::queued) at += 960;
                  std::this_thread::sleep_for(5ms);  // paces the producer; no event is awaited
              }
          }) {}

private:
    std::jthread thread_;
};

// Sign changes of a 20 ms mono frame: 40 for a 1 kHz tone.
size_t crossings(const audio::Frame& frame) {
    size_t count = 0;
    for (size_t i = 1; i < frame.size(); ++i) count += (frame[i - 1] < 0) != (frame[i] < 0);
    return count;
}

TEST(StreamSession, SharedSoundReachesTheWatchersStreamMixEncrypted) {
    EncryptedStream stream(true);
    ASSERT_TRUE(stream.share);
    ToneFeeder tone(stream.share->worker());
    ASSERT_NO_FATAL_FAILURE(stream.start());
    auto& server = stream.server;

    auto mix = std::make_shared<stream_mix::StreamMix>();
    auto [channel, registration] = mix->register_stream(std::make_shared<std::atomic<uint16_t>>(100));
    auto watcher = stream.watcher_config();
    watcher.mix = channel;
    watcher.mix_registration = std::move(registration);
    ASSERT_NO_FATAL_FAILURE(stream.admit(std::move(watcher)));
    auto& streaming = *stream.streaming;
    auto& watching = *stream.watching;

    // The announcement names the sound first.
    const auto speaking = server.wait_for_op(0, 5);
    ASSERT_TRUE(speaking) << outcome(streaming);
    EXPECT_EQ(speaking->at("d").at("speaking"), 2);
    EXPECT_EQ(speaking->at("d").at("ssrc"), server.ssrc(0));

    bool heard = false;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!heard && std::chrono::steady_clock::now() < until) {
        presentation::PlaybackFrame frame;
        if (!channel->pop(frame)) {
            std::this_thread::sleep_for(5ms);  // polls the mix channel within the bound
            continue;
        }
        float peak = 0;
        for (float v : frame.samples) peak = std::max(peak, std::fabs(v));
        const size_t changes = crossings(frame.samples);
        heard = peak > 0.2f && changes >= 36 && changes <= 44;
    }
    EXPECT_TRUE(heard) << outcome(watching);
    EXPECT_FALSE(streaming.result());
    EXPECT_FALSE(watching.result());
}

TEST(StreamSession, OnlyOurOwnServerOnThisMachineMaySkipEndToEndEncryption) {
    const struct {
        const char* server;
        const char* endpoint;
        bool skips;
    } cases[] = {
        {"http://127.0.0.1:8080", "ws://127.0.0.1:9000/", true},
        {"https://localhost", "wss://localhost/", true},
        {"https://[::1]", "wss://[::1]:443/", true},
        {"https://voice.example.org", "wss://voice.example.org/", false},  // ours, but elsewhere
        {"https://voice.example.org", "wss://other.example.org/", false},
        {"", "ws://127.0.0.1:9000/", false},
    };
    for (const auto& c : cases) {
        transport::set_custom_server(c.server);
        EXPECT_EQ(transport::self_hosted_here(c.endpoint), c.skips) << c.server << " " << c.endpoint;
    }
    transport::set_custom_server("");
}

TEST(StreamSession, AServerIdBelowTwoEndsBeforeConnecting) {
    test_support::FakeVoiceServer server({.stream = true});
    Events events;
    auto config = config_for(server, 11, events.holder());
    config.ids.server_id = 1;
    boost::asio::io_context context;
    std::optional<std::string> result;
    boost::asio::co_spawn(context, stream::run_session(std::move(config)),
                          [&](std::exception_ptr, std::optional<std::string> r) { result = std::move(r); });
    context.run();
    EXPECT_EQ(result, stream::kUnsupportedServerId);
    EXPECT_FALSE(server.wait_for_connections(1, 50ms));
}
