/*
 * Reads connected accounts from JSON and builds the public link for one. The field table drives
 * the readers that the macro below it defines. The link depends only on the record's type, id and
 * name: a domain becomes the host itself, while other kinds are looked up in a table of page
 * addresses. A kind in neither place has no link.
 */
#include "discord/model/connected_account.hpp"

#include <array>

#include "discord/model/attachment.hpp"
#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"

namespace discord::model::detail {

// Must stay ahead of the reader macro, which instantiates the table.
template <>
struct FieldTable<ConnectedAccount> {
    // Row order matters: the array form fills fields by position, so element 2 is the name and a
    // sixth element fails the read. Null is accepted for the name and metadata, but fails for the
    // other three.
    static constexpr auto fields = std::tuple{
        field<&ConnectedAccount::type>("type"),
        field<&ConnectedAccount::id>("id"),
        field<&ConnectedAccount::name, NullAsDefault>("name"),
        field<&ConnectedAccount::verified>("verified"),
        field<&ConnectedAccount::metadata>("metadata"),
    };
};

}  // namespace discord::model::detail

// Opens its own namespaces, so it has to stand at global scope.
DISCORD_MODEL_DEFINE_READERS(model, ConnectedAccount)

namespace discord::model {
namespace {

enum class LinkValue : std::uint8_t { name, id };

struct AccountPage {
    std::string_view type;
    LinkValue value;
    std::string_view prefix;  // origin and path before the value
    std::string_view suffix;
};

// Keep the size equal to the number of rows: a spare row would have an empty type and match an
// account whose type is empty.
constexpr std::array<AccountPage, 13> account_pages{{
    {"ebay", LinkValue::name, "https://www.ebay.com/usr/", ""},
    {"steam", LinkValue::id, "https://steamcommunity.com/profiles/", ""},
    {"twitch", LinkValue::name, "https://www.twitch.tv/", ""},
    {"reddit", LinkValue::name, "https://www.reddit.com/u/", ""},
    {"github", LinkValue::name, "https://github.com/", ""},
    {"roblox", LinkValue::id, "https://www.roblox.com/users/", "/profile"},
    {"tiktok", LinkValue::name, "https://www.tiktok.com/@", ""},
    {"youtube", LinkValue::id, "https://www.youtube.com/channel/", ""},
    {"bluesky", LinkValue::id, "https://bsky.app/profile/", ""},
    {"twitter", LinkValue::name, "https://x.com/", ""},
    {"spotify", LinkValue::id, "https://open.spotify.com/user/", ""},
    {"instagram", LinkValue::name, "https://www.instagram.com/", ""},
    {"letterboxd", LinkValue::name, "https://letterboxd.com/", "/"},
}};

// A "domain" becomes the link's host, so it must be a plain DNS name: labels of
// letters, digits and "-", joined by single dots. Anything that could carry a
// user part, port, path, query or fragment into the link is refused.
bool is_host_name(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    std::size_t label = 0;
    for (char c : text) {
        if (c == '.') {
            // Refuses a leading dot and two dots in a row.
            if (label == 0) return false;
            label = 0;
            continue;
        }
        // Explicit ASCII ranges do not depend on the locale and refuse bytes of non-ASCII letters.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok || ++label > 63) return false;
    }
    // Zero here means the text ended in a dot.
    return label > 0;
}

void restore_colons(std::string& encoded) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // compare() clips at the end of the string, so a trailing "%3" is simply copied. "a%3Ab"
        // becomes "a:b".
        if (encoded.compare(i, 3, "%3A") == 0) {
            out += ':';
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    encoded = std::move(out);
}

}  // namespace

std::optional<std::string> ConnectedAccount::link() const {
    if (type == "domain") {
        // The id enters the host without encoding, so this check has to come first.
        if (!is_host_name(id)) return std::nullopt;
        return "https://" + id + "/";
    }
    for (const auto& page : account_pages) {
        if (page.type != type) continue;
        // Only the value is encoded; prefix and suffix are joined on as written. A "roblox" id of
        // 42 ends the link in "42/profile".
        std::string value = percent_encode_bytes(page.value == LinkValue::name ? name : id, false);
        if (type == "bluesky") restore_colons(value);
        std::string url(page.prefix);
        url += value;
        url += page.suffix;
        return url;
    }
    return std::nullopt;
}

}  // namespace discord::model
