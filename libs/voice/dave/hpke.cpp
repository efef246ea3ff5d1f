/*
 * Sets up HPKE contexts over P-256 and encrypts messages with them. Sender and receiver each
 * compute a Diffie-Hellman secret, hash it together with both public keys, and feed the result to
 * key_schedule, which yields the key, base nonce and exporter secret of a Context. The two sides
 * agree only if keys, info and PSK are the same. A Context numbers its messages, so they must be
 * opened in the order they were sealed; seal_base and open_base wrap setup and one message in a
 * single call.
 */
#include "voice/dave/hpke.hpp"

#include <stdexcept>

namespace voice::dave::hpke {
namespace {

// These identifiers are hashed into the derivations below, so both peers must use the same values.
constexpr std::uint16_t kKemId = 0x0010;
constexpr std::uint16_t kKdfId = 0x0001;
constexpr std::uint16_t kAeadId = 0x0001;

// High byte first: 0x0010 is written as 00 10.
void put_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Used for the KEM's own derivations, while hpke_suite serves the key schedule and exporter; the
// different prefixes keep their outputs apart even for equal inputs.
Bytes kem_suite() {
    Bytes id = to_bytes("KEM");
    put_u16(id, kKemId);
    return id;
}

Bytes hpke_suite() {
    Bytes id = to_bytes("HPKE");
    put_u16(id, kKemId);
    put_u16(id, kKdfId);
    put_u16(id, kAeadId);
    return id;
}

Bytes labeled_extract(ByteView suite, ByteView salt, std::string_view label, ByteView ikm) {
    Bytes input = to_bytes("HPKE-v1");
    append(input, suite);
    append(input, view_of(label));
    append(input, ikm);
    return hkdf_extract(salt, input);
}

// The length is part of the hashed input, so a shorter output is not a prefix of a longer one. It
// is written in 16 bits and must therefore stay below 65536.
Bytes labeled_expand(ByteView suite, ByteView prk, std::string_view label, ByteView info, std::size_t length) {
    Bytes input;
    put_u16(input, static_cast<std::uint16_t>(length));
    append(input, view_of("HPKE-v1"));
    append(input, suite);
    append(input, view_of(label));
    append(input, info);
    return hkdf_expand(prk, input, length);
}

// The raw Diffie-Hellman result is never used as a key; kem_context ties the secret to both public
// keys.
Bytes extract_and_expand(ByteView dh, ByteView kem_context) {
    const Bytes suite = kem_suite();
    const Bytes prk = labeled_extract(suite, {}, "eae_prk", dh);
    return labeled_expand(suite, prk, "shared_secret", kem_context, kHashSize);
}

Context key_schedule(ByteView shared_secret, ByteView info, std::optional<PskInput> psk) {
    const Bytes suite = hpke_suite();
    const ByteView psk_bytes = psk ? psk->psk : ByteView{};
    const ByteView psk_id = psk ? psk->psk_id : ByteView{};
    // The first byte is the mode, 1 with a PSK and 0 without, followed by the hashes of the PSK id
    // and info. This order is part of the derivation.
    Bytes context{static_cast<std::uint8_t>(psk ? 1 : 0)};
    append(context, labeled_extract(suite, {}, "psk_id_hash", psk_id));
    append(context, labeled_extract(suite, {}, "info_hash", info));
    // The shared secret goes in as the salt and the PSK as the key material, which is empty
    // without one.
    const Bytes secret = labeled_extract(suite, shared_secret, "secret", psk_bytes);
    return Context{labeled_expand(suite, secret, "key", context, kAeadKeySize),
                   labeled_expand(suite, secret, "base_nonce", context, kAeadNonceSize),
                   labeled_expand(suite, secret, "exp", context, kHashSize)};
}

// A PSK and its id come together: a request with either one empty is refused.
bool psk_consistent(const std::optional<PskInput>& psk) {
    return !psk || (!psk->psk.empty() && !psk->psk_id.empty());
}

}  // namespace

// XORs the sequence number, big-endian, into the last 8 bytes. Sequence 0 gives the base nonce
// itself, and 1 flips the lowest bit of the last byte.
Bytes Context::current_nonce() const {
    Bytes nonce = base_nonce_;
    for (std::size_t i = 0; i < 8; ++i)
        nonce[nonce.size() - 1 - i] ^= static_cast<std::uint8_t>(sequence_ >> (8 * i));
    return nonce;
}

void Context::advance() {
    // Wrapping to 0 would reuse nonces. Since seal advances before it returns, the message made
    // with the last number is never handed out.
    if (sequence_ == UINT64_MAX) throw std::runtime_error("HPKE sequence exhausted");
    ++sequence_;
}

Bytes Context::seal(ByteView aad, ByteView plain) {
    Bytes sealed = aes_gcm_seal(key_, current_nonce(), aad, plain);
    advance();
    return sealed;
}

std::optional<Bytes> Context::open(ByteView aad, ByteView sealed) {
    auto plain = aes_gcm_open(key_, current_nonce(), aad, sealed);
    if (plain) advance();  // the sequence moves on only for an authentic message
    return plain;
}

// Does not depend on the sequence, so it gives the same result before and after messages.
Bytes Context::export_secret(ByteView exporter_context, std::size_t length) const {
    return labeled_expand(hpke_suite(), exporter_secret_, "sec", exporter_context, length);
}

// Deterministic: the same ikm leads to the same key. Candidates that from_private refuses are
// skipped, and the one-byte counter limits the search to 256.
std::optional<P256Key> derive_key_pair(ByteView ikm) {
    const Bytes suite = kem_suite();
    const Bytes prk = labeled_extract(suite, {}, "dkp_prk", ikm);
    for (unsigned counter = 0; counter < 256; ++counter) {
        const std::uint8_t counter_byte = static_cast<std::uint8_t>(counter);
        const Bytes candidate = labeled_expand(suite, prk, "candidate", ByteView{&counter_byte, 1}, kP256ScalarSize);
        if (auto key = P256Key::from_private(candidate)) return key;
    }
    return std::nullopt;
}

std::optional<SenderSetup> setup_sender(ByteView recipient_public, ByteView info, std::optional<PskInput> psk,
                                        ByteView ephemeral_ikm) {
    const auto recipient = P256Key::from_public(recipient_public);
    if (!recipient || !psk_consistent(psk)) return std::nullopt;
    // Without ephemeral_ikm each setup gets a fresh key. A given ikm makes the result repeatable,
    // so reusing it with the same recipient, info and PSK repeats key and nonces.
    const auto ephemeral = ephemeral_ikm.empty() ? std::optional{P256Key::generate()} : derive_key_pair(ephemeral_ikm);
    if (!ephemeral) return std::nullopt;
    const auto dh = ephemeral->dh(*recipient);
    if (!dh) return std::nullopt;
    // Ephemeral key first, then the recipient's, as in setup_receiver. The receiver hashes its own
    // public_point(), so recipient_public must have that same encoding.
    Bytes kem_context = ephemeral->public_point();
    append(kem_context, recipient_public);
    return SenderSetup{ephemeral->public_point(), key_schedule(extract_and_expand(*dh, kem_context), info, psk)};
}

std::optional<Context> setup_receiver(ByteView enc, const P256Key& recipient, ByteView info,
                                      std::optional<PskInput> psk) {
    const auto ephemeral = P256Key::from_public(enc);
    if (!ephemeral || !psk_consistent(psk)) return std::nullopt;
    const auto dh = recipient.dh(*ephemeral);
    if (!dh) return std::nullopt;
    Bytes kem_context = to_bytes(enc);
    append(kem_context, recipient.public_point());
    return key_schedule(extract_and_expand(*dh, kem_context), info, psk);
}

// The context is dropped after this one message, which therefore uses sequence 0.
std::optional<Sealed> seal_base(ByteView recipient_public, ByteView info, ByteView aad, ByteView plain) {
    auto setup = setup_sender(recipient_public, info);
    if (!setup) return std::nullopt;
    return Sealed{std::move(setup->enc), setup->context.seal(aad, plain)};
}

// An invalid enc and a failed authentication both give nullopt, so the caller cannot tell them
// apart.
std::optional<Bytes> open_base(ByteView enc, const P256Key& recipient, ByteView info, ByteView aad,
                               ByteView ciphertext) {
    auto context = setup_receiver(enc, recipient, info);
    if (!context) return std::nullopt;
    return context->open(aad, ciphertext);
}

}  // namespace voice::dave::hpke
