/*
 * Exercises whole MLS groups, first against published vectors and then in flows between clients
 * generated here. The vector tests open Welcomes, combine PSKs, follow a passive client through
 * its epochs and protect messages in public and private form. The flow tests share a fixture in
 * which a server key signs proposals, members collect them, and one member commits. A commit
 * yields the next group state as a separate value, which the caller has to adopt. Other cases
 * check that bad messages are refused, leave the old state usable, and that an overfull tree is
 * reported as an error.
 */
#include "voice/dave/mls/framing.hpp"
#include "voice/dave/mls/group.hpp"
#include "voice/dave/mls/primitives.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

namespace voice::dave::mls {
namespace {

using testing::hex;
using testing::read_json;

// Throws std::bad_variant_access when the message holds another kind of body, which fails the
// running test.
template <class T>
const T& body(const MlsMessage& m) {
    return std::get<T>(m.body);
}

// Opens a Welcome of the welcome.json vector as a joiner and checks it as the vector says.
void expect_vector_welcome_opens(const boost::json::value& v, const Welcome& welcome) {
    const auto kp = body<KeyPackage>(decoded<MlsMessage>(hex(v.at("key_package"))));
    const auto init_key = P256Key::from_private(hex(v.at("init_priv")));
    // ASSERT macros return from this helper alone; the calling test goes on after it.
    ASSERT_TRUE(init_key);
    // A Welcome can serve several joiners. The hash reference of the joiner's own key package
    // picks the entry that was encrypted to its init key.
    const Bytes reference = kp.reference();
    const auto entry = std::find_if(welcome.secrets.begin(), welcome.secrets.end(),
                                    [&](const auto& s) { return equal(s.new_member, reference); });
    ASSERT_NE(entry, welcome.secrets.end());
    // The encrypted group info serves as the context of this decryption, so the secrets can't be
    // opened next to a different group info.
    const auto plain = decrypt_with_label(*init_key, "Welcome", welcome.encrypted_group_info,
                                          entry->encrypted_group_secrets.kem_output, entry->encrypted_group_secrets.ciphertext);
    ASSERT_TRUE(plain);
    const auto secrets = decoded<GroupSecrets>(*plain);
    // Without PSKs the key schedule takes a zero secret in their place. The empty second argument
    // to derive_epoch_from_joiner below makes the same assumption, so this helper suits vectors
    // whose Welcome uses no PSK.
    const Bytes welcome_secret = derive_secret(hkdf_extract(secrets.joiner_secret, zero_secret()), "welcome");
    const auto info_bytes = aes_gcm_open(expand_with_label(welcome_secret, "key", {}, kAeadKeySize),
                                         expand_with_label(welcome_secret, "nonce", {}, kAeadNonceSize), {},
                                         welcome.encrypted_group_info);
    ASSERT_TRUE(info_bytes);
    const auto info = decoded<GroupInfo>(*info_bytes);
    EXPECT_TRUE(verify_with_label(hex(v.at("signer_pub")), "GroupInfoTBS", info.to_be_signed(), info.signature));
    // The confirmation tag is an HMAC over the confirmed transcript hash, under a key that comes
    // out of the joiner secret and the group context. A match shows that the joiner has reached
    // the same epoch secrets as the committer.
    const auto epoch = derive_epoch_from_joiner(secrets.joiner_secret, {}, info.group_context);
    EXPECT_EQ(to_hex(hmac_sha256(epoch.confirmation_key, info.group_context.confirmed_transcript_hash)),
              to_hex(info.confirmation_tag));
}

// The vectors carry Welcomes as MLSMessages (version 00 01, wire format 00 03);
// DAVE carries the bare Welcome behind them.
Bytes strip_mls_message_header(const Bytes& framed) {
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(to_hex(ByteView(framed).first(4)), "00010003");
    return Bytes(framed.begin() + 4, framed.end());
}

TEST(MlsWelcome, VectorDecryptsAndVerifies) {
    const auto vectors = read_json("welcome.json");
    const auto& v = vectors.as_array().at(0);
    expect_vector_welcome_opens(v, body<Welcome>(decoded<MlsMessage>(hex(v.at("welcome")))));
}

TEST(MlsWelcome, TheVectorsWelcomeReadBareAsDaveCarriesIt) {
    const auto vectors = read_json("welcome.json");
    const auto& v = vectors.as_array().at(0);
    const Bytes framed = hex(v.at("welcome"));
    const Bytes bare = strip_mls_message_header(framed);
    ASSERT_EQ(to_hex(ByteView(bare).first(2)), "0002") << "a bare Welcome starts with the cipher suite";
    const Welcome welcome = bare_welcome(bare);
    // Framed and bare reading must give equal values, and encoding must give back the bare bytes,
    // before the contents are decrypted.
    EXPECT_EQ(welcome, body<Welcome>(decoded<MlsMessage>(framed)));
    EXPECT_EQ(to_hex(encoded(welcome)), to_hex(bare));
    expect_vector_welcome_opens(v, welcome);

    // Each input spoils the bare form in another way. The framed message starts with 00 01, so its
    // version falls where the cipher suite 00 02 is expected. other_suite changes the second byte
    // to get the same 00 01 with the rest intact.
    Bytes trailing = bare;
    trailing.push_back(0);
    Bytes other_suite = bare;
    other_suite[1] = 1;
    const struct {
        const char* name;
        Bytes bytes;
    } refused[] = {{"framed", framed}, {"trailing byte", trailing}, {"cipher suite 1", other_suite},
                   {"truncated", Bytes(bare.begin(), bare.end() - 1)}, {"empty", {}}};
    for (const auto& r : refused) EXPECT_THROW((void)bare_welcome(r.bytes), DecodeError) << r.name;
}

TEST(MlsPsk, SecretMatchesTheVectors) {
    const auto vectors = read_json("psk_secret.json");
    for (const auto& v : vectors.as_array()) {
        // The entries stay in the vector's order. The position of each PSK and their total number
        // go into the derivation, so a reordered list would give another secret.
        std::vector<PskInputEntry> entries;
        for (const auto& p : v.at("psks").as_array()) {
            const PreSharedKeyId id{1, hex(p.at("psk_id")), 0, {}, 0, hex(p.at("psk_nonce"))};
            entries.push_back({encoded(id), hex(p.at("psk"))});
        }
        EXPECT_EQ(to_hex(psk_secret(entries)), v.at("psk_secret").as_string()) << entries.size();
    }
}

// Joins as the passive client of a vector, from its Welcome as the vector
// frames it or bare as DAVE carries it, and follows its epochs.
enum class WelcomeForm { framed, bare };
void follow_passive_client(const boost::json::value& v, WelcomeForm form = WelcomeForm::framed) {
    const auto kp = body<KeyPackage>(decoded<MlsMessage>(hex(v.at("key_package"))));
    // The client gets three separate private keys: one signs, one opens the Welcome, and one
    // belongs to its leaf in the tree.
    const auto signature_key = P256Key::from_private(hex(v.at("signature_priv")));
    const auto init_key = P256Key::from_private(hex(v.at("init_priv")));
    const auto leaf_key = P256Key::from_private(hex(v.at("encryption_priv")));
    // All three are checked before they are dereferenced to build own.
    ASSERT_TRUE(signature_key && init_key && leaf_key);
    // Makes sure that the private init key belongs to the published key package; otherwise the
    // join would fail later with a less telling error.
    ASSERT_EQ(to_hex(init_key->public_point()), to_hex(kp.init_key));
    const KeyPackageSecrets own{kp, *init_key, *leaf_key};
    std::vector<ExternalPsk> psks;
    for (const auto& p : v.at("external_psks").as_array()) psks.push_back({hex(p.at("psk_id")), hex(p.at("psk"))});
    std::optional<RatchetTree> tree;
    // When the vector has null here, tree stays empty and join receives a null pointer, so the
    // tree has to come out of the Welcome itself.
    if (!v.at("ratchet_tree").is_null()) tree = decoded<RatchetTree>(hex(v.at("ratchet_tree")));

    const Bytes framed = hex(v.at("welcome"));
    const Welcome welcome = form == WelcomeForm::framed ? body<Welcome>(decoded<MlsMessage>(framed))
                                                        : bare_welcome(strip_mls_message_header(framed));
    auto group = Group::join(welcome, own, *signature_key, tree ? &*tree : nullptr, psks);
    ASSERT_TRUE(group) << group.error();
    // The epoch authenticator is derived from the epoch's secrets, so one comparison covers the
    // whole join, including the tree and the PSKs.
    EXPECT_EQ(to_hex(group->epoch_authenticator()), v.at("initial_epoch_authenticator").as_string());
    int epoch = 0;
    for (const auto& e : v.at("epochs").as_array()) {
        // Counts the commits since the join, starting at 0; it is a label for failures and not the
        // group's epoch number.
        SCOPED_TRACE(epoch++);
        // Proposals go in before the commit, because a commit can name them by hash and the group
        // must already hold them to resolve that.
        for (const auto& p : e.at("proposals").as_array()) {
            const auto ok = group->handle_proposal(body<PublicMessage>(decoded<MlsMessage>(hex(p))));
            ASSERT_TRUE(ok) << ok.error();
        }
        // The PSKs are passed again since a commit may bring one into the new epoch.
        auto next = group->handle_commit(body<PublicMessage>(decoded<MlsMessage>(hex(e.at("commit")))), psks);
        ASSERT_TRUE(next) << next.error();
        // handle_commit returns the next state and does not install it. Without this assignment
        // the next round would apply its messages to the old epoch.
        group = std::move(next);
        EXPECT_EQ(to_hex(group->epoch_authenticator()), e.at("epoch_authenticator").as_string());
    }
}

TEST(MlsPassiveClient, JoinsFromEveryWelcomeVectorFramedAndBare) {
    const auto vectors = read_json("passive-client-welcome.json");
    for (const auto form : {WelcomeForm::framed, WelcomeForm::bare}) {
        // Restarts for each form, so the number in the trace is the position in the data file in
        // both passes.
        int index = 0;
        for (const auto& v : vectors.as_array()) {
            SCOPED_TRACE(std::string(form == WelcomeForm::bare ? "bare " : "framed ") + std::to_string(index++));
            follow_passive_client(v, form);
        }
    }
}

TEST(MlsPassiveClient, FollowsEveryCommitVector) {
    const auto vectors = read_json("passive-client-handling-commit.json");
    int index = 0;
    for (const auto& v : vectors.as_array()) {
        SCOPED_TRACE(index++);
        // Uses the default framed form, so the steps after the join are what this data adds.
        follow_passive_client(v);
    }
}

}  // namespace
}  // namespace voice::dave::mls

