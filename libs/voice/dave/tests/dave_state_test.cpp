/*
 * Drives Dave objects, alone or through a FakeDaveServer that plays the signaling side, and checks
 * return values, error texts and the state left behind. Lone objects come from make_dave and cover
 * participant limits, passthrough, framing and the transition budget. Tests that need members join
 * engines to the server, which supplies the external sender, the proposals and, through add, the
 * transition. Calls on one object build on one another, so the order of checks within a test
 * matters.
 */
#include "support/fake_voice/fake_dave_server.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace voice::dave {
namespace {

using testing::FakeDaveServer;

// The eight bytes differ, so the reversed order used by the little-endian test is a different
// group id: 08 down to 01 instead of 01 to 08.
constexpr std::uint64_t kStateChannel = 0x0102030405060708;
constexpr std::uint64_t kOwn = 42;

// Generates a new identity per call, so two objects made here share user and channel but not keys.
// The result is dereferenced at once, so the ids must be ones with_identity accepts.
Dave make_dave(std::uint64_t channel = kStateChannel) { return *Dave::with_identity(kOwn, channel, Identity::generate()); }

std::vector<std::uint64_t> ids(std::uint64_t first, std::size_t count) {
    std::vector<std::uint64_t> out(count);
    std::iota(out.begin(), out.end(), first);
    return out;
}

TEST(DaveParticipants, ConnectBudgetsAndChanges) {
    Dave dave = make_dave();
    // Two limits are at work: 129 ids are refused as a list, while 128 ids pass that check but
    // make 129 participants with the own id. The zero in {5, 0} refuses the whole list, so 5 is
    // not added either.
    EXPECT_EQ(dave.connect(ids(100, 129)).error(), "Voice participants do not match this call");
    EXPECT_EQ(dave.connect(std::vector<std::uint64_t>{5, 0}).error(), "Voice participants do not match this call");
    EXPECT_EQ(dave.connect(ids(100, 128)).error(), "Voice channel exceeds the participant limit");
    EXPECT_EQ(dave.known_participants(), std::vector<std::uint64_t>{kOwn}) << "lists unchanged";
    EXPECT_EQ(dave.connected_participants(), std::vector<std::uint64_t>{kOwn});

    // 127 others plus the own id fill the limit of 128 exactly, so the new id 500 below would be
    // the 129th.
    EXPECT_EQ(dave.connect(ids(100, 127)), true);
    EXPECT_EQ(dave.known_participants().size(), 128u);
    EXPECT_EQ(dave.connect(std::vector<std::uint64_t>{100, kOwn}), false) << "all known already";
    EXPECT_EQ(dave.connect(std::vector<std::uint64_t>{500}).error(), "Voice channel exceeds the participant limit");
}

TEST(DaveParticipants, DisconnectAndPassthrough) {
    Dave dave = make_dave();
    EXPECT_EQ(dave.disconnect(kOwn).error(), "Discord removed this device from the call");
    // ASSERT_TRUE on a result asks whether it holds a value, not whether that value is true; the
    // comparisons with true and false look at the bool inside.
    ASSERT_TRUE(dave.connect(std::vector<std::uint64_t>{7}));
    EXPECT_EQ(dave.disconnect(7), true);
    EXPECT_EQ(dave.disconnect(7), false) << "nothing left to remove";
    EXPECT_FALSE(dave.contains(7));

    dave.set_media_ready();
    EXPECT_FALSE(dave.media_ready()) << "with DAVE, only an executed transition makes media ready";
    dave.set_passthrough(true);
    dave.set_media_ready();
    EXPECT_TRUE(dave.media_ready());
    EXPECT_TRUE(dave.contains(99));
    EXPECT_FALSE(dave.contains(0));
    const std::vector<std::uint8_t> frame{1, 2, 3, 4};
    EXPECT_EQ(*dave.encrypt_opus(frame), frame);
    EXPECT_EQ(dave.connect(std::vector<std::uint64_t>{8}), false) << "passthrough reports no change";

    Dave unencrypted = make_dave();
    // Set first so that enter_passthrough has a transition to clear. It must also make media ready
    // by itself, without the set_media_ready call used above.
    unencrypted.set_prepared_transition(3);
    unencrypted.enter_passthrough();
    EXPECT_TRUE(unencrypted.passthrough() && unencrypted.media_ready());
    EXPECT_FALSE(unencrypted.prepared_transition() || unencrypted.pending_transition() ||
                 unencrypted.sole_member_waiting())
        << "nothing is left to wait for";
}

// Users 1 and 2 in one group after transition 5.
class DaveTwoMembers : public ::testing::Test {
protected:
    // User 1 has joined by now, because a is initialized with the fixture, before SetUp runs.
    void SetUp() override {
        server.join(2, &now);
        server.add(2, 5);
    }
    // Declaration order matters: the engines get a pointer to now, and a comes from a call on
    // server, so both must exist first. The reference a has to stay valid when SetUp joins user 2.
    Clock::time_point now{};
    FakeDaveServer server{kStateChannel};
    FakeDaveServer::Engine& a = server.join(1, &now);
};

TEST_F(DaveTwoMembers, AMemberStaysKnownUntilTheGroupChanges) {
    ASSERT_TRUE(a.dave.is_group_member(2));
    // Reports a change because the user left the connected list, although the group still includes
    // it. check_group is false while the two disagree, and reinitialize ends that by replacing the
    // group.
    EXPECT_EQ(a.dave.disconnect(2), true);
    EXPECT_TRUE(a.dave.contains(2)) << "a member stays known";
    EXPECT_FALSE(a.dave.check_group());
    ASSERT_TRUE(a.dave.reinitialize());
    EXPECT_FALSE(a.dave.contains(2)) << "pruned once the group is replaced";
}

// After a join or leave the session sets media ready again when it was ready:
// it holds while the group's keys can encrypt media, and never without a group.
TEST_F(DaveTwoMembers, MediaReadyAfterAParticipantChangeFollowsTheGroupsKeys) {
    auto& in_group = a;
    ASSERT_TRUE(in_group.dave.media_ready());
    Dave no_group = make_dave();
    Dave fresh_group = make_dave();
    ASSERT_TRUE(fresh_group.set_external_sender(server.external_sender_package()));
    ASSERT_EQ(fresh_group.session().epoch(), 0u);

    // The rows hold references, so the loop changes the objects themselves, and the frame sealed
    // after it uses the keys of the same in_group.dave that saw user 77 come and go.
    const struct {
        const char* name;
        Dave& dave;
        bool ready_after;
    } cases[] = {{"an executed group", in_group.dave, true},
                 {"no group", no_group, false},
                 {"the own fresh group, nobody committed", fresh_group, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.dave.connect(std::vector<std::uint64_t>{77}), true) << c.name;
        EXPECT_FALSE(c.dave.media_ready()) << c.name << ": a join clears it";
        // Works as a request, not an assignment: it takes effect for the executed group and is
        // ignored in the other two rows.
        c.dave.set_media_ready();
        EXPECT_EQ(c.dave.media_ready(), c.ready_after) << c.name << " after the join";
        ASSERT_EQ(c.dave.disconnect(77), true) << c.name;
        c.dave.set_media_ready();
        EXPECT_EQ(c.dave.media_ready(), c.ready_after) << c.name << " after the leave";
    }
    const auto sealed = in_group.dave.encrypt_opus(std::vector<std::uint8_t>(40, 3));
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(server.engine(2).dave.decrypt(1, MediaType::audio, *sealed)) << "the keys still work";
}

// A lone Dave with a group of its own. Setting the external sender creates that group, so SetUp
// must succeed before remove_message can read the group id.
class DaveProposals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dave.set_external_sender(server.external_sender_package()));
        ASSERT_TRUE(dave.session().has_group());
    }
    Bytes remove_message(std::uint32_t leaf) {
        return mls::external_proposal(dave.session().group_id(), 0, 0,
                                      mls::Proposal{mls::ProposalType::remove, {}, {}, leaf, {}}, server.key());
    }
    Dave dave = make_dave();
    FakeDaveServer server{kStateChannel};
};

