#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "login/credential_store.hpp"
#include "util/utf8.hpp"

namespace kestrava::accounts {
namespace {

// Items are found by the service and entry name; the base rides along as an
// attribute that is not part of the lookup.
const SecretSchema& schema() {
    static const SecretSchema value = {
        "org.kestrava.Token",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return value;
}

// Attributes of a lookup: service and entry name only.
GHashTable* lookup_attributes(const std::string& entry) {
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(kService.data()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(entry.c_str()));
    return attributes;
}

std::string take_message(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// GLib would otherwise start a bus of its own (dbus-launch) where the session has none.
bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

class SecretService final : public CredentialStore {
public:
    std::expected<void, std::string> write(std::string_view entry, std::string_view token,
                                           std::string_view base) override {
        if (!session_bus_known()) return std::unexpected(std::string("no D-Bus session bus"));
        const std::string name(entry), secret(token), server(base);
        const std::string label = std::string(kService) + " " + name;
        GError* error = nullptr;
        // Replacing an item with the same lookup attributes but another base
        // would leave the old one: delete first, then store.
        erase(entry);
        secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                   &error, "service", kService.data(), "account", name.c_str(), "server",
                                   server.c_str(), nullptr);
        if (error) return std::unexpected(take_message(error));
        return {};
    }

    std::optional<StoredToken> read(std::string_view entry) override {
        if (!session_bus_known()) return std::nullopt;
        const std::string name(entry);
        GHashTable* attributes = lookup_attributes(name);
        GError* error = nullptr;
        GList* items = secret_service_search_sync(
            nullptr, &schema(), attributes,
            static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr, &error);
        g_hash_table_unref(attributes);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        std::optional<StoredToken> found;
        if (items) found = stored_token(static_cast<SecretItem*>(items->data));
        g_list_free_full(items, g_object_unref);
        return found;
    }

    bool erase(std::string_view entry) override {
        if (!session_bus_known()) return false;
        const std::string name(entry);
        GHashTable* attributes = lookup_attributes(name);
        GError* error = nullptr;
        // Every item of that name goes, so no stale copy can be found later.
        const bool any = secret_password_clearv_sync(&schema(), attributes, nullptr, &error);
        if (error) g_error_free(error);
        g_hash_table_unref(attributes);
        return any;
    }

private:
    static std::optional<StoredToken> stored_token(SecretItem* item) {
        SecretValue* value = secret_item_get_secret(item);
        if (!value) return std::nullopt;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        std::string token(bytes, length);
        secret_value_unref(value);
        if (!util::utf8_valid(token)) return std::nullopt;
        StoredToken stored{std::move(token), std::nullopt};
        GHashTable* attributes = secret_item_get_attributes(item);
        if (const auto* server = static_cast<const char*>(g_hash_table_lookup(attributes, "server")); server && *server)
            stored.base = server;
        g_hash_table_unref(attributes);
        return stored;
    }
};

}  // namespace

CredentialStore& secret_service() {
    static SecretService store;
    return store;
}

}  // namespace kestrava::accounts
