/*
 * Tests the lowest layers of the MLS code against JSON vectors: length prefixes, labelled
 * cryptographic operations and the index arithmetic of the ratchet tree. Deterministic operations
 * are compared byte for byte, while signatures and encryptions made here are checked by verifying
 * or opening them again. Cases that must be refused sit beside the matching ones.
 */
#include "voice/dave/mls/codec.hpp"
#include "voice/dave/mls/primitives.hpp"
#include "voice/dave/mls/tree_math.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

namespace voice::dave::mls {
namespace {

using testing::hex;
using testing::read_json;

TEST(MlsCodec, LengthPrefixesMatchTheVectorsAndOnlyTheShortestFormIsRead) {
    const auto vectors = read_json("deserialization.json");
    for (const auto& entry : vectors.as_array()) {
        const auto length = static_cast<std::size_t>(entry.at("length").as_int64());
        const Bytes header = hex(entry.at("vlbytes_header"));
        // Goes both ways: the encoder has to produce the vector's header, and the reader has to
        // get the length back and consume the whole header.
        EXPECT_EQ(to_hex(encode_varint(length)), to_hex(header));
        Reader r(header);
        EXPECT_EQ(r.varint(), length);
        EXPECT_TRUE(r.empty());
    }
    // The top two bits of the first byte give the size of the prefix: 00 one byte, 01 two, 10
    // four, 11 reserved. So 4005 spends two bytes on the value 5, and 80003fff spends four on
    // 16383, which still fits in two. The last input announces five bytes and has two.
    const struct {
        const char* hex;
        const char* why;
    } refused[] = {
        {"4005", "two bytes for a length below 64"},
        {"80000005", "four bytes for a length below 64"},
        {"80003fff", "four bytes for a length below 16384"},
        {"c0", "the reserved prefix"},
        {"40", "a truncated prefix"},
        {"05aabb", "a length past the end of the input"},
    };
    for (const auto& c : refused) {
        const Bytes input = from_hex(c.hex);
        Reader r(input);
        EXPECT_THROW(r.vector(), DecodeError) << c.why;
    }
}

TEST(MlsPrimitives, CryptoBasicsMatchTheVectors) {
    const auto vectors = read_json("crypto-basics.json");
    const auto& v = vectors.as_array().at(0);
    // The values below belong to one cipher suite, so a data file whose first entry is for another
    // suite stops the test here.
    ASSERT_EQ(v.at("cipher_suite").as_int64(), kCipherSuite);
    const auto text = [](const boost::json::value& x) { return std::string(x.as_string()); };

    const auto& rh = v.at("ref_hash");
    EXPECT_EQ(to_hex(ref_hash(text(rh.at("label")), hex(rh.at("value")))), rh.at("out").as_string());

    const auto& ewl = v.at("expand_with_label");
    EXPECT_EQ(to_hex(expand_with_label(hex(ewl.at("secret")), text(ewl.at("label")), hex(ewl.at("context")),
                                       ewl.at("length").to_number<std::size_t>())),
              ewl.at("out").as_string());

    const auto& ds = v.at("derive_secret");
    EXPECT_EQ(to_hex(derive_secret(hex(ds.at("secret")), text(ds.at("label")))), ds.at("out").as_string());

    const auto& dts = v.at("derive_tree_secret");
    EXPECT_EQ(to_hex(derive_tree_secret(hex(dts.at("secret")), text(dts.at("label")),
                                        dts.at("generation").to_number<std::uint32_t>(),
                                        dts.at("length").to_number<std::size_t>())),
              dts.at("out").as_string());

    const auto& swl = v.at("sign_with_label");
    const auto signer = P256Key::from_private(hex(swl.at("priv")));
    ASSERT_TRUE(signer);
    EXPECT_EQ(to_hex(signer->public_point()), swl.at("pub").as_string());
    const Bytes content = hex(swl.at("content"));
    const std::string label = text(swl.at("label"));
    EXPECT_TRUE(verify_with_label(hex(swl.at("pub")), label, content, hex(swl.at("signature"))));
    // Our own signature is verified and not compared with the vector's, because an ECDSA signature
    // may differ from run to run for the same input.
    EXPECT_TRUE(verify_with_label(hex(swl.at("pub")), label, content, sign_with_label(*signer, label, content)));
    // The label is part of what is signed, so a valid signature must fail under a different label.
    EXPECT_FALSE(verify_with_label(hex(swl.at("pub")), "other", content, hex(swl.at("signature"))));

    const auto& e = v.at("encrypt_with_label");
    const auto recipient = P256Key::from_private(hex(e.at("priv")));
    ASSERT_TRUE(recipient);
    const std::string elabel = text(e.at("label"));
    const Bytes context = hex(e.at("context"));
    // First the vector's fixed ciphertext is opened, then a new one is made and opened. Encryption
    // uses a fresh ephemeral key, so its output can't be compared with the vector directly.
    const auto opened = decrypt_with_label(*recipient, elabel, context, hex(e.at("kem_output")), hex(e.at("ciphertext")));
    ASSERT_TRUE(opened);
    EXPECT_EQ(to_hex(*opened), e.at("plaintext").as_string());
    const auto sealed = encrypt_with_label(hex(e.at("pub")), elabel, context, hex(e.at("plaintext")));
    ASSERT_TRUE(sealed);
    const auto reopened = decrypt_with_label(*recipient, elabel, context, sealed->kem_output, sealed->ciphertext);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(to_hex(*reopened), e.at("plaintext").as_string());
}

TEST(MlsTreeMath, MatchesTheVectors) {
    const auto vectors = read_json("tree-math.json");
    for (const auto& entry : vectors.as_array()) {
        const auto leaves = entry.at("n_leaves").to_number<std::uint32_t>();
        SCOPED_TRACE(leaves);
        // An ASSERT because the width also bounds the loop below and the array lookups in expect;
        // a wrong width would index past the vector's lists. For 4 leaves it is 7 nodes.
        ASSERT_EQ(tree::node_width(leaves), entry.at("n_nodes").to_number<std::uint32_t>());
        EXPECT_EQ(tree::root(leaves), entry.at("root").to_number<std::uint32_t>());
        // A null in the vector marks a node that does not exist, and the function then has to
        // throw. With 4 leaves the root is 3: left(3) is 1 and right(3) is 5, but left(0) has no
        // answer because 0 is a leaf, nor has parent(3). compute is passed as a callable so that
        // the throw happens inside the EXPECT macro.
        const auto expect = [&](const char* name, std::uint32_t i, auto compute) {
            const auto& want = entry.at(name).as_array().at(i);
            if (want.is_null()) {
                EXPECT_ANY_THROW(compute()) << name << " " << i;
            } else {
                EXPECT_EQ(compute(), want.to_number<std::uint32_t>()) << name << " " << i;
            }
        };
        for (std::uint32_t i = 0; i < tree::node_width(leaves); ++i) {
            expect("left", i, [&] { return tree::left(i); });
            expect("right", i, [&] { return tree::right(i); });
            expect("parent", i, [&] { return tree::parent(i, leaves); });
            expect("sibling", i, [&] { return tree::sibling(i, leaves); });
        }
    }
}

}  // namespace
}  // namespace voice::dave::mls