// Without a group, a well-formed payload (append operation, empty vector) gives a value with no
// reply inside, not an error. The size check comes before that, so 65,537 bytes fail even here.
TEST(DaveProposalsWithoutGroup, AreIgnored) {
    Dave dave = make_dave();
    const auto reply = dave.proposals(from_hex("0000"));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(*reply);
    EXPECT_EQ(dave.proposals(Bytes(65537, 0)).error(), "DAVE proposals exceed the signaling budget");
}

// The rows go from outer to inner checks, and each payload gets past the checks of the rows before
// it. Byte 0 is the operation, then comes a length-prefixed vector: 0003aabb announces three bytes
// and has two, while 0002aabb is framed correctly but holds no MLS message. The last row passes
// the framing, and the session refuses it because the one-member group has no leaf 3.
TEST_F(DaveProposals, FramingChecksComeBeforeTheSession) {
    const struct {
        Bytes payload;
        const char* text;
    } cases[] = {
        {{}, "Truncated DAVE proposal"},
        {{2}, "Unsupported DAVE proposal operation"},
        {from_hex("00" "4005" "aabbccddee"), "Invalid DAVE proposal vector"},  // two length bytes for 5
        {from_hex("0003aabb"), "Invalid DAVE proposal vector"},
        {from_hex("0002aabb"), "Invalid MLS proposal message"},
        {FakeDaveServer::append_payload({mls::encoded(mls::MlsMessage{
             mls::WireFormat::key_package, mls::decoded<mls::KeyPackage>(ByteView(*dave.key_package()).subspan(1))})}),
         "DAVE requires external public proposals"},
        {FakeDaveServer::append_payload({mls::external_proposal(dave.session().group_id(), 0, 1,
                                                                mls::Proposal{mls::ProposalType::remove, {}, {}, 3, {}},
                                                                server.key())}),
         "DAVE proposal was not sent by the external sender"},
        {FakeDaveServer::append_payload({remove_message(3)}), "DAVE proposal validation failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(dave.proposals(c.payload).error(), c.text) << c.text;
}

TEST_F(DaveProposals, TwoHundredFiftySixPassTheCountAndOneMoreDoesNot) {
    const Bytes message = remove_message(3);
    std::vector<Bytes> many(256, message);
    // 256 pass the count check; the session then refuses removing a leaf that does not exist.
    EXPECT_EQ(dave.proposals(FakeDaveServer::append_payload(many)).error(), "DAVE proposal validation failed");
    many.push_back(message);
    EXPECT_EQ(dave.proposals(FakeDaveServer::append_payload(many)).error(), "Too many DAVE proposals");
}

TEST(DaveTransitions, GroupChangedFraming) {
    Dave dave = make_dave();
    // Two bytes hold the transition id but leave no message after it. The oversized payload is
    // reported with the same text.
    EXPECT_EQ(dave.group_changed(GroupMessageKind::commit, from_hex("0001")).error(), "Truncated DAVE group transition");
    EXPECT_EQ(dave.group_changed(GroupMessageKind::commit, Bytes(65537, 1)).error(), "Truncated DAVE group transition");
    EXPECT_EQ(dave.execute(9).error(), "Unexpected DAVE encryption transition");
    dave.set_prepared_transition(9);
    EXPECT_TRUE(dave.execute(9)) << "a prepared transition without a group executes quietly";
    EXPECT_FALSE(dave.prepared_transition());
}

TEST(DaveTransitions, InitialCommitMustBeTheOneProposedHere) {
    Clock::time_point now{};
    FakeDaveServer server(kStateChannel);
    auto& a = server.join(1, &now);
    server.join(2, &now);
    const Bytes add = server.proposal_for(a, server.add_of(2));
    const auto reply = a.dave.proposals(FakeDaveServer::append_payload({add}));
    ASSERT_TRUE(reply && *reply);
    // The reply starts with one byte that is not part of the message. The reader stops at the end
    // of the commit, so consumed_since(0) gives the commit without whatever follows it.
    mls::Reader r(ByteView(**reply).subspan(1));
    mls::MlsMessage commit;
    decode(r, commit);
    Bytes off_by_one = to_bytes(r.consumed_since(0));
    // One flipped bit keeps the length the same, so the mismatch is found by content, against the
    // commit that the proposals call produced.
    off_by_one.back() ^= 1;
    EXPECT_EQ(a.dave.group_changed(GroupMessageKind::commit, FakeDaveServer::transition_payload(3, off_by_one)).error(),
              "Initial DAVE commit differs from the locally proposed commit");
    EXPECT_EQ(a.dave.session().epoch(), 0u) << "the session never saw it";
}

TEST(DaveTransitions, TransitionZeroExecutesAtOnce) {
    Clock::time_point now{};
    FakeDaveServer server(kStateChannel);
    auto& a = server.join(1, &now);
    auto& b = server.join(2, &now);
    // With id 0 both members are media ready once add returns, and ready_for stays empty because
    // no transition was left waiting.
    server.add(2, 0);
    EXPECT_TRUE(a.dave.media_ready());
    EXPECT_TRUE(b.dave.media_ready());
    EXPECT_TRUE(a.ready_for.empty());
}

TEST(DaveTransitions, BudgetOfOneThousandTwentyFour) {
    Dave dave = make_dave();
    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(dave.reinitialize()) << i;
    EXPECT_EQ(dave.reinitialize().error(), "Call key transition budget exhausted; rejoin the call");
    EXPECT_EQ(dave.group_changed(GroupMessageKind::welcome, from_hex("000102")).error(),
              "Call key transition budget exhausted; rejoin the call");
    while (dave.transition_count() < UINT16_MAX) (void)dave.reinitialize();
    // The loop above ends because refused calls still raise the count. At 65,535 the count stops,
    // so it cannot wrap to 0 and reopen the budget.
    EXPECT_EQ(dave.reinitialize().error(), "Call key transition budget exhausted");
    EXPECT_EQ(dave.transition_count(), UINT16_MAX) << "the count stays";
}

TEST(DaveGroupCheck, LittleEndianGroupIdIsRefused) {
    // Another client builds the call's group with the channel id in little-endian order.
    Dave dave = make_dave();
    const auto package = dave.key_package();
    ASSERT_TRUE(package);
    ASSERT_TRUE(dave.connect(std::vector<std::uint64_t>{77}));
    // One key plays two parts: it signs for the group's creator, user 77, and is listed as the
    // external sender, so the add proposal below verifies with it.
    const auto signer = P256Key::generate();
    Bytes little_endian = user_id_identity(kStateChannel);
    std::reverse(little_endian.begin(), little_endian.end());
    const auto kp = mls::decoded<mls::KeyPackage>(ByteView(*package).subspan(1));
    mls::Extensions senders;
    {
        mls::Writer list;
        list.nested([&](mls::Writer& w) {
            encode(w, mls::ExternalSender{signer.public_point(), mls::Credential{mls::CredentialType::basic, to_bytes("s"), {}}});
        });
        senders.push_back({static_cast<std::uint16_t>(mls::ExtensionType::external_senders), list.take()});
    }
    auto group = mls::Group::create(little_endian, mls::make_key_package(signer, user_id_identity(77)), signer, senders);
    // The add must be queued before commit, which turns it into a welcome. That welcome is made
    // for dave's own key package and user 77 is connected, which leaves the group id as the
    // mismatch.
    ASSERT_TRUE(group.handle_proposal(std::get<mls::PublicMessage>(
        mls::decoded<mls::MlsMessage>(mls::external_proposal(little_endian, 0, 0,
                                                             mls::Proposal{mls::ProposalType::add, kp, {}, 0, {}}, signer))
            .body)));
    auto committed = group.commit();
    ASSERT_TRUE(committed && committed->welcome);
    EXPECT_EQ(dave.group_changed(GroupMessageKind::welcome, FakeDaveServer::transition_payload(4, *committed->welcome))
                  .error(),
              "DAVE group does not match the authenticated call participants");
}

}  // namespace
}  // namespace voice::dave

