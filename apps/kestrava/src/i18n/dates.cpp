/*
 * Turns instants and RFC 3339 texts into dates and times on the user's wall clock, worded for the
 * interface language. An instant first gets its zone's offset through local; instant plus offset
 * is then a local count of seconds, from which format_local picks a route: format_in_language for
 * languages with locale data, otherwise format_wall_time, with the pattern rewritten beforehand
 * for Portuguese. The offset must be added just once, as format_wall_time takes its input as
 * already local. The 24-hour flag and the relative-time function are process-wide atomics read
 * while formatting, so a change shows in texts made afterwards.
 */
#include "i18n/dates.hpp"

#include <date/date.h>
#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "i18n/client_locale.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language_codes.hpp"
#include "i18n/locale_dates.hpp"
#include "util/utf8.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::i18n {
namespace {

using namespace std::chrono;

std::atomic<bool> g_24_hour{false};
std::atomic<RelativeTimeText> g_relative{nullptr};

constexpr std::array<std::string_view, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kPtMonths{"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                                     "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
constexpr std::array<std::string_view, 7> kPtWeekdays{"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                                      "sexta-feira",   "sábado",      "domingo"};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty: it would match at every step and the loop would
    // not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Monday = 0.
unsigned weekday_from_monday(sys_days day) { return (date::weekday(day).c_encoding() + 6) % 7; }

bool in_pt_br() { return current_language_code() == "pt-BR"; }

// The interface language when its dates come from its locale data: every
// language but English (its own names and order) and Portuguese (its rewrites).
std::optional<std::string_view> locale_dated_language() {
    const auto code = current_language_code();
    if (!code || *code == "en-US" || *code == "pt-BR" || std::ranges::find(kLanguageCodes, *code) == kLanguageCodes.end())
        return std::nullopt;
    return code;
}

// The offset is looked up for the instant itself, not for now, so a winter message read in summer
// keeps its winter time.
seconds offset_at(const date::time_zone* zone, sys_seconds instant) {
    if (!zone) return seconds{0};
    return zone->get_info(instant).offset;
}

ZonedMoment local(const Clock& clock, sys_seconds instant) { return {instant, offset_at(clock.zone, instant)}; }

// The offset goes in before the cut to days: 23:30 UTC at +01:00 belongs to the next day.
sys_days local_day(const ZonedMoment& m) { return floor<days>(m.instant + m.offset); }

enum class Day { today, yesterday, other };
// Compares calendar days, not elapsed hours: at 00:10 a message from 23:50 is already yesterday's.
// Each side uses the offset of its own instant, so a clock change between them does not shift the
// answer. Tomorrow and later count as `other`.
Day which_day(const Clock& clock, const ZonedMoment& moment) {
    const sys_days today = local_day(local(clock, clock.now));
    const sys_days day = local_day(moment);
    if (day == today) return Day::today;
    if (day == today - days{1}) return Day::yesterday;
    return Day::other;
}

std::string short_time(const ZonedMoment& m) { return format_local(short_time_pattern(), (m.instant + m.offset).time_since_epoch()); }

// Messages and embeds differ in two cases: today is the bare time in a message but a phrase in an
// embed, and an older day in an embed is joined to its time by a space in every language. Text
// that does not parse gives an empty string.
std::string day_then_time(std::string_view iso, const Clock& clock, bool embed) {
    const auto instant = parse_rfc3339(iso);
    if (!instant) return {};
    const ZonedMoment moment = local(clock, *instant);
    const std::string time = short_time(moment);
    switch (which_day(clock, moment)) {
        case Day::today: return embed ? i18n::tr_args("Today at {time}", {{"time", time}}) : time;
        case Day::yesterday: return i18n::tr_args("Yesterday at {time}", {{"time", time}});
        case Day::other: break;
    }
    const std::string day = format_local("%d/%m/%Y", (moment.instant + moment.offset).time_since_epoch());
    if (embed) return day + " " + time;
    // English and Portuguese write ", " between them; other languages their own joint.
    if (const auto language = locale_dated_language()) return date_and_time(day, time, *language);
    return day + ", " + time;
}

// Reads exactly n digits and gives -1 for a sign, a letter or the end of the text, so callers only
// test for negatives. digits("2026-12-15", 5, 2) goes 0, 1, 12.
int digits(std::string_view s, std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

void set_24_hour(bool on) { g_24_hour.store(on); }
bool uses_24_hour() { return g_24_hour.load(); }
std::string_view short_time_pattern() { return uses_24_hour() ? "%H:%M" : "%-I:%M %p"; }
std::string_view long_time_pattern() { return uses_24_hour() ? "%H:%M:%S" : "%-I:%M:%S %p"; }

Clock system_clock() {
    const date::time_zone* zone = nullptr;
    if (const auto name = local_zone_name()) {
        try {
            // locate_zone throws for a name the time zone database does not have; the catch leaves
            // the zone null, so times are shown in UTC.
            zone = date::locate_zone(*name);
        } catch (const std::exception&) {
            zone = nullptr;
        }
    }
    return {zone, floor<seconds>(util::wall_clock::now())};
}

seconds local_wall_time(const Clock& clock) {
    const ZonedMoment moment = local(clock, clock.now);
    return (moment.instant + moment.offset).time_since_epoch();
}

// Checks the separators at their fixed positions, then reads on from index 19 through the optional
// fraction and the required zone. The shortest form has 20 characters, 19 up to the seconds and a
// Z, and the size test must stay first because the others index into the text.
std::optional<sys_seconds> parse_rfc3339(std::string_view s) {
    // YYYY-MM-DDTHH:MM:SS[.frac](Z|±HH:MM)
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
        s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
    // Second 60 is let through for leap seconds; the sum at the end carries it over, so 23:59:60
    // becomes 00:00:00 of the next day.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    const date::year_month_day ymd{date::year{y}, date::month(static_cast<unsigned>(mo)),
                                   date::day(static_cast<unsigned>(d))};
    if (!ymd.ok()) return std::nullopt;
    std::size_t at = 19;
    if (at < s.size() && s[at] == '.') {
        ++at;
        const std::size_t start = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        // The fraction is dropped, not rounded: 05.999 stays second 5. A dot without digits fails.
        if (at == start) return std::nullopt;
    }
    seconds offset{0};
    if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
        ++at;
    } else if (at + 6 == s.size() && (s[at] == '+' || s[at] == '-') && s[at + 3] == ':') {
        const int oh = digits(s, at + 1, 2), om = digits(s, at + 4, 2);
        if (oh < 0 || om < 0 || oh > 23 || om > 59) return std::nullopt;
        offset = hours{oh} + minutes{om};
        if (s[at] == '-') offset = -offset;
        at += 6;
    } else {
        return std::nullopt;
    }
    // Catches text after a Z; the numeric offset branch has already required that exactly six
    // characters remain.
    if (at != s.size()) return std::nullopt;
    // Local time minus its offset is UTC: 15:04:05+02:00 gives 13:04:05, and 15:04:05-05:00 gives
    // 20:04:05.
    return sys_seconds(date::sys_days(ymd)) + hours{h} + minutes{mi} + seconds{sec} - offset;
}

std::string format_wall_time(std::string_view pattern, seconds since_epoch) {
    // floor, not truncation, keeps the time of day from going negative before 1970: -1 splits into
    // 31 December 1969 and 23:59:59.
    const sys_days day = floor<days>(sys_seconds(since_epoch));
    const date::year_month_day ymd(day);
    const date::hh_mm_ss<seconds> hms(since_epoch - day.time_since_epoch());
    const unsigned month = static_cast<unsigned>(ymd.month()) - 1;
    // date counts Sunday as 0, so the helper's shift turns Monday into (1 + 6) % 7 = 0 and Sunday
    // into 6, the order of kWeekdays.
    const unsigned weekday = weekday_from_monday(day);
    const auto hour = static_cast<unsigned>(hms.hours().count());
    // Hours 0 and 12 both read 12; hour 13 reads 1.
    const unsigned hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out.push_back(pattern[i]);
            continue;
        }
        // Set anew for each conversion, so a '-' affects only its own: for day 5, %d gives "05"
        // and %-d gives "5".
        bool pad = true;
        char c = pattern[++i];
        if (c == '-' && i + 1 < pattern.size()) {
            pad = false;
            c = pattern[++i];
        }
        auto number = [&](long v, int width) { out += pad ? fmt::format("{:0{}}", v, width) : std::to_string(v); };
        switch (c) {
            case 'Y': out += std::to_string(static_cast<int>(ymd.year())); break;
            case 'y': number(static_cast<int>(ymd.year()) % 100, 2); break;
            case 'm': number(month + 1, 2); break;
            case 'd': number(static_cast<unsigned>(ymd.day()), 2); break;
            case 'e': out += pad ? fmt::format("{:2}", static_cast<unsigned>(ymd.day())) : std::to_string(static_cast<unsigned>(ymd.day())); break;
            case 'H': number(hour, 2); break;
            case 'I': number(hour12, 2); break;
            case 'M': number(hms.minutes().count(), 2); break;
            case 'S': number(hms.seconds().count(), 2); break;
            case 'p': out += hour < 12 ? "AM" : "PM"; break;
            case 'B': out += kMonths[month]; break;
            case 'b': out += kMonths[month].substr(0, 3); break;
            case 'A': out += kWeekdays[weekday]; break;
            case 'a': out += kWeekdays[weekday].substr(0, 3); break;
            case '%': out.push_back('%'); break;
            default: out.push_back('%'); out.push_back(c);
        }
    }
    return out;
}

