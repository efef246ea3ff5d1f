/*
 * Runs engines through calls with DAVE end-to-end encryption, with the test acting as the voice
 * server's side of the group protocol. A usual test settles Alice alone, lets others connect and
 * hand over key packages, then sends proposals, takes the commit a member answers with and
 * announces it as a numbered transition. Tones and camera frames sent between the engines show
 * whether the keys on both sides fit. Connection indexes follow the order in which engines start,
 * and `rounds` keeps the protocol state that later steps build on, so steps cannot be reordered
 * freely. Other tests send bad or refused signalling and check the recovery or the reason the call
 * ends with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>

#include "camera_stream.hpp"
#include "engine_fixture.hpp"
#include "support/fake_voice/dave_rounds.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "tone.hpp"
#include "voice/dave/dave.hpp"
#include "voice/session/dave.hpp"
#include "voice/transport/encryption.hpp"
#include "voice/transport/signaling_messages.hpp"

namespace {

using namespace std::chrono_literals;
using test_support::DaveWire;
using test_support::FakeVoiceServer;
using voice::VoiceEvent;
using voice::testing::Engine;

// Used both by the engines' join parameters and by the server-side `DaveRounds`, so that the two
// sides agree on the channel.
constexpr uint64_t kChannel = 88;

// Session and token are derived from the user id, so engines in one call differ: user 11 gets
// "session-11" and "token-11".
voice::JoinParams dave_join_as(uint64_t user) {
    return {"session-" + std::to_string(user), "token-" + std::to_string(user), "", user, 77, kChannel};
}

using test_support::DaveRounds;

boost::json::value op(uint64_t code, boost::json::object d) { return DaveRounds::op(code, std::move(d)); }

// The server's DAVE side over the fake voice server, one connection per engine.
class DaveCallTest : public ::testing::Test {
protected:
    // Built by a lambda called on the spot, because the protocol version has to be set before the
    // server is constructed.
    FakeVoiceServer server{[] {
        test_support::FakeVoiceOptions o;
        o.dave_protocol_version = 1;
        return o;
    }()};
    // Takes `server` and is itself the target of the two references below. Members are initialised
    // in declaration order, so these four must stay in this order.
    DaveRounds rounds{server, kChannel};
    DaveWire& dave = rounds.wire;
    std::map<size_t, size_t>& packages_seen = rounds.packages_seen;
    // One clock for all engines: a single `advance` ages the keys of each of them by the same
    // amount without any real waiting.
    std::shared_ptr<voice::ShiftedClock> clock = std::make_shared<voice::ShiftedClock>();  // every engine's

    void SetUp() override { voice::transport::set_custom_server(server.http_base()); }
    void TearDown() override { voice::transport::set_custom_server(""); }

    // The order of these calls decides the connection indexes, so a test waits for one engine's
    // connection before it starts the next.
    void start(Engine& engine, uint64_t user) {
        voice::EngineOptions o;
        o.clock = clock;
        o.retry.waits = {0ms, 0ms, 0ms, 0ms};
        engine.start(dave_join_as(user), voice::transport::endpoint(server.ws_url()), o);
    }

    std::vector<uint8_t> welcome_client(size_t connection) { return rounds.welcome_client(connection); }
    // `members` are the connections that get the proposals, `committer` is the one whose commit is
    // used, and `newcomer` is the connection being added, or nullopt when nobody joins.
    void round(const std::string& proposals, const std::vector<size_t>& members, size_t committer,
               std::optional<size_t> newcomer, uint16_t transition) {
        rounds.round(proposals, members, committer, newcomer, transition);
    }

    // Alice (11) settles alone and waits for a peer.
    void settle_alice_alone(Engine& alice) {
        start(alice, 11);
        ASSERT_TRUE(server.wait_for_connections(1));
        rounds.settle_alone(0);
        ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Status{"waiting for a peer"}}));
    }

    // Alice (11) settles alone, then Bob (22) connects: his key package, not yet in her group.
    std::vector<uint8_t> alone_then_bob(Engine& alice, Engine& bob) {
        settle_alice_alone(alice);
        start(bob, 22);
        EXPECT_TRUE(server.wait_for_connections(2));
        auto package = welcome_client(1);
        // Alice must know of Bob before a proposal to add him reaches her.
        EXPECT_TRUE(alice.wait_for_event({VoiceEvent::Joined{22}}));
        return package;
    }

    // Carol (33) connects to Alice and Bob's call: her key package, once both were told.
    std::vector<uint8_t> carol_connects(Engine& carol, Engine& alice, Engine& bob) {
        start(carol, 33);
        EXPECT_TRUE(server.wait_for_connections(3));
        auto package = welcome_client(2);
        EXPECT_TRUE(alice.wait_for_event({VoiceEvent::Joined{33}}));
        EXPECT_TRUE(bob.wait_for_event({VoiceEvent::Joined{33}}));
        return package;
    }
    // The server tells Alice and Bob that Carol left.
    void carol_left(Engine& alice, Engine& bob) {
        for (size_t c : {0u, 1u}) server.send(c, op(13, {{"user_id", "33"}}));
        ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Left{33}}));
        ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Left{33}}));
    }

    // Bob joins Alice's group under transition 1.
    void pair_up(Engine& alice, Engine& bob) {
        const auto bob_package = alone_then_bob(alice, bob);
        ASSERT_FALSE(bob_package.empty());
        // Alice, connection 0, is the sole member and so also the committer; Bob on connection 1
        // is the newcomer. The number given with a proposal rises with each commit: 0 for Bob's
        // add, 1 for a later add of Carol, 2 for her removal.
        round(dave.add(bob_package, 0), {0}, 0, 1, 1);
        ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
        ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Connected{}}));
    }
};

// Media that stops shows as a "securing" status: how many came after the first `from` events.
size_t securing_after(const Engine& engine, size_t from) {
    // Works on one copy of the list, so both iterators belong to the same container while the
    // engine goes on reporting. `from` is capped at the size: with 5 events and `from` 3 the last
    // two are searched, with `from` 9 none.
    const auto events = engine.events();
    return size_t(std::count(events.begin() + std::ptrdiff_t(std::min(from, events.size())), events.end(),
                             VoiceEvent{VoiceEvent::Status{"securing"}}));
}

// The tone fed into `from` plays at `to` (stale frames dropped first).
bool tone_crosses(Engine& from, Engine& to) {
    auto& playback = to.handle().shared()->audio_channels->playback;
    voice::audio::Frame stale;
    // Emptied first, so that a tone left over from an earlier crossing cannot pass for this one.
    while (playback.pop(stale)) {
    }
    return voice::testing::tone_passes(from.handle().shared()->audio_channels->capture, playback, 15s);
}

// Being alone in an encrypted call is a waiting state, not a failure: the status says so, the call
// stays up and media does not count as encrypted yet.
TEST_F(DaveCallTest, ALoneClientWaitsForAPeerInsteadOfEnding) {
    Engine alice;
    start(alice, 11);
    ASSERT_TRUE(server.wait_for_connections(1));
    welcome_client(0);
    server.send(0, op(21, {{"protocol_version", 1}, {"transition_id", 0}}));
    EXPECT_TRUE(alice.wait_for_event({VoiceEvent::Status{"waiting for a peer"}}));
    EXPECT_FALSE(alice.wait_for_end(200ms));
    EXPECT_FALSE(alice.handle().shared()->media_encrypted);
    // Alone, speaking still lights the own ring, though nothing is sent.
    auto& capture = alice.handle().shared()->audio_channels->capture;
    // Stops early when the capture queue has no room left, so at most 50 tone frames are pushed.
    for (size_t i = 0; i < 50 && capture.write_available() > 0; ++i) capture.push(voice::testing::tone_frame(i));
    EXPECT_TRUE(alice.wait_for_event({VoiceEvent::Speaking{11, true}}));

    // A downgrade request ends the call with its text.
    server.send(0, op(21, {{"protocol_version", 0}, {"transition_id", 5}}));
    EXPECT_EQ(alice.wait_for_end(),
              std::optional<std::optional<std::string>>("Discord requested a voice encryption downgrade; call stopped"));
}

// Signalling the session cannot follow ends the call with its text, each
// on a call of its own.
TEST_F(DaveCallTest, SignallingTheSessionCannotFollowEndsTheCallWithItsText) {
    struct Case {
        const char* what;
        std::function<void(size_t)> send;
        const char* reason;
    };
    // The strings are given an explicit length because they begin with a zero byte, at which a
    // plain C string would end. `send` takes the connection index, as each case speaks to a new
    // engine.
    const Case cases[] = {
        {"a binary frame of two bytes", [&](size_t c) { server.send_binary(c, std::string("\x00\x01", 2)); },
         "Truncated DAVE signaling"},
        {"opcode 26 from the server", [&](size_t c) { server.send_binary(c, dave.frame(26, voice::dave::from_hex("00"))); },
         "Unsupported DAVE opcode; call stopped"},
        {"a prepare epoch of protocol version 2",
         [&](size_t c) { server.send(c, op(24, {{"protocol_version", 2}, {"epoch", 1}})); },
         "Unsupported DAVE protocol version; call stopped"},
    };
    // All cases share the fixture's server, so case `c` is also connection `c`: the third case,
    // index 2, waits until three connections have been made.
    for (size_t c = 0; c < std::size(cases); ++c) {
        Engine alice;
        start(alice, 11);
        ASSERT_TRUE(server.wait_for_connections(c + 1)) << cases[c].what;
        welcome_client(c);
        cases[c].send(c);
        EXPECT_EQ(alice.wait_for_end(), std::optional<std::optional<std::string>>(cases[c].reason)) << cases[c].what;
    }
}

TEST_F(DaveCallTest, ATamperedCommitIsAnsweredWithInvalidAndAFreshKeyPackage) {
    Engine alice, bob;
    const auto bob_package = alone_then_bob(alice, bob);
    ASSERT_FALSE(bob_package.empty());

    // The proposal to add Bob makes Alice answer with op 28, which holds a valid commit and a
    // Welcome. That commit is the raw material for the damaged one.
    server.send_binary(0, dave.add(bob_package, 0));
    auto reply = server.wait_for_op(0, 28);
    ASSERT_TRUE(reply);
    auto parts = DaveWire::split(DaveRounds::bytes_of(*reply));
    ASSERT_TRUE(parts) << parts.error();
    auto commit = parts->commit;
    // Flips a single bit near the end and leaves the length as it was, so this is a damaged commit
    // and not a truncated one.
    commit[commit.size() - 5] ^= 0x20;
    server.send_binary(0, dave.transition(29, 7, commit));
    auto invalid = server.wait_for_op(0, 31);
    ASSERT_TRUE(invalid);
    // The refusal must carry the transition id of the message it refuses, here the 7 sent just
    // above.
    EXPECT_EQ(invalid->at("d").at("transition_id"), 7);
    // `packages_seen[0]` is the number of key packages already taken from Alice, so the wait
    // passes over those and needs a new one.
    EXPECT_TRUE(server.wait_for_op(0, 26, 10s, packages_seen[0]));  // the fresh key package
    EXPECT_FALSE(alice.wait_for_end(0ms));
}

TEST_F(DaveCallTest, OpcodeTwentyEightCarriesTheBareWelcomeAndOnlyABareWelcomeJoins) {
    Engine alice, bob;
    const auto first_package = alone_then_bob(alice, bob);
    ASSERT_FALSE(first_package.empty());

    const auto parts = rounds.propose(dave.add(first_package, 0), {0}, 0);
    ASSERT_TRUE(parts);
    // Kept now, because the next proposal built replaces what `last_reference` returns, and the
    // revocation below needs this one.
    const auto first_add = dave.last_reference();
    const auto reply = server.wait_for_op(0, 28);
    ASSERT_TRUE(reply);
    const auto bytes = DaveRounds::bytes_of(*reply);
    // 0x1C is 28, the opcode, which takes up the first byte of the binary frame.
    std::vector<uint8_t> expected{0x1C};
    expected.insert(expected.end(), parts->commit.begin(), parts->commit.end());
    expected.insert(expected.end(), parts->welcome.begin(), parts->welcome.end());
    EXPECT_EQ(bytes, expected) << "1C, the commit, the Welcome, nothing else";
    EXPECT_EQ(voice::dave::to_hex(voice::dave::ByteView(parts->commit).first(4)), "00010001");
    // A bare Welcome starts with its cipher suite, 0002. Framed as an MLSMessage it would start
    // with the version 0001 and the wire format 0003, the prefix added below.
    EXPECT_EQ(voice::dave::to_hex(voice::dave::ByteView(parts->welcome).first(2)), "0002");

    // A Welcome framed as an MLSMessage is refused: op 31 naming the transition, then a fresh key package.
    voice::dave::Bytes framed = voice::dave::from_hex("00010003");
    voice::dave::append(framed, parts->welcome);
    server.send_binary(1, dave.transition(30, 4, framed));
    const auto invalid = server.wait_for_op(1, 31);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->at("d").at("transition_id"), 4);
    const auto fresh_package = rounds.next_key_package(1);
    ASSERT_FALSE(fresh_package.empty());
    // The refused join must not reuse the old key package, so the server needs a new add for Bob.
    EXPECT_NE(fresh_package, first_package);

    // The server withdraws the first add and adds the fresh package: the bare Welcome joins Bob.
    server.send_binary(0, dave.revoke({first_add}));
    round(dave.add(fresh_package, 0), {0}, 0, 1, 1);
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Connected{}}));
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Connected{}}));
    EXPECT_TRUE(tone_crosses(alice, bob));
    EXPECT_TRUE(bob.handle().shared()->media_encrypted);
    EXPECT_FALSE(alice.wait_for_end(0ms));
    EXPECT_FALSE(bob.wait_for_end(0ms));
}

TEST_F(DaveCallTest, AProposalRevokedBeforeItsCommitLeavesMediaFlowing) {
    Engine alice, bob;
    ASSERT_NO_FATAL_FAILURE(pair_up(alice, bob));
    // Joining causes "securing" statuses of its own, so just the events after this point are
    // searched at the end.
    const size_t alice_before = alice.events().size(), bob_before = bob.events().size();
    {
        Engine carol;
        const auto carol_package = carol_connects(carol, alice, bob);
        ASSERT_FALSE(carol_package.empty());
        // Alice answers this proposal with a commit, but the test does not announce it, so the
        // group stays at Alice and Bob.
        ASSERT_TRUE(rounds.propose(dave.add(carol_package, 1), {0, 1}, 0));
        carol.handle().stop();
        ASSERT_TRUE(carol.wait_for_end());
    }
    // Still Carol's add, as no other proposal has been built since.
    const auto carol_add = dave.last_reference();
    ASSERT_NO_FATAL_FAILURE(carol_left(alice, bob));
    // Nothing is left to commit and no transition follows: the call goes on under the current keys.
    for (size_t c : {0u, 1u}) server.send_binary(c, dave.revoke({carol_add}));
    EXPECT_TRUE(tone_crosses(alice, bob));
    EXPECT_TRUE(tone_crosses(bob, alice));
    EXPECT_EQ(securing_after(alice, alice_before), 0u);
    EXPECT_EQ(securing_after(bob, bob_before), 0u);
    for (Engine* e : {&alice, &bob}) {
        EXPECT_TRUE(e->handle().shared()->media_encrypted);
        EXPECT_FALSE(e->wait_for_end(0ms));
    }
}

TEST_F(DaveCallTest, ACameraIsAnnouncedOnceMediaIsReadyAndItsFramesCrossEncrypted) {
    constexpr int kWidth = 160, kHeight = 120, kFrames = 4;
    // The group length is left at its default of 1, so each unit is a keyframe and may be offered
    // again until Bob shows it.
    const auto [units, reference] = voice::testing::camera_stream(kWidth, kHeight, kFrames);
    ASSERT_EQ(units.size(), size_t{kFrames});

    Engine alice, bob;
    start(alice, 11);
    ASSERT_TRUE(server.wait_for_connections(1));
    welcome_client(0);
    server.send(0, op(21, {{"protocol_version", 1}, {"transition_id", 0}}));
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Status{"waiting for a peer"}}));
    auto slot = std::make_shared<voice::screen::WorkerSlot>();
    slot->worker = std::make_shared<voice::screen::Worker>(
        voice::screen::Settings{voice::screen::SourceId(voice::screen::Camera{1}), 640, 480, 30, false, false});
    auto worker = slot->worker;
    // Succeeds although no peer is there: the session takes the camera and holds the announcement
    // back until media can flow.
    ASSERT_TRUE(alice.handle().set_camera(slot));
    EXPECT_FALSE(server.wait_for_op(0, 12, 300ms));  // alone, media is not ready: not announced

    voice::testing::PictureWaiter pictures;
    start(bob, 22);
    bob.handle().shared()->camera_feeds->set_notifier([&pictures] { pictures.notify(); });
    ASSERT_TRUE(server.wait_for_connections(2));
    const auto bob_package = welcome_client(1);
    ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Joined{22}}));
    // Bob's join gives the call its first shared keys; after that the camera set earlier is
    // announced without a second `set_camera`.
    round(dave.add(bob_package, 0), {0}, 0, 1, 1);
    ASSERT_TRUE(bob.wait_for_event({VoiceEvent::Connected{}}));
    ASSERT_TRUE(server.wait_for_op(0, 12));

    const double lowest = voice::testing::frames_reach_feed(*worker, *bob.handle().shared()->camera_feeds, 11, pictures,
                                                            units, reference, kWidth, kHeight);
    EXPECT_GT(lowest, 30.0);
    // Under the transport encryption every video frame is a DAVE frame: its last packet ends with the marker.
    const voice::crypto::Encryption opener(server.secret_key(0));
    size_t ends = 0;
    for (const auto& datagram : server.udp_received(0)) {
        auto opened = opener.open(datagram);
        // Payload type 101 is the video here. The marker is set on the last packet of a frame, so
        // each packet that gets past this line stands for one frame.
        if (!opened || opened->payload_type != 101 || !opened->marker) continue;
        ++ends;
        ASSERT_GE(opened->payload.size(), 2u);
        EXPECT_EQ(opened->payload[opened->payload.size() - 1], 0xFA);
        EXPECT_EQ(opened->payload[opened->payload.size() - 2], 0xFA);
    }
    // A lower bound, not an exact count, because a frame that was not shown in time is offered
    // again and then ends more than once.
    EXPECT_GE(ends, size_t{kFrames});

    // The call ends while the camera runs: a frame the worker still hands over wakes nothing.
    alice.handle().stop();
    ASSERT_TRUE(alice.wait_for_end());
    // The channel must still take a frame after the session has gone, since the encoder can be in
    // the middle of handing one over.
    EXPECT_EQ(worker->frames.try_send({units[0], 0, true}), voice::screen::EncodedFrames::Sent::queued);
}

TEST_F(DaveCallTest, ToneCrossesEncryptedWhileAThirdJoinsAndLeaves) {
    Engine alice, bob;
    ASSERT_NO_FATAL_FAILURE(pair_up(alice, bob));
    EXPECT_TRUE(tone_crosses(alice, bob));
    EXPECT_TRUE(alice.handle().shared()->media_encrypted);
    EXPECT_TRUE(bob.handle().shared()->media_encrypted);

    // The relay opens the transport layer only: every voice payload under it is a DAVE frame.
    const voice::crypto::Encryption opener(server.secret_key(0));
    size_t frames = 0;
    for (const auto& datagram : server.udp_received(0)) {
        auto opened = opener.open(datagram);
        // Passes over packets that are not voice, and the three-byte payload F8 FF FE, the Opus
        // silence frame, which does not end in the FA FA marker.
        if (!opened || opened->payload_type != 120 || opened->payload == std::vector<uint8_t>{0xF8, 0xFF, 0xFE})
            continue;
        ++frames;
        ASSERT_GE(opened->payload.size(), 2u);
        EXPECT_EQ(opened->payload[opened->payload.size() - 1], 0xFA);
        EXPECT_EQ(opened->payload[opened->payload.size() - 2], 0xFA);
    }
    // Without this the loop would also pass if no voice packet had been found.
    EXPECT_GT(frames, 0u);
    const size_t alice_before = alice.events().size(), bob_before = bob.events().size();

    // Carol joins (both members get her add), then leaves (leaf 2 is removed). Alice and Bob go on
    // talking all along: after her op 11, after her op 13 and after each transition.
    {
        Engine carol;
        const auto carol_package = carol_connects(carol, alice, bob);
        ASSERT_FALSE(carol_package.empty());
        EXPECT_TRUE(tone_crosses(alice, bob)) << "joined, not yet committed";
        // Both members receive the add, Alice on connection 0 commits it, and Carol on connection
        // 2 joins under transition 2.
        round(dave.add(carol_package, 1), {0, 1}, 0, 2, 2);
        ASSERT_TRUE(carol.wait_for_event({VoiceEvent::Connected{}}));
        EXPECT_TRUE(tone_crosses(bob, alice)) << "with Carol in the group";
        carol.handle().stop();
        ASSERT_TRUE(carol.wait_for_end());
    }
    ASSERT_NO_FATAL_FAILURE(carol_left(alice, bob));
    EXPECT_TRUE(tone_crosses(alice, bob)) << "left, removal not yet committed";
    // Nobody joins, so there is no newcomer, and the transition number moves on to 3.
    round(dave.remove(2, 2), {0, 1}, 0, std::nullopt, 3);
    EXPECT_TRUE(tone_crosses(alice, bob));
    EXPECT_EQ(securing_after(alice, alice_before), 0u) << "media never stopped";
    EXPECT_EQ(securing_after(bob, bob_before), 0u) << "media never stopped";
    EXPECT_FALSE(alice.wait_for_end(0ms));
    EXPECT_FALSE(bob.wait_for_end(0ms));
}

// Senders keep the old key until they execute the transition: op 22 that comes
// 20 s after the commit (twice the old keys' retention), and to one member 20 s
// after the others, silences nobody.
TEST_F(DaveCallTest, ALateTransitionKeepsEverySenderAudible) {
    Engine alice, bob;
    ASSERT_NO_FATAL_FAILURE(pair_up(alice, bob));
    Engine carol;
    const auto carol_package = carol_connects(carol, alice, bob);
    ASSERT_FALSE(carol_package.empty());
    const auto parts = rounds.propose(dave.add(carol_package, 1), {0, 1}, 0);
    ASSERT_TRUE(parts);
    // With `execute` false the commit and the Welcome are delivered but op 22 is held back: both
    // members know the new keys and must still send under the old ones.
    ASSERT_NO_FATAL_FAILURE(rounds.announce(*parts, {0, 1}, 2, 2, /*execute=*/false));
    clock->advance(20s);
    EXPECT_TRUE(tone_crosses(alice, bob)) << "under the old keys, 20 s after the commit";
    EXPECT_TRUE(tone_crosses(bob, alice)) << "under the old keys, 20 s after the commit";

    // Executes for Bob and Carol only. From here Alice and Bob send under different keys, and each
    // still has to open what the other sends.
    rounds.execute_transition({1, 2}, 2);  // Alice's op 22 is late
    ASSERT_TRUE(carol.wait_for_event({VoiceEvent::Connected{}}));
    EXPECT_TRUE(tone_crosses(bob, carol));
    clock->advance(20s);
    EXPECT_TRUE(tone_crosses(alice, bob)) << "Alice on the old keys, 20 s after Bob switched";
    EXPECT_TRUE(tone_crosses(bob, alice)) << "Bob on the new keys, Alice not yet";

    rounds.execute_transition({0}, 2);
    // Tried only now: until her own op 22 Alice sends under keys from before Carol joined, which
    // Carol does not have.
    EXPECT_TRUE(tone_crosses(alice, carol));
    EXPECT_TRUE(tone_crosses(carol, bob));
    EXPECT_TRUE(tone_crosses(bob, alice));
    for (Engine* e : {&alice, &bob, &carol}) EXPECT_FALSE(e->wait_for_end(0ms));
}

