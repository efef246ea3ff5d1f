/*
 * Decides what the composer's menu offers, which ready-made times a message can be scheduled for,
 * and what the scheduling request contains. Presets are worked out on the local wall clock and
 * turned into instants only at the end, so 9:00 stays 9:00 across a daylight saving change. A null
 * zone makes local time equal to UTC in both directions.
 */
#include "content/schedule.hpp"

#include <date/date.h>
#include <date/tz.h>
#include <fmt/format.h>

#include <boost/json/array.hpp>

#include "i18n/i18n.hpp"

namespace kestrava::content {
namespace {

using namespace std::chrono;

constexpr std::uint64_t kAttachFiles = 1ull << 15;
constexpr std::uint64_t kUseApplicationCommands = 1ull << 31;
constexpr std::uint64_t kCreatePublicThreads = 1ull << 35;
constexpr std::uint64_t kSendPolls = 1ull << 49;

constexpr seconds kMorning = hours(9);
constexpr seconds kAfternoon = hours(13);

// The instant of a local wall time; none in a gap, the earlier of two when ambiguous.
std::optional<sys_seconds> to_instant(const date::time_zone* zone, date::local_seconds local) {
    if (!zone) return sys_seconds(local.time_since_epoch());
    const auto info = zone->get_info(local);
    switch (info.result) {
        case date::local_info::unique:
        case date::local_info::ambiguous:
            // Local time is UTC plus the offset, so it is subtracted: 09:00 at +2 hours is 07:00
            // UTC. For an ambiguous time, first is the offset in force before the change.
            return sys_seconds(local.time_since_epoch() - info.first.offset);
        default:
            return std::nullopt;
    }
}

date::local_seconds to_local(const date::time_zone* zone, sys_seconds instant) {
    if (!zone) return date::local_seconds(instant.time_since_epoch());
    return zone->to_local(instant);
}

}  // namespace

std::vector<ComposerAction> composer_menu_actions(std::optional<std::uint64_t> permissions, bool threads_allowed) {
    // Unknown permissions allow everything; known ones need the bit set.
    const auto allowed = [&](std::uint64_t bit) { return !permissions || (*permissions & bit) != 0; };
    std::vector<ComposerAction> actions;
    if (allowed(kAttachFiles)) actions.push_back(ComposerAction::upload_file);
    if (threads_allowed && allowed(kCreatePublicThreads)) actions.push_back(ComposerAction::create_thread);
    if (allowed(kSendPolls)) actions.push_back(ComposerAction::create_poll);
    if (allowed(kUseApplicationCommands)) actions.push_back(ComposerAction::use_apps);
    return actions;
}

// Takes local seconds counted from the epoch, not from midnight.
std::string preset_time_of_day(seconds since_epoch_local) {
    return i18n::format_local(i18n::short_time_pattern(), since_epoch_local);
}

std::vector<SchedulePreset> schedule_presets(const i18n::Clock& clock) {
    const date::local_seconds local_now = to_local(clock.zone, clock.now);
    const date::local_days today = date::floor<date::days>(local_now);
    const seconds time_of_day = local_now - today;
    const date::local_days tomorrow = today + date::days(1);

    std::vector<SchedulePreset> presets;
    const auto add = [&](date::local_days day, seconds at, std::string label_of_time(std::string_view)) {
        const date::local_seconds local = day + at;
        const auto instant = to_instant(clock.zone, local);
        // A wall time skipped by a clock change has no instant, so its preset is dropped and the
        // list comes out shorter.
        if (!instant) return;
        for (const auto& p : presets) {
            // The first label wins: on a Sunday at 10:00, tomorrow at 9:00 and Monday at 9:00 are
            // one instant, and only the "Tomorrow" entry stays.
            if (p.instant == *instant) return;
        }
        presets.push_back({label_of_time(preset_time_of_day(local.time_since_epoch())), *instant});
    };
    const auto today_label = [](std::string_view time) {
        return i18n::tr_args("{day} at {time}", {{"day", i18n::tr("Today")}, {"time", time}});
    };
    const auto tomorrow_label = [](std::string_view time) {
        return i18n::tr_args("{day} at {time}", {{"day", i18n::tr("Tomorrow")}, {"time", time}});
    };
    const auto monday_label = [](std::string_view time) { return i18n::tr_args("Monday at {time}", {{"time", time}}); };

    // At exactly 9:00 the comparison is false and the preset moves to tomorrow, so none is offered
    // for the present moment.
    const bool before_morning = time_of_day < kMorning;
    // The unary plus turns each lambda into a plain function pointer, giving both branches one
    // type; this works only while the lambdas capture nothing.
    add(before_morning ? today : tomorrow, kMorning, before_morning ? +today_label : +tomorrow_label);
    const bool before_afternoon = time_of_day < kAfternoon;
    add(before_afternoon ? today : tomorrow, kAfternoon, before_afternoon ? +today_label : +tomorrow_label);
    const unsigned weekday = date::weekday(today).iso_encoding() - 1;  // Monday = 0
    // Counts to the next Monday, never today: Wednesday is 2 and adds 5 days, Monday is 0 and adds
    // 7.
    add(today + date::days(weekday == 6 ? 1 : 7 - weekday), kMorning, +monday_label);
    return presets;
}

std::expected<boost::json::object, std::string> schedule_body(discord::model::Id channel_id, std::string content,
                                                              system_clock::time_point when,
                                                              system_clock::time_point now) {
    // A time equal to now is refused as well.
    if (when <= now) return std::unexpected(std::string(i18n::tr("That time has already passed.")));
    // The format prints as many decimals as the clock's precision has, so cutting to milliseconds
    // fixes them at three, as in 2030-01-07T09:00:00.000Z.
    const auto ms = date::floor<milliseconds>(when);
    return boost::json::object{{"channel_id", std::to_string(channel_id.value)},
                               {"content", std::move(content)},
                               {"scheduled_timestamp", date::format("%FT%TZ", ms)},
                               {"flags", 0},
                               {"attachments", boost::json::array{}}};
}

}  // namespace kestrava::content
