#pragma once

// The primitives of cipher suite MLS_128_DHKEMP256_AES128GCM_SHA256_P256 on
// OpenSSL 3: SHA-256, HMAC, HKDF, AES-128-GCM, P-256 ECDH and ECDSA.

#include "voice/dave/bytes.hpp"

#include <memory>
#include <optional>
#include <utility>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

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

// AES-128-GCM under one key, its schedule set up once: a media key serves many
// frames, each under its own nonce. One message at a time: start, the
// additional data in pieces, the text in pieces (in place allowed), then the
// tag. Freeing it zeroes the key schedule.
class AesGcmKey {
public:
    enum class Direction : std::uint8_t { seal, open };
    AesGcmKey(ByteView key, Direction direction);
    ~AesGcmKey();
    AesGcmKey(AesGcmKey&& other) noexcept : ctx_(std::exchange(other.ctx_, nullptr)) {}
    AesGcmKey& operator=(AesGcmKey&& other) noexcept;

    void start(const std::uint8_t* nonce);  // kAeadNonceSize bytes
    void add_data(ByteView data);
    void text(const std::uint8_t* in, std::size_t size, std::uint8_t* out);
    // Sealing: the first tag_size (4..16) bytes of the tag.
    void seal_tag(std::uint8_t* tag_out, std::size_t tag_size);
    // Opening: whether the (possibly truncated) tag matches.
    bool open_tag(ByteView tag);

private:
    EVP_CIPHER_CTX* ctx_;
};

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
