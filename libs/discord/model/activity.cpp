/*
 * Reads activities, statuses, relationships, applications and GIFs from JSON, and builds picture
 * addresses from the keys and hashes they hold. Each FieldTable pairs members with their JSON
 * keys; the tables and the PlatformStatus codec stand before the reader macros because a
 * specialisation must be declared before its first use. A PlatformStatus points either into one
 * static array or at a string of its own, and hold and shared together decide which. Prefixed
 * asset keys pass through path_piece before they join an address, while application hashes are
 * joined as they are.
 */
#include "discord/model/activity.hpp"

#include <boost/json/value.hpp>

#include <array>
#include <cctype>
#include <string>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/origins.hpp"

namespace discord::model {
namespace {

// Never freed: statuses outlive every record that points at them.
const std::array<std::string, 5>& status_words() {
    // Built once, on first use. The strings must never move, since shared() recognises them by
    // address.
    static const auto* const words = new std::array<std::string, 5>{"online", "idle", "dnd", "offline", ""};
    return *words;
}

}  // namespace

// Compares by content. "idle" gives the same pointer every time, while a word outside the list
// gives a new string that the caller owns and must pass to release().
const std::string* PlatformStatus::hold(std::string_view text) {
    for (const std::string& word : status_words())
        if (word == text) return &word;
    return new std::string(text);
}

// Tells by address, not by text, whether a pointer leads into the static array. release() deletes
// whatever this denies, so missing a shared word would free static storage.
bool PlatformStatus::shared(const std::string* text) {
    for (const std::string& word : status_words())
        if (&word == text) return true;
    return false;
}

}  // namespace discord::model

namespace discord::model::detail {

// Read as an optional text: null gives none, any other kind than a string fails.
template <>
struct Codec<PlatformStatus> {
    template <class S>
    static bool read(S& s, PlatformStatus& out) {
        // The kind is looked at first so that null and wrong kinds are settled before any text is
        // taken. A failure leaves `out` as it was.
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind == Kind::null) {
            out.reset();
            return true;
        }
        if (kind != Kind::string) return s.fail_invalid_type("a string");
        // `text` may refer to `scratch`, so both stay in scope until the assignment, which goes
        // through hold(), has made its own copy or found the shared word.
        std::string scratch;
        std::string_view text;
        if (!s.take_string_view(text, scratch)) return false;
        out = text;
        return true;
    }
};

template <>
struct FieldTable<ActivityEmoji> {
    static constexpr auto fields = std::tuple{
        field<&ActivityEmoji::name>("name"),
        field<&ActivityEmoji::id>("id"),
        field<&ActivityEmoji::animated>("animated"),
    };
};

template <>
struct FieldTable<ActivityTimestamps> {
    // Both times name the LenientU64 codec outright, where the other tables here leave the choice
    // to the member's type.
    static constexpr auto fields = std::tuple{
        field<&ActivityTimestamps::start, LenientU64>("start"),
        field<&ActivityTimestamps::end, LenientU64>("end"),
    };
};

template <>
struct FieldTable<ActivityAssets> {
    static constexpr auto fields = std::tuple{
        field<&ActivityAssets::large_image>("large_image"),
        field<&ActivityAssets::large_text>("large_text"),
        field<&ActivityAssets::small_image>("small_image"),
        field<&ActivityAssets::small_text>("small_text"),
    };
};

template <>
struct FieldTable<ActivityParty> {
    static constexpr auto fields = std::tuple{field<&ActivityParty::id>("id")};
};

template <>
struct FieldTable<Activity> {
    static constexpr auto fields = std::tuple{
        field<&Activity::type>("type"),
        field<&Activity::name>("name"),
        field<&Activity::state>("state"),
        field<&Activity::details>("details"),
        field<&Activity::emoji>("emoji"),
        field<&Activity::application_id>("application_id"),
        field<&Activity::timestamps>("timestamps"),
        field<&Activity::assets>("assets"),
        field<&Activity::sync_id>("sync_id"),
        field<&Activity::party>("party"),
        field<&Activity::flags>("flags"),
    };
};

// These four members are PlatformStatus, so they go through the codec above: null clears one, and
// a number or object fails the read.
template <>
struct FieldTable<ClientStatus> {
    static constexpr auto fields = std::tuple{
        field<&ClientStatus::desktop>("desktop"),
        field<&ClientStatus::mobile>("mobile"),
        field<&ClientStatus::web>("web"),
        field<&ClientStatus::embedded>("embedded"),
    };
};