namespace voice::dave::mls {
namespace {

// A group run the way DAVE runs it: the server is the external sender that
// proposes adds and removes, members commit and newcomers join by Welcome.
class MlsGroupFlow : public ::testing::Test {
protected:
    // signature has to stay declared before key_package: members are initialised in declaration
    // order, and the constructor signs the key package with that key. group is empty until the
    // client creates a group or joins one.
    struct Client {
        P256Key signature = P256Key::generate();
        KeyPackageSecrets key_package;
        std::optional<Group> group;
        explicit Client(std::string_view id) : key_package(make_key_package(signature, view_of(id))) {}
    };

    // Builds the extension that tells the group whose external proposals to accept. nested writes
    // the list with its length in front. The list has one entry, the server at index 0, which is
    // why propose defaults to that index and why index 1 is unknown to the group.
    Extensions external_senders() const {
        Writer list;
        list.nested([&](Writer& w) {
            encode(w, ExternalSender{server.public_point(), Credential{CredentialType::basic, to_bytes("server"), {}}});
        });
        return {Extension{static_cast<std::uint16_t>(ExtensionType::external_senders), list.take()}};
    }

    // The proposal is bound to the group id and epoch that g has at the time of the call, so it
    // must be made anew once the group has moved on. It also passes through its encoded form, as
    // it would on the wire.
    PublicMessage propose(const Group& g, Proposal proposal, std::uint32_t sender_index = 0) const {
        return std::get<PublicMessage>(
            decoded<MlsMessage>(external_proposal(g.group_id(), g.epoch(), sender_index, proposal, server)).body);
    }
    static Proposal add(const Client& c) { return Proposal{ProposalType::add, c.key_package.key_package, {}, 0, {}}; }
    static Proposal remove(tree::LeafIndex leaf) { return Proposal{ProposalType::remove, {}, {}, leaf, {}}; }