// Word order is changed while the pattern still holds its % codes; with the names put in first,
// the rewrites would find nothing to match. For month 11, "%B %-d, %Y" becomes "%-d de %B de %Y"
// and then "%-d de dezembro de %Y"; the numbers are left for format_wall_time.
std::string pt_br_date_format(std::string_view pattern, unsigned month, unsigned weekday) {
    std::string out(pattern);
    static constexpr std::pair<std::string_view, std::string_view> kRewrites[]{
        {"%B %-d, %Y", "%-d de %B de %Y"}, {"%-d %B %Y", "%-d de %B de %Y"}, {"%b %-d, %Y", "%-d de %b de %Y"},
        {"%-d %b %Y", "%-d de %b de %Y"},  {"%-d %B", "%-d de %B"},          {"%B %Y", "%B de %Y"},
        {" at ", " às "}};
    // A rewritten full date has " de " between its codes, so the shorter entries further down no
    // longer match it and add no second one.
    for (const auto& [from, to] : kRewrites) replace_all(out, from, to);
    const std::string_view month_name = kPtMonths[month % 12];
    const std::string_view weekday_name = kPtWeekdays[weekday % 7];
    replace_all(out, "%B", month_name);
    replace_all(out, "%b", util::utf8_prefix(month_name, 3));
    replace_all(out, "%A", weekday_name);
    // "á" takes two bytes in UTF-8, so a plain three-byte cut of "sábado" would stop at "sá".
    replace_all(out, "%a", util::utf8_prefix(weekday_name, 3));
    return out;
}

