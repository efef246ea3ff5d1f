/*
 * Feeds JSON and binary signalling straight into the stream's DAVE functions, with no server or
 * session, and checks what they hand back: parsed ids, a text that ends the stream, steps to carry
 * out, or readiness. Handling a message can change the DAVE state, so each signalling case starts
 * from a fresh one, while the readiness test deliberately builds its state up in order.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "support/fake_voice/dave_wire.hpp"
#include "voice/stream/stream_dave.hpp"

using namespace voice;
namespace json = boost::json;

namespace {

dave::Dave fresh_state(uint64_t user = 11) {
    auto state = dave::Dave::with_identity(user, 1, dave::Identity::generate());
    EXPECT_TRUE(state);
    return std::move(*state);
}

}  // namespace

TEST(StreamDave, ParticipantLists) {
    json::array many;
    for (int i = 1; i <= 129; ++i) many.push_back(json::value(std::to_string(i)));
    // 128 participants are the most a list may hold: this copy passes, and the 129 above are
    // refused.
    json::array most(many.begin(), many.begin() + 128);
    const struct {
        json::value d;
        std::optional<std::string> error;
    } cases[] = {
        {json::object{{"user_ids", json::array{"22", "33"}}}, std::nullopt},
        {json::object{{"user_ids", most}}, std::nullopt},
        {json::object{{"user_ids", many}}, stream::kTooManyParticipants},
        {json::object{{"user_ids", "22"}}, stream::kMissingParticipants},
        {json::object{}, stream::kMissingParticipants},
        {nullptr, stream::kMissingParticipants},
        {json::object{{"user_ids", json::array{"22", 33}}}, stream::kMalformedParticipant},
        {json::object{{"user_ids", json::array{"0"}}}, stream::kMalformedParticipant},
    };
    for (const auto& c : cases) {
        const auto ids = stream::participant_ids(c.d);
        // An accepted list is compared as no error, so one table covers both outcomes.
        EXPECT_EQ(ids ? std::nullopt : std::optional(ids.error()), c.error) << json::serialize(c.d);
    }
    EXPECT_EQ(stream::participant_ids(json::object{{"user_ids", json::array{"22", "33"}}}), (std::vector<uint64_t>{22, 33}));
}

TEST(StreamDave, SignallingEndsWithTheStreamsTexts) {
    // Version 0 in op 21 would turn encryption off, and version 2 in op 24 is not supported; the
    // readiness test below shows version 1 being accepted.
    const struct {
        uint64_t op;
        json::value d;
        const char* text;
    } texts[] = {
        {21, json::object{{"protocol_version", 0}, {"transition_id", 3}}, stream::kDaveDowngrade},
        {24, json::object{{"protocol_version", 2}, {"epoch", 1}}, stream::kUnsupportedDaveVersion},
    };
    for (const auto& c : texts) {
        auto state = fresh_state();
        EXPECT_EQ(stream::dave_text(state, c.op, c.d).end_reason, std::optional<std::string>(c.text)) << c.op;
    }
    // The opcode is the third byte, after a two-byte sequence number. The cases in turn stop
    // before the opcode, carry one the server may not send, give only one byte of a two-byte
    // transition id, and hold an unreadable external sender.
    const struct {
        std::vector<uint8_t> frame;
        const char* text;
    } binaries[] = {
        {{0, 1}, stream::kTruncatedDave},
        {{0, 1, 26, 1, 2}, stream::kUnsupportedDaveOpcode},
        {{0, 1, 29, 7}, stream::kTruncatedDaveTransition},
        {{0, 1, 25, 1, 2, 3}, stream::kExternalSenderInvalid},
    };
    for (const auto& c : binaries) {
        auto state = fresh_state();
        EXPECT_EQ(stream::dave_binary(state, c.frame).end_reason, std::optional<std::string>(c.text)) << c.text;
    }
    // A commit that cannot be applied is refused with its transition id and a fresh key package.
    auto state = fresh_state();
    // Sequence 2, opcode 29, transition id 0, 9 read as 9, then three bytes that are no commit.
    const std::vector<uint8_t> broken{0, 2, 29, 0, 9, 1, 2, 3};
    ASSERT_TRUE(stream::renegotiates_binary(broken));
    const auto handled = stream::dave_binary(state, broken);
    // Unlike the frames in the table, a bad commit is recoverable and leaves the stream running.
    EXPECT_FALSE(handled.end_reason);
    bool refused = false, package = false;
    for (const auto& step : handled.steps) {
        if (auto* invalid = std::get_if<dave::signalling::SendInvalidCommitWelcome>(&step)) refused = invalid->transition_id == 9;
        // Outgoing frames carry no sequence number, so the opcode, 26 for a key package, comes
        // first.
        if (auto* binary = std::get_if<dave::signalling::SendBinary>(&step)) package = !binary->frame.empty() && binary->frame[0] == 26;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(package);
}

TEST(StreamDave, ReadinessOfALoneMemberAndOfPassthrough) {
    using std::chrono::milliseconds;
    auto state = fresh_state();
    // Without a group there is nothing to settle.
    EXPECT_FALSE(stream::readiness(state, milliseconds(600), true).enter_waiting);
    test_support::DaveWire wire(1);
    const auto sender = wire.external_sender();
    // The external sender goes in before epoch 1 is announced, since the new group is set up with
    // it.
    ASSERT_FALSE(stream::dave_binary(state, std::span(reinterpret_cast<const uint8_t*>(sender.data()), sender.size())).end_reason);
    ASSERT_FALSE(stream::dave_text(state, 24, json::object{{"protocol_version", 1}, {"epoch", 1}}).end_reason);
    // Before the transport is up nothing is ready, and nobody waits alone before 500 ms.
    EXPECT_FALSE(stream::readiness(state, std::nullopt, true).enter_waiting);
    EXPECT_FALSE(stream::readiness(state, milliseconds(499), true).enter_waiting);
    EXPECT_FALSE(stream::readiness(state, milliseconds(600), false).enter_waiting);
    // The bound is inclusive: 499 ms is too early and 500 ms is enough, but only with the last
    // argument true.
    ASSERT_TRUE(stream::readiness(state, milliseconds(500), true).enter_waiting);
    // Readiness only proposes the move; the caller has to make it on the state.
    ASSERT_TRUE(state.enter_sole_member_waiting());
    const auto alone = stream::readiness(state, milliseconds(600), true);
    EXPECT_TRUE(alone.alone);
    EXPECT_FALSE(alone.media);
    // Once waiting, the state is no longer told to enter it again.
    EXPECT_FALSE(alone.enter_waiting);

    // Passthrough needs neither a group nor the 500 ms wait, yet the last argument still holds
    // media back when false.
    auto open = fresh_state();
    open.set_passthrough(true);
    open.set_media_ready();
    const auto passthrough = stream::readiness(open, milliseconds(0), true);
    EXPECT_TRUE(passthrough.media);
    EXPECT_FALSE(passthrough.alone);
    EXPECT_FALSE(stream::readiness(open, milliseconds(0), false).media);
}
