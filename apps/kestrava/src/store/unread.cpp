// Mutes, unread channels, mention counts and the start-of-day id.

#include <date/date.h>
#include <date/tz.h>

#include <boost/json/value.hpp>

#include <cctype>

#include "store/store.hpp"
#include "util/wall_clock.hpp"

namespace kestrava {

namespace {

using Clock = std::chrono::system_clock;

constexpr std::uint32_t kMentionsSuppressedFlag = 0x80;
constexpr std::uint64_t kDiscordEpochMs = 1420070400000;

// Reads `count` ASCII digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += count;
    return value;
}

bool expect(std::string_view text, std::size_t& at, std::string_view allowed) {
    if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
}

// An RFC 3339 date-time ("2025-01-02T03:04:05.678+01:00", "…Z") as an instant.
std::optional<Clock::time_point> parse_rfc3339(std::string_view text) {
    std::size_t at = 0;
    auto year = digits(text, at, 4);
    if (!year || !expect(text, at, "-")) return std::nullopt;
    auto month = digits(text, at, 2);
    if (!month || !expect(text, at, "-")) return std::nullopt;
    auto day = digits(text, at, 2);
    if (!day || !expect(text, at, "Tt ")) return std::nullopt;
    auto hour = digits(text, at, 2);
    if (!hour || !expect(text, at, ":")) return std::nullopt;
    auto minute = digits(text, at, 2);
    if (!minute || !expect(text, at, ":")) return std::nullopt;
    auto second = digits(text, at, 2);
    if (!second) return std::nullopt;

    std::chrono::microseconds fraction{0};
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t first = at;
        std::int64_t micros = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            if (at - first < 6) micros = micros * 10 + (text[at] - '0');
            ++at;
        }
        if (at == first) return std::nullopt;
        for (std::size_t n = at - first; n < 6; ++n) micros *= 10;
        fraction = std::chrono::microseconds(micros);
    }

    std::chrono::minutes offset{0};
    if (expect(text, at, "Zz")) {
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int sign = text[at++] == '-' ? -1 : 1;
        auto offset_hours = digits(text, at, 2);
        if (!offset_hours || !expect(text, at, ":")) return std::nullopt;
        auto offset_minutes = digits(text, at, 2);
        if (!offset_minutes || *offset_hours > 23 || *offset_minutes > 59) return std::nullopt;
        offset = std::chrono::minutes(sign * (*offset_hours * 60 + *offset_minutes));
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;

    date::year_month_day date{date::year(*year), date::month(static_cast<unsigned>(*month)),
                              date::day(static_cast<unsigned>(*day))};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    auto local = date::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
                 std::chrono::seconds(*second) + fraction;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>((local - offset).time_since_epoch()));
}

// A mute with this end is in force: no end, an end that does not parse, or
// an end at or after now.
bool mute_in_force(const std::string* end, Clock::time_point now) {
    if (end == nullptr) return true;
    auto instant = parse_rfc3339(*end);
    return !instant || *instant >= now;
}

}  // namespace

bool Store::is_guild_muted(Id guild_id) const {
    if (!muted_guilds.contains(guild_id)) return false;
    auto settings = guild_settings.find(guild_id);
    if (settings == guild_settings.end() || !settings->second.mute_end) return true;
    return mute_in_force(&*settings->second.mute_end, clocks.utc());
}

bool Store::is_channel_muted(Id channel_id) const {
    if (muted_channels.empty()) return false;
    std::optional<Id> candidate = channel_id;
    for (int depth = 0; depth < 3 && candidate; ++depth) {
        if (muted_channels.contains(*candidate)) {
            auto end = channel_mute_ends.find(*candidate);
            if (end == channel_mute_ends.end() || mute_in_force(&end->second, clocks.utc())) return true;
        }
        const Channel* channel = find_channel(*candidate);
        candidate = channel ? channel->parent_id : std::nullopt;
    }
    return false;
}

std::optional<Clock::time_point> Store::next_mute_end(Clock::time_point now) const {
    std::optional<Clock::time_point> earliest;
    auto consider = [&](const std::string& end) {
        auto instant = parse_rfc3339(end);
        if (instant && *instant >= now && (!earliest || *instant < *earliest)) earliest = instant;
    };
    for (const auto& [guild_id, settings] : guild_settings) {
        if (settings.mute_end && muted_guilds.contains(guild_id)) consider(*settings.mute_end);
    }
    for (const auto& [channel_id, end] : channel_mute_ends) {
        if (muted_channels.contains(channel_id)) consider(end);
    }
    return earliest;
}

