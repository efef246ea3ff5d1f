/*
 * Wraps OpenSSL calls behind functions that take byte views and return byte strings, so that no
 * OpenSSL handle needs freeing by the caller. One-shot helpers build on each other: HKDF runs on
 * the HMAC here, and the appended-tag AES-GCM pair runs on the detached pair. AesGcmKey instead
 * keeps one cipher context across messages and relies on the order start, additional data, text,
 * tag. P256Key builds its OpenSSL key from raw bytes after checking them. Hashing, sealing,
 * signing and random generation throw on failure, while opening, key import, ECDH and verification
 * report it in the return value.
 */
#include "voice/dave/crypto.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace voice::dave {
namespace {

[[noreturn]] void crypto_failure(const char* what) { throw std::runtime_error(what); }

// OpenSSL refuses null pointers for empty inputs in places; this stands in.
const std::uint8_t* data_or_empty(ByteView v) {
    // Static storage keeps the returned pointer valid after the call; the caller passes size 0
    // with it, so the byte is not part of the input.
    static constexpr std::uint8_t empty = 0;
    return v.empty() ? &empty : v.data();
}

// One deleter with an overload per OpenSSL type lets Owned<T> pick the matching free function from
// the pointer type. BIGNUMs go through BN_clear_free because they hold private scalars here, and
// that call wipes the memory before releasing it.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const noexcept { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_MD_CTX* c) const noexcept { EVP_MD_CTX_free(c); }
    void operator()(EVP_PKEY_CTX* c) const noexcept { EVP_PKEY_CTX_free(c); }
    void operator()(BIGNUM* b) const noexcept { BN_clear_free(b); }
    void operator()(EC_GROUP* g) const noexcept { EC_GROUP_free(g); }
    void operator()(EC_POINT* p) const noexcept { EC_POINT_free(p); }
    void operator()(BN_CTX* c) const noexcept { BN_CTX_free(c); }
    void operator()(OSSL_PARAM_BLD* b) const noexcept { OSSL_PARAM_BLD_free(b); }
    void operator()(OSSL_PARAM* p) const noexcept { OSSL_PARAM_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, CtxDeleter>;

// The group is built on first use and kept for the life of the process. Initialization of a
// function-local static is thread-safe, and callers only borrow the pointer, so they must not free
// it.
const EC_GROUP* p256_group() {
    static const Owned<EC_GROUP> group{EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1)};
    return group.get();
}

// Builds a key pair when a scalar is given and a public key otherwise. The scalar and the point
// are imported as they come, so the callers do the checking: from_private derives the point
// itself, from_public runs a public-key check afterwards. Returns null if OpenSSL rejects the
// import.
std::shared_ptr<EVP_PKEY> pkey_from_params(const std::optional<Bytes>& scalar, ByteView point) {
    Owned<OSSL_PARAM_BLD> builder{OSSL_PARAM_BLD_new()};
    // The builder keeps only a reference to a pushed BIGNUM until OSSL_PARAM_BLD_to_param runs.
    // Declaring it out here, not inside the if block, keeps it alive that long; the bytes behind
    // the point must last equally long.
    Owned<BIGNUM> priv;
    if (!builder) crypto_failure("OSSL_PARAM_BLD_new");
    OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size());
    if (scalar) {
        priv.reset(BN_bin2bn(scalar->data(), static_cast<int>(scalar->size()), nullptr));
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, priv.get());
    }
    Owned<OSSL_PARAM> params{OSSL_PARAM_BLD_to_param(builder.get())};
    Owned<EVP_PKEY_CTX> ctx{EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr)};
    EVP_PKEY* raw = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    // The shared_ptr takes over the reference that EVP_PKEY_fromdata created, and the last copy of
    // a P256Key releases it.
    return std::shared_ptr<EVP_PKEY>(raw, EVP_PKEY_free);
}

}  // namespace

Bytes sha256(ByteView data) {
    Bytes out(kHashSize);
    if (EVP_Digest(data_or_empty(data), data.size(), out.data(), nullptr, EVP_sha256(), nullptr) != 1)
        crypto_failure("SHA-256");
    return out;
}

Bytes hmac_sha256(ByteView key, ByteView data) {
    Bytes out(kHashSize);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), data_or_empty(key), static_cast<int>(key.size()), data_or_empty(data), data.size(),
              out.data(), &length))
        crypto_failure("HMAC-SHA-256");
    return out;
}

