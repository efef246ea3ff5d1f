/*
 * Keeps tokens in a map that tests can fill and inspect directly, behind the same interface as the
 * real credential store. Setting refuse_writes makes write fail without changing the map, while
 * read and erase go on working.
 */
#pragma once
// A credential store kept in memory, for tests that are not about the keyring.

#include <map>

#include "login/credential_store.hpp"

namespace kestrava::accounts::testing {

class MemoryStore final : public CredentialStore {
public:
    std::expected<void, std::string> write(std::string_view entry, std::string_view token,
                                           std::string_view base) override {
        if (refuse_writes) return std::unexpected(std::string("refused"));
        // An empty base is stored as no base; an existing entry is replaced.
        entries[std::string(entry)] = {std::string(token), base.empty() ? std::nullopt : std::optional(std::string(base))};
        return {};
    }
    std::optional<StoredToken> read(std::string_view entry) override {
        const auto found = entries.find(std::string(entry));
        if (found == entries.end()) return std::nullopt;
        return found->second;
    }
    bool erase(std::string_view entry) override { return entries.erase(std::string(entry)) > 0; }

    std::map<std::string, StoredToken> entries;
    bool refuse_writes = false;
};

}  // namespace kestrava::accounts::testing
