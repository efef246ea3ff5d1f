/*
 * Plays whole calls between real DAVE engines and a fake voice server, from joining to leaving,
 * and checks what each engine can hear. The server delivers proposals, commits, welcomes and
 * transitions, and records each engine's answers for the tests to compare. Time comes from the
 * fixture's clock, so key retention is tested without sleeping. Later tests feed refused or
 * damaged messages and check whether the engine recovers or ends the call.
 */
#include "support/fake_voice/fake_dave_server.hpp"

#include <gtest/gtest.h>

namespace voice::dave {
namespace {

using namespace std::chrono_literals;
using testing::FakeDaveServer;

constexpr std::uint64_t kChannel = 1234567890123;
constexpr std::uint64_t kAlice = 1001, kBob = 1002, kCarol = 1003;

// The fill byte tells the frames apart, so a frame opened as another one would show.
std::vector<std::uint8_t> tone(std::uint8_t n) { return std::vector<std::uint8_t>(80, n); }

// Sends one frame each time it is called, in one direction only. A failed ASSERT leaves this
// helper but not the test that called it.
void expect_hears(FakeDaveServer::Engine& from, FakeDaveServer::Engine& to, std::uint8_t n) {
    const auto sealed = from.dave.encrypt_opus(tone(n));
    ASSERT_TRUE(sealed) << sealed.error();
    // Shows that the frame was really sealed and not passed through like Opus silence.
    EXPECT_NE(*sealed, tone(n));
    const auto opened = to.dave.decrypt(from.user_id, MediaType::audio, *sealed);
    ASSERT_TRUE(opened) << from.user_id << " -> " << to.user_id;
    EXPECT_EQ(*opened, tone(n));
}

class DaveInterop : public ::testing::Test {
protected:
    // Engines get a pointer to this clock, so changing it moves time for all of them at once.
    Clock::time_point now{};
    FakeDaveServer server{kChannel};
};

TEST_F(DaveInterop, TwoEnginesThenAThirdThatJoinsAndLeaves) {
    auto& alice = server.join(kAlice, &now);
    EXPECT_TRUE(alice.dave.sole_member_waiting()) << "alone, alice waits for a peer";
    auto& bob = server.join(kBob, &now);
    server.add(kBob, 7);
    for (auto* e : {&alice, &bob}) {
        // The message after << is evaluated only when the check fails, that is when ended holds a
        // value to dereference.
        EXPECT_FALSE(e->ended) << *e->ended;
        EXPECT_EQ(e->ready_for, std::vector<std::uint16_t>{7});
        EXPECT_TRUE(e->dave.media_ready());
    }
    expect_hears(alice, bob, 1);
    expect_hears(bob, alice, 2);

    // Carol joins: the commit and welcome arrive before the transition executes,
    // and media under the current keys keeps flowing meanwhile.
    auto& carol = server.join(kCarol, &now);
    // Holding back the execute leaves the new send keys staged, which is the state the next two
    // checks need.
    server.add(kCarol, 8, /*execute=*/false);
    ASSERT_FALSE(alice.ended || bob.ended || carol.ended);
    expect_hears(alice, bob, 3);
    expect_hears(bob, alice, 4);
    server.execute_transition(8);
    for (auto* e : {&alice, &bob, &carol}) EXPECT_TRUE(e->dave.media_ready()) << e->user_id;
    // Covers all six directions, so carol is heard by and hears both others.
    for (auto* from : {&alice, &bob, &carol})
        for (auto* to : {&alice, &bob, &carol})
            if (from != to) expect_hears(*from, *to, 5);

    // Carol leaves: after her removal, frames under the old epoch are served
    // only while the old keys are retained.
    server.remove(kCarol, 9);
    // From here carol is reached through the departed list; her engine still holds the keys of the
    // epoch she left.
    auto& gone = server.departed(0);
    ASSERT_FALSE(alice.ended || bob.ended);
    expect_hears(alice, bob, 6);
    expect_hears(bob, alice, 7);
    EXPECT_EQ(alice.dave.session().group()->member_identities().size(), 2u);
    const auto late = gone.dave.encrypt_opus(tone(8));
    ASSERT_TRUE(late);
    // Alice has retired carol's key but not dropped it, so a late frame still opens.
    EXPECT_TRUE(alice.dave.decrypt(kCarol, MediaType::audio, *late)) << "in flight during retention";
    const std::size_t retained = alice.dave.session().receive_ratchet_count();
    // One second past retention, to be clear of the boundary.
    now += FrameDecryptor::kRetention + 1s;
    // No frame arrives in between, so the lower count can come only from this call.
    alice.dave.expire_keys();
    EXPECT_LT(alice.dave.session().receive_ratchet_count(), retained) << "zeroed without waiting for a frame";
    const auto later = gone.dave.encrypt_opus(tone(9));
    EXPECT_FALSE(alice.dave.decrypt(kCarol, MediaType::audio, *later)) << "refused once retention ends";
    expect_hears(alice, bob, 10);
}

TEST_F(DaveInterop, TheReplyCarriesTheBareWelcomeAndAFramedOneIsRefused) {
    auto& alice = server.join(kAlice, &now);
    auto& bob = server.join(kBob, &now);
    // Only alice gets the proposal, so her reply can be taken apart before bob sees a welcome.
    server.deliver(alice, 27, FakeDaveServer::append_payload({server.proposal_for(alice, server.add_of(kBob))}));
    ASSERT_TRUE(alice.last_commit_reply);
    const auto parts = test_support::DaveWire::split(*alice.last_commit_reply);
    ASSERT_TRUE(parts) << parts.error();
    EXPECT_EQ(to_hex(ByteView(parts->commit).first(4)), "00010001") << "MLSMessage(PublicMessage)";
    EXPECT_EQ(to_hex(ByteView(parts->welcome).first(2)), "0002") << "a bare Welcome starts with the cipher suite";

    // The MLSMessage header of a Welcome: version 0001, wire format 0003. What follows is the
    // valid welcome, so the header alone must cause the refusal.
    Bytes framed = from_hex("00010003");
    append(framed, parts->welcome);
    Bytes trailing = parts->welcome;
    trailing.push_back(0);
    const struct {
        const char* name;
        Bytes welcome;
        std::uint16_t transition;
    } refused[] = {{"framed", framed, 5}, {"trailing byte", trailing, 6}};
    for (const auto& r : refused) {
        // Copied before the delivery, because recovery replaces the engine's key package.
        const auto before = bob.key_package;
        server.deliver(bob, 30, FakeDaveServer::transition_payload(r.transition, r.welcome));
        // Two refusals stay within kMaxRecoveries, so bob recovers both times and the call goes
        // on.
        EXPECT_FALSE(bob.ended) << r.name;
        ASSERT_FALSE(bob.invalid.empty()) << r.name;
        EXPECT_EQ(bob.invalid.back(), r.transition) << r.name << ": op 31 names the transition";
        EXPECT_NE(bob.key_package, before) << r.name << ": a fresh key package";
        // Recovery leaves bob in a fresh group of his own at epoch 0, and ready needs a later
        // epoch.
        EXPECT_FALSE(bob.dave.session().ready()) << r.name;
    }
    EXPECT_EQ(bob.invalid.size(), 2u);
}

TEST_F(DaveInterop, TamperedCommitIsAnsweredWithInvalidAndRecovered) {
    auto& alice = server.join(kAlice, &now);
    auto& bob = server.join(kBob, &now);
    server.add(kBob, 3);
    auto& carol = server.join(kCarol, &now);
    // Flips one bit near the end of the commit. Even for the engine that made it, the bytes no
    // longer match the pending commit, so it is checked like a stranger's and fails.
    server.tamper_commit = [](Bytes& commit) { commit[commit.size() - 5] ^= 0x20; };
    server.add(kCarol, 4, /*execute=*/false);
    // Everyone saw a commit that does not verify: each reports it and starts over with a key package.
    for (auto* e : {&alice, &bob}) {
        EXPECT_FALSE(e->ended) << *e->ended;
        // Exactly one report each, naming the transition of the damaged commit and not the earlier
        // one.
        EXPECT_EQ(e->invalid, std::vector<std::uint16_t>{4});
        EXPECT_EQ(e->dave.recovery_count(), 1);
        EXPECT_EQ(e->dave.session().epoch(), 0u) << "re-initialised into a fresh group";
    }
    EXPECT_FALSE(carol.ended);
}

}  // namespace
}  // namespace voice::dave

