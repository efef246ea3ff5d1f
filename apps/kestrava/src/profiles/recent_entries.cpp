#include "profiles/recent_entries.hpp"

#include <cmath>
#include <limits>

#include <boost/json/value.hpp>
#include <date/date.h>

#include "discord/model/attachment.hpp"
#include "discord/spotify/spotify.hpp"
#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "profiles/card_sections.hpp"

namespace kestrava::ui::profile {

namespace {

using boost::json::value;

const value* field(const value* object, std::string_view key) {
    if (!object || !object->is_object()) return nullptr;
    return object->as_object().if_contains(key);
}

std::optional<std::string> text(const value* object, std::string_view key) {
    const auto* found = field(object, key);
    return found && found->is_string() ? std::optional(std::string(found->as_string())) : std::nullopt;
}

const value* first_of(const value* object, std::string_view key) {
    const auto* list = field(object, key);
    return list && list->is_array() && !list->as_array().empty() ? &list->as_array().front() : nullptr;
}

// An unsigned decimal with an optional "+".
std::optional<std::uint64_t> unsigned_text(std::string_view digits) {
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        if (n > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(c - '0')) / 10) return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

std::int64_t rounded(double x) { return static_cast<std::int64_t>(std::round(x)); }

std::optional<std::string> spotify_link(std::string_view kind, std::optional<std::string> id) {
    if (!id || id->empty()) return std::nullopt;
    return std::string(discord::spotify::kOpenOrigin) + "/" + std::string(kind) + "/" +
           discord::model::percent_encode_bytes(*id, false);
}

// The first trait of `type`, or none.
const value* trait(const value& entry, std::int64_t type) {
    const auto* traits = field(&entry, "traits");
    if (!traits || !traits->is_array()) return nullptr;
    for (const auto& each : traits->as_array()) {
        const auto* kind = field(&each, "type");
        if (kind && kind->is_number() && kind->to_number<double>() == static_cast<double>(type)) return &each;
    }
    return nullptr;
}

std::optional<std::uint64_t> unsigned_field(const value* object, std::string_view key) {
    const auto* found = field(object, key);
    if (!found) return std::nullopt;
    if (found->is_uint64()) return found->as_uint64();
    if (found->is_int64() && found->as_int64() >= 0) return static_cast<std::uint64_t>(found->as_int64());
    return std::nullopt;
}

bool is_true(const value* object, std::string_view key) {
    const auto* found = field(object, key);
    return found && found->is_bool() && found->as_bool();
}

std::string returning_text(std::chrono::sys_seconds then, std::chrono::sys_seconds now) {
    const date::year_month_day a{date::floor<date::days>(then)}, b{date::floor<date::days>(now)};
    int months = (static_cast<int>(b.year()) * 12 + static_cast<int>(static_cast<unsigned>(b.month()))) -
                 (static_cast<int>(a.year()) * 12 + static_cast<int>(static_cast<unsigned>(a.month())));
    if (static_cast<unsigned>(b.day()) < static_cast<unsigned>(a.day())) --months;
    if (months >= 1)
        return i18n::tr_count("Returning after {n} months", "n", static_cast<std::uint64_t>(months));
    const auto seconds = (now - then).count();
    return i18n::tr_count("Returning after {n} days", "n", static_cast<std::uint64_t>(std::max<std::int64_t>(0, seconds / 86'400)));
}

void add_marks(const value& entry, RecentEntry& out, std::string_view glyph, std::int64_t now) {
    if (out.age) {
        auto age = time_ago(*out.age);
        out.marks.push_back({std::string(glyph), std::move(age.short_text), std::move(age.long_text)});
    }
    if (const auto* first = trait(entry, 1); first && is_true(first, "first_time"))
        out.marks.push_back({"\U000F1024", std::string(i18n::tr("New Player")), std::nullopt});
    if (const auto* streak = trait(entry, 8)) {
        const auto days = unsigned_field(streak, "streak_count_days");
        if (days && *days >= 3 && out.age && *out.age <= 172'800) {
            out.marks.push_back({"\U000F1022", i18n::tr_count("{n}x Streak", "n", *days),
                                 i18n::tr_count("{n}-day streak\nPlayed {n} days in a row", "n", *days)});
        }
    }
    if (const auto* trending = trait(entry, 9)) {
        if (const auto n = unsigned_field(trending, "trending"); n && *n != 0)
            out.marks.push_back({"\U000F1023", std::string(i18n::tr("Trending")), std::nullopt});
    }
    if (const auto* back = trait(entry, 5)) {
        const auto when = text(back, "resurrected_last_played");
        if (const auto then = when ? i18n::parse_rfc3339(*when) : std::nullopt)
            out.marks.push_back({std::nullopt, returning_text(*then, std::chrono::sys_seconds(std::chrono::seconds(now))),
                                 std::nullopt});
    }
    if (const auto* marathon = trait(entry, 6); marathon && is_true(marathon, "marathon")) {
        const auto* played = field(trait(entry, 2), "duration_seconds");
        const double seconds = played && played->is_number() ? played->to_number<double>() : 0;
        const std::int64_t hours = std::max<std::int64_t>(0, rounded(seconds / 3600));
        if (hours > 0)
            out.marks.push_back({"\U000F1022", i18n::tr_args("{hours}h Marathon", {{"hours", std::to_string(hours)}}),
                                 i18n::tr_args("Played for {hours}h", {{"hours", std::to_string(hours)}})});
    }
}

}  // namespace

AgeTexts time_ago(std::int64_t seconds) {
    const double t = static_cast<double>(std::max<std::int64_t>(seconds, 0));
    struct Step {
        std::int64_t below;
        double unit;
        const char *short_key, *counted;
    };
    static constexpr Step kSteps[] = {
        {60, 1, i18n::marked("{n}s ago"), i18n::marked("{n} seconds ago")},
        {3'600, 60, i18n::marked("{n}m ago"), i18n::marked("{n} minutes ago")},
        {43'200, 3'600, i18n::marked("{n}h ago"), i18n::marked("{n} hours ago")},
        {777'600, 86'400, i18n::marked("{n}d ago"), i18n::marked("{n} days ago")},
        {2'419'200, 604'800, i18n::marked("{n}w ago"), i18n::marked("{n} weeks ago")},
        {std::numeric_limits<std::int64_t>::max(), 2'592'000, i18n::marked("{n}mo ago"), i18n::marked("{n} months ago")},
    };
    for (const auto& step : kSteps) {
        if (seconds >= step.below) continue;
        const std::int64_t n = rounded(t / step.unit);
        const auto count = static_cast<std::uint64_t>(n);
        return {i18n::tr_count(step.short_key, "n", count), i18n::tr_count(step.counted, "n", count)};
    }
    return {};
}

std::optional<RecentEntry> read_entry(const value& entry, std::int64_t now) {
    const auto* extra = field(&entry, "extra");
    const auto kind = text(extra, "type");
    if (!kind || (*kind != "listened_session_extra" && *kind != "played_game_extra")) return std::nullopt;
    RecentEntry out;
    out.id = text(&entry, "id").value_or("");
    if (const auto id = unsigned_text(out.id))
        out.age = now - account_created_ms(discord::model::Id(*id)) / 1000;
    if (*kind == "listened_session_extra") {
        out.kind = RecentEntry::Kind::spotify;
        const auto* media = field(first_of(extra, "entries"), "media");
        const auto* artist = first_of(media, "artists");
        out.title = text(media, "title").value_or("");
        out.subtitle = text(artist, "name");
        out.image = text(media, "image_url");
        out.track_link = spotify_link("track", text(media, "external_id"));
        out.album_link = spotify_link("album", text(media, "external_parent_id"));
        out.artist_link = spotify_link("artist", text(artist, "external_id"));
        add_marks(entry, out, "\U000F1025", now);
    } else {
        out.title = text(extra, "game_name").value_or("");
        if (const auto app = text(extra, "application_id"))
            if (const auto id = unsigned_text(*app)) out.application = discord::model::Id(*id);
        add_marks(entry, out, "\U000F1021", now);
    }
    return out;
}

}  // namespace kestrava::ui::profile
