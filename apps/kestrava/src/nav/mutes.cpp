/*
 * Converts mute times between clock values and RFC 3339 text, and turns a mute or unmute into a
 * local store change plus the patch to send. Muting derives the end text from the given time and
 * duration, updates the store, notes a settings change and wraps the patch under the server id.
 * The display functions go the other way: they parse an end text and format it in a time zone. The
 * current time is a parameter throughout, so nothing here reads the clock.
 */
#include "nav/mutes.hpp"

#include <date/date.h>
#include <date/tz.h>

#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

boost::json::value for_guild(Id guild_id, boost::json::value patch) {
    return boost::json::object{{guild_id.to_string(), std::move(patch)}};
}

// kMuteDurations' labels as keys of the catalogue, which reads them from here.
constexpr std::array<std::string_view, 6> kMuteLabelKeys{
    i18n::marked("For 15 Minutes"), i18n::marked("For 1 Hour"),   i18n::marked("For 3 Hours"),
    i18n::marked("For 8 Hours"),    i18n::marked("For 24 Hours"), i18n::marked("Until I turn it back on")};

// Compares the two tables at compile time, so a label edited in one and not in the other stops the
// build instead of missing its catalogue entry.
constexpr bool labels_are_keys() {
    for (std::size_t i = 0; i < kMuteDurations.size(); ++i)
        if (kMuteDurations[i].first != kMuteLabelKeys[i]) return false;
    return kMuteDurations.size() == kMuteLabelKeys.size();
}
static_assert(labels_are_keys());

}  // namespace

// Reads left to right with one cursor, `at`. The helpers clear `ok` on a mismatch and later reads
// then do nothing, so a run of fields needs a single check at its end.
std::optional<SystemTime> parse_rfc3339(std::string_view text) {
    std::size_t at = 0;
    // Plain ints and one flag: GCC 12 misreads optionals here as uninitialised.
    bool ok = true;
    const auto number = [&](std::size_t digits) {
        int value = 0;
        if (!ok || text.size() < at + digits) {
            ok = false;
            return value;
        }
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = text[at + i];
            // A bad character still goes into the value, but `ok` is now false and the result is
            // discarded.
            if (c < '0' || c > '9') ok = false;
            value = value * 10 + (c - '0');
        }
        at += digits;
        return value;
    };
    // Moves the cursor on a match and leaves `ok` alone, which suits optional parts; expect is the
    // variant for required ones.
    const auto one_of = [&](std::string_view allowed) {
        if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
        ++at;
        return true;
    };
    const auto expect = [&](std::string_view allowed) { ok = ok && one_of(allowed); };
    const int year = number(4);
    expect("-");
    const int month = number(2);
    expect("-");
    const int day = number(2);
    expect("Tt ");
    const int hour = number(2);
    expect(":");
    const int minute = number(2);
    expect(":");
    const int second = number(2);
    if (!ok || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::chrono::nanoseconds fraction{0};
    if (one_of(".")) {
        const std::size_t first = at;
        // The first digit counts 100,000,000 ns and each later one a tenth of that, so ".25" gives
        // 200 ms + 50 ms. After nine digits the scale is 0, and further digits are consumed
        // without adding anything.
        for (std::int64_t scale = 100'000'000; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            fraction += std::chrono::nanoseconds((text[at] - '0') * scale);
            scale /= 10;
        }
        // A dot must be followed by at least one digit.
        if (at == first) return std::nullopt;
    }
    std::chrono::minutes offset{0};
    if (!one_of("Zz")) {
        // The sign is looked at before expect moves past it.
        const bool ahead = at < text.size() && text[at] == '+';
        expect("+-");
        const int hours = number(2);
        expect(":");
        const int minutes = number(2);
        if (!ok || hours > 23 || minutes > 59) return std::nullopt;
        // The offset is how far the written time is ahead of UTC, so it is subtracted below:
        // 12:00+02:00 becomes 10:00 UTC, and 12:00-05:30 becomes 17:30.
        offset = std::chrono::minutes((ahead ? 1 : -1) * (hours * 60 + minutes));
    }
    // Anything left after the zone makes the whole text unreadable.
    if (at != text.size()) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Month and day had only their digits checked so far; this rejects month 13 or 30 February.
    if (!date.ok()) return std::nullopt;
    const auto instant = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                         std::chrono::seconds(second) + fraction - offset;
    return std::chrono::time_point_cast<SystemTime::duration>(instant);
}