template <>
struct FieldTable<Relationship> {
    static constexpr auto fields = std::tuple{
        field<&Relationship::id>("id"),
        field<&Relationship::type>("type"),
        field<&Relationship::user_ignored>("user_ignored"),
        field<&Relationship::nickname>("nickname"),
        field<&Relationship::user>("user"),
        field<&Relationship::since>("since"),
    };
};

// Here game_cover is read from a key of its own name. AppInfo::from_game fills the same member
// from the catalogue's "media" object instead.
template <>
struct FieldTable<AppInfo> {
    static constexpr auto fields = std::tuple{
        field<&AppInfo::id>("id"),
        field<&AppInfo::name>("name"),
        field<&AppInfo::icon>("icon"),
        field<&AppInfo::cover_image>("cover_image"),
        field<&AppInfo::game_cover>("game_cover"),
    };
};

template <>
struct FieldTable<Gif> {
    static constexpr auto fields = std::tuple{
        field<&Gif::url>("url"),
        field<&Gif::src>("src"),
        field<&Gif::gif_src>("gif_src"),
        field<&Gif::preview>("preview"),
        field<&Gif::width>("width"),
        field<&Gif::height>("height"),
    };
};

}  // namespace discord::model::detail

// PlatformStatus has no line here, as it is read only as a field, through its codec.
DISCORD_MODEL_DEFINE_READERS(model, ActivityEmoji)
DISCORD_MODEL_DEFINE_READERS(model, ActivityTimestamps)
DISCORD_MODEL_DEFINE_READERS(model, ActivityAssets)
DISCORD_MODEL_DEFINE_READERS(model, ActivityParty)
DISCORD_MODEL_DEFINE_READERS(model, Activity)
DISCORD_MODEL_DEFINE_READERS(model, ClientStatus)
DISCORD_MODEL_DEFINE_READERS(model, Relationship)
DISCORD_MODEL_DEFINE_READERS(model, AppInfo)
DISCORD_MODEL_DEFINE_READERS(model, Gif)

