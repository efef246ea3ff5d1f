/*
 * Gives the program one shared CredentialStore that passes write, read and erase on to the
 * credential module. Each call first checks for a session bus and then asks for the module; when
 * either is not there, write returns an error text, read returns nothing and erase returns false.
 */
#include "login/credential_store.hpp"
#include "login/secret_module.hpp"
#include "shell/session_bus.hpp"
#include "util/loadable_module.hpp"
#include "util/utf8.hpp"

namespace kestrava {
namespace secret_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "credential module",
    .build_path = KESTRAVA_SECRETS_MODULE_BUILD_PATH, .log_target = "kestrava::login", .what_fails = "saved logins"};

}  // namespace secret_module

namespace accounts {
namespace {

class SecretService final : public CredentialStore {
public:
    std::expected<void, std::string> write(std::string_view entry, std::string_view token,
                                           std::string_view base) override {
        // Checked before seam.module(), so that without a bus the module is not even asked for.
        if (!shell::session_bus_known()) return std::unexpected(std::string("no D-Bus session bus"));
        const auto& store = secret_module::seam.module();
        if (!store) return std::unexpected(store.error());
        return (*store)->write(entry, token, base);
    }

    std::optional<StoredToken> read(std::string_view entry) override {
        if (!shell::session_bus_known()) return std::nullopt;
        const auto& store = secret_module::seam.module();
        if (!store) return std::nullopt;
        auto stored = (*store)->read(entry);
        // The module hands over the bytes unchecked; a token that is not UTF-8 counts as no token.
        if (stored && !util::utf8_valid(stored->token)) return std::nullopt;
        return stored;
    }

    bool erase(std::string_view entry) override {
        if (!shell::session_bus_known()) return false;
        const auto& store = secret_module::seam.module();
        return store && (*store)->erase(entry);
    }
};

}  // namespace

CredentialStore& secret_service() {
    static SecretService store;
    return store;
}

}  // namespace accounts
}  // namespace kestrava