std::optional<SystemTime> parse_utc_text(std::string_view text) {
    const auto instant = parse_rfc3339(text);
    if (!instant) return std::nullopt;
    // Rounds down to the millisecond, the precision utc_text writes, so .2509 becomes .250.
    return std::chrono::floor<std::chrono::milliseconds>(*instant);
}


std::string utc_text(SystemTime t) {
    // %T prints as many decimals as the time's unit has, so flooring to milliseconds is what
    // yields exactly three.
    return date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(t));
}

std::string utc_seconds_text(SystemTime t) { return date::format("%FT%TZ", date::floor<std::chrono::seconds>(t)); }

// 900 seconds from 12:00:00.250 gives 12:15:00.250Z, while kMuteForever, being negative, gives no
// end.
std::optional<std::string> mute_end(SystemTime now, std::int64_t seconds) {
    if (seconds <= 0) return std::nullopt;
    return utc_text(now + std::chrono::seconds(seconds));
}

std::optional<std::string> muted_until_text(std::string_view end, SystemTime now, const date::time_zone* zone) {
    const auto instant = parse_utc_text(end);
    if (!instant) return std::nullopt;
    // Looking up the system zone or loading zone data can throw; the caller then gets no text
    // rather than an exception.
    try {
        if (!zone) zone = date::current_zone();
        const auto local = zone->to_local(date::floor<std::chrono::seconds>(*instant));
        // Both days are taken in the zone, not in UTC: an end at 23:30Z is already tomorrow at
        // 00:30 in a zone one hour ahead, and so is shown with its date.
        const auto today = date::floor<date::days>(zone->to_local(now));
        const bool same_day = date::floor<date::days>(local) == today;
        const std::string when = date::format(same_day ? "%H:%M" : "%d/%m/%Y, %H:%M", local);
        return i18n::tr_args("Muted until {when}", {{"when", when}});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string mute_duration_text(const std::optional<std::string>& end, SystemTime now, const date::time_zone* zone) {
    if (auto text = end ? muted_until_text(*end, now, zone) : std::nullopt) return std::move(*text);
    return std::string(i18n::tr("Until I turn it back on"));
}

// A mute without an end keeps its window, such as -1, and sends an explicit null as end_time.
boost::json::value mute_patch(std::string_view flag, std::int64_t seconds, const std::optional<std::string>& end) {
    return boost::json::object{
        {flag, true},
        {"mute_config",
         boost::json::object{{"selected_time_window", seconds},
                             {"end_time", end ? boost::json::value(*end) : boost::json::value(nullptr)}}}};
}

std::optional<boost::json::value> mute_guild(Store& store, Id guild_id, std::int64_t seconds, SystemTime now) {
    const auto end = mute_end(now, seconds);
    store.muted_guilds.insert(guild_id);
    // The end is stored just for servers that already have a settings entry; none is created here.
    if (const auto settings = store.guild_settings.find(guild_id); settings != store.guild_settings.end())
        settings->second.mute_end = end;
    store.note_change(Domain::settings);
    return for_guild(guild_id, mute_patch("muted", seconds, end));
}

std::optional<boost::json::value> unmute_guild(Store& store, Id guild_id) {
    store.muted_guilds.erase(guild_id);
    store.note_change(Domain::settings);
    return for_guild(guild_id, boost::json::object{{"muted", false}});
}

// Channels that are unknown or belong to no server return none before the store is touched.
// `seconds` and `now` matter only when `mute` is true.
std::optional<boost::json::value> mute_channel(Store& store, Id channel_id, bool mute, std::int64_t seconds,
                                               SystemTime now) {
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end() || !channel->second.guild_id) return std::nullopt;
    boost::json::value override_value;
    if (mute) {
        store.muted_channels.insert(channel_id);
        const auto end = mute_end(now, seconds);
        // Muting again without an end must drop the earlier end, or the old time would stay beside
        // the new mute.
        if (end)
            store.channel_mute_ends[channel_id] = *end;
        else
            store.channel_mute_ends.erase(channel_id);
        // A channel override names its mute "muted", as the server's own settings do.
        override_value = mute_patch("muted", seconds, end);
    } else {
        store.muted_channels.erase(channel_id);
        store.channel_mute_ends.erase(channel_id);
        override_value = boost::json::object{{"muted", false}};
    }
    store.note_change(Domain::settings);
    // The override is nested by server, then by channel: {"<server id>": {"channel_overrides":
    // {"<channel id>": {...}}}}.
    return for_guild(*channel->second.guild_id,
                     boost::json::object{{"channel_overrides",
                                          boost::json::object{{channel_id.to_string(), std::move(override_value)}}}});
}

}  // namespace kestrava::nav