    // Exports the same label, context and length from both groups. Equal output means equal
    // exporter secrets, which members of different epochs or groups would not have.
    static void expect_same_keys(const Group& a, const Group& b) {
        EXPECT_EQ(a.epoch(), b.epoch());
        EXPECT_EQ(to_hex(a.export_secret("label", view_of("ctx"), 16)), to_hex(b.export_secret("label", view_of("ctx"), 16)));
    }

    P256Key server = P256Key::generate();
    Bytes group_id = from_hex("0000000000000457");
};

TEST_F(MlsGroupFlow, ExternalAddsCommitWelcomeThenRemoveWithPath) {
    Client a("alice"), b("bob"), c("carol");
    a.group = Group::create(group_id, a.key_package, a.signature, external_senders());
    ASSERT_EQ(a.group->epoch(), 0u);

    // Proposals are kept by the group until a commit takes them up; the epoch stays 0 here.
    ASSERT_TRUE(a.group->handle_proposal(propose(*a.group, add(b))));
    ASSERT_TRUE(a.group->handle_proposal(propose(*a.group, add(c))));
    auto committed = a.group->commit();
    ASSERT_TRUE(committed) << committed.error();
    ASSERT_TRUE(committed->welcome);
    const auto welcome = bare_welcome(*committed->welcome);
    // Alice has to adopt the state that belongs to her own commit before her keys can match those
    // of the joiners.
    a.group = committed->next;
    // Both joiners read the same Welcome, and each finds its entry through its own key package. No
    // tree is passed to join, so it has to travel inside the Welcome.
    for (Client* joiner : {&b, &c}) {
        auto joined = Group::join(welcome, joiner->key_package, joiner->signature);
        ASSERT_TRUE(joined) << joined.error();
        joiner->group = std::move(*joined);
        expect_same_keys(*a.group, *joiner->group);
    }
    EXPECT_EQ(a.group->member_identities().size(), 3u);

    // The server removes carol (one message relayed to all); bob commits, which needs an update path.
    const PublicMessage removal_proposal = propose(*a.group, remove(2));
    // Everyone needs this very message, since the commit refers to the proposal by its hash. Carol
    // gets it too, so her later refusal does not come from a missing proposal.
    for (Client* member : {&a, &b, &c}) ASSERT_TRUE(member->group->handle_proposal(removal_proposal));
    auto removal = b.group->commit();
    ASSERT_TRUE(removal) << removal.error();
    // Nobody is added, so there is nobody to welcome.
    EXPECT_FALSE(removal->welcome);
    const auto commit = std::get<PublicMessage>(decoded<MlsMessage>(removal->commit_message).body);
    // The path brings fresh key material that is encrypted to the remaining members. Carol still
    // knows the old keys and is shut out because of it.
    ASSERT_TRUE(commit.content.commit->path);
    auto a_next = a.group->handle_commit(commit);
    ASSERT_TRUE(a_next) << a_next.error();
    // Alice's next state is compared with the one Bob got from his own commit; the two were
    // computed from different sides of the same path.
    expect_same_keys(*a_next, removal->next);
    EXPECT_EQ(a_next->member_identities().size(), 2u);
    EXPECT_FALSE(c.group->handle_commit(commit)) << "the removed member cannot follow";
}

TEST_F(MlsGroupFlow, ForgedOrMisdirectedMessagesChangeNothing) {
    Client a("alice"), b("bob"), c("carol");
    a.group = Group::create(group_id, a.key_package, a.signature, external_senders());
    ASSERT_TRUE(a.group->handle_proposal(propose(*a.group, add(b))));
    auto committed = a.group->commit();
    ASSERT_TRUE(committed);
    // From here on Alice and Bob are both in epoch 1, and the server's proposals are made for that
    // epoch.
    a.group = committed->next;
    b.group = *Group::join(bare_welcome(*committed->welcome), b.key_package, b.signature);

    // Proposals: unknown external sender index, a forged server signature, another group's id.
    EXPECT_FALSE(a.group->handle_proposal(propose(*a.group, add(c), 1)));
    auto forged = propose(*a.group, add(c));
    // A single flipped bit in the last byte leaves the content as it was and spoils the signature.
    forged.signature.back() ^= 1;
    EXPECT_FALSE(a.group->handle_proposal(forged));
    auto elsewhere = propose(*a.group, add(c));
    elsewhere.content.group_id = from_hex("5704000000000000");
    EXPECT_FALSE(a.group->handle_proposal(elsewhere));
    // A refused proposal must not stay behind, or the next commit would take it up.
    EXPECT_TRUE(a.group->proposals().empty());

    // A commit whose membership tag, signature or confirmation tag was touched is refused.
    const PublicMessage add_carol = propose(*a.group, add(c));
    // Both members hold the same proposal, so Bob's commit can refer to it and Alice can resolve
    // the reference.
    ASSERT_TRUE(b.group->handle_proposal(add_carol));
    ASSERT_TRUE(a.group->handle_proposal(add_carol));
    // A commit made up of adds may go without a path; forcing one makes Alice process the path as
    // well.
    auto by_b = b.group->commit(/*force_path=*/true);
    ASSERT_TRUE(by_b);
    const auto good = std::get<PublicMessage>(decoded<MlsMessage>(by_b->commit_message).body);
    // The pointers to members let one loop body touch three different fields. Each round starts
    // from a new copy of good, so one field differs at a time.
    for (Bytes PublicMessage::*field : {&PublicMessage::membership_tag, &PublicMessage::signature,
                                        &PublicMessage::confirmation_tag}) {
        PublicMessage tampered = good;
        (tampered.*field)[3] ^= 0x40;
        EXPECT_FALSE(a.group->handle_commit(tampered));
    }
    // The three refusals left Alice in her epoch, and the untouched commit must still be accepted
    // afterwards. If a failed attempt used up proposals or keys, the next call would fail.
    EXPECT_EQ(a.group->epoch(), 1u);
    auto followed = a.group->handle_commit(good);
    ASSERT_TRUE(followed) << followed.error();
    expect_same_keys(*followed, by_b->next);
}

}  // namespace
}  // namespace voice::dave::mls

