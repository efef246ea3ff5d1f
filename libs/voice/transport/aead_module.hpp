#pragma once
// The seam between the media transport and its cipher module: libsodium's
// XChaCha20-Poly1305 (IETF) lives in a shared module beside the program
// (kestrava-aead.so), loaded when a call's transport key first arrives, so a
// start maps no libsodium.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace voice::crypto::aead_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_aead_module_api";
inline constexpr const char* kFileName = "kestrava-aead.so";

// Buffers as libsodium takes them: `out` holds the input's size plus the
// 16-byte tag (seal) or minus it (open); `written` gets what was written.
struct Api {
    std::uint32_t version = kApiVersion;
    // 0 on success.
    int (*seal)(std::uint8_t* out, unsigned long long* written, const std::uint8_t* plain, std::size_t plain_size,
                const std::uint8_t* associated, std::size_t associated_size, const std::uint8_t* nonce,
                const std::uint8_t* key);
    // 0 when the tag verifies.
    int (*open)(std::uint8_t* out, unsigned long long* written, const std::uint8_t* sealed, std::size_t sealed_size,
                const std::uint8_t* associated, std::size_t associated_size, const std::uint8_t* nonce,
                const std::uint8_t* key);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace voice::crypto::aead_module
