/*
 * Finds clock times between backticks in an outgoing message and writes timestamp markup in their
 * place. before_send passes the message's content, the current time and the computer's zone to
 * replace_times, which walks the text match by match. For each match, time_of_day checks and reads
 * the digits, and markup turns them into the next such moment in the zone, with instant converting
 * local time to UTC. A step that can't give an answer returns nothing, and the match is then
 * copied as written.
 */
#include "solvane/src/plugins/send_timestamps.hpp"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/plugins/text_module.hpp"
#include "solvane/src/plugins/text_plugins.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/utf8.hpp"
#include "util/wall_clock.hpp"

namespace solvane::plugins::send_timestamps {
namespace {

using std::chrono::seconds;

// Matches the shape and not the value: `99:99` passes here and is refused by time_of_day. The
// static keeps one Pattern for the process, so the expression is compiled at most once.
const text_module::Pattern& time_re() {
    static const text_module::Pattern re("(?i)`[0-9]{1,2}:[0-9]{2} ?(?:AM|PM)?`");
    return re;
}

// The whole of `digits` must be a number: from_chars stops at the first other character, and an
// end short of the view's end counts as failure.
std::optional<unsigned> number(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// 24:00 is held as zero seconds with next_day set, so since_midnight stays below one day.
struct TimeOfDay {
    seconds since_midnight;
    bool next_day;  // 24:00
};

// The time a match's text between its backticks names, if it is one.
std::optional<TimeOfDay> time_of_day(std::string_view text) {
    text = util::trim_white_space(text);
    enum class Suffix { none, am, pm } suffix = Suffix::none;
    if (text.size() >= 2) {
        // Clearing bit 0x20 makes an ASCII letter upper case ('p' 0x70 becomes 'P' 0x50), so "pm",
        // "Pm" and "PM" compare alike.
        const char a = static_cast<char>(text[text.size() - 2] & ~0x20);
        const char m = static_cast<char>(text[text.size() - 1] & ~0x20);
        if (m == 'M' && (a == 'A' || a == 'P')) {
            suffix = a == 'A' ? Suffix::am : Suffix::pm;
            text.remove_suffix(2);
            // Trims again for the space the pattern allows before the suffix: "6:30 PM" leaves
            // "6:30 ", and number would refuse the trailing space.
            text = util::trim_white_space(text);
        }
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto hour = number(text.substr(0, colon));
    const auto minute = number(text.substr(colon + 1));
    if (!hour || !minute || *minute >= 60) return std::nullopt;
    unsigned h = *hour;
    bool next_day = false;
    switch (suffix) {
        case Suffix::none:
            // 24 is taken with zero minutes only; 24:01 goes on to the next branch and is refused.
            if (h == 24 && *minute == 0) {
                h = 0;
                next_day = true;
            } else if (h > 23) {
                return std::nullopt;
            }
            break;
        case Suffix::am:
            if (h < 1 || h > 12) return std::nullopt;
            // On the 12-hour clock 12 comes before 1: 12:30 AM is 0:30, while 12:30 PM stays 12:30
            // and 6:30 PM becomes 18:30.
            if (h == 12) h = 0;
            break;
        case Suffix::pm:
            if (h < 1 || h > 12) return std::nullopt;
            if (h != 12) h += 12;
            break;
    }
    return TimeOfDay{seconds(h * 3600 + *minute * 60), next_day};
}

// The instant of a local time; the earlier of two, nothing for a skipped one.
std::optional<date::sys_seconds> instant(const date::time_zone& zone, date::local_seconds local) {
    // A local time can occur once, twice or not at all when the clocks change. For a repeated one,
    // `first` holds the offset in force before the change, which gives the earlier instant.
    const date::local_info info = zone.get_info(local);
    if (info.result == date::local_info::nonexistent) return std::nullopt;
    return date::sys_seconds(local.time_since_epoch() - info.first.offset);
}

std::optional<std::string> markup(std::string_view match, std::chrono::system_clock::time_point now,
                                  const date::time_zone& zone) {
    // Drops the backtick at either end; the pattern guarantees both, so the size is at least two.
    const auto time = time_of_day(match.substr(1, match.size() - 2));
    if (!time) return std::nullopt;
    // The day is floored after the change to local time, since the date in the zone can differ
    // from the UTC date.
    const auto today = date::floor<date::days>(zone.to_local(date::floor<seconds>(now)));
    date::local_days day = today + date::days(time->next_day ? 1 : 0);
    auto at = instant(zone, day + time->since_midnight);
    if (!at) return std::nullopt;
    // `now` keeps its fraction of a second, so at 18:30:00.5 the time 18:30 has already passed and
    // means tomorrow.
    if (*at < now) {
        // Adds a day to the local date and converts again, rather than adding 86400 seconds to the
        // instant: across a clock change the offset differs and the written time would shift by
        // the change.
        at = instant(zone, day + date::days(1) + time->since_midnight);
        if (!at) return std::nullopt;
    }
    return "<t:" + std::to_string(at->time_since_epoch().count()) + ":t>";
}

// The computer's zone: the one TZ names, else the system's, else UTC.
const date::time_zone& local_zone() {
    if (const char* tz = std::getenv("TZ")) {
        std::string_view name = tz;
        // POSIX allows a colon before the zone name in TZ, which the zone database's names don't
        // have. A name that isn't found throws, and the system's zone is tried next.
        if (name.starts_with(':')) name.remove_prefix(1);
        try {
            return *date::locate_zone(name);
        } catch (const std::runtime_error&) {
        }
    }
    try {
        return *date::current_zone();
    } catch (const std::runtime_error&) {
        return *date::locate_zone("UTC");
    }
}

}  // namespace

std::string replace_times(std::string_view text, std::chrono::system_clock::time_point now,
                          const date::time_zone& zone) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    // `copied` is the end of the text already dealt with. In "at `18:30`!" the match starts at 3
    // with size 7, so "at " is copied and the search goes on from 10. Without the module there is
    // no match, and the text comes out unchanged.
    while (const auto match = time_re().next(text, copied)) {
        const auto start = match->start;
        const std::string_view found = text.substr(match->start, match->size);
        out.append(text.substr(copied, start - copied));
        if (const auto replaced = markup(found, now, zone))
            out += *replaced;
        else
            out.append(found);
        copied = start + found.size();
    }
    out.append(text.substr(copied));
    return out;
}


PluginInfo SendTimestamps::info() const {
    return ported("SendTimestamps",
                  i18n::marked("Turns a time like 18:30 in your message into a live Discord timestamp."));
}

settings::Schema SendTimestamps::settings() const {
    return {{settings::BoolSetting{true}, "replaceMessageContents",
             i18n::marked("Replace timestamps in message contents"),
             i18n::marked("Write a time between backticks, like `18:30` or `6:30 PM`, and it becomes a timestamp for "
                          "today (or tomorrow if the time has passed).")}};
}

bool SendTimestamps::before_send(const Context& context, discord::model::MessageSend& message) {
    // The zone is looked up for each message while the setting is on, so no zone is held between
    // calls.
    if (context.entry.settings.on("replaceMessageContents"))
        message.content = replace_times(message.content, util::wall_clock::now(), local_zone());
    return true;
}

}  // namespace solvane::plugins::send_timestamps

namespace solvane::plugins {

std::unique_ptr<Plugin> make_send_timestamps() { return std::make_unique<send_timestamps::SendTimestamps>(); }

}  // namespace solvane::plugins