namespace voice::dave {
namespace {

TEST_F(DaveInterop, ScriptedServerFaultsEndTheCallWithTheirTexts) {
    auto& alice = server.join(kAlice, &now);
    server.join(kBob, &now);
    const mls::Proposal add = server.add_of(kBob);

    // Proposals signed for another group (the channel id in little-endian order).
    Bytes wrong_group = user_id_identity(kChannel);
    // user_id_identity and the group id share the big-endian encoding, so reversing its bytes
    // gives an id of the right length that names another group.
    std::reverse(wrong_group.begin(), wrong_group.end());
    server.deliver(alice, 27,
                   FakeDaveServer::append_payload({mls::external_proposal(wrong_group, 0, 0, add, server.key())}));
    EXPECT_EQ(alice.ended, "DAVE proposal validation failed");

    // A new engine is needed, since alice's call has already ended.
    auto& carol = server.join(kCarol, &now);
    // 257 small proposals (adds carry key packages and would pass 64 KiB first).
    const Bytes one = server.proposal_for(carol, mls::Proposal{mls::ProposalType::remove, {}, {}, 1, {}});
    // The same proposal repeated 257 times in one payload is expected to hit the count limit,
    // which ends the call instead of starting a recovery.
    server.deliver(carol, 27, FakeDaveServer::append_payload(std::vector<Bytes>(257, one)));
    EXPECT_EQ(carol.ended, "Too many DAVE proposals");
}

}  // namespace
}  // namespace voice::dave