namespace voice::dave::mls {
namespace {

TEST(MlsMessageProtection, PublicAndPrivateMessagesMatchTheVectors) {
    const auto vectors = read_json("message-protection.json");
    const auto& v = vectors.as_array().at(0);
    const GroupContext context{kCipherSuite, hex(v.at("group_id")), v.at("epoch").to_number<std::uint64_t>(),
                               hex(v.at("tree_hash")), hex(v.at("confirmed_transcript_hash")), {}};
    const Bytes membership_key = hex(v.at("membership_key"));
    const Bytes signature_pub = hex(v.at("signature_pub"));
    const auto signer = P256Key::from_private(hex(v.at("signature_priv")));
    ASSERT_TRUE(signer);
    const Bytes sender_data_secret = hex(v.at("sender_data_secret"));
    const Bytes encryption_secret = hex(v.at("encryption_secret"));
    const SecretTreeKeys keys{sender_data_secret, encryption_secret, 2};
    // Knows the signature key of leaf 1 alone; for any other sender there is no key to verify
    // with.
    const auto key_of = [&](std::uint32_t leaf) { return leaf == 1 ? std::optional{signature_pub} : std::nullopt; };

    for (const char* kind : {"proposal", "commit", "application"}) {
        SCOPED_TRACE(kind);
        const Bytes raw = hex(v.at(kind));
        const std::string name(kind);
        std::optional<FramedContent> content;
        Bytes confirmation_tag;
        // Application data has no public form here, so content and confirmation_tag stay empty for
        // that kind and are not used further down.
        if (name != "application") {
            const auto pub = std::get<PublicMessage>(decoded<MlsMessage>(hex(v.at(name + "_pub"))).body);
            EXPECT_TRUE(verify_public(pub, context, membership_key, signature_pub));
            // The vector's raw bytes are the bare proposal or commit, without the framing around
            // it.
            const Bytes inner = name == "proposal" ? encoded(*pub.content.proposal) : encoded(*pub.content.commit);
            EXPECT_EQ(to_hex(inner), to_hex(raw));
            PublicMessage tampered = pub;
            tampered.membership_tag[0] ^= 1;
            EXPECT_FALSE(verify_public(tampered, context, membership_key, signature_pub));
            content = pub.content;
            confirmation_tag = pub.confirmation_tag;
            // Protected once more with our own signature and judged by verification, since the
            // signature bytes may differ from the vector's.
            const auto again = protect_public(*content, confirmation_tag, *signer, context, membership_key);
            ASSERT_TRUE(again);
            EXPECT_TRUE(verify_public(*again, context, membership_key, signature_pub));
        }
        const auto priv = std::get<PrivateMessage>(decoded<MlsMessage>(hex(v.at(name + "_priv"))).body);
        const auto opened = unprotect_private(priv, context, keys, key_of);
        ASSERT_TRUE(opened);
        if (name == "application") {
            EXPECT_EQ(to_hex(opened->content.application_data), to_hex(raw));
            FramedContent app = opened->content;
            EXPECT_FALSE(protect_public(app, {}, *signer, context, membership_key)) << "application data is never public";
        } else {
            // Public and private message of the vector must unwrap to the same content.
            EXPECT_EQ(opened->content, *content);
        }
        // The vector's private message shows that opening works; this one shows that sealing does,
        // by being opened again with the same keys.
        const PrivateMessage sealed = protect_private(opened->content, opened->confirmation_tag, *signer, context, keys, 3);
        const auto reopened = unprotect_private(sealed, context, keys, key_of);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->content, opened->content);
        PrivateMessage tampered = sealed;
        // The first ciphertext bytes are also the sample from which the sender data key is
        // derived, so this bit upsets more than the content's own tag.
        tampered.ciphertext[0] ^= 1;
        EXPECT_FALSE(unprotect_private(tampered, context, keys, key_of));
    }
}

}  // namespace
}  // namespace voice::dave::mls