std::string localize_date_pattern(std::string_view pattern, sys_days day) {
    if (!in_pt_br()) return std::string(pattern);
    const date::year_month_day ymd(day);
    return pt_br_date_format(pattern, static_cast<unsigned>(ymd.month()) - 1, weekday_from_monday(day));
}

std::string format_local(std::string_view pattern, seconds since_epoch_local) {
    if (const auto language = locale_dated_language()) return format_in_language(pattern, since_epoch_local, *language);
    const sys_days day = floor<days>(sys_seconds(since_epoch_local));
    return format_wall_time(localize_date_pattern(pattern, day), since_epoch_local);
}

std::string format_date_time(const ZonedMoment& moment, std::string_view pattern) {
    return format_local(pattern, (moment.instant + moment.offset).time_since_epoch());
}

std::string format_day(std::string_view pattern, sys_days day) { return format_local(pattern, day.time_since_epoch()); }

// When the locale data has no name for the day, the English two letters are the fallback, since a
// language dated by its locale data is not Portuguese.
std::string weekday_heading(unsigned weekday) {
    if (const auto language = locale_dated_language())
        if (auto name = weekday_short_name(weekday, *language); !name.empty()) return name;
    if (in_pt_br()) return std::string(util::utf8_prefix(kPtWeekdays[weekday % 7], 3));
    return std::string(kWeekdays[weekday % 7].substr(0, 2));
}

std::string time_of_day(std::string_view iso, const Clock& clock) {
    const auto instant = parse_rfc3339(iso);
    return instant ? short_time(local(clock, *instant)) : std::string();
}

std::string message_timestamp(std::string_view iso, const Clock& clock) { return day_then_time(iso, clock, false); }
std::string embed_timestamp(std::string_view iso, const Clock& clock) { return day_then_time(iso, clock, true); }

std::string markup_timestamp(std::int64_t value, char style, const Clock& clock) {
    // date's calendar covers the years −32767..32767.
    constexpr std::int64_t kLimit = 32766LL * 31556952LL;
    if (value > kLimit || value < -kLimit) return std::to_string(value);
    const ZonedMoment moment = local(clock, sys_seconds{seconds{value}});
    const auto wall = (moment.instant + moment.offset).time_since_epoch();
    const std::string time = short_time(moment);
    switch (style) {
        case 'D': return format_date_time(moment, "%B %-d, %Y");
        case 'F': return format_date_time(moment, "%A, %B %-d, %Y") + " " + time;
        case 'R':
            // Loaded once, so the pointer tested is the pointer called. A moment an hour ahead
            // passes 3600, one an hour ago -3600. With nothing installed, the break leads to the
            // long date and time after the switch, which unknown style letters get too.
            if (const auto relative = g_relative.load()) return relative(value - clock.now.time_since_epoch().count());
            break;
        case 'T': return format_local(long_time_pattern(), wall);
        case 'd': return format_local(in_pt_br() || locale_dated_language() ? "%d/%m/%Y" : "%m/%d/%Y", wall);
        case 't': return time;
        default: break;
    }
    return format_date_time(moment, "%B %-d, %Y") + " " + time;
}

std::string numeric_date(std::int64_t value, const Clock& clock) {
    const std::int64_t first = sys_seconds(date::sys_days(date::year::min() / 1 / 1)).time_since_epoch().count();
    const std::int64_t last = sys_seconds(date::sys_days(date::year::max() / 12 / 31)).time_since_epoch().count();
    if (value < first || value > last) return {};
    return format_date_time(local(clock, sys_seconds{seconds{value}}), "%d/%m/%Y");
}

void set_relative_time_text(RelativeTimeText text) { g_relative.store(text); }

ZonedMoment zoned_moment(const Clock& clock, sys_seconds instant) { return local(clock, instant); }

}  // namespace kestrava::i18n
