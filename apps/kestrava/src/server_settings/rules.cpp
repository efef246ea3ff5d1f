/*
 * Turns the values of the settings window into what is shown, and typed text into what can be
 * stored, without drawing or sending anything. The functions keep no state; they work on their
 * arguments, and those that edit a text or form change the caller's object. Text limits and
 * selection positions are counted in characters, while the strings are UTF-8, so the editing
 * functions first translate positions to byte offsets. Labels are kept in English in the tables
 * and translated when a text is made from them.
 */
#include "server_settings/rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "backend/error.hpp"
#include "discord/http/calls.hpp"
#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::server_settings {

namespace {
constexpr std::uint32_t kSpoilerChannelFlag = 1u << 21;
}

// Negative counts are shown as 0; cast to unsigned without this, -1 would become a number of
// twenty digits.
std::string count_phrase(std::int64_t n, std::string_view key) {
    return i18n::tr_count(key, "n", static_cast<std::uint64_t>(std::max<std::int64_t>(n, 0)));
}

std::span<const std::pair<std::uint32_t, std::string_view>> afk_timeouts() {
    static constexpr std::array<std::pair<std::uint32_t, std::string_view>, 5> timeouts{{
        {60, i18n::marked("1 minute")},
        {300, i18n::marked("5 minutes")},
        {900, i18n::marked("15 minutes")},
        {1800, i18n::marked("30 minutes")},
        {3600, i18n::marked("1 hour")},
    }};
    return timeouts;
}

// The table is searched first, so 3600 reads "1 hour" and not "60 minutes". Values outside it are
// put in seconds below a minute and in whole minutes above: 45 gives 45 seconds, 2700 gives 45
// minutes.
std::string afk_timeout_text(std::uint32_t seconds) {
    for (const auto& [value, label] : afk_timeouts())
        if (value == seconds) return std::string(i18n::tr_runtime(label));
    if (seconds < 60) return count_phrase(seconds, i18n::marked("{n} seconds"));
    return count_phrase(seconds / 60, i18n::marked("{n} minutes"));
}

const std::vector<std::pair<std::uint32_t, std::string>>& slowmode_choices() {
    static const std::vector<std::pair<std::uint32_t, std::string>> choices{
        {0, i18n::marked("Off")},           {5, i18n::marked("5 seconds")},   {10, i18n::marked("10 seconds")},
        {15, i18n::marked("15 seconds")},   {30, i18n::marked("30 seconds")}, {60, i18n::marked("1 minute")},
        {120, i18n::marked("2 minutes")},   {300, i18n::marked("5 minutes")}, {600, i18n::marked("10 minutes")},
        {900, i18n::marked("15 minutes")},  {1800, i18n::marked("30 minutes")}, {3600, i18n::marked("1 hour")},
        {7200, i18n::marked("2 hours")},    {21600, i18n::marked("6 hours")}};
    return choices;
}

std::string slowmode_label(std::uint32_t seconds) {
    for (const auto& [value, label] : slowmode_choices())
        if (value == seconds) return std::string(i18n::tr_runtime(label));
    // A delay set elsewhere may not be among the choices; 45 is then shown as "45s".
    return std::to_string(seconds) + "s";
}

// Each white-space character becomes its own hyphen, with no merging or trimming: "My  Room" gives
// "my--room". Lower-casing uses the root locale, so the result does not depend on the user's
// language; Turkish rules would turn "I" into a dotless i.
std::string channel_name_form(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t c = util::utf8_next(text, at);
        if (util::is_white_space(c)) {
            out += '-';
            continue;
        }
        icu::UnicodeString one(static_cast<UChar32>(c));
        one.toLower(icu::Locale::getRoot());
        one.toUTF8String(out);
    }
    return out;
}

std::string lower_case(std::string_view text) {
    icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    wide.toLower(icu::Locale::getRoot());
    std::string out;
    wide.toUTF8String(out);
    return out;
}

std::optional<std::uint32_t> parse_hex_color6(std::string_view text) {
    text = util::trim_white_space(text);
    while (text.starts_with('#')) text.remove_prefix(1);
    // Three-digit colours are refused here, before the shared parser would accept them: "#1AB"
    // gives nothing, "#1ABC9C" gives 0x1ABC9C.
    if (text.size() != 6) return std::nullopt;
    return parse_hex_color(text);
}

