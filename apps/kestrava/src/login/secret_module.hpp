#pragma once
// The seam between the program and its credential module: libsecret and the
// GIO, GObject and libmount libraries it pulls in live in a shared module
// beside the program (kestrava-secrets.so), loaded when a saved login is first
// read, written or erased with a session bus there, so a start maps none.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "login/credential_store.hpp"
#include "util/loadable_module.hpp"

namespace kestrava::secret_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_secrets_module_api";
inline constexpr const char* kFileName = "kestrava-secrets.so";

// The Secret Service's items under the service "Kestrava", as CredentialStore
// describes them; read gives the token's bytes unchecked.
struct Api {
    std::uint32_t version = kApiVersion;
    std::expected<void, std::string> (*write)(std::string_view entry, std::string_view token, std::string_view base);
    std::optional<accounts::StoredToken> (*read)(std::string_view entry);
    bool (*erase)(std::string_view entry);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::secret_module
