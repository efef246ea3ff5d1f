/*
 * Drives the call engine through its public handle and checks the events, end reasons and wire
 * messages that result. A typical test starts an Engine on a FakeVoiceServer address, waits for
 * Connected or for an op the client sent, disturbs the call, then waits for an event or for the
 * end. Time limits are reached by advancing an injected clock, so a test first waits for proof
 * that the engine has got to the step whose deadline it wants to pass. Tests that make their own
 * server call set_custom_server before starting the engine. The volume table and the health line
 * are checked directly, without a call.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "support/fake_voice/fake_voice_server.hpp"
#include "session_fixture.hpp"
#include "tone.hpp"
#include "voice/health/counters.hpp"
#include "voice/health/reporter.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/signaling_messages.hpp"

namespace {

using namespace std::chrono_literals;
using voice::VoiceEvent;
using voice::testing::Engine;
using voice::testing::tone_frame;
using test_support::FakeVoiceServer;
using voice::testing::join_as;
using voice::testing::SessionTest;

// The table is a fixed set of slots in which user 0 marks a free one. A volume of 100 is the
// default and needs no slot, so setting it releases the one the user held. Slots fill in order,
// which is why user 3 sits at index 2.
TEST(Controls, VolumeTable) {
    voice::transport::Controls controls;
    for (uint64_t user = 1; user <= 64; ++user) controls.set_volume(user, 50);
    controls.set_volume(65, 20);  // a 65th user is not stored
    EXPECT_EQ(std::ranges::count(controls.volumes, uint64_t{65}, &voice::UserVolume::user), 0);
    controls.set_volume(3, 150);  // an existing one can still change
    EXPECT_EQ(controls.volumes[2], (voice::UserVolume{3, 150}));
    controls.set_volume(3, 100);  // and be freed
    EXPECT_EQ(controls.volumes[2].user, 0u);
    // User 65 was turned away while the table was full; now it takes index 2, the slot user 3 has
    // just given up.
    controls.set_volume(65, 20);
    EXPECT_EQ(controls.volumes[2], (voice::UserVolume{65, 20}));
    voice::transport::Controls fresh;
    // Setting the default for a user who has no slot must not use one up.
    fresh.set_volume(9, 100);
    EXPECT_TRUE(std::ranges::all_of(fresh.volumes, [](const auto& v) { return v.user == 0; }));
}

// An endpoint that failed validation is handed to start() as an error. Its text comes back both as
// the end reason and as the sole event, so no connecting status may precede it.
TEST(CallHandle, InvalidEndpointEndsWithItsTextAndNoMediaThread) {
    Engine engine;
    engine.start(join_as(1), std::unexpected("Invalid Discord voice endpoint"));
    EXPECT_EQ(engine.wait_for_end(), std::optional<std::string>("Invalid Discord voice endpoint"));
    EXPECT_EQ(engine.events(), (std::vector<VoiceEvent>{{VoiceEvent::Ended{"Invalid Discord voice endpoint"}}}));
    EXPECT_FALSE(engine.handle().shared()->running());
}

// The failure is reported by hand on the shared state, standing in for the device thread, and its
// text must become the end reason of the whole call.
TEST(CallHandle, DevicesStartTheDeviceThreadWhoseFailureEndsTheCall) {
    auto layer = std::make_shared<voice::audio::FakeLayer>();
    voice::audio::FakeLayer::Device mic;
    mic.info = {"fake:mic", "Microphone"};
    layer->add(voice::audio::Direction::Input, mic);
    Engine engine;
    voice::EngineOptions options;
    options.audio_layer = layer;
    options.retry.waits = {0ms};
    engine.start(join_as(1), std::string("ws://127.0.0.1:1/?v=8"), options);
    auto shared = engine.handle().shared();
    ASSERT_TRUE(shared->devices);
    // Session and device thread must use one and the same gate, otherwise a pause or stop set by
    // one would go unseen by the other.
    EXPECT_EQ(shared->audio, shared->devices->gate());
    shared->report_failure("Audio devices failed");
    EXPECT_EQ(engine.wait_for_end(), std::optional<std::optional<std::string>>("Audio devices failed"));
    // Ending the call also has to mark the gate as stopped, not just close the session.
    EXPECT_TRUE(shared->devices->gate()->stopped);
}

// The steady clock that counts the owner's wake-ups of the device thread.
class CountingWakes final : public voice::audio::LoopClock {
public:
    voice::audio::Instant now() override { return steady_.now(); }
    void sleep(std::chrono::milliseconds duration) override { steady_.sleep(duration); }
    // Counts first and then forwards, so that a sleeper on the inner steady clock is still woken
    // and the engine behaves as it does in normal use.
    void wake() override {
        ++wakes;
        steady_.wake();
    }
    // Atomic because the test thread reads it while engine threads may be calling wake().
    std::atomic<int> wakes{0};

private:
    voice::audio::SteadyLoopClock steady_;
};

TEST(CallHandle, AudioActivityWakesTheDeviceThreadEitherWay) {
    // A device thread waiting out a 5 s retry must reopen as soon as media comes up.
    auto layer = std::make_shared<voice::audio::FakeLayer>();
    voice::audio::FakeLayer::Device speaker;
    speaker.info = {"fake:speaker", "Speaker"};
    layer->add(voice::audio::Direction::Output, speaker);
    auto clock = std::make_shared<CountingWakes>();
    Engine engine;
    voice::EngineOptions options;
    options.audio_layer = layer;
    options.audio_clock = clock;
    options.retry.waits = {0ms, 10min};
    engine.start(join_as(1), std::string("ws://127.0.0.1:1/?v=8"), options);
    auto shared = engine.handle().shared();
    ASSERT_TRUE(shared->devices);
    // The session's own notice comes first; its second attempt waits ten minutes.
    ASSERT_TRUE(engine.wait_for_event({VoiceEvent::Status{"connecting"}}));
    // The baseline is read only after the connecting status, so wake-ups made during start-up
    // don't count. From here each change of audio activity must add exactly one: before + 1 on
    // activation, before + 2 on deactivation.
    const int before = clock->wakes.load();
    shared->set_audio_active(true);
    EXPECT_EQ(clock->wakes.load(), before + 1);
    shared->set_audio_active(false);
    EXPECT_EQ(clock->wakes.load(), before + 2);
    engine.handle().stop();
    EXPECT_TRUE(engine.wait_for_end(5s));
}

TEST(CallHandle, StopDuringConnectAttemptsEndsWithoutReason) {
    Engine engine;
    voice::EngineOptions options;
    options.retry.waits = {0ms, 10min};  // the second attempt would wait for ten minutes
    engine.start(join_as(1), std::string("ws://127.0.0.1:1/?v=8"), options);
    ASSERT_TRUE(engine.wait_for_event({VoiceEvent::Status{"connecting"}}));
    engine.handle().stop();
    // The outer optional tells whether the call ended within the timeout, the inner one holds the
    // reason. std::in_place is needed to build "ended, without a reason"; a plain nullopt would
    // mean "did not end in time".
    EXPECT_EQ(engine.wait_for_end(5s), std::optional<std::optional<std::string>>(std::in_place, std::nullopt));
    engine.handle().stop();  // a second stop does nothing more
}

TEST_F(SessionTest, SettersClampAndReachTheSession) {
    Engine engine;
    start(engine, 1);
    ASSERT_TRUE(engine.wait_for_event({VoiceEvent::Connected{}}));
    auto& handle = engine.handle();
    auto controls = [&] { return handle.shared()->controls->read(); };
    // Bitrates are clamped to 8000..384000 and pass unchanged in between: 7999 becomes 8000, 8001
    // stays, 1000000 becomes 384000.
    const std::pair<uint32_t, uint32_t> bitrates[] = {{0, 8000}, {7999, 8000}, {8001, 8001}, {384000, 384000}, {1000000, 384000}};
    for (auto [in, out] : bitrates) {
        handle.set_bitrate(in);
        EXPECT_EQ(controls().bitrate, out) << in;
    }
    // A factor becomes a whole percentage, rounded and clamped to 0..200: 0.005 is half a percent
    // and rounds up to 1, 0.004 rounds down to 0, 2.5 is cut to 200. The last pair leaves 130 in
    // the slot, which the checks after the loop rely on.
    const std::pair<float, uint16_t> volumes[] = {{0.005f, 1}, {0.004f, 0}, {2.5f, 200}, {-1.0f, 0}, {1.3f, 130}};
    for (auto [factor, percent] : volumes) {
        handle.set_user_volume(42, factor);
        EXPECT_EQ(controls().volumes[0], (voice::UserVolume{42, percent})) << factor;
    }
    // Non-finite factors and user 0 must be ignored. User 0 is the mark of a free slot, so storing
    // a volume for it would blur the table; slot 0 therefore keeps 130 and slot 1 stays free.
    handle.set_user_volume(42, NAN);
    handle.set_user_volume(42, INFINITY);
    handle.set_user_volume(0, 0.5f);
    EXPECT_EQ(controls().volumes[0], (voice::UserVolume{42, 130}));
    EXPECT_EQ(controls().volumes[1].user, 0u);
    // A factor of 1.0 is 100 percent, the default, so the slot is released.
    handle.set_user_volume(42, 1.0f);
    EXPECT_EQ(controls().volumes[0].user, 0u);

    auto& gate = *handle.shared()->audio;
    // The generation counters are compared with these starting values, so that a repeated pause
    // shows up as an extra step even though the paused flags look the same.
    const auto mic0 = gate.mic_generation.load(), speaker0 = gate.speaker_generation.load();
    // Deafening pauses both directions, microphone included, and moves each generation on by one.
    handle.set_self_deaf(true);
    EXPECT_TRUE(gate.mic_paused && gate.speaker_paused);
    EXPECT_EQ(gate.mic_generation, mic0 + 1);
    EXPECT_EQ(gate.speaker_generation, speaker0 + 1);
    // Cleared by hand so that the final check proves the flag was raised by the steps that follow
    // and is not left over from earlier.
    gate.mic_resync = false;
    handle.set_self_mute(true);  // muting while deafened changes nothing on the gate
    EXPECT_EQ(gate.mic_generation, mic0 + 1);
    // Mute is lifted while deafen still holds, then deafen too; with both gone the gate must be
    // open in both directions and the microphone asked to resynchronise.
    handle.set_self_mute(false);
    handle.set_self_deaf(false);
    EXPECT_FALSE(gate.mic_paused || gate.speaker_paused);
    EXPECT_TRUE(gate.mic_resync);

    handle.stop();
    EXPECT_TRUE(engine.wait_for_end());
    handle.set_bitrate(9000);  // after stop: nothing
    EXPECT_FALSE(handle.shared()->running());
}

TEST_F(SessionTest, IdentifiesWithHeadersAndHeartbeats) {
    Engine engine;
    start(engine, 5);
    // The arguments are the connection index and the op code. Optional third and fourth ones give
    // the timeout and how many earlier matches to skip.
    auto identify = server.wait_for_op(0, 0);
    ASSERT_TRUE(identify);
    EXPECT_EQ(identify->at("d").at("user_id"), "5");
    EXPECT_EQ(identify->at("d").at("server_id"), "77");
    // Op 3 is the heartbeat. Its "t" is a counter that goes from 1 to 2 over the two beats seen
    // here.
    auto beat = server.wait_for_op(0, 3);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->at("d").at("t"), 1);
    ASSERT_TRUE(engine.wait_for([](const auto& events) {
        return std::ranges::any_of(events, [](const VoiceEvent& e) { return std::holds_alternative<VoiceEvent::Ping>(e.value); });
    }));
    // The interval of 41,250 ms is capped at 5 s.
    clock->advance(5s);
    // The final 1 skips the first heartbeat, which would otherwise match again at once.
    auto second = server.wait_for_op(0, 3, 10s, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->at("d").at("t"), 2);
}

// The end reason for a misbehaving server; each case scripts one fault after the call connected.
struct Fault {
    const char* name;
    std::function<void(FakeVoiceServer&, voice::ShiftedClock&)> act;
    // Null when the call is expected to resume instead of ending.
    const char* reason;
};

TEST_F(SessionTest, ServerFaultsEndTheCallWithTheirText) {
    const Fault faults[] = {
        {"close 4014", [](auto& s, auto&) { s.close(0, 4014); }, "Discord disconnected this device from the call"},
        {"close 4008", [](auto& s, auto&) { s.close(0, 4008); }, "Discord voice connection closed; rejoin the call"},
        {"unknown op text", [](auto& s, auto&) { s.send_text(0, "{\"op\":\"x\"}"); }, "Malformed voice signaling field"},
        {"bad json", [](auto& s, auto&) { s.send_text(0, "{"); }, "Invalid voice JSON"},
        {"json that is not an object", [](auto& s, auto&) { s.send_text(0, "[2]"); }, "Malformed voice signaling field"},
        {"resumed outside a resume", [](auto& s, auto&) { s.send_text(0, R"({"op":9,"d":null})"); }, "Unexpected voice resumption"},
        {"second hello", [](auto& s, auto&) { s.send_text(0, R"({"op":8,"d":{"heartbeat_interval":1000}})"); },
         "Invalid voice heartbeat negotiation"},
        {"second session description", [](auto& s, auto&) { s.send_text(0, R"({"op":4,"d":{}})"); }, "Unexpected voice session description"},
        {"129 participants",
         [](auto& s, auto&) {
             // User ids travel as decimal strings in the JSON, hence to_string. The loop makes 129
             // distinct ids in a single message.
             boost::json::array ids;
             for (int i = 1; i <= 129; ++i) ids.push_back(boost::json::string(std::to_string(i)));
             s.send(0, boost::json::object{{"op", 11}, {"d", {{"user_ids", ids}}}});
         },
         "Voice channel exceeds the participant limit"},
        {"257 frames in a second",
         [](auto& s, auto&) {
             // The frames go out back to back so that they fall within one second of the engine's
             // clock, which the test leaves alone here.
             for (int i = 0; i < 257; ++i) s.send_text(0, R"({"op":14,"d":null})");
         },
         "Voice signaling exceeded the bounded processing rate"},
        {"heartbeats unanswered twice: a resume",
         [](auto& s, auto& c) {
             // With acknowledgements off, each 5 s step brings a heartbeat that stays unanswered.
             // The wait between steps makes sure the beat was really sent before time moves on;
             // the beats at index 1 and 2 go unanswered, and the third step must then make the
             // engine give up the connection.
             s.set_ack_heartbeats(false);
             c.advance(5s);
             (void)s.wait_for_op(0, 3, 10s, 1);
             c.advance(5s);
             (void)s.wait_for_op(0, 3, 10s, 2);
             c.advance(5s);
         },
         nullptr},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Each fault gets its own server and clock, so the call is connection 0 again and time
        // jumps from an earlier case don't carry over.
        FakeVoiceServer local;
        voice::transport::set_custom_server(local.http_base());
        auto clock_here = std::make_shared<voice::ShiftedClock>();
        auto o = options();
        o.clock = clock_here;
        // Declared after the server and so destroyed before it, also on the path that leaves
        // through continue with the call still running.
        Engine engine;
        engine.start(join_as(1), voice::transport::endpoint(local.ws_url()), o);
        ASSERT_TRUE(engine.wait_for_event({VoiceEvent::Connected{}}));
        fault.act(local, *clock_here);
        if (!fault.reason) {
            // Lost with a key: the session resumes on a new connection.
            EXPECT_TRUE(local.wait_for_op(1, 7));
            continue;
        }
        EXPECT_EQ(engine.wait_for_end(), std::optional<std::optional<std::string>>(std::string(fault.reason)));
    }
}

TEST_F(SessionTest, ResumableClosesResumeOnANewConnection) {
    // A close with code 4015 and a connection dropped without any close frame must both lead to op
    // 7, the resume, on connection 1.
    for (auto fault : {std::function<void(FakeVoiceServer&)>([](auto& s) { s.close(0, 4015); }),
                       std::function<void(FakeVoiceServer&)>([](auto& s) { s.drop(0); })}) {
        FakeVoiceServer local;
        voice::transport::set_custom_server(local.http_base());
        Engine engine;
        engine.start(join_as(1), voice::transport::endpoint(local.ws_url()), options());
        ASSERT_TRUE(engine.wait_for_event({VoiceEvent::Connected{}}));
        fault(local);
        auto resume = local.wait_for_op(1, 7);
        ASSERT_TRUE(resume);
        // The resume has to present the same session id and token as the original join; no new
        // identify is expected.
        EXPECT_EQ(resume->at("d").at("session_id"), "session-1");
        EXPECT_EQ(resume->at("d").at("token"), "token-1");
        // The resumed session goes on: speaking off after op 9, then heartbeats.
        EXPECT_TRUE(local.wait_for_op(1, 5));
        EXPECT_TRUE(local.wait_for_op(1, 3));
        for (const auto& e : engine.events())
            if (const auto* ended = std::get_if<VoiceEvent::Ended>(&e.value))
                ADD_FAILURE() << "the resumed session ended: " << ended->reason.value_or("(no reason)");
    }
}

TEST_F(SessionTest, HandshakeFaultsBeforeMedia) {
    struct Case {
        const char* name;
        test_support::FakeVoiceOptions options;
        std::function<void(FakeVoiceServer&, voice::ShiftedClock&)> act;
        const char* reason;
    };
    // Three server variants: one that ignores UDP discovery, one that sends no handshake messages
    // by itself so that a case can script them, and one that advertises a private address.
    test_support::FakeVoiceOptions silent_udp;
    silent_udp.answer_discovery = false;
    test_support::FakeVoiceOptions manual;
    manual.auto_handshake = false;
    test_support::FakeVoiceOptions private_ip;
    private_ip.advertised_ip = "10.0.0.5";
    // Sends an otherwise valid op 2 in which the fields of extra replace the defaults. With
    // {"port", 0} just the port is wrong, so the end reason can be traced to that field alone.
    auto ready = [](FakeVoiceServer& s, boost::json::value extra) {
        boost::json::object d{{"ssrc", 1000}, {"ip", "127.0.0.1"}, {"port", s.udp_port()},
                              {"modes", boost::json::array{"aead_xchacha20_poly1305_rtpsize"}}};
        for (auto& [k, v] : extra.as_object()) d[k] = v;
        s.send(0, boost::json::object{{"op", 2}, {"d", d}});
    };
    const Case cases[] = {
        {"no discovery reply for 8 s", silent_udp,
         [](auto& s, auto& c) {
             ASSERT_TRUE(s.wait_for_op(0, 0));
             // Wait until the engine bound its UDP socket and asked.
             for (int i = 0; i < 1000 && s.udp_received(0).empty(); ++i) std::this_thread::sleep_for(5ms);
             c.advance(8s);
         },
         "Discord voice UDP discovery timed out; check the network firewall"},
        {"no hello within 90 s", manual, [](auto& s, auto& c) { ASSERT_TRUE(s.wait_for_op(0, 0)); c.advance(90s); },
         "Discord voice Hello timed out; rejoin the call"},
        {"hello interval below 100 ms", manual,
         [](auto& s, auto&) { s.send_text(0, R"({"op":8,"d":{"heartbeat_interval":99.9}})"); }, "Invalid voice heartbeat interval"},
        {"ready with port 0", manual, [&](auto& s, auto&) { ready(s, boost::json::object{{"port", 0}}); }, "Invalid voice server port"},
        {"ready without the mode", manual,
         [&](auto& s, auto&) { ready(s, boost::json::object{{"modes", boost::json::array{"aead_aes256_gcm_rtpsize"}}}); },
         "Required voice transport encryption is unavailable"},
        {"ready with a private address", private_ip, [](auto&, auto&) {}, "Voice server advertised a nonpublic address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVoiceServer local(c.options);
        // A private address is allowed only for a self-hosted server on this machine: pretend it is not ours.
        voice::transport::set_custom_server(std::string(c.name) == "ready with a private address" ? "" : local.http_base());
        auto clock_here = std::make_shared<voice::ShiftedClock>();
        auto o = options();
        o.clock = clock_here;
        Engine engine;
        // Built by hand and passed straight to start(), so the case doesn't depend on endpoint()
        // accepting the address under the current custom server.
        std::string url = local.ws_url() + "?v=8";
        engine.start(join_as(1), url, o);
        // The scripts address connection 0, so it has to exist before they run.
        ASSERT_TRUE(local.wait_for_connections(1));
        c.act(local, *clock_here);
        // The deadline may be set just after the step the test saw: move time on again until the end shows.
        const auto step = std::string(c.name).find("8 s") != std::string::npos    ? 8s
                          : std::string(c.name).find("90 s") != std::string::npos ? 90s
                                                                                  : 0s;
        // At most five further jumps, each after 100 ms without an end. A step of 0 skips the
        // loop.
        for (int i = 0; step > 0s && i < 5 && !engine.wait_for_end(100ms); ++i) clock_here->advance(step);
        EXPECT_EQ(engine.wait_for_end(), std::optional<std::optional<std::string>>(std::string(c.reason)));
    }
}

TEST_F(SessionTest, WssTrustsOnlyAKnownAuthority) {
    test_support::FakeVoiceOptions secure;
    secure.tls = true;
    FakeVoiceServer local(secure);
    voice::transport::set_custom_server(local.http_base());
    ASSERT_TRUE(local.ws_url().starts_with("wss://"));
    {
        // The first attempt knows nothing of the server's root certificate and must fail with the
        // general connection text.
        Engine untrusted;
        untrusted.start(join_as(1), voice::transport::endpoint(local.ws_url()), options());
        EXPECT_EQ(untrusted.wait_for_end(), std::optional<std::optional<std::string>>("Voice connection failed"));
    }
    auto o = options();
    // The same server is accepted once its root is supplied, so the earlier refusal came from the
    // missing authority and not from the TLS setup.
    o.extra_root_pem = local.root_pem();
    Engine trusted;
    trusted.start(join_as(1), voice::transport::endpoint(local.ws_url()), o);
    EXPECT_TRUE(trusted.wait_for_event({VoiceEvent::Connected{}}));
}

TEST_F(SessionTest, SecretKeyOf31EntriesIsRefused) {
    test_support::FakeVoiceOptions manual;
    manual.auto_handshake = false;
    FakeVoiceServer local(manual);
    voice::transport::set_custom_server(local.http_base());
    Engine engine;
    engine.start(join_as(1), local.ws_url() + "?v=8", options());
    ASSERT_TRUE(local.wait_for_op(0, 0));
    // The handshake is played by hand: hello, ready, then a wait for the client's protocol
    // selection, since a session description is expected only after that.
    local.send(0, boost::json::object{{"op", 8}, {"d", {{"heartbeat_interval", 1000}}}});
    local.send(0, boost::json::object{{"op", 2},
                                      {"d",
                                       {{"ssrc", 1000},
                                        {"ip", "127.0.0.1"},
                                        {"port", local.udp_port()},
                                        {"modes", boost::json::array{"aead_xchacha20_poly1305_rtpsize"}}}}});
    ASSERT_TRUE(local.wait_for_op(0, 1));  // discovery answered, protocol selected
    boost::json::array key;
    // Entries 0 to 30, one short of the 32 bytes an XChaCha20-Poly1305 key has.
    for (int i = 0; i < 31; ++i) key.push_back(i);
    local.send(0, boost::json::object{{"op", 4},
                                      {"d",
                                       {{"mode", "aead_xchacha20_poly1305_rtpsize"},
                                        {"secret_key", key},
                                        {"dave_protocol_version", 0}}}});
    EXPECT_EQ(engine.wait_for_end(), std::optional<std::optional<std::string>>("Invalid voice transport key"));
}

TEST_F(SessionTest, TwoEnginesCarryAToneThroughTheRelay) {
    Engine alice, bob;
    start(alice, 11);
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
    auto bob_options = options();
    bob_options.clock = std::make_shared<voice::ShiftedClock>();  // only Alice's time jumps below
    bob.start(join_as(22), voice::transport::endpoint(server.ws_url()), bob_options);
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Joined{11}}));
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Joined{22}}));
    EXPECT_FALSE(alice.handle().shared()->media_encrypted);  // passthrough is not end-to-end encryption

    auto& capture = alice.handle().shared()->audio_channels->capture;
    auto& playback = bob.handle().shared()->audio_channels->playback;
    EXPECT_TRUE(voice::testing::tone_passes(capture, playback, 15s));
    // Both sides must report that user 11 is speaking, Alice's own engine included.
    EXPECT_TRUE(bob.wait_for_event({VoiceEvent::Speaking{11, true}}));
    EXPECT_TRUE(alice.wait_for_event({VoiceEvent::Speaking{11, true}}));
    EXPECT_GT(server.relayed(), 0u);

    // The spurt ends: five Opus silence frames, then speaking off.
    const size_t before = server.received(0).size();
    (void)before;
    auto off = server.wait_for_op(0, 5, 15s, 2);  // speaking off at start, speaking on, speaking off
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at("d").at("speaking"), 0);
    // The server's copy of the transport key lets the test open what Alice sent and look at the
    // Opus payloads.
    const auto key = server.secret_key(0);
    const voice::crypto::Encryption opener(key);
    size_t silence_run = 0, best_run = 0;
    for (const auto& datagram : server.udp_received(0)) {
        auto opened = opener.open(datagram);
        // Datagrams that aren't encrypted media, such as discovery requests, don't open and are
        // passed over without breaking a run.
        if (!opened) continue;
        const bool silence = opened->payload == std::vector<uint8_t>{0xF8, 0xFF, 0xFE};
        // The run grows with each silence frame and falls back to 0 on any other payload. Five in
        // a row give a best of 5; a sixth would give 6 and fail the exact comparison.
        silence_run = silence ? silence_run + 1 : 0;
        best_run = std::max(best_run, silence_run);
    }
    EXPECT_EQ(best_run, 5u);
    EXPECT_TRUE(bob.wait_for_event({VoiceEvent::Speaking{11, false}}));

    // A 400 ms tick while audio flows adds one stall.
    const auto stalls = voice::health::STALLS.load();
    clock->advance(400ms);
    // The media thread notices the jump on its own time; this polls for up to about a second.
    for (int i = 0; i < 500 && voice::health::STALLS.load() == stalls; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(voice::health::STALLS.load(), stalls + 1);
}

TEST_F(SessionTest, SelfMuteSendsNoAudioAndOneSpeakingOff) {
    Engine alice;
    start(alice, 11);
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
    auto& capture = alice.handle().shared()->audio_channels->capture;
    size_t fed = 0;
    while (capture.write_available() > 0) capture.push(tone_frame(fed++));
    auto on = server.wait_for_op(0, 5, 10s, 1);  // the first op 5 is the speaking off of the key's arrival
    ASSERT_TRUE(on);
    EXPECT_EQ(on->at("d").at("speaking"), 1);
    alice.handle().set_self_mute(true);
    while (capture.write_available() > 0) capture.push(tone_frame(fed++));  // captured, never sent
    auto off = server.wait_for_op(0, 5, 10s, 2);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->at("d").at("speaking"), 0);
    // Taken after the speaking off has arrived, so audio sent before the mute is left out of the
    // count.
    const size_t sent_before = server.udp_received(0).size();
    // Time moves on to the next keepalive: everything sent since is that keepalive alone.
    clock->advance(5s);
    std::vector<std::vector<uint8_t>> datagrams;
    for (int i = 0; i < 1000; ++i) {
        datagrams = server.udp_received(0);
        // Only datagrams past the snapshot are searched; the keepalive is recognised by its size
        // of 8 bytes.
        if (std::ranges::any_of(datagrams.begin() + static_cast<ptrdiff_t>(sent_before), datagrams.end(),
                                [](const auto& d) { return d.size() == 8; }))
            break;
        std::this_thread::sleep_for(5ms);
    }
    const voice::crypto::Encryption opener(server.secret_key(0));
    size_t audio_after = 0;
    // Whatever opens under the transport key is media. The keepalive doesn't open, so the count
    // must stay at 0.
    for (size_t i = sent_before; i < datagrams.size(); ++i)
        if (opener.open(datagrams[i])) ++audio_after;
    EXPECT_EQ(audio_after, 0u);
    // Guards against an empty pass: something must have arrived after the mute, or the zero above
    // would prove nothing.
    EXPECT_GT(datagrams.size(), sent_before);
    EXPECT_FALSE(server.wait_for_op(0, 5, 50ms, 3));  // speaking off went once
}

TEST(HealthReport, LineByteForByte) {
    voice::health::summary();
    voice::health::PACKETS_RECEIVED = 12;
    voice::health::PACKETS_CONCEALED = 2;
    voice::health::STALLS = 1;
    voice::health::WORST_LATE_MS = 380;
    EXPECT_EQ(voice::health::report_line("30 s"),
              "voice health (30 s, 12 packets received): packets concealed 2, stalls (audio flushed) 1; worst tick delay 380 ms");
    // Only the received count is set again. That no line results shows the first report cleared
    // the concealed, stall and delay values, and that packets received alone are not worth a line.
    voice::health::PACKETS_RECEIVED = 5;
    EXPECT_EQ(voice::health::report_line("30 s"), std::nullopt);
    // The received count is cleared even when no line is produced, so it can't leak into the next
    // period.
    EXPECT_EQ(voice::health::PACKETS_RECEIVED.load(), 0u);
}

}  // namespace

// The media thread is detached by design: one that is still ending when the
// test process exits leaves OpenSSL's per-thread state behind.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }
