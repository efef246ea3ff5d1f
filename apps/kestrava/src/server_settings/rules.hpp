#pragma once
// The window's small rules: names and slugs, boost levels and bitrate caps,
// overwrite masks, request paths and the texts of refused requests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"
#include "server_settings/draft.hpp"

namespace discord::model {
struct Guild;
struct PermissionOverwrite;
}  // namespace discord::model

namespace kestrava::backend {
struct Error;
}

namespace kestrava::server_settings {

// White space becomes "-", everything else its Unicode lower case.
std::string channel_name_form(std::string_view text);
// Unicode scalar values of the text with surrounding white space removed.
std::size_t trimmed_length(std::string_view text);
// The trimmed text has `least` to `most` characters, both included.
bool char_count_within(std::string_view text, std::size_t least, std::size_t most);
std::string trimmed(std::string_view text);
// The Unicode lower case of the whole text.
std::string lower_case(std::string_view text);

// A typed colour: white space trimmed, every leading "#" dropped, then 6
// hexadecimal digits or 3 (each doubled: "abc" is 0xAABBCC); none otherwise.
std::optional<std::uint32_t> parse_hex_color(std::string_view text);
// The same with exactly 6 digits (a server tag's badge colours).
std::optional<std::uint32_t> parse_hex_color6(std::string_view text);

// 0..3: the premium tier (above 3 counts as 3), else from the boost count.
int guild_boost_level(const discord::model::Guild& guild);
int boost_level(std::optional<std::uint8_t> premium_tier, std::uint32_t boosts);
// The highest bitrate offered in kbps: 64 for a stage channel, else by level.
std::uint32_t bitrate_cap_kbps(int level, bool stage);
// What the bitrate slider shows for a stored bitrate in bits per second.
std::uint32_t bitrate_shown_kbps(std::uint32_t bitrate, std::uint32_t cap_kbps);

// The slow-mode intervals offered, in seconds, with their English labels.
const std::vector<std::pair<std::uint32_t, std::string>>& slowmode_choices();
// The counted key translated in the plural form for n (none below 0), {n} filled in.
std::string count_phrase(std::int64_t n, std::string_view key);
// The AFK time-outs the Engagement page offers: seconds and their labels (catalogue keys).
std::span<const std::pair<std::uint32_t, std::string_view>> afk_timeouts();
// A time-out's text: its label when offered, else its whole minutes ("1 minute",
// "2 minutes"), or its seconds under a minute.
std::string afk_timeout_text(std::uint32_t seconds);
// An interval's translated label; one the list lacks (the service takes any
// number of seconds) as the number and "s".
std::string slowmode_label(std::uint32_t seconds);

// Derived from the record: NSFW makes it age-restricted, else flag bit 21 a spoiler channel.
enum class ChannelContentVisibility : std::uint8_t { shown = 0, spoiler = 1, age_restricted = 2 };
ChannelContentVisibility content_visibility(const ChannelForm& form);
// Choosing one: NSFW for age-restricted, bit 21 for spoilers; other flag bits stay.
void set_content_visibility(ChannelForm& form, ChannelContentVisibility choice);
// Puts `marker` before and after the characters [start, end) of the text,
// unless the text would then have more than `limit` characters.
bool wrap_selection(std::string& text, std::size_t start, std::size_t end, std::string_view marker, std::size_t limit);
// The byte positions where the lines of [first, end) start: `first`, then the
// position after every line feed in it.
std::vector<std::size_t> line_starts(std::string_view text, std::size_t first, std::size_t end);
// Puts "> " before every line the characters [start, end) touch, unless the
// text would then have more than `limit` characters; the number of lines
// quoted, none when nothing changed.
std::optional<std::size_t> quote_lines(std::string& text, std::size_t start, std::size_t end, std::size_t limit);
// Inserts at the character position `at` (clamped), within the limit.
bool insert_within_limit(std::string& text, std::size_t at, std::string_view insert, std::size_t limit);

// An emoji's upload name from its file's stem: ASCII letters and digits kept,
// anything else "_", at least 2 and at most 32 characters.
std::string emoji_name_from_text(std::string_view stem);

// An invite code the service sent that may go into a path as one segment.
bool invite_code_usable(std::string_view code);
// One path segment, percent-encoded.
std::string path_segment(std::string_view text);

// The @everyone overwrite's masks after making the channel private or not:
// only View Channel (1024) moves.
std::pair<std::uint64_t, std::uint64_t> private_masks(std::uint64_t allow, std::uint64_t deny, bool make_private);
// The first role overwrite (type 0 or "role") with that id.
const discord::model::PermissionOverwrite* find_role_overwrite(Id role,
                                                               std::span<const discord::model::PermissionOverwrite> list);
bool member_overwrite(const discord::model::PermissionOverwrite& overwrite);
// An overwrite's allow and deny masks (unreadable texts count as 0); both 0 without one.
std::pair<std::uint64_t, std::uint64_t> overwrite_bits(const discord::model::PermissionOverwrite* overwrite);
// Same length, and each of the first has one in the second with equal id, kind, allow and deny.
bool overwrites_equal(std::span<const discord::model::PermissionOverwrite> channel,
                      std::span<const discord::model::PermissionOverwrite> category);

// A system-message switch turned on clears its bit (a set bit means "off"); other bits stay.
std::uint64_t system_flags_after(std::uint64_t flags, std::uint64_t bit, bool on);
// The custom invite link's Save: a trimmed code that is not empty and not the stored one.
bool vanity_savable(std::string_view typed, std::string_view stored);

// The toast of a refused request.
std::string refusal_text(const PendingKind& kind, const backend::Error& error);

}  // namespace kestrava::server_settings
