#pragma once
// The saved logins at start-up and at "--logout-all": which login the program
// starts with, and ending every saved login at the server that issued it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "login/accounts.hpp"

namespace kestrava::login {

struct SavedLogin {
    accounts::Saved accounts;
    std::optional<accounts::Id> user_id;
    std::optional<std::string> token;
    // Why the active account needs to log in again, for the login screen.
    std::optional<std::string> notice;
};

inline constexpr const char* kOtherServerNotice = "Essa conta é de outro servidor. Entre novamente.";

// Applies the saved server address and reads the active account's token; a
// token issued by another server than the saved one is not used. Nothing in
// demo mode.
SavedLogin connect_saved_login(bool demo, const std::optional<std::filesystem::path>& data_dir,
                               accounts::CredentialStore& credentials);

// The token of a saved account when it belongs to `base`; none when it is
// missing or was issued by another server.
std::optional<std::string> token_for_base(accounts::Accounts& accounts, accounts::Id id, std::string_view base);

// Ends every saved login (then the legacy one) at its own server, each within
// 10 s, and forgets them all. Returns a line for each login the service did
// not end, for standard error.
std::vector<std::string> logout_all(const std::optional<std::filesystem::path>& data_dir,
                                    accounts::CredentialStore& credentials);

}  // namespace kestrava::login