// The salt is the HMAC key and the input keying material is the message, so swapping the arguments
// would still compile but give another result. An empty salt is accepted.
Bytes hkdf_extract(ByteView salt, ByteView ikm) { return hmac_sha256(salt, ikm); }

// Each block is the HMAC of the previous block, info and a one-byte counter, and the blocks are
// joined and cut to length. For length 48, two rounds give 64 bytes and the last 16 are dropped;
// length 0 gives an empty result.
Bytes hkdf_expand(ByteView prk, ByteView info, std::size_t length) {
    // The counter is one byte and starts at 1, so at most 255 blocks of 32 bytes, 8160 in total,
    // can be made. Beyond that it would wrap to 0 and the loop would go on with repeated counter
    // values.
    if (length > 255 * kHashSize) crypto_failure("HKDF length");
    Bytes out;
    out.reserve(length + kHashSize);
    Bytes block;
    for (std::uint8_t counter = 1; out.size() < length; ++counter) {
        // On the first round the previous block is empty, so the input is just info followed by 1.
        Bytes input = block;
        append(input, info);
        input.push_back(counter);
        block = hmac_sha256(prk, input);
        append(out, block);
    }
    out.resize(length);
    return out;
}

void aes_gcm_seal_detached(ByteView key, ByteView nonce, ByteView aad, ByteView plain, std::uint8_t* cipher_out,
                           std::uint8_t* tag_out, std::size_t tag_size) {
    // OpenSSL gets bare pointers for key and nonce and reads fixed lengths from them, so the sizes
    // must be checked before the first call.
    if (key.size() != kAeadKeySize || nonce.size() != kAeadNonceSize || tag_size < 4 || tag_size > kAeadTagSize)
        crypto_failure("AES-GCM parameters");
    Owned<EVP_CIPHER_CTX> ctx{EVP_CIPHER_CTX_new()};
    int length = 0;
    std::uint8_t tag[kAeadTagSize];
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, key.data(), nonce.data()) != 1 ||
        (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1) ||
        (!plain.empty() &&
         EVP_EncryptUpdate(ctx.get(), cipher_out, &length, plain.data(), static_cast<int>(plain.size())) != 1) ||
        EVP_EncryptFinal_ex(ctx.get(), cipher_out + plain.size(), &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kAeadTagSize, tag) != 1)
        crypto_failure("AES-GCM seal");
    // The full 16-byte tag is fetched into a local buffer and only its first tag_size bytes are
    // copied, so tag_out needs no more room than the caller asked for.
    std::copy_n(tag, tag_size, tag_out);
}

// Decrypted bytes reach plain_out before the tag is compared at the end. When this returns false
// the buffer may hold unauthenticated data, and the caller must discard it. plain_out needs room
// for cipher.size() bytes, as GCM does not change the length.
bool aes_gcm_open_detached(ByteView key, ByteView nonce, ByteView aad, ByteView cipher, ByteView tag,
                           std::uint8_t* plain_out) {
    if (key.size() != kAeadKeySize || nonce.size() != kAeadNonceSize || tag.size() < 4 || tag.size() > kAeadTagSize)
        return false;
    Owned<EVP_CIPHER_CTX> ctx{EVP_CIPHER_CTX_new()};
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kAeadNonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) != 1 ||
        (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1) ||
        (!cipher.empty() &&
         EVP_DecryptUpdate(ctx.get(), plain_out, &length, cipher.data(), static_cast<int>(cipher.size())) != 1))
        return false;
    // OpenSSL compares as many tag bytes as it is given: truncated tags need no extra step.
    std::uint8_t tag_copy[kAeadTagSize];
    // The control call takes a non-const pointer, so the tag goes through a local copy. The size
    // check at the top guarantees that it fits.
    std::copy(tag.begin(), tag.end(), tag_copy);
    return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag_copy) == 1 &&
           EVP_DecryptFinal_ex(ctx.get(), plain_out + cipher.size(), &length) == 1;
}