namespace discord::model {
namespace {

// The cast is needed because isxdigit is undefined for negative values, which a plain char may
// hold.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// True when some path segment is "." or "..", also when spelled with %2e or
// split by an encoded slash or backslash that a server might decode.
bool has_dot_segment(std::string_view path) {
    // First spells the path with real dots and slashes, then looks at its segments. "a/%2E%2e/b"
    // becomes "a/../b" and is caught, while "a..b" and "..." pass.
    std::string normal;
    for (std::size_t i = 0; i < path.size(); ++i) {
        std::string_view escape = path.substr(i, 3);
        if (escape.size() == 3 && escape[0] == '%') {
            char a = escape[1];
            char b = static_cast<char>(std::tolower(static_cast<unsigned char>(escape[2])));
            if (a == '2' && b == 'e') {
                // Two more characters are skipped here and the loop's own step skips the third, so
                // the whole escape is used up.
                normal += '.';
                i += 2;
                continue;
            }
            if ((a == '2' && b == 'f') || (a == '5' && b == 'c')) {
                normal += '/';
                i += 2;
                continue;
            }
        }
        normal += path[i];
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t end = normal.find('/', start);
        // For the last segment `end` is npos; the subtraction then gives a huge count, which
        // substr cuts to the rest of the text.
        std::string_view segment = std::string_view(normal).substr(start, end - start);
        if (segment == "." || segment == "..") return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// Asset keys come from other users' programs and go into addresses unescaped.
// Well-formed keys pass unchanged; any byte that could end the path (query,
// fragment, backslash, spaces, controls, non-ASCII) is percent-encoded, "/" too
// where the key is one segment, and keys that would climb the path give none.
std::optional<std::string> path_piece(std::string_view key, bool allow_slash) {
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr std::string_view kept = "-._~!$&'()*+,;=:@";
    std::string out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        auto c = static_cast<unsigned char>(key[i]);
        // An escape that is already valid is kept, so "%20" isn't encoded twice, while "%zz"
        // becomes "%25zz". The size test guards both characters looked at ahead.
        bool escape_kept = c == '%' && i + 2 < key.size() && is_hex(key[i + 1]) && is_hex(key[i + 2]);
        bool keep = c < 0x80 && (std::isalnum(c) != 0 || kept.find(static_cast<char>(c)) != std::string_view::npos ||
                                 (allow_slash && c == '/') || escape_kept);
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // One byte makes two digits, high half first: a space, 0x20, becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    // The finished text is checked, not the key. By now a raw backslash reads "%5C" and a refused
    // slash "%2F", and both count as separators, so "../x" gives none whether or not slashes are
    // allowed.
    if (has_dot_segment(out)) return std::nullopt;
    return out;
}

bool all_ascii_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Gives a shared null instead of failing when `value` isn't an object or lacks the key, so lookups
// can be nested without checks. The reference may lead into `value`, which has to outlive it.
const boost::json::value& member(const boost::json::value& value, std::string_view key) {
    static const boost::json::value null_value;
    const auto* object = value.if_object();
    if (object == nullptr) return null_value;
    const auto* found = object->if_contains(key);
    return found != nullptr ? *found : null_value;
}

// `value[field]` when it is a string and `value["type"]` is exactly `type`.
std::optional<std::string> typed_string(const boost::json::value& value, std::string_view type, std::string_view field) {
    // With type "hash" and field "value", {"type":"hash","value":"ab12"} gives "ab12". Another
    // type, or a value that isn't a string, gives none.
    const auto* kind = member(value, "type").if_string();
    const auto* text = member(value, field).if_string();
    if (kind == nullptr || *kind != type || text == nullptr) return std::nullopt;
    return std::string(*text);
}

}  // namespace

// The key's prefix picks the host, and the number given to substr is that prefix's length.
// "spotify:ab67" ends in "/image/ab67". Only "mp:" keys may keep their slashes, and a key of no
// known form gives none.
std::optional<std::string> Activity::asset_url(std::string_view key) const {
    auto build = [](std::string_view origin, std::string_view before, std::string_view rest, bool allow_slash,
                    std::string_view after) -> std::optional<std::string> {
        auto piece = path_piece(rest, allow_slash);
        if (!piece) return std::nullopt;
        std::string url(origin);
        url.append(before).append(*piece).append(after);
        return url;
    };
    if (key.starts_with("mp:")) return build(origins::media_proxy, "/", key.substr(3), true, "");
    if (key.starts_with("spotify:")) return build(origins::spotify_images, "/image/", key.substr(8), false, "");
    if (key.starts_with("twitch:"))
        return build(origins::twitch_previews, "/previews-ttv/live_user_", key.substr(7), false, "-640x360.jpg");
    if (key.starts_with("youtube:"))
        return build(origins::youtube_thumbnails, "/vi/", key.substr(8), false, "/hqdefault_live.jpg");
    // A bare number names an asset of the application, so it needs application_id: key "123" under
    // application 42 gives "/app-assets/42/123.png?size=160". Being digits only, the key needs no
    // encoding.
    if (all_ascii_digits(key) && application_id) {
        return std::string(origins::cdn) + "/app-assets/" + application_id->to_string() + "/" + std::string(key) +
               ".png?size=160";
    }
    return std::nullopt;
}

std::optional<std::string> AppInfo::icon_url() const {
    if (!icon) return std::nullopt;
    return std::string(origins::cdn) + "/app-icons/" + id.to_string() + "/" + *icon + ".png?size=64";
}

std::optional<std::string> AppInfo::cover_url() const {
    // The catalogue's picture comes first because it is already a full address. After it come the
    // cover hash and then the icon hash, both asked for at size 256.
    if (game_cover) return *game_cover + "?keep_aspect_ratio=true&format=webp";
    const auto& hash = cover_image ? cover_image : icon;
    if (!hash) return std::nullopt;
    return std::string(origins::cdn) + "/app-icons/" + id.to_string() + "/" + *hash + ".png?size=256";
}

// Only the id is required; a record without a usable one gives none. Other parts that are missing
// or of the wrong kind are left empty.
std::optional<AppInfo> AppInfo::from_game(const boost::json::value& game) {
    AppInfo info;
    const auto& id_value = member(game, "id");
    // Boost.JSON's parser stores an integer as int64 when it fits and as uint64 only above that,
    // so both are tried. A negative number matches no branch and ends in the last one.
    if (const auto* u = id_value.if_uint64()) {
        info.id = Id(*u);
    } else if (const auto* i = id_value.if_int64(); i && *i >= 0) {
        info.id = Id(static_cast<std::uint64_t>(*i));
    } else if (const auto* text = id_value.if_string()) {
        DecimalResult parsed = parse_decimal_u64(*text);
        if (parsed.status != DecimalParse::ok) return std::nullopt;
        info.id = Id(parsed.value);
    } else {
        return std::nullopt;
    }
    if (const auto* name = member(game, "name").if_string()) info.name = std::string(*name);
    info.icon = typed_string(member(game, "icon"), "hash", "value");
    const auto& media = member(game, "media");
    // A plain "cover_url" wins over the typed "cover" object. If "media" is missing, both lookups
    // meet the shared null and the cover stays empty.
    if (const auto* cover_url = member(media, "cover_url").if_string()) info.game_cover = std::string(*cover_url);
    else info.game_cover = typed_string(member(media, "cover"), "url", "value");
    return info;
}

}  // namespace discord::model
