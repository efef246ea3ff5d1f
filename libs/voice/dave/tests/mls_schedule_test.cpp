/*
 * Verifies the key derivations behind an MLS epoch against JSON vectors: the epoch secrets, the
 * per-sender ratchets of the secret tree and the transcript hashes. The epochs are chained, with
 * the init secret of one feeding the next, so an error carries forward. A separate test with small
 * limits shows which generations a HashRatchet still hands out.
 */
#include "voice/dave/mls/framing.hpp"
#include "voice/dave/mls/key_schedule.hpp"
#include "voice/dave/mls/primitives.hpp"
#include "voice/dave/mls/tree_math.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

namespace voice::dave::mls {
namespace {

using testing::hex;
using testing::read_json;

TEST(MlsKeySchedule, EpochChainMatchesTheVectors) {
    const auto vectors = read_json("key-schedule.json");
    const auto& v = vectors.as_array().at(0);
    Bytes init_secret = hex(v.at("initial_init_secret"));
    std::uint64_t epoch = 0;
    for (const auto& e : v.at("epochs").as_array()) {
        SCOPED_TRACE(epoch);
        GroupContext context{kCipherSuite, hex(v.at("group_id")), epoch, hex(e.at("tree_hash")),
                             hex(e.at("confirmed_transcript_hash")), {}};
        // The encoded context goes into the derivations below, so a mismatch here explains failing
        // secrets further on.
        EXPECT_EQ(to_hex(encoded(context)), e.at("group_context").as_string());
        const EpochSecrets s = derive_epoch(init_secret, hex(e.at("commit_secret")), hex(e.at("psk_secret")), context);
        // The names are the vector's own keys, so one string serves for the lookup and for the
        // failure message.
        const std::pair<const char*, const Bytes*> expected[] = {
            {"joiner_secret", &s.joiner_secret},       {"welcome_secret", &s.welcome_secret},
            {"init_secret", &s.init_secret},           {"sender_data_secret", &s.sender_data_secret},
            {"encryption_secret", &s.encryption_secret}, {"exporter_secret", &s.exporter_secret},
            {"epoch_authenticator", &s.epoch_authenticator}, {"external_secret", &s.external_secret},
            {"confirmation_key", &s.confirmation_key}, {"membership_key", &s.membership_key},
            {"resumption_psk", &s.resumption_psk},
        };
        for (const auto& [name, value] : expected) EXPECT_EQ(to_hex(*value), e.at(name).as_string()) << name;
        // The external key pair is not stored among the secrets; it is derived from
        // external_secret, and its public half is compared.
        const auto external = derive_key_pair(s.external_secret);
        ASSERT_TRUE(external);
        EXPECT_EQ(to_hex(external->public_point()), e.at("external_pub").as_string());
        const auto& x = e.at("exporter");
        EXPECT_EQ(to_hex(mls_export(s.exporter_secret, std::string(x.at("label").as_string()), hex(x.at("context")),
                                    x.at("length").to_number<std::size_t>())),
                  x.at("secret").as_string());
        // Takes the init secret computed here and not one from the file, so the chain itself is
        // under test.
        init_secret = s.init_secret;
        ++epoch;
    }
    // With fewer than two epochs the hand-over of the init secret would never have been tried.
    EXPECT_GT(epoch, 1u);
}

TEST(MlsSecretTree, RatchetsMatchTheVectors) {
    const auto vectors = read_json("secret-tree.json");
    for (const auto& v : vectors.as_array()) {
        const auto& sd = v.at("sender_data");
        const Bytes ciphertext = hex(sd.at("ciphertext"));
        // The sample is the first kHashSize bytes of the ciphertext. It is a view, so ciphertext
        // has to be a named variable that outlives it.
        const ByteView sample = ByteView(ciphertext).first(kHashSize);
        EXPECT_EQ(to_hex(expand_with_label(hex(sd.at("sender_data_secret")), "key", sample, kAeadKeySize)),
                  sd.at("key").as_string());
        EXPECT_EQ(to_hex(expand_with_label(hex(sd.at("sender_data_secret")), "nonce", sample, kAeadNonceSize)),
                  sd.at("nonce").as_string());

        const auto& leaves = v.at("leaves").as_array();
        for (std::uint32_t i = 0; i < leaves.size(); ++i) {
            // The leaf secret depends on the number of leaves as well as on the index, since both
            // decide the way down from the root.
            const Bytes leaf = secret_tree_leaf(hex(v.at("encryption_secret")), static_cast<std::uint32_t>(leaves.size()), i);
            // Handshake and application messages get separate ratchets from the same leaf secret,
            // told apart by the label.
            HashRatchet handshake(expand_with_label(leaf, "handshake", {}, kHashSize), kAeadKeySize, kAeadNonceSize);
            HashRatchet application(expand_with_label(leaf, "application", {}, kHashSize), kAeadKeySize,
                                    kAeadNonceSize, 1u << 20);
            // The two ratchets live through all generations of a leaf, so the steps between listed
            // generations are skipped over and not computed from scratch.
            for (const auto& g : leaves[i].as_array()) {
                const auto generation = g.at("generation").to_number<std::uint32_t>();
                SCOPED_TRACE(generation);
                const auto h = handshake.get(generation);
                const auto a = application.get(generation);
                ASSERT_TRUE(h && a);
                EXPECT_EQ(to_hex(h->key), g.at("handshake_key").as_string());
                EXPECT_EQ(to_hex(h->nonce), g.at("handshake_nonce").as_string());
                EXPECT_EQ(to_hex(a->key), g.at("application_key").as_string());
                EXPECT_EQ(to_hex(a->nonce), g.at("application_nonce").as_string());
            }
        }
    }
}

// With max_forward 10 and max_kept 4, get(3) moves the next generation to 4 and keeps the skipped
// ones, so get(1) still works. Then 15 is 11 steps ahead and is refused, while 14 is 10 ahead and
// is allowed. That jump skips 4 to 13, far more than the 4 that may be kept, so 5 is gone.
TEST(MlsHashRatchet, HandsOutEachGenerationOnceWithinItsWindows) {
    HashRatchet ratchet(zero_secret(), kAeadKeySize, kAeadNonceSize, /*max_forward=*/10, /*max_kept=*/4);
    const auto third = ratchet.peek(3);
    ASSERT_TRUE(third);
    EXPECT_TRUE(equal(ratchet.peek(3)->key, third->key));  // peeking does not consume
    EXPECT_TRUE(ratchet.get(3));
    EXPECT_FALSE(ratchet.get(3)) << "a generation is handed out once";
    EXPECT_TRUE(ratchet.get(1)) << "skipped generations stay within the window";
    EXPECT_FALSE(ratchet.get(15)) << "too far ahead is refused, not computed";
    // Still 4: neither the refused jump to 15 nor the late get(1) moved the ratchet.
    EXPECT_EQ(ratchet.next_generation(), 4u);
    EXPECT_TRUE(ratchet.get(14));
    EXPECT_FALSE(ratchet.get(5)) << "fell out of the window of kept generations";
}

TEST(MlsTranscript, HashesAndConfirmationTagMatchTheVectors) {
    const auto vectors = read_json("transcript-hashes.json");
    const auto& v = vectors.as_array().at(0);
    const Bytes content_bytes = hex(v.at("authenticated_content"));
    // The reads must follow the order in which the fields are encoded: wire format, content,
    // signature, confirmation tag. expect_end makes sure that nothing is left over.
    Reader r(content_bytes);
    const auto wire_format = static_cast<WireFormat>(r.u16());
    FramedContent content;
    decode(r, content);
    const Bytes signature = r.vector();
    const Bytes confirmation_tag = r.vector();
    r.expect_end();
    ASSERT_EQ(content.content_type, ContentType::commit);

    // The confirmed hash takes in the commit and its signature, and the interim hash then adds the
    // confirmation tag. The tag can't be part of the first, because it is itself computed from the
    // confirmed hash.
    const Bytes confirmed =
        confirmed_transcript_hash(hex(v.at("interim_transcript_hash_before")), wire_format, content, signature);
    EXPECT_EQ(to_hex(confirmed), v.at("confirmed_transcript_hash_after").as_string());
    EXPECT_EQ(to_hex(interim_transcript_hash(confirmed, confirmation_tag)),
              v.at("interim_transcript_hash_after").as_string());
    EXPECT_TRUE(equal_secret(hmac_sha256(hex(v.at("confirmation_key")), confirmed), confirmation_tag));
    // Puts the four parts together again, which shows that the reads above lost nothing.
    EXPECT_EQ(to_hex(authenticated_content(wire_format, content, signature, confirmation_tag)), to_hex(content_bytes));
}

}  // namespace
}  // namespace voice::dave::mls