AesGcmKey::AesGcmKey(ByteView key, Direction direction) : ctx_(EVP_CIPHER_CTX_new()) {
    const int encrypt = direction == Direction::seal ? 1 : 0;
    // GCM's default nonce is the 12 bytes used here.
    if (!ctx_ || key.size() != kAeadKeySize ||
        EVP_CipherInit_ex(ctx_, EVP_aes_128_gcm(), nullptr, key.data(), nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_get_iv_length(ctx_) != static_cast<int>(kAeadNonceSize)) {
        // A throwing constructor never gets its destructor run, so the context has to be released
        // here before the exception leaves.
        EVP_CIPHER_CTX_free(ctx_);
        crypto_failure("AES-GCM key");
    }
}

AesGcmKey::~AesGcmKey() { EVP_CIPHER_CTX_free(ctx_); }

// Frees the context held so far, then takes the other's and leaves null behind, so that its
// destructor has nothing to free. Without the self-check, assigning an object to itself would free
// the context and then keep the dangling pointer.
AesGcmKey& AesGcmKey::operator=(AesGcmKey&& other) noexcept {
    if (this != &other) {
        EVP_CIPHER_CTX_free(ctx_);
        ctx_ = std::exchange(other.ctx_, nullptr);
    }
    return *this;
}

void AesGcmKey::start(const std::uint8_t* nonce) {
    // Null cipher and key leave the prepared key schedule in place and -1 keeps the direction
    // chosen in the constructor, so only the nonce changes. The nonce must not repeat under one
    // sealing key, since GCM loses both secrecy and authenticity then.
    if (EVP_CipherInit_ex(ctx_, nullptr, nullptr, nullptr, nonce, -1) != 1) crypto_failure("AES-GCM nonce");
}

void AesGcmKey::add_data(ByteView data) {
    int length = 0;
    // A null output pointer is what tells OpenSSL that these bytes are additional data:
    // authenticated, but not encrypted. They must come before the first call to text.
    if (!data.empty() && EVP_CipherUpdate(ctx_, nullptr, &length, data.data(), static_cast<int>(data.size())) != 1)
        crypto_failure("AES-GCM additional data");
}

// May be called repeatedly for one message. GCM works as a stream, so each call writes exactly
// size bytes to out, with nothing held back for a later call.
void AesGcmKey::text(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
    int length = 0;
    if (size > 0 && EVP_CipherUpdate(ctx_, out, &length, in, static_cast<int>(size)) != 1)
        crypto_failure("AES-GCM text");
}

void AesGcmKey::seal_tag(std::uint8_t* tag_out, std::size_t tag_size) {
    int length = 0;
    // Finalizing GCM produces no output bytes, but the call still takes an output pointer, which
    // this dummy supplies.
    std::uint8_t none[1];
    // OpenSSL hands out the tag's first tag_size bytes.
    if (tag_size < 4 || tag_size > kAeadTagSize || EVP_CipherFinal_ex(ctx_, none, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag_size), tag_out) != 1)
        crypto_failure("AES-GCM seal");
}

// Ends the message by setting the expected tag and then finalizing, which does the comparison.
// Text already written by earlier calls counts as authentic only if this returns true.
bool AesGcmKey::open_tag(ByteView tag) {
    if (tag.size() < 4 || tag.size() > kAeadTagSize) return false;
    // OpenSSL compares as many tag bytes as it is given: truncated tags need no
    // extra step. It only reads the tag, though its control call is not const.
    int length = 0;
    std::uint8_t none[1];
    return EVP_CIPHER_CTX_ctrl(ctx_, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()),
                               const_cast<std::uint8_t*>(tag.data())) == 1 &&
           EVP_CipherFinal_ex(ctx_, none, &length) == 1;
}

Bytes aes_gcm_seal(ByteView key, ByteView nonce, ByteView aad, ByteView plain) {
    Bytes out(plain.size() + kAeadTagSize);
    aes_gcm_seal_detached(key, nonce, aad, plain, out.data(), out.data() + plain.size(), kAeadTagSize);
    return out;
}

std::optional<Bytes> aes_gcm_open(ByteView key, ByteView nonce, ByteView aad, ByteView sealed) {
    // Keeps the subtraction below from wrapping around. Exactly 16 bytes is valid input: a tag
    // over an empty ciphertext, which opens to an empty result.
    if (sealed.size() < kAeadTagSize) return std::nullopt;
    const std::size_t cipher_size = sealed.size() - kAeadTagSize;
    Bytes out(cipher_size);
    if (!aes_gcm_open_detached(key, nonce, aad, sealed.first(cipher_size), sealed.subspan(cipher_size), out.data()))
        return std::nullopt;
    return out;
}

