/*
 * Feeds hand-built server messages to the signalling functions and checks the Handled value each
 * returns: the ordered steps for the caller to carry out and, when the call must stop, an end
 * reason. State lives in the Dave object, so messages given to the same object build on one
 * another. FakeDaveServer supplies the framing and an external sender package.
 */
#include "support/fake_voice/fake_dave_server.hpp"

#include <gtest/gtest.h>

namespace voice::dave::signalling {
namespace {

using testing::FakeDaveServer;

// 4242 is also the number the tests give FakeDaveServer, so that both sides agree on it.
Dave make_dave() { return *Dave::with_identity(42, 4242, Identity::generate()); }

// Counts the steps whose variant currently holds a T.
template <class T>
std::size_t count(const Handled& h) {
    return static_cast<std::size_t>(
        std::count_if(h.steps.begin(), h.steps.end(), [](const Step& s) { return std::holds_alternative<T>(s); }));
}

TEST(DaveSignalling, FramesAndVersionsThatEndTheCall) {
    Dave dave = make_dave();
    // The calls run in list order on one Dave while the array is being built, before any text is
    // compared; a new case therefore sees the state left by those above it.
    const struct {
        Handled handled;
        const char* text;
    } cases[] = {
        {binary_frame(dave, from_hex("0001")), "Truncated DAVE signaling"},
        {binary_frame(dave, FakeDaveServer::frame(26, from_hex("00"))), "Unsupported DAVE opcode; call stopped"},
        {binary_frame(dave, FakeDaveServer::frame(25, from_hex("00"))), "DAVE external sender validation failed"},
        {binary_frame(dave, FakeDaveServer::frame(29, from_hex("00"))), "Truncated DAVE transition"},
        {prepare_transition(dave, 0, 5), "Discord requested a voice encryption downgrade; call stopped"},
        {prepare_epoch(dave, 2, 1), "Unsupported DAVE protocol version; call stopped"},
        {execute_transition(dave, 77), "Unexpected DAVE encryption transition"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.handled.end_reason, c.text);
}

TEST(DaveSignalling, SequenceNumberBecomesSeqAck) {
    Dave dave = make_dave();
    const auto h = binary_frame(dave, FakeDaveServer::frame(27, from_hex("00"), 0x1234));
    ASSERT_FALSE(h.steps.empty());
    // The acknowledgement comes first, ahead of whatever the payload leads to, and is given even
    // though these proposals are ignored.
    EXPECT_EQ(std::get<SetSeqAck>(h.steps.front()).sequence, 0x1234);
    EXPECT_FALSE(h.end_reason) << "proposals without a group are ignored";
}

TEST(DaveSignalling, PrepareEpochTwoChangesNothingAndEpochOneStartsOver) {
    Dave dave = make_dave();
    // The arguments are the protocol version, then the epoch: version 1, epoch 2.
    const auto ignored = prepare_epoch(dave, 1, 2);
    EXPECT_TRUE(ignored.steps.empty());
    EXPECT_FALSE(ignored.end_reason);
    EXPECT_EQ(dave.transition_count(), 0);

    const auto fresh = prepare_epoch(dave, 1, 1);
    EXPECT_FALSE(fresh.end_reason);
    ASSERT_EQ(count<SendBinary>(fresh), 1u);
    EXPECT_EQ(std::get<SendBinary>(fresh.steps.back()).frame.front(), 26) << "a key package";
    EXPECT_EQ(count<SetNegotiationDeadline>(fresh), 1u);
}

TEST(DaveSignalling, TransitionZeroAloneWaitsForAPeer) {
    Dave dave = make_dave();
    FakeDaveServer server(4242);
    // The external sender has to be accepted before the transition; without an end reason the
    // setup has worked.
    ASSERT_FALSE(binary_frame(dave, FakeDaveServer::frame(25, server.external_sender_package())).end_reason);
    const auto h = prepare_transition(dave, 1, 0);
    EXPECT_FALSE(h.end_reason);
    EXPECT_EQ(count<ReportWaitingForPeer>(h), 1u);
    EXPECT_EQ(count<ClearNegotiationDeadline>(h), 1u);
    EXPECT_TRUE(dave.sole_member_waiting());

    // A nonzero transition is answered with a ready step carrying the same id, here 9.
    const auto ready = prepare_transition(dave, 1, 9);
    EXPECT_EQ(std::get<SendReadyForTransition>(ready.steps.back()).transition_id, 9);
}

TEST(DaveSignalling, ThreeRejectedCommitsRecoverAndTheFourthEndsTheCall) {
    Dave dave = make_dave();
    FakeDaveServer server(4242);
    ASSERT_FALSE(binary_frame(dave, FakeDaveServer::frame(25, server.external_sender_package())).end_reason);
    // The payload starts with transition id 0x0102, followed by bytes that are no valid commit.
    const Bytes bogus = FakeDaveServer::transition_payload(0x0102, from_hex("00010001aabbcc"));
    for (int i = 1; i <= 3; ++i) {
        const auto h = binary_frame(dave, FakeDaveServer::frame(29, bogus));
        // The message is evaluated only when the assertion fails, so end_reason is set whenever it
        // is dereferenced.
        ASSERT_FALSE(h.end_reason) << i << ": " << *h.end_reason;
        ASSERT_EQ(count<SendInvalidCommitWelcome>(h), 1u);
        EXPECT_EQ(count<SendBinary>(h), 1u) << "a fresh key package";
        EXPECT_EQ(count<ReportSecuring>(h), 1u);
        EXPECT_EQ(dave.recovery_count(), i);
    }
    // The fourth rejection is still reported to the server, but the call ends instead of
    // recovering again.
    const auto last = binary_frame(dave, FakeDaveServer::frame(29, bogus));
    EXPECT_EQ(count<SendInvalidCommitWelcome>(last), 1u);
    EXPECT_EQ(last.end_reason, "DAVE recovery limit reached; rejoin the call");
}

}  // namespace
}  // namespace voice::dave::signalling