// A camera frame of 80 slices (one per macroblock row) has more NAL units than a DAVE trailer can
// describe: it is dropped, a keyframe is asked for, and the call and the
// camera go on.
TEST_F(DaveCallTest, ACameraFrameOfTooManySlicesIsDroppedAndTheCallGoesOn) {
    constexpr int kWidth = 160, kHeight = 120, kFrames = 2;
    const auto [units, reference] = voice::testing::camera_stream(kWidth, kHeight, kFrames);
    ASSERT_EQ(units.size(), size_t{kFrames});
    // A macroblock row is 16 pixels high, so a height of 1280 gives 80 rows and room for the 80
    // slices asked for.
    const auto sliced = voice::video_test::access_units(voice::video_test::read_all(
        voice::video_test::make_h264("baseline", 160, 1280, 1, 1, ":slices=80")));
    ASSERT_EQ(sliced.size(), 1u);
    size_t slices = 0;
    // Type 5 is a keyframe slice. The comparison adds 1 for each such unit and 0 for others, such
    // as parameter sets, so the sum is the slice count alone.
    for (const auto& nal : voice::video_test::nal_units(sliced[0])) slices += nal.type == 5;
    ASSERT_EQ(slices, 80u);

    Engine alice, bob;
    ASSERT_NO_FATAL_FAILURE(pair_up(alice, bob));
    voice::testing::PictureWaiter pictures;
    bob.handle().shared()->camera_feeds->set_notifier([&pictures] { pictures.notify(); });
    auto slot = std::make_shared<voice::screen::WorkerSlot>();
    slot->worker = std::make_shared<voice::screen::Worker>(
        voice::screen::Settings{voice::screen::SourceId(voice::screen::Camera{1}), 640, 480, 30, false, false});
    auto worker = slot->worker;
    ASSERT_TRUE(alice.handle().set_camera(slot));
    ASSERT_TRUE(server.wait_for_op(0, 12));
    // Shows first that ordinary frames cross on this call, so the later silence can be put down to
    // the slices.
    EXPECT_GT(voice::testing::frames_reach_feed(*worker, *bob.handle().shared()->camera_feeds, 11, pictures, units,
                                                reference, kWidth, kHeight),
              30.0);

    // Counter, picture count and flag are all taken or cleared before the frame is sent, so that
    // the checks below measure this one frame.
    const uint64_t dropped = worker->counters.dropped.load();
    const uint64_t seen = pictures.seen();
    worker->keyframe_request = false;
    // Queued means only that the channel took the frame. It is dropped later, on its way out,
    // which is why the counter is read after the wait for a picture.
    ASSERT_EQ(worker->frames.try_send({sliced[0], 9000, true}), voice::screen::EncodedFrames::Sent::queued);
    EXPECT_FALSE(pictures.wait_past(seen, 500ms)) << "the frame went nowhere";
    EXPECT_EQ(worker->counters.dropped.load(), dropped + 1);
    EXPECT_TRUE(worker->keyframe_request.load()) << "the encoder is asked for a keyframe";
    EXPECT_FALSE(alice.wait_for_end(0ms));
    EXPECT_GT(voice::testing::frames_reach_feed(*worker, *bob.handle().shared()->camera_feeds, 11, pictures, units,
                                                reference, kWidth, kHeight),
              30.0)
        << "the next keyframes cross";
    EXPECT_FALSE(alice.wait_for_end(0ms));
    EXPECT_FALSE(bob.wait_for_end(0ms));
}