namespace voice::dave {
namespace {

TEST(DaveRevoke, WithdrawsQueuedProposalsByReferenceOnly) {
    Clock::time_point now{};
    FakeDaveServer server(kStateChannel);
    auto& a = server.join(1, &now);
    server.join(2, &now);
    const Bytes add = server.proposal_for(a, server.add_of(2));
    const auto committed = a.dave.proposals(FakeDaveServer::append_payload({add}));
    ASSERT_TRUE(committed && *committed) << "an add for a participant is committed";
    // Making the commit did not empty the queue, so the reference can still be read here.
    const Bytes reference = a.dave.session().group()->proposals().front().reference;

    const auto revoke = [](std::vector<Bytes> references) {
        mls::Writer w;
        w.u8(1);
        w.nested([&](mls::Writer& inner) {
            for (const auto& r : references) inner.vector(r);
        });
        return w.take();
    };
    EXPECT_EQ(a.dave.proposals(revoke({Bytes(32, 7)})).error(), "DAVE proposal validation failed") << "not queued";
    // 4002 is the length 2 written in two bytes where one would do. A revoke reports this as a
    // validation error, whereas an append reports an invalid vector.
    EXPECT_EQ(a.dave.proposals(from_hex("01" "4002" "0100")).error(), "DAVE proposal validation failed")
        << "a long form length";
    EXPECT_EQ(a.dave.session().group()->proposals().size(), 1u) << "failed revokes change nothing";
    const auto withdrawn = a.dave.proposals(revoke({reference}));
    ASSERT_TRUE(withdrawn);
    EXPECT_FALSE(*withdrawn) << "nothing left to commit";
    EXPECT_TRUE(a.dave.session().group()->proposals().empty());
}

TEST(DaveVideo, OpenedFramesFollowMembershipDecryptionAndTheReceivers) {
    struct Receivers : VideoReceivers {
        std::vector<std::uint64_t> keyframes_requested;
        bool admit = true;
        void require_keyframe(std::uint64_t user) override {
            // Users are recorded once, so the list compared below tells who needed a keyframe, not
            // how often it was asked for.
            if (std::find(keyframes_requested.begin(), keyframes_requested.end(), user) == keyframes_requested.end())
                keyframes_requested.push_back(user);
        }
        bool accept(std::uint64_t, bool) override { return admit; }
    };
    Clock::time_point now{};
    FakeDaveServer server(kStateChannel);
    auto& a = server.join(1, &now);
    auto& b = server.join(2, &now);
    server.add(2, 6);
    // A 4-byte start code, header 0x65 (type 5, an IDR slice) and payload. As the start code
    // already has the long form, the opened frame equals the input.
    const std::vector<std::uint8_t> idr = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x21, 0x43, 0x65, 0x87, 0xa9};
    const auto sealed = a.dave.encrypt_h264(idr);
    ASSERT_TRUE(sealed);

