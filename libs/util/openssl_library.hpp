#pragma once
// OpenSSL in a module of its own (kestrava-openssl.so, beside the program), so a
// start maps neither libssl nor libcrypto. The program calls OpenSSL's functions
// by their names as usual: each name is a jump slot (openssl_functions.txt,
// cmake/KestravaOpenSslSlots.cmake) that the first call of any of them fills
// from the module's table of the same functions.

#include <cstdint>
#include <expected>
#include <string>

#include "util/loadable_module.hpp"

namespace util::openssl {

inline constexpr const char* kEntryName = "kestrava_openssl_module_api";
inline constexpr const char* kFileName = "kestrava-openssl.so";

struct Api {
    // Made from the list of functions: a module of another list is refused.
    std::uint32_t version;
    std::uint32_t count;
    // The functions' addresses, in the list's order.
    const void* const* functions;
};

extern const loadable_module::Seam<Api> seam;

// Loads the module once and fills the slots; every later call gives the same
// result. A connection asks first, so that a missing module is its error; a
// function called without asking ends the program with that error instead.
const std::expected<void, std::string>& load();

// Whether OpenSSL is in the process, without loading it.
bool loaded();

}  // namespace util::openssl
