/*
 * Turns the ids and raw markup of a message into what a reader sees: author and mention names,
 * role colours, reply placeholders and one-line previews. Lookups try the data the message carries
 * before the store, and names end in a fixed fallback or the username. The server found for the
 * message feeds the nickname, role and colour lookups, so they share one answer. Two display
 * settings live beside this as process-wide state that starts unset.
 */
#include "chat/message_names.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

#include <fmt/format.h>

#include "chat/message_text.hpp"
#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {

using discord::model::Id;
using discord::model::Message;

namespace {

// An empty name counts as missing, so that lookups fall through to the next source instead of
// showing nothing.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

// A decimal id as the markup writes it (an optional leading "+").
std::optional<Id> token_id(std::string_view digits) {
    const auto parsed = discord::model::parse_decimal_u64(digits);
    if (parsed.status != discord::model::DecimalParse::ok) return std::nullopt;
    return Id(parsed.value);
}

// The readable form of one "<…>" token, or none to keep it as typed.
std::optional<std::string> readable_token(const Store& store, const Message& message, std::string_view inner) {
    // Tested before the plain "@", which would also match a role token and then fail on the "&".
    if (inner.starts_with("@&")) {
        const auto id = token_id(inner.substr(2));
        if (!id) return std::nullopt;
        return fmt::format("@{}", store.role_name(message_guild(store, message), *id).value_or("deleted-role"));
    }
    if (inner.starts_with("@")) {
        std::string_view digits = inner.substr(1);
        if (digits.starts_with("!")) digits.remove_prefix(1);
        const auto id = token_id(digits);
        if (!id) return std::nullopt;
        return fmt::format("@{}", mention_name(store, message, *id));
    }
    if (inner.starts_with("#")) {
        const auto id = token_id(inner.substr(1));
        if (!id) return std::nullopt;
        return fmt::format("#{}", store.channel_title_by_id(*id));
    }
    if (inner.starts_with(":") || inner.starts_with("a:")) {
        // Drops the leading "a:" or ":" and keeps the name up to the next colon, so "a:wave:123"
        // becomes ":wave:".
        const std::string_view rest = inner.substr(inner.front() == 'a' ? 2 : 1);
        const auto colon = rest.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        return fmt::format(":{}:", rest.substr(0, colon));
    }
    return std::nullopt;
}

// Changes A to Z alone, so the bytes of multi-byte UTF-8 characters pass through intact.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

bool has_white_space(std::string_view text) {
    // Decoding moves the position on, so the loop has no step of its own.
    for (std::size_t at = 0; at < text.size();)
        if (util::is_white_space(util::utf8_next(text, at))) return true;
    return false;
}

// The hosts of the GIF services, the GIF provider and the image host.
constexpr std::string_view kFirstGifService = "tenor.com";
constexpr std::string_view kSecondGifService = "giphy.com";
constexpr std::string_view kGifProviderPages = "klipy.com";
constexpr std::string_view kGifProviderMedia = "static.klipy.com";
constexpr std::string_view kDirectImages = "i.imgur.com";

// "media." or a single letter before a GIF service's domain, and any "media…"
// subdomain of the second service.
bool gif_service_media_host(std::string_view host) {
    for (const std::string_view service : {kFirstGifService, kSecondGifService}) {
        if (!host.ends_with(service)) continue;
        const std::string_view sub = host.substr(0, host.size() - service.size());
        // The dot keeps out a longer domain that merely ends in the same letters. With it, "c."
        // and "media." pass for both services, while "media3." passes for the second one alone.
        if (!sub.ends_with('.')) continue;
        const bool letter = sub.size() == 2 && sub[0] >= 'a' && sub[0] <= 'z';
        if (letter || sub == "media." || (service == kSecondGifService && sub.starts_with("media"))) return true;
    }
    return false;
}

// A page or a file of the GIF services, the GIF provider or the image host.
bool gif_host_link(std::string_view host, std::string_view path) {
    const auto starts_with_any = [&](std::initializer_list<std::string_view> prefixes) {
        return std::ranges::any_of(prefixes, [&](std::string_view prefix) { return path.starts_with(prefix); });
    };
    // The path comes without its leading slash, so a page at the root starts with "view/"; the
    // search for "/view/" also finds it below another segment, as in "en/view/cat".
    if (host == kFirstGifService) return path.starts_with("view/") || path.find("/view/") != std::string_view::npos;
    if (host == kSecondGifService) return starts_with_any({"gifs/", "clips/"});
    if (host == kGifProviderPages) return starts_with_any({"gifs/", "gif/", "clips/"});
    return host == kGifProviderMedia || host == kDirectImages || gif_service_media_host(host);
}

// One link to a picture or an animation, alone in the text.
bool single_media_link(std::string_view text) {
    // May find nothing, but the position is used only after the prefix test has proved that the
    // separator is there.
    const auto scheme = text.find("://");
    if (!(text.starts_with("http://") || text.starts_with("https://")) || has_white_space(text)) return false;
    const std::string_view rest = text.substr(scheme + 3);
    const auto slash = rest.find('/');
    std::string host = lower_ascii(rest.substr(0, slash));
    if (host.starts_with("www.")) host.erase(0, 4);
    // A query stays part of the path, so "a.png?x=1" does not end in a picture ending and can
    // match by its host alone.
    const std::string path = slash == std::string_view::npos ? std::string() : lower_ascii(rest.substr(slash + 1));
    // The host is tried first, since links to the GIF services often have no file ending.
    if (gif_host_link(host, path)) return true;
    static constexpr std::array kPictureEndings{".gif", ".gifv", ".png", ".jpg", ".jpeg", ".webp", ".avif"};
    return std::ranges::any_of(kPictureEndings, [&](std::string_view ending) { return path.ends_with(ending); });
}

}  // namespace

