#pragma once
// The system credential store as the accounts need it: one secret per entry
// name under the service "Kestrava", with the server base the token belongs to.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::accounts {

inline constexpr std::string_view kService = "Kestrava";
// The single login of older versions, saved without a user id in its name.
inline constexpr std::string_view kLegacyEntry = "discord-token";

struct StoredToken {
    std::string token;
    // The normalised server base that issued the token; none for entries
    // written without one (the legacy entry).
    std::optional<std::string> base;
};

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Creates the entry or replaces its secret and base; the error is the store's own description.
    virtual std::expected<void, std::string> write(std::string_view entry, std::string_view token,
                                                   std::string_view base) = 0;
    // None when the entry is missing or cannot be read as UTF-8 text.
    virtual std::optional<StoredToken> read(std::string_view entry) = 0;
    // True when an entry was deleted.
    virtual bool erase(std::string_view entry) = 0;
};

// A store that keeps nothing: runs without a credential store (tests of other parts).
CredentialStore& no_credential_store();

// The user's Secret Service (GNOME Keyring, KWallet) through libsecret.
CredentialStore& secret_service();

}  // namespace kestrava::accounts