std::optional<std::uint32_t> parse_hex_color(std::string_view text) {
    text = util::trim_white_space(text);
    while (text.starts_with('#')) text.remove_prefix(1);
    // The length is checked in bytes, which is enough because only ASCII hex digits pass. The cast
    // to unsigned char is needed, as isxdigit is undefined for negative values. An empty result
    // means unreadable text and differs from 0, which "000000" gives.
    if ((text.size() != 3 && text.size() != 6) ||
        !std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    std::uint32_t colour = 0;
    for (const char c : text) {
        // Setting bit 0x20 lower-cases a letter, so 'B' and 'b' both give 11. In the short form
        // each digit is pushed twice: "1AB" becomes 0x11AABB.
        const auto digit = static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
        colour = colour << 4 | digit;
        if (text.size() == 3) colour = colour << 4 | digit;
    }
    return colour;
}

std::string trimmed(std::string_view text) { return std::string(util::trim_white_space(text)); }

// Counts code points, not bytes, after cutting the white space at both ends: " é " has length 1,
// though its letter takes two bytes.
std::size_t trimmed_length(std::string_view text) {
    const std::string_view inner = util::trim_white_space(text);
    std::size_t count = 0;
    for (std::size_t at = 0; at < inner.size(); ++count) util::utf8_next(inner, at);
    return count;
}

bool char_count_within(std::string_view text, std::size_t least, std::size_t most) {
    const std::size_t count = trimmed_length(text);
    return count >= least && count <= most;
}

// A tier sent by the server wins over the number of boosts and is held to 3. Without one the level
// follows from the boosts: 1 gives 0, 2 gives 1, 8 gives 2 and 14 gives 3.
int boost_level(std::optional<std::uint8_t> premium_tier, std::uint32_t boosts) {
    if (premium_tier) return std::min<int>(*premium_tier, 3);
    return boosts >= 14 ? 3 : boosts >= 7 ? 2 : boosts >= 2 ? 1 : 0;
}

int guild_boost_level(const discord::model::Guild& guild) {
    return boost_level(guild.premium_tier, guild.premium_subscription_count.value_or(0));
}

// A stage has one cap whatever the level. The default branch covers level 0 and any value outside
// 1 to 3.
std::uint32_t bitrate_cap_kbps(int level, bool stage) {
    if (stage) return 64;
    switch (level) {
        case 1: return 128;
        case 2: return 256;
        case 3: return 384;
        default: return 96;
    }
}

// Takes bits per second and returns kbit/s from 8 up to the cap: 64000 gives 64, and 384000 under
// a cap of 96 gives 96.
std::uint32_t bitrate_shown_kbps(std::uint32_t bitrate, std::uint32_t cap_kbps) {
    return bitrate < 8000 ? 8 : std::min(bitrate / 1000, cap_kbps);
}

std::string emoji_name_from_text(std::string_view stem) {
    std::string name;
    std::size_t at = 0;
    while (at < stem.size()) {
        const char32_t c = util::utf8_next(stem, at);
        // The range test comes first, so isalnum only sees ASCII. Any other character becomes one
        // underscore, however many bytes it has: "Héy!" gives "H_y_". Short names are padded, so
        // an empty stem gives "__", and as the result is pure ASCII, the cut at 32 can't split a
        // character.
        const bool keep = c < 0x80 && std::isalnum(static_cast<unsigned char>(c));
        name += keep ? static_cast<char>(c) : '_';
    }
    while (name.size() < 2) name += '_';
    if (name.size() > 32) name.resize(32);
    return name;
}

// Refuses codes that would not remain one plain segment of a URL path: a slash would start another
// segment, "?" and "#" would end the path, and ".." can mean the parent.
bool invite_code_usable(std::string_view code) {
    if (code.empty() || code.find("..") != std::string_view::npos) return false;
    return code.find_first_of("/?#") == std::string_view::npos;
}

// The age restriction wins when the spoiler flag is set too. set_content_visibility writes both
// fields on each choice, so at most one of them is set afterwards, and the other flag bits are
// kept.
ChannelContentVisibility content_visibility(const ChannelForm& form) {
    if (form.nsfw) return ChannelContentVisibility::age_restricted;
    return (form.flags & kSpoilerChannelFlag) ? ChannelContentVisibility::spoiler : ChannelContentVisibility::shown;
}

void set_content_visibility(ChannelForm& form, ChannelContentVisibility choice) {
    form.nsfw = choice == ChannelContentVisibility::age_restricted;
    if (choice == ChannelContentVisibility::spoiler) form.flags |= kSpoilerChannelFlag;
    else form.flags &= ~kSpoilerChannelFlag;
}

namespace {

std::size_t count_chars(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) util::utf8_next(text, at);
    return count;
}

// The byte offset of character `index` (the end when past it).
std::size_t byte_of_char(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index && at < text.size(); ++i) util::utf8_next(text, at);
    return at;
}

}  // namespace