// What the voice server may send that ends a call, each to a client that
// settled alone: the end reason the call reports.
TEST_F(DaveCallTest, MalformedOrRefusedDaveSignallingEndsTheCallWithItsReason) {
    using Send = std::function<void(FakeVoiceServer&, DaveWire&)>;
    // The returned function keeps its own copy of the bytes, because it runs long after this
    // call's argument is gone.
    const auto binary = [](std::string bytes) -> Send {
        return [bytes](FakeVoiceServer& s, DaveWire&) { s.send_binary(0, bytes); };
    };
    const auto text = [](uint64_t code, boost::json::object d) -> Send {
        return [code, d](FakeVoiceServer& s, DaveWire&) { s.send(0, op(code, d)); };
    };
    // The texts show how far each message gets. Two bytes end before the opcode, the third byte;
    // 0x1a there is 26, a key package, which the session sends but does not accept. The one-byte
    // commit has a valid opcode and fails in its transition part instead.
    const struct {
        const char* name;
        Send send;
        const char* reason;
    } cases[] = {
        {"a binary frame of two bytes", binary(std::string("\x00\x07", 2)), "Truncated DAVE signaling"},
        {"a key package from the server", binary(std::string("\x00\x07\x1a\x01\x02", 5)),
         "Unsupported DAVE opcode; call stopped"},
        {"a commit of one byte", [](FakeVoiceServer& s, DaveWire& w) { s.send_binary(0, w.frame(29, std::vector<uint8_t>{1})); },
         "Truncated DAVE transition"},
        {"an epoch under protocol version 2", text(24, {{"protocol_version", 2}, {"epoch", 1}}),
         "Unsupported DAVE protocol version; call stopped"},
        {"a transition to protocol version 0", text(21, {{"protocol_version", 0}, {"transition_id", 3}}),
         "Discord requested a voice encryption downgrade; call stopped"},
        {"an execute of a transition never announced", text(22, {{"transition_id", 9}}),
         "Unexpected DAVE encryption transition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so that Alice is always connection 0 and nothing of the call
        // ended before carries over.
        FakeVoiceServer own{[] {
            test_support::FakeVoiceOptions o;
            o.dave_protocol_version = 1;
            return o;
        }()};
        voice::transport::set_custom_server(own.http_base());
        test_support::DaveRounds own_rounds{own, kChannel};
        Engine alice;
        voice::EngineOptions o;
        o.clock = clock;
        o.retry.waits = {0ms, 0ms, 0ms, 0ms};
        alice.start(dave_join_as(11), voice::transport::endpoint(own.ws_url()), o);
        ASSERT_TRUE(own.wait_for_connections(1));
        // Settling first puts the session into a working state, so the end that follows is the
        // answer to the case's message and not to an unfinished start.
        own_rounds.settle_alone(0);
        ASSERT_TRUE(alice.wait_for_event({VoiceEvent::Status{"waiting for a peer"}}));
        c.send(own, own_rounds.wire);
        EXPECT_EQ(alice.wait_for_end(), std::optional<std::optional<std::string>>(std::string(c.reason)));
    }
    // The servers made in the loop are gone by now, so the setting is pointed back at the
    // fixture's own, which lives until the test is over.
    voice::transport::set_custom_server(server.http_base());
}

// A prepare epoch for another epoch than 1 changes nothing: no new key package, no end.
TEST_F(DaveCallTest, APrepareEpochOtherThanOneChangesNothing) {
    Engine alice;
    ASSERT_NO_FATAL_FAILURE(settle_alice_alone(alice));
    const size_t events = alice.events().size();
    server.send(0, op(24, {{"protocol_version", 1}, {"epoch", 2}}));
    // Nothing can signal that a message was ignored, so the test waits half a second for a key
    // package beyond those already taken.
    EXPECT_FALSE(server.wait_for_op(0, 26, 500ms, packages_seen[0])) << "no fresh key package";
    EXPECT_FALSE(alice.wait_for_end(0ms));
    EXPECT_EQ(securing_after(alice, events), 0u) << "still waiting for a peer";
}

// Three rejected commits are each answered with op 31 naming the transition and
// a fresh key package; the fourth ends the call.
TEST_F(DaveCallTest, TheFourthRejectedCommitEndsTheCall) {
    Engine alice;
    ASSERT_NO_FATAL_FAILURE(settle_alice_alone(alice));
    // Begins with the same four bytes as a real commit, 00 01 00 01, but the two bytes after them
    // do not make up one.
    const std::vector<uint8_t> garbage{0, 1, 0, 1, 0xde, 0xad};
    for (uint16_t transition = 1; transition <= 3; ++transition) {
        SCOPED_TRACE(transition);
        server.send_binary(0, dave.transition(29, transition, garbage));
        // Passes over the refusals already checked: transition 1 skips none, transition 3 skips
        // two. Without it each turn would find the first op 31 again.
        const auto invalid = server.wait_for_op(0, 31, 10s, transition - 1);
        ASSERT_TRUE(invalid);
        EXPECT_EQ(invalid->at("d").at("transition_id"), transition);
        // Taken by way of `rounds`, which keeps count, so each turn needs a package newer than the
        // last.
        EXPECT_FALSE(rounds.next_key_package(0).empty()) << "a fresh key package";
        EXPECT_FALSE(alice.wait_for_end(0ms));
    }
    // Well-framed like the three before it, so what ends the call is the number of refusals and
    // not this message.
    server.send_binary(0, dave.transition(29, 4, garbage));
    EXPECT_EQ(alice.wait_for_end(),
              std::optional<std::optional<std::string>>(std::string("DAVE recovery limit reached; rejoin the call")));
}

}  // namespace

namespace {

// True if `part` occurs as one unbroken run inside `bytes`; an empty `part` counts as found in any
// non-empty `bytes`.
bool contains(std::span<const uint8_t> bytes, std::span<const uint8_t> part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// The call's streams sign with the call's identity: a state given it puts its
// public key in its key package, one without makes a key of its own.
TEST(DaveIdentity, AGivenIdentitySignsTheKeyPackage) {
    const auto identity = voice::dave::Identity::generate();
    const auto& point = identity->signing_key.public_point();
    auto shared = voice::crypto::mls_dave(5, kChannel, {}, identity);
    auto own = voice::crypto::mls_dave(5, kChannel);
    // Checked before use, since each state and its MLS part are dereferenced below.
    ASSERT_TRUE(shared && shared->mls_state() && own && own->mls_state());
    const auto with = shared->mls_state()->key_package();
    const auto without = own->mls_state()->key_package();
    ASSERT_TRUE(with && without);
    EXPECT_TRUE(contains(*with, point));
    // The counterpart to the check above: it shows that the key is there because it was handed in,
    // and not in every key package.
    EXPECT_FALSE(contains(*without, point));
}

}  // namespace
