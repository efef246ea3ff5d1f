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

constexpr bool labels_are_keys() {
    for (std::size_t i = 0; i < kMuteDurations.size(); ++i)
        if (kMuteDurations[i].first != kMuteLabelKeys[i]) return false;
    return kMuteDurations.size() == kMuteLabelKeys.size();
}
static_assert(labels_are_keys());

}  // namespace

// GCC 12 reports a false maybe-uninitialized inside the date library's parser.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::optional<SystemTime> parse_utc_text(std::string_view text) {
    std::istringstream in{std::string(text)};
    date::sys_time<std::chrono::milliseconds> t;
    in >> date::parse("%FT%T%Ez", t);
    if (in.fail()) {
        in.clear();
        in.str(std::string(text));
        in >> date::parse("%FT%TZ", t);
        if (in.fail()) return std::nullopt;
    }
    return SystemTime(t);
}
#pragma GCC diagnostic pop


std::string utc_text(SystemTime t) {
    return date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(t));
}

std::optional<std::string> mute_end(SystemTime now, std::int64_t seconds) {
    if (seconds <= 0) return std::nullopt;
    return utc_text(now + std::chrono::seconds(seconds));
}

std::optional<std::string> muted_until_text(std::string_view end, SystemTime now, const date::time_zone* zone) {
    const auto instant = parse_utc_text(end);
    if (!instant) return std::nullopt;
    try {
        if (!zone) zone = date::current_zone();
        const auto local = zone->to_local(date::floor<std::chrono::seconds>(*instant));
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

std::optional<boost::json::value> mute_channel(Store& store, Id channel_id, bool mute, std::int64_t seconds,
                                               SystemTime now) {
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end() || !channel->second.guild_id) return std::nullopt;
    boost::json::value override_value;
    if (mute) {
        store.muted_channels.insert(channel_id);
        const auto end = mute_end(now, seconds);
        if (end)
            store.channel_mute_ends[channel_id] = *end;
        else
            store.channel_mute_ends.erase(channel_id);
        override_value = mute_patch("mute", seconds, end);
    } else {
        store.muted_channels.erase(channel_id);
        store.channel_mute_ends.erase(channel_id);
        override_value = boost::json::object{{"mute", false}};
    }
    store.note_change(Domain::settings);
    return for_guild(*channel->second.guild_id,
                     boost::json::object{{"channel_overrides",
                                          boost::json::object{{channel_id.to_string(), std::move(override_value)}}}});
}

}  // namespace kestrava::nav