// `start` and `end` are character positions in either order. Over the limit, the text stays
// unchanged. Characters 4 to 6 of "say hi now" with the marker "**" give "say **hi** now", 10 + 4
// = 14 characters. An empty selection gets both markers at the cursor.
bool wrap_selection(std::string& text, std::size_t start, std::size_t end, std::string_view marker, std::size_t limit) {
    if (start > end) std::swap(start, end);
    if (count_chars(text) + 2 * count_chars(marker) > limit) return false;
    const std::size_t from = byte_of_char(text, start), to = byte_of_char(text, end);
    // The later position goes first: inserting at `from` would shift everything behind it and make
    // `to` wrong.
    text.insert(to, marker);
    text.insert(from, marker);
    return true;
}

// Works in byte offsets. `first` is always a start, and each line feed before `end` adds the byte
// after it: "ab\ncd\nef" from 0 to 4 gives 0 and 3.
std::vector<std::size_t> line_starts(std::string_view text, std::size_t first, std::size_t end) {
    std::vector<std::size_t> starts{first};
    for (std::size_t at = first; at < std::min(end, text.size()); ++at)
        if (text[at] == '\n') starts.push_back(at + 1);
    return starts;
}

std::optional<std::size_t> quote_lines(std::string& text, std::size_t start, std::size_t end, std::size_t limit) {
    if (start > end) std::swap(start, end);
    const std::size_t from = byte_of_char(text, start), to = byte_of_char(text, end);
    // Looks back for the start of the line the selection begins in. The search starts one byte
    // before `from`, so a line feed right at the selection's start is not taken for the one before
    // the line; at 0 there is nothing to search, and from - 1 would wrap round.
    const std::size_t line_feed = from == 0 ? std::string::npos : text.rfind('\n', from - 1);
    const auto starts = line_starts(text, line_feed == std::string::npos ? 0 : line_feed + 1, to);
    if (count_chars(text) + 2 * starts.size() > limit) return std::nullopt;
    // Goes from the last line to the first, so the offsets still to be used stay right. "ab\ncd"
    // with characters 1 to 4 selected becomes "> ab\n> cd", and 2 is returned.
    for (auto at = starts.rbegin(); at != starts.rend(); ++at) text.insert(*at, "> ");
    return starts.size();
}

bool insert_within_limit(std::string& text, std::size_t at, std::string_view insert, std::size_t limit) {
    if (count_chars(text) + count_chars(insert) > limit) return false;
    // A position past the end appends, because byte_of_char stops at the end of the text.
    text.insert(byte_of_char(text, at), insert);
    return true;
}

std::string path_segment(std::string_view text) { return discord::http::percent_encode(text); }

// The view bit is taken out of both masks first, so it can't be allowed and denied at once. Making
// a channel public leaves the bit neutral rather than allowed: allow 3072 and deny 0 become 2048
// and 0, or 2048 and 1024 when made private.
std::pair<std::uint64_t, std::uint64_t> private_masks(std::uint64_t allow, std::uint64_t deny, bool make_private) {
    constexpr std::uint64_t kViewChannel = 1024;
    allow &= ~kViewChannel;
    deny &= ~kViewChannel;
    if (make_private) deny |= kViewChannel;
    return {allow, deny};
}

// The type comes either as text or as a number, which Boost.JSON may keep signed or unsigned.
// Whatever is neither "member" nor 1 counts as a role.
bool member_overwrite(const discord::model::PermissionOverwrite& overwrite) {
    const auto& type = overwrite.type;
    if (type.is_string()) return type.get_string() == "member";
    return (type.is_int64() && type.get_int64() == 1) || (type.is_uint64() && type.get_uint64() == 1);
}

std::pair<std::uint64_t, std::uint64_t> overwrite_bits(const discord::model::PermissionOverwrite* overwrite) {
    if (!overwrite) return {0, 0};
    return {overwrite->allow_bits(), overwrite->deny_bits()};
}

// The returned pointer leads into the caller's list and is good only as long as that list is
// unchanged. Null means that the role has no overwrite, which overwrite_bits reads as nothing
// allowed and nothing denied.
const discord::model::PermissionOverwrite* find_role_overwrite(Id role,
                                                               std::span<const discord::model::PermissionOverwrite> list) {
    for (const auto& overwrite : list)
        if (overwrite.id == role && !member_overwrite(overwrite)) return &overwrite;
    return nullptr;
}