// None means the reply has text of its own to preview. Empty text or a lone media link gives a
// placeholder, and the sticker wording needs a sticker with neither attachments nor embeds; other
// cases get the attachment wording.
std::optional<std::string> reply_placeholder(const Message& message) {
    const std::string_view text = util::trim_white_space(message.content);
    if (!text.empty() && !is_media_link_only(message) && !single_media_link(text)) return std::nullopt;
    if (!message.sticker_items.empty() && message.attachments.empty() && message.embeds.empty())
        return std::string(i18n::tr("Click to see sticker"));
    return std::string(i18n::tr("Click to see attachment"));
}

// None when the channel is unknown to the store or belongs to no server.
std::optional<Id> message_guild(const Store& store, const Message& message) {
    if (message.guild_id) return message.guild_id;
    const auto channel = store.channels.find(message.channel_id);
    return channel == store.channels.end() ? std::nullopt : channel->second.guild_id;
}

// Tries the nickname sent with the message, then the stored one, then the global name, and ends at
// the username.
std::string author_name(const Store& store, const Message& message) {
    if (message.member && present(message.member->nick)) return *message.member->nick;
    if (auto stored = store.nickname(message_guild(store, message), message.channel_id, message.author.id);
        present(stored))
        return *stored;
    if (present(message.author.global_name)) return *message.author.global_name;
    return message.author.username;
}

namespace {
// A static inside a function is built on first use, which avoids any dependence on initialisation
// order between source files.
std::optional<std::string>& names_mode_slot() {
    static std::optional<std::string> mode;
    return mode;
}
}  // namespace

void set_names_mode(std::optional<std::string> mode) { names_mode_slot() = std::move(mode); }
// Returns a reference to the live setting, so a later call to the setter changes what a kept
// reference shows.
const std::optional<std::string>& names_mode() { return names_mode_slot(); }

namespace {
std::optional<bool>& header_platform_icons_slot() {
    static std::optional<bool> coloured;
    return coloured;
}
}  // namespace

