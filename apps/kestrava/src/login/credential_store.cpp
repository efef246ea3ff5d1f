/*
 * Supplies one shared credential store in which writing reports an error, reading finds nothing
 * and erasing deletes nothing, so callers can run their usual failure paths without a null check.
 */
#include "login/credential_store.hpp"

namespace kestrava::accounts {
namespace {

class NoStore final : public CredentialStore {
public:
    std::expected<void, std::string> write(std::string_view, std::string_view, std::string_view) override {
        return std::unexpected(std::string("no credential store"));
    }
    std::optional<StoredToken> read(std::string_view) override { return std::nullopt; }
    bool erase(std::string_view) override { return false; }
};

}  // namespace

CredentialStore& no_credential_store() {
    static NoStore store;
    return store;
}

}  // namespace kestrava::accounts