// The order of the lists does not matter. Equal sizes plus a partner for each entry make the lists
// equal as long as neither holds the same role or member twice.
bool overwrites_equal(std::span<const discord::model::PermissionOverwrite> channel,
                      std::span<const discord::model::PermissionOverwrite> category) {
    if (channel.size() != category.size()) return false;
    return std::ranges::all_of(channel, [&](const auto& mine) {
        return std::ranges::any_of(category, [&](const auto& theirs) {
            return mine.id == theirs.id && member_overwrite(mine) == member_overwrite(theirs) &&
                   mine.allow_bits() == theirs.allow_bits() && mine.deny_bits() == theirs.deny_bits();
        });
    });
}

// These flags are inverted: a set bit switches the message off. Flags 0b101 with the bit 0b001
// switched on become 0b100.
std::uint64_t system_flags_after(std::uint64_t flags, std::uint64_t bit, bool on) { return on ? flags & ~bit : flags | bit; }

bool vanity_savable(std::string_view typed, std::string_view stored) {
    const std::string_view code = util::trim_white_space(typed);
    return !code.empty() && code != stored;
}

namespace {

// The switch has no default branch, so a compiler can warn when a new tag lacks its text.
// `removal` is read only for forum tags and perk images, where one kind stands for two actions.
std::string_view refusal_head(const PendingKind& kind) {
    switch (kind.tag) {
        case PendingKind::ServerSave: return i18n::marked("Couldn't save the server settings");
        case PendingKind::TagSave: return i18n::marked("Couldn't save the Server Tag");
        case PendingKind::RoleSave: return i18n::marked("Couldn't save the role");
        case PendingKind::CreateRole: return i18n::marked("Couldn't create a role");
        case PendingKind::DeleteRole: return i18n::marked("Couldn't delete the role");
        case PendingKind::UploadEmoji: return i18n::marked("Couldn't upload the emoji");
        case PendingKind::RenameEmoji: return i18n::marked("Couldn't rename the emoji");
        case PendingKind::DeleteEmoji: return i18n::marked("Couldn't delete the emoji");
        case PendingKind::RevokeInvite: return i18n::marked("Couldn't revoke the invite");
        case PendingKind::RevokeBan: return i18n::marked("Couldn't revoke the ban");
        case PendingKind::DeleteServer: return i18n::marked("Couldn't delete the server");
        case PendingKind::ChannelSave: return i18n::marked("Couldn't save the channel");
        case PendingKind::OverwriteSave: return i18n::marked("Couldn't save the permissions");
        case PendingKind::AddOverwrite: return i18n::marked("Couldn't add the role or member");
        case PendingKind::RemoveOverwrite: return i18n::marked("Couldn't remove the permission overwrite");
        case PendingKind::SyncWithCategory: return i18n::marked("Couldn't sync the permissions");
        case PendingKind::SetPrivate: return i18n::marked("Couldn't change who can see the channel");
        case PendingKind::DeleteChannel: return i18n::marked("Couldn't delete the channel");
        case PendingKind::ForumTagChange:
            return kind.removal ? i18n::marked("Couldn't remove the tag") : i18n::marked("Couldn't save the tag");
        case PendingKind::PerkImage:
            return kind.removal ? i18n::marked("Couldn't remove the image") : i18n::marked("Couldn't upload the image");
    }
    return "";
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// A rate limit on the tag replaces the whole message, whereas the two-factor hint for deleting a
// server is added behind the usual one. Both are recognised by the error's numbers or by words in
// its text, compared in lower case, so "Two factor" is found as well.
std::string refusal_text(const PendingKind& kind, const backend::Error& error) {
    const std::string lowered = lower_ascii(error.text);
    if (kind.tag == PendingKind::TagSave &&
        (error.status == 429 || error.text.find("429") != std::string::npos || lowered.find("rate limit") != std::string::npos))
        return std::string(i18n::tr("Too many server tag updates. Please try again later."));
    std::string text = i18n::with_reason(refusal_head(kind), error.text);
    if (kind.tag == PendingKind::DeleteServer &&
        (error.code == 60003 || lowered.find("two factor") != std::string::npos ||
         error.text.find("60003") != std::string::npos))
        text += " (" +
                std::string(i18n::tr("Discord wants your two-factor code for this; delete the server on "
                                     "https://discord.com instead.")) +
                ")";
    return text;
}

}  // namespace kestrava::server_settings