void set_header_platform_icons(std::optional<bool> coloured_by_status) {
    header_platform_icons_slot() = coloured_by_status;
}
std::optional<bool> header_platform_icons() { return header_platform_icons_slot(); }

// Member data on the message wins even when its role list is empty; the store is asked only
// without it, and needs a known server.
std::vector<Id> author_role_ids(const Store& store, const Message& message) {
    if (message.member) return message.member->roles;
    if (const auto guild = message_guild(store, message))
        if (const auto member = store.members.find(GuildUser{*guild, message.author.id}); member != store.members.end())
            return member->second.roles;
    return {};
}

// Mode 0 colours the name and mode 1 the dot of the next function, so at most one of the two gives
// a colour; any other mode gives neither.
std::optional<std::uint32_t> author_color(const Store& store, const Message& message, std::uint8_t role_colors) {
    if (role_colors != 0) return std::nullopt;
    return store.member_color(message_guild(store, message), author_role_ids(store, message));
}

std::optional<std::uint32_t> role_dot_color(const Store& store, const Message& message, std::uint8_t role_colors) {
    if (role_colors != 1) return std::nullopt;
    return store.member_color(message_guild(store, message), author_role_ids(store, message));
}

// An unknown channel or role gives none and leaves the wording to the caller, while a user kind
// has a name in any case, at worst "unknown-user".
std::optional<std::string> mention_text_name(const Store& store, const Message& message, char kind, Id id) {
    switch (kind) {
    case 'u': return mention_name(store, message, id);
    case 'c':
        if (!store.channels.contains(id)) return std::nullopt;
        return store.channel_title_by_id(id);
    case 'r': {
        const auto guild_id = message_guild(store, message);
        if (!guild_id) return std::nullopt;
        const auto guild = store.guilds.find(*guild_id);
        if (guild == store.guilds.end()) return std::nullopt;
        for (const auto& role : guild->second.roles)
            if (role.id == id) return role.name;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// The users listed in the message come before the store, and the last of duplicate entries wins.
// The user must be found before the nickname is asked for, so a stored nickname alone does not
// replace "unknown-user".
std::string mention_name(const Store& store, const Message& message, Id user_id) {
    const discord::model::User* user = nullptr;
    for (const auto& mentioned : message.mentions)
        if (mentioned.id == user_id) user = &mentioned;
    if (!user) {
        const auto found = store.users.find(user_id);
        if (found != store.users.end()) user = &found->second;
    }
    if (!user) return "unknown-user";
    if (auto nick = store.nickname(message_guild(store, message), message.channel_id, user_id); present(nick))
        return *nick;
    if (present(user->global_name)) return *user->global_name;
    return user->username;
}

// Copies the text between tokens unchanged and swaps each token that can be read. In "hi <@5> a<b"
// the first token becomes a name, then the unclosed "<" ends the loop and the rest is copied as it
// stands.
std::string preview_text(const Store& store, const Message& message, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto open = text.find('<', at);
        if (open == std::string_view::npos) break;
        const auto close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        if (auto readable = readable_token(store, message, text.substr(open + 1, close - open - 1)))
            out += *readable;
        else
            out.append(text.substr(open, close - open + 1));
        at = close + 1;
    }
    // Also copies the whole text when it holds no token.
    out.append(text.substr(at));
    return out;
}

std::string reply_preview_line(const Store& store, const Message& message) {
    std::string_view line = message.content;
    // Without a line break the search gives npos and the whole content is kept. A "\r\n" ending
    // leaves a "\r" for the next step to remove.
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string readable = preview_text(store, message, line);
    // Cut after the tokens are replaced, so the limit applies to the text as shown and cannot
    // split a token before it is read.
    return std::string(util::utf8_prefix(readable, kReplyPreviewChars));
}

}  // namespace kestrava::chat
