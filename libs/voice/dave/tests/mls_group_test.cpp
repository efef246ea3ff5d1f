#include "voice/dave/mls/group.hpp"
#include "voice/dave/mls/primitives.hpp"

#include "test_data.hpp"

#include <gtest/gtest.h>

namespace voice::dave::mls {
namespace {

using testing::hex;
using testing::read_json;

template <class T>
const T& body(const MlsMessage& m) {
    return std::get<T>(m.body);
}

TEST(MlsWelcome, VectorDecryptsAndVerifies) {
    const auto vectors = read_json("welcome.json");
    const auto& v = vectors.as_array().at(0);
    const auto kp = body<KeyPackage>(decoded<MlsMessage>(hex(v.at("key_package"))));
    const auto welcome = body<Welcome>(decoded<MlsMessage>(hex(v.at("welcome"))));
    const auto init_key = P256Key::from_private(hex(v.at("init_priv")));
    ASSERT_TRUE(init_key);
    const Bytes reference = kp.reference();
    const auto& entry = *std::find_if(welcome.secrets.begin(), welcome.secrets.end(),
                                      [&](const auto& s) { return equal(s.new_member, reference); });
    const auto plain = decrypt_with_label(*init_key, "Welcome", welcome.encrypted_group_info,
                                          entry.encrypted_group_secrets.kem_output, entry.encrypted_group_secrets.ciphertext);
    ASSERT_TRUE(plain);
    const auto secrets = decoded<GroupSecrets>(*plain);
    const Bytes welcome_secret = derive_secret(hkdf_extract(secrets.joiner_secret, zero_secret()), "welcome");
    const auto info_bytes = aes_gcm_open(expand_with_label(welcome_secret, "key", {}, kAeadKeySize),
                                         expand_with_label(welcome_secret, "nonce", {}, kAeadNonceSize), {},
                                         welcome.encrypted_group_info);
    ASSERT_TRUE(info_bytes);
    const auto info = decoded<GroupInfo>(*info_bytes);
    EXPECT_TRUE(verify_with_label(hex(v.at("signer_pub")), "GroupInfoTBS", info.to_be_signed(), info.signature));
    const auto epoch = derive_epoch_from_joiner(secrets.joiner_secret, {}, info.group_context);
    EXPECT_EQ(to_hex(hmac_sha256(epoch.confirmation_key, info.group_context.confirmed_transcript_hash)),
              to_hex(info.confirmation_tag));
}

TEST(MlsPsk, SecretMatchesTheVectors) {
    const auto vectors = read_json("psk_secret.json");
    for (const auto& v : vectors.as_array()) {
        std::vector<PskInputEntry> entries;
        for (const auto& p : v.at("psks").as_array()) {
            Writer id;
            id.u8(1);
            id.vector(hex(p.at("psk_id")));
            id.vector(hex(p.at("psk_nonce")));
            entries.push_back({id.take(), hex(p.at("psk"))});
        }
        EXPECT_EQ(to_hex(psk_secret(entries)), v.at("psk_secret").as_string()) << entries.size();
    }
}

// Joins as the passive client of a vector and follows its epochs.
void follow_passive_client(const boost::json::value& v) {
    const auto kp = body<KeyPackage>(decoded<MlsMessage>(hex(v.at("key_package"))));
    const auto signature_key = P256Key::from_private(hex(v.at("signature_priv")));
    const auto init_key = P256Key::from_private(hex(v.at("init_priv")));
    const auto leaf_key = P256Key::from_private(hex(v.at("encryption_priv")));
    ASSERT_TRUE(signature_key && init_key && leaf_key);
    ASSERT_EQ(to_hex(init_key->public_point()), to_hex(kp.init_key));
    const KeyPackageSecrets own{kp, *init_key, *leaf_key};
    std::vector<ExternalPsk> psks;
    for (const auto& p : v.at("external_psks").as_array()) psks.push_back({hex(p.at("psk_id")), hex(p.at("psk"))});
    std::optional<RatchetTree> tree;
    if (!v.at("ratchet_tree").is_null()) tree = decoded<RatchetTree>(hex(v.at("ratchet_tree")));

    auto group = Group::join(body<Welcome>(decoded<MlsMessage>(hex(v.at("welcome")))), own, *signature_key,
                             tree ? &*tree : nullptr, psks);
    ASSERT_TRUE(group) << group.error();
    EXPECT_EQ(to_hex(group->epoch_authenticator()), v.at("initial_epoch_authenticator").as_string());
    int epoch = 0;
    for (const auto& e : v.at("epochs").as_array()) {
        SCOPED_TRACE(epoch++);
        for (const auto& p : e.at("proposals").as_array()) {
            const auto ok = group->handle_proposal(body<PublicMessage>(decoded<MlsMessage>(hex(p))));
            ASSERT_TRUE(ok) << ok.error();
        }
        auto next = group->handle_commit(body<PublicMessage>(decoded<MlsMessage>(hex(e.at("commit")))), psks);
        ASSERT_TRUE(next) << next.error();
        group = std::move(next);
        EXPECT_EQ(to_hex(group->epoch_authenticator()), e.at("epoch_authenticator").as_string());
    }
}

TEST(MlsPassiveClient, JoinsFromEveryWelcomeVector) {
    const auto vectors = read_json("passive-client-welcome.json");
    int index = 0;
    for (const auto& v : vectors.as_array()) {
        SCOPED_TRACE(index++);
        follow_passive_client(v);
    }
}

TEST(MlsPassiveClient, FollowsEveryCommitVector) {
    const auto vectors = read_json("passive-client-handling-commit.json");
    int index = 0;
    for (const auto& v : vectors.as_array()) {
        SCOPED_TRACE(index++);
        follow_passive_client(v);
    }
}

}  // namespace
}  // namespace voice::dave::mls
