#pragma once

// The primitives of cipher suite MLS_128_DHKEMP256_AES128GCM_SHA256_P256 on
// OpenSSL 3: SHA-256, HMAC, HKDF, AES-128-GCM, P-256 ECDH and ECDSA.

#include "voice/dave/bytes.hpp"

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace voice::dave {

inline constexpr std::size_t kHashSize = 32;
inline constexpr std::size_t kAeadKeySize = 16;
inline constexpr std::size_t kAeadNonceSize = 12;
inline constexpr std::size_t kAeadTagSize = 16;
inline constexpr std::size_t kP256ScalarSize = 32;
inline constexpr std::size_t kP256PointSize = 65;  // uncompressed

Bytes sha256(ByteView data);
Bytes hmac_sha256(ByteView key, ByteView data);
Bytes hkdf_extract(ByteView salt, ByteView ikm);
Bytes hkdf_expand(ByteView prk, ByteView info, std::size_t length);

// AES-128-GCM with a 16-byte tag appended to the ciphertext.
Bytes aes_gcm_seal(ByteView key, ByteView nonce, ByteView aad, ByteView plain);
std::optional<Bytes> aes_gcm_open(ByteView key, ByteView nonce, ByteView aad, ByteView sealed);

// AES-128-GCM with the tag truncated to tag_size bytes (4..16), written beside
// the ciphertext rather than after it.
void aes_gcm_seal_detached(ByteView key, ByteView nonce, ByteView aad, ByteView plain,
                           std::uint8_t* cipher_out, std::uint8_t* tag_out, std::size_t tag_size);
bool aes_gcm_open_detached(ByteView key, ByteView nonce, ByteView aad, ByteView cipher, ByteView tag,
                           std::uint8_t* plain_out);

// A P-256 key pair (or a public key alone) usable for both ECDH and ECDSA.
// Copies share the immutable OpenSSL key.
class P256Key {
public:
    static std::optional<P256Key> from_private(ByteView scalar);
    static std::optional<P256Key> from_public(ByteView point);
    static P256Key generate();

    bool has_private() const { return !private_scalar_.empty(); }
    const Bytes& public_point() const { return public_point_; }
    const Bytes& private_scalar() const { return private_scalar_; }

    // Raw ECDH: the x coordinate of the shared point.
    std::optional<Bytes> dh(const P256Key& peer) const;
    // ECDSA over SHA-256 with a DER signature.
    Bytes sign(ByteView message) const;
    bool verify(ByteView message, ByteView der_signature) const;

private:
    std::shared_ptr<EVP_PKEY> key_;
    Bytes public_point_;
    Bytes private_scalar_;
};

Bytes random_bytes(std::size_t n);

}  // namespace voice::dave