namespace voice::dave::mls {
namespace {

TEST(MlsLeafReplacement, OnlyTheSameClientMayReplaceItsLeaf) {
    const P256Key key = P256Key::generate();
    const LeafNode current = make_key_package(key, view_of("bob")).key_package.leaf_node;
    const Bytes group_id = to_bytes("group");
    // Makes a leaf that is correctly signed for the values it is given, so a refusal comes from
    // the changed property and not from a bad signature. The signature has to be made last,
    // because it covers the identity and source, along with the group id and leaf index.
    const auto signed_leaf = [&](std::string_view identity, LeafNodeSource source, ByteView group, std::uint32_t index) {
        LeafNode leaf = current;
        leaf.credential.identity = to_bytes(identity);
        leaf.source = source;
        leaf.signature = sign_with_label(key, "LeafNodeTBS", leaf.to_be_signed(group, index));
        return leaf;
    };
    // Every case is checked against the same expectation: source commit, this group, leaf 3. Each
    // refused one departs from the first case in exactly one argument, so the result can be put
    // down to that argument.
    const struct {
        LeafNode replacement;
        bool valid;
        const char* why;
    } cases[] = {
        {signed_leaf("bob", LeafNodeSource::commit, group_id, 3), true, "the same client"},
        {signed_leaf("carol", LeafNodeSource::commit, group_id, 3), false, "another user id"},
        {signed_leaf("bob", LeafNodeSource::update, group_id, 3), false, "the wrong source"},
        {signed_leaf("bob", LeafNodeSource::commit, group_id, 4), false, "signed for another leaf"},
        {signed_leaf("bob", LeafNodeSource::commit, view_of("other"), 3), false, "signed for another group"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valid_leaf_replacement(current, c.replacement, LeafNodeSource::commit, group_id, 3), c.valid) << c.why;
}

}  // namespace
}  // namespace voice::dave::mls

namespace voice::dave::mls {
namespace {

// Alice already holds one leaf, so kMaxTreeLeaves further adds need one leaf more than the limit
// allows. The proposals themselves are accepted, as the limit takes effect when commit applies
// them.
TEST_F(MlsGroupFlow, AddsBeyondTheTreeBudgetFailTheCommitWithoutThrowing) {
    Client a("alice");
    auto group = Group::create(group_id, a.key_package, a.signature, external_senders());
    for (std::size_t i = 0; i < kMaxTreeLeaves; ++i) {
        // A new signature key for each package keeps the members distinct although they share an
        // identity.
        const auto package = make_key_package(P256Key::generate(), view_of("x"));
        ASSERT_TRUE(group.handle_proposal(propose(group, Proposal{ProposalType::add, package.key_package, {}, 0, {}})));
    }
    const auto committed = group.commit();
    ASSERT_FALSE(committed);
    // Looks for the word in the error text, so rewording that message breaks this test.
    EXPECT_NE(committed.error().find("full"), std::string::npos) << committed.error();
}

}  // namespace
}  // namespace voice::dave::mls
