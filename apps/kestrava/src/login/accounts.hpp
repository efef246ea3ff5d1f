#pragma once
// The accounts saved on this computer: accounts.json in the data directory
// (the list and the active one), one token per account in the credential
// store, and the account's folders. Nothing here touches the network.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "login/credential_store.hpp"

namespace discord::model {
struct User;
}

namespace kestrava::accounts {

using discord::model::Id;

struct Account {
    Id id{};
    std::string username{};
    std::optional<std::string> global_name{};
    std::optional<std::string> avatar{};
    bool operator==(const Account&) const = default;
};

struct Saved {
    std::vector<Account> list;
    std::optional<Id> active;
    bool operator==(const Saved&) const = default;
};

// The file's text (pretty, ids as strings, no final line break) and its reader,
// which also takes the array forms and numeric ids; any fault is an error.
std::string to_text(const Saved& saved);
std::expected<Saved, std::string> from_text(std::string_view text);

// The account's avatar image at `size` pixels: its own, or the default one of its id.
std::string avatar_url(const Account& account, std::uint32_t size);

// "discord-token:<id>".
std::string entry_name(Id id);

class Accounts {
public:
    // `data_dir` none: nothing is read or written.
    Accounts(std::optional<std::filesystem::path> data_dir, CredentialStore& credentials);

    // accounts.json; when it cannot be read, takes over the legacy login.
    Saved load();
    // Writes accounts.json through accounts.json.tmp. A broken file is first
    // kept as accounts.json.broken.
    void save(const Saved& saved);
    // Keeps the token (with the base that issued it), makes the account active
    // and saves; false when the credential store refused the token.
    bool store_login(Saved& saved, Id id, std::string_view token, std::string_view base);
    // The saved names and avatar follow the user record.
    void update_profile(Saved& saved, const discord::model::User& user);
    // Forgets the account: its entry, the legacy entry when it is this user's,
    // its folders, its place in the list.
    void remove(Saved& saved, Id id);

    bool store_token(Id id, std::string_view token, std::string_view base);
    std::optional<StoredToken> load_token(Id id);
    std::optional<StoredToken> legacy_token();
    void erase_legacy();
    // accounts/<id> in the data directory; not created.
    std::optional<std::filesystem::path> account_dir(Id id) const;

    CredentialStore& credentials() { return credentials_; }

private:
    Saved take_over_legacy();
    void keep_broken_file(const std::filesystem::path& file);

    std::optional<std::filesystem::path> data_dir_;
    CredentialStore& credentials_;
};

}  // namespace kestrava::accounts
