// The call encryption module: libsodium's XChaCha20-Poly1305 (IETF) behind the
// table of functions the media transport loads (voice/transport/aead_module.hpp).
#include <sodium.h>

#include "voice/transport/aead_module.hpp"

namespace voice::crypto::aead_module {
namespace {

int seal(std::uint8_t* out, unsigned long long* written, const std::uint8_t* plain, std::size_t plain_size,
         const std::uint8_t* associated, std::size_t associated_size, const std::uint8_t* nonce,
         const std::uint8_t* key) {
    return crypto_aead_xchacha20poly1305_ietf_encrypt(out, written, plain, plain_size, associated, associated_size,
                                                      nullptr, nonce, key);
}

int open(std::uint8_t* out, unsigned long long* written, const std::uint8_t* sealed, std::size_t sealed_size,
         const std::uint8_t* associated, std::size_t associated_size, const std::uint8_t* nonce,
         const std::uint8_t* key) {
    return crypto_aead_xchacha20poly1305_ietf_decrypt(out, written, nullptr, sealed, sealed_size, associated,
                                                      associated_size, nonce, key);
}

constexpr Api kApi{.version = kApiVersion, .seal = seal, .open = open};

}  // namespace
}  // namespace voice::crypto::aead_module

// The table once libsodium is ready; none if it cannot start.
extern "C" __attribute__((visibility("default"))) const voice::crypto::aead_module::Api* kestrava_aead_module_api() {
    static const bool ready = sodium_init() >= 0;
    return ready ? &voice::crypto::aead_module::kApi : nullptr;
}
