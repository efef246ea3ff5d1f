// The credential module: the Secret Service through libsecret. Its one
// exported symbol is the table of its functions.
#include <libsecret/secret.h>

#include "login/secret_module.hpp"

namespace kestrava::secret_module {
namespace {

using accounts::kService;
using accounts::StoredToken;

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

bool erase(std::string_view entry) {
    const std::string name(entry);
    GHashTable* attributes = lookup_attributes(name);
    GError* error = nullptr;
    // Every item of that name goes, so no stale copy can be found later.
    const bool any = secret_password_clearv_sync(&schema(), attributes, nullptr, &error);
    if (error) g_error_free(error);
    g_hash_table_unref(attributes);
    return any;
}

std::expected<void, std::string> write(std::string_view entry, std::string_view token, std::string_view base) {
    const std::string name(entry), secret(token), server(base);
    const std::string label = std::string(kService) + " " + name;
    GError* error = nullptr;
    // Replacing an item with the same lookup attributes but another base
    // would leave the old one: delete first, then store.
    erase(entry);
    secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                               "service", kService.data(), "account", name.c_str(), "server", server.c_str(),
                               nullptr);
    if (error) return std::unexpected(take_message(error));
    return {};
}

std::optional<StoredToken> stored_token(SecretItem* item) {
    SecretValue* value = secret_item_get_secret(item);
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    StoredToken stored{std::string(bytes, length), std::nullopt};
    secret_value_unref(value);
    GHashTable* attributes = secret_item_get_attributes(item);
    if (const auto* server = static_cast<const char*>(g_hash_table_lookup(attributes, "server")); server && *server)
        stored.base = server;
    g_hash_table_unref(attributes);
    return stored;
}

std::optional<StoredToken> read(std::string_view entry) {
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

constexpr Api kApi{kApiVersion, write, read, erase};

}  // namespace
}  // namespace kestrava::secret_module

extern "C" __attribute__((visibility("default"))) const kestrava::secret_module::Api* kestrava_secrets_module_api() {
    return &kestrava::secret_module::kApi;
}
