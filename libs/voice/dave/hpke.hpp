#pragma once

// HPKE (RFC 9180) with DHKEM(P-256, HKDF-SHA256), HKDF-SHA256 and AES-128-GCM,
// in base and PSK modes, with secret export.

#include "voice/dave/crypto.hpp"

#include <cstdint>
#include <optional>

namespace voice::dave::hpke {

struct PskInput {
    ByteView psk;
    ByteView psk_id;
};

// One direction's AEAD context: the key, the base nonce, the exporter secret
// and the sequence number that makes every nonce unique.
class Context {
public:
    Context(Bytes key, Bytes base_nonce, Bytes exporter_secret)
        : key_(std::move(key)), base_nonce_(std::move(base_nonce)), exporter_secret_(std::move(exporter_secret)) {}

    Bytes seal(ByteView aad, ByteView plain);
    std::optional<Bytes> open(ByteView aad, ByteView sealed);
    Bytes export_secret(ByteView exporter_context, std::size_t length) const;

    const Bytes& key() const { return key_; }
    const Bytes& base_nonce() const { return base_nonce_; }
    const Bytes& exporter_secret() const { return exporter_secret_; }
    // Jumps the sequence (tests use it to reach the RFC's listed sequence numbers).
    void set_sequence(std::uint64_t sequence) { sequence_ = sequence; }

private:
    Bytes current_nonce() const;
    void advance();

    Bytes key_;
    Bytes base_nonce_;
    Bytes exporter_secret_;
    std::uint64_t sequence_ = 0;
};

// The KEM's deterministic key derivation from input keying material.
std::optional<P256Key> derive_key_pair(ByteView ikm);

struct SenderSetup {
    Bytes enc;
    Context context;
};

// ephemeral_ikm fixes the ephemeral key for reproducible tests; empty draws a random one.
std::optional<SenderSetup> setup_sender(ByteView recipient_public, ByteView info,
                                        std::optional<PskInput> psk = std::nullopt, ByteView ephemeral_ikm = {});
std::optional<Context> setup_receiver(ByteView enc, const P256Key& recipient, ByteView info,
                                      std::optional<PskInput> psk = std::nullopt);

struct Sealed {
    Bytes enc;
    Bytes ciphertext;
};
std::optional<Sealed> seal_base(ByteView recipient_public, ByteView info, ByteView aad, ByteView plain);
std::optional<Bytes> open_base(ByteView enc, const P256Key& recipient, ByteView info, ByteView aad,
                               ByteView ciphertext);

}  // namespace voice::dave::hpke