// Accepts a scalar of exactly 32 bytes, read as big-endian, in the range from 1 to the group order
// minus 1. The public point is computed from it, so the two halves of the pair cannot disagree.
std::optional<P256Key> P256Key::from_private(ByteView scalar) {
    if (scalar.size() != kP256ScalarSize) return std::nullopt;
    Owned<BIGNUM> priv{BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), nullptr)};
    const EC_GROUP* group = p256_group();
    if (!priv || BN_is_zero(priv.get()) || BN_cmp(priv.get(), EC_GROUP_get0_order(group)) >= 0) return std::nullopt;
    Owned<EC_POINT> point{EC_POINT_new(group)};
    Owned<BN_CTX> bn_ctx{BN_CTX_new()};
    Bytes encoded(kP256PointSize);
    // Passing the scalar as the third argument and null for the next two multiplies the curve's
    // generator.
    if (!point || EC_POINT_mul(group, point.get(), priv.get(), nullptr, nullptr, bn_ctx.get()) != 1 ||
        EC_POINT_point2oct(group, point.get(), POINT_CONVERSION_UNCOMPRESSED, encoded.data(), encoded.size(),
                           bn_ctx.get()) != kP256PointSize)
        return std::nullopt;
    P256Key key;
    key.key_ = pkey_from_params(to_bytes(scalar), encoded);
    if (!key.key_) return std::nullopt;
    key.public_point_ = std::move(encoded);
    key.private_scalar_ = to_bytes(scalar);
    return key;
}

std::optional<P256Key> P256Key::from_public(ByteView point) {
    // Only the uncompressed form is taken: the byte 0x04, then two 32-byte coordinates, 65 bytes
    // together.
    if (point.size() != kP256PointSize || point[0] != 0x04) return std::nullopt;
    P256Key key;
    key.key_ = pkey_from_params(std::nullopt, point);
    if (!key.key_) return std::nullopt;
    Owned<EVP_PKEY_CTX> check{EVP_PKEY_CTX_new_from_pkey(nullptr, key.key_.get(), nullptr)};
    // Rejects points that are not valid public keys, such as ones off the curve. Using one in ECDH
    // could leak information about the private scalar.
    if (!check || EVP_PKEY_public_check(check.get()) != 1) return std::nullopt;
    key.public_point_ = to_bytes(point);
    return key;
}

P256Key P256Key::generate() {
    for (;;) {
        // A random 32-byte value can be zero or reach the group order, though very rarely. Drawing
        // again keeps the scalar uniform, whereas reducing it modulo the order would favour small
        // values.
        if (auto key = from_private(random_bytes(kP256ScalarSize))) return std::move(*key);
    }
}

// Needs the private scalar on this side only; the peer may be a public key alone. Returns no value
// without a private scalar or when OpenSSL fails.
std::optional<Bytes> P256Key::dh(const P256Key& peer) const {
    Owned<EVP_PKEY_CTX> ctx{EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr)};
    Bytes secret(kP256ScalarSize);
    std::size_t length = secret.size();
    if (!has_private() || !ctx || EVP_PKEY_derive_init(ctx.get()) != 1 ||
        EVP_PKEY_derive_set_peer(ctx.get(), peer.key_.get()) != 1 ||
        EVP_PKEY_derive(ctx.get(), secret.data(), &length) != 1 || length != kP256ScalarSize)
        return std::nullopt;
    return secret;
}

Bytes P256Key::sign(ByteView message) const {
    Owned<EVP_MD_CTX> ctx{EVP_MD_CTX_new()};
    std::size_t length = 0;
    // The call with a null signature buffer only asks for the largest possible size.
    if (!has_private() || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, data_or_empty(message), message.size()) != 1)
        crypto_failure("ECDSA sign");
    Bytes signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, data_or_empty(message), message.size()) != 1)
        crypto_failure("ECDSA sign");
    // A DER signature varies in length because its two integers are encoded without padding, so
    // the buffer is cut to the length really written.
    signature.resize(length);
    return signature;
}

bool P256Key::verify(ByteView message, ByteView der_signature) const {
    Owned<EVP_MD_CTX> ctx{EVP_MD_CTX_new()};
    // Only 1 means a match. OpenSSL can return 0 or a negative value for a wrong or malformed
    // signature, so a plain truth test would accept some failures.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key_.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), der_signature.data(), der_signature.size(), data_or_empty(message),
                            message.size()) == 1;
}

Bytes random_bytes(std::size_t n) {
    Bytes out(n);
    if (n > 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1) crypto_failure("RAND_bytes");
    return out;
}

}  // namespace voice::dave
