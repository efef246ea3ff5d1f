/*
 * Builds MLS's labelled byte strings and feeds them to SHA-256, HKDF, P-256 signatures and HPKE.
 * The label keeps outputs made for different purposes apart, so both sides must pass the same one.
 */
#include "voice/dave/mls/primitives.hpp"

#include "voice/dave/hpke.hpp"
#include "voice/dave/mls/codec.hpp"

#include <string>

namespace voice::dave::mls {
namespace {

// The prefix is part of the label's own vector, so "node" goes in as the 12 bytes "MLS 1.0 node".
// Writing both parts as vectors fixes where the label ends and the content begins.
Bytes labelled(std::string_view label, ByteView content) {
    Writer w;
    w.vector(view_of(std::string("MLS 1.0 ") + std::string(label)));
    w.vector(content);
    return w.take();
}

}  // namespace

// The label is used as given, without the prefix that labelled adds.
Bytes ref_hash(std::string_view label, ByteView value) {
    Writer w;
    w.vector(view_of(label));
    w.vector(value);
    return sha256(w.bytes());
}

Bytes expand_with_label(ByteView secret, std::string_view label, ByteView context, std::size_t length) {
    Writer w;
    // The length is part of the HKDF info, so 16 and 32 bytes from one secret and label are
    // unrelated. It must fit in 16 bits.
    w.u16(static_cast<std::uint16_t>(length));
    w.raw(labelled(label, context));
    return hkdf_expand(secret, w.bytes(), length);
}

Bytes derive_secret(ByteView secret, std::string_view label) {
    return expand_with_label(secret, label, {}, kHashSize);
}

Bytes derive_tree_secret(ByteView secret, std::string_view label, std::uint32_t generation, std::size_t length) {
    Writer w;
    w.u32(generation);
    return expand_with_label(secret, label, w.bytes(), length);
}

Bytes sign_with_label(const P256Key& key, std::string_view label, ByteView content) {
    return key.sign(labelled(label, content));
}

bool verify_with_label(ByteView public_key, std::string_view label, ByteView content, ByteView signature) {
    // A public key that does not parse counts as a failed verification.
    const auto key = P256Key::from_public(public_key);
    return key && key->verify(labelled(label, content), signature);
}

std::optional<HpkeCiphertext> encrypt_with_label(ByteView public_key, std::string_view label, ByteView context,
                                                 ByteView plaintext) {
    auto sealed = hpke::seal_base(public_key, labelled(label, context), {}, plaintext);
    if (!sealed) return std::nullopt;
    return HpkeCiphertext{std::move(sealed->enc), std::move(sealed->ciphertext)};
}

std::optional<Bytes> decrypt_with_label(const P256Key& key, std::string_view label, ByteView context,
                                        ByteView kem_output, ByteView ciphertext) {
    return hpke::open_base(kem_output, key, labelled(label, context), {}, ciphertext);
}

std::optional<P256Key> derive_key_pair(ByteView secret) { return hpke::derive_key_pair(secret); }

}  // namespace voice::dave::mls