    Receivers receivers;
    const auto opened = decrypt_video_frame(receivers, b.dave, 1, *sealed, false);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->frame, idr);
    EXPECT_TRUE(opened->keyframe);
    EXPECT_FALSE(decrypt_video_frame(receivers, b.dave, 99, *sealed, false)) << "not a participant";
    auto broken = *sealed;
    // Index 6 is the second slice header byte, which is sent unencrypted: four bytes of start
    // code, the header, then 0x88 and 0x84.
    broken[6] ^= 1;
    EXPECT_FALSE(decrypt_video_frame(receivers, b.dave, 1, broken, false));
    EXPECT_FALSE(decrypt_video_frame(receivers, b.dave, 1, broken, true)) << "force does not open what fails";
    EXPECT_EQ(receivers.keyframes_requested, std::vector<std::uint64_t>{1});
    receivers.admit = false;
    // Both tries below take a newly sealed frame, since one that already opened would be dropped
    // as a replay.
    const auto next = a.dave.encrypt_h264(idr);
    EXPECT_FALSE(decrypt_video_frame(receivers, b.dave, 1, *next, false)) << "the receivers say no";
    const auto again = a.dave.encrypt_h264(idr);
    EXPECT_TRUE(decrypt_video_frame(receivers, b.dave, 1, *again, true)) << "unless forced";
}

}  // namespace
}  // namespace voice::dave