bool Store::is_unread(const Channel& channel, std::optional<std::uint64_t> base) const {
    if (!is_text(channel.type) || is_channel_muted(channel.id)) return false;
    if (is_thread(channel.type) && !joined_threads.contains(channel.id)) return false;
    if (!channel.last_message_id) return false;
    if (auto state = read_states.find(channel.id); state != read_states.end()) {
        return !state->second.last_message_id || *state->second.last_message_id < *channel.last_message_id;
    }
    if (!channel.guild_id) return false;
    if (!base) return true;
    auto bits = channel_permissions(channel, *base);
    return bits && (*bits & permission::view_channel);
}

bool Store::channel_unread(Id channel_id) const {
    const Channel* channel = find_channel(channel_id);
    if (channel == nullptr) return false;
    if (read_states.contains(channel_id) || !channel->guild_id) return is_unread(*channel, std::nullopt);
    return is_unread(*channel, my_guild_permissions(*channel->guild_id));
}

bool Store::guild_has_unread(Id guild_id) const {
    auto base = my_guild_permissions(guild_id);
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end()) return false;
    for (Id id : guild->second.channel_ids) {
        const Channel* channel = find_channel(id);
        if (channel && is_unread(*channel, base)) return true;
    }
    return false;
}

std::optional<Id> Store::mark_channel_read(Id channel_id) {
    const Channel* channel = find_channel(channel_id);
    if (channel == nullptr || !channel->last_message_id) return std::nullopt;
    const Id newest = *channel->last_message_id;
    ReadState& state = read_states[channel_id];
    if (!state.last_message_id || *state.last_message_id < newest || state.mention_count != 0) {
        note_change(Domain::read_state);
        state.last_message_id = newest;
        state.mention_count = 0;
        return newest;
    }
    return std::nullopt;
}

void Store::mark_unread_from(Id channel_id, Id message_id) {
    note_change(Domain::read_state);
    read_states[channel_id].last_message_id = Id(message_id.value == 0 ? 0 : message_id.value - 1);
}

std::uint32_t Store::mention_count(const Channel& channel, std::optional<std::uint64_t> base) const {
    auto state = read_states.find(channel.id);
    if (state == read_states.end() || state->second.mention_count == 0) return 0;
    if (channel.flags & kMentionsSuppressedFlag) return 0;
    if (base && channel.guild_id) {
        std::uint64_t needed = permission::view_channel;
        if (is_voice(channel.type)) needed |= permission::connect;
        auto bits = channel_permissions(channel, *base);
        if (bits && (*bits & needed) != needed) return 0;
    }
    return state->second.mention_count;
}

std::uint32_t Store::read_state_mentions(Id channel_id) const {
    auto state = read_states.find(channel_id);
    return state == read_states.end() ? 0 : state->second.mention_count;
}

std::uint32_t Store::guild_mention_count(Id guild_id) const {
    auto base = my_guild_permissions(guild_id);
    auto guild = guilds.find(guild_id);
    if (guild == guilds.end()) return 0;
    std::uint32_t total = 0;
    for (Id id : guild->second.channel_ids) {
        if (const Channel* channel = find_channel(id)) total += mention_count(*channel, base);
    }
    return total;
}

std::uint32_t Store::total_mentions() const {
    FlatMap<Id, std::optional<std::uint64_t>> bases;
    std::uint32_t total = 0;
    for (const auto& [channel_id, state] : read_states) {
        if (state.mention_count == 0) continue;
        const Channel* channel = find_channel(channel_id);
        if (channel == nullptr) continue;
        std::optional<std::uint64_t> base;
        if (channel->guild_id) {
            auto cached = bases.find(*channel->guild_id);
            if (cached == bases.end())
                cached = bases.emplace(*channel->guild_id, my_guild_permissions(*channel->guild_id)).first;
            base = cached->second;
        }
        total += mention_count(*channel, base);
    }
    return total;
}

namespace store {

std::uint64_t start_of_day_id(Clock::time_point now, std::string_view zone_name) {
    try {
        const date::time_zone* zone = zone_name.empty() ? date::current_zone() : date::locate_zone(zone_name);
        auto info = zone->get_info(date::floor<std::chrono::seconds>(now));
        auto local_now = date::local_time<Clock::duration>((now + info.offset).time_since_epoch());
        auto midnight = date::floor<date::days>(local_now);
        auto resolved = zone->get_info(midnight);
        if (resolved.result == date::local_info::nonexistent) return 0;
        auto instant = zone->to_sys(midnight, date::choose::earliest);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
        if (ms < 0 || static_cast<std::uint64_t>(ms) < kDiscordEpochMs) return 0;
        return (static_cast<std::uint64_t>(ms) - kDiscordEpochMs) << 22;
    } catch (const std::exception&) {
        // No usable time zone database: midnight cannot be resolved.
        return 0;
    }
}

std::uint64_t local_now_utc() { return start_of_day_id(util::wall_clock::now()); }

}  // namespace store
}  // namespace kestrava
