#pragma once

// MLS's labelled derivations, signatures and public-key encryption for
// cipher suite 2 (MLS_128_DHKEMP256_AES128GCM_SHA256_P256).

#include "voice/dave/crypto.hpp"

#include <optional>
#include <string_view>

namespace voice::dave::mls {

inline constexpr std::uint16_t kCipherSuite = 2;

Bytes ref_hash(std::string_view label, ByteView value);
Bytes expand_with_label(ByteView secret, std::string_view label, ByteView context, std::size_t length);
Bytes derive_secret(ByteView secret, std::string_view label);
Bytes derive_tree_secret(ByteView secret, std::string_view label, std::uint32_t generation, std::size_t length);

Bytes sign_with_label(const P256Key& key, std::string_view label, ByteView content);
bool verify_with_label(ByteView public_key, std::string_view label, ByteView content, ByteView signature);

struct HpkeCiphertext {
    Bytes kem_output;
    Bytes ciphertext;
};
std::optional<HpkeCiphertext> encrypt_with_label(ByteView public_key, std::string_view label, ByteView context,
                                                 ByteView plaintext);
std::optional<Bytes> decrypt_with_label(const P256Key& key, std::string_view label, ByteView context,
                                        ByteView kem_output, ByteView ciphertext);

// The HPKE key pair of a tree node or init key derived from a secret.
std::optional<P256Key> derive_key_pair(ByteView secret);

}  // namespace voice::dave::mls
