#pragma once
// Who boosts a server, read from its Boost subscriptions; which of the
// account's Boost slots can be applied now; and the dates the boost pages
// show.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "i18n/dates.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::pages::boosts {

inline constexpr std::int64_t kExpiringWindowMs = 259'200'000;  // three days

// One Boost of the server.
struct ActivityEntry {
    discord::model::User user{};
    std::uint8_t kind = 0;        // 0 gave, 1 expiring, 2 expired
    std::int64_t end_time = 0;    // kind 1 only
    std::int64_t event_time = 0;  // dated and sorted by, newest first
};

struct Activity {
    std::vector<ActivityEntry> entries{};
    std::uint32_t lasting_boosts = 0;  // running and without an end
    bool i_boost_here = false;
};

// Milliseconds since the epoch of an RFC 3339 text; none when it does not parse.
std::optional<std::int64_t> rfc3339_millis(std::string_view text);
// A snowflake's creation time in milliseconds.
std::int64_t snowflake_millis(std::uint64_t id);

Activity build_activity(const boost::json::value& subscriptions, const Store& store,
                        std::optional<discord::model::Id> me, std::int64_t now_ms);

// The slot's id when it can be applied at `now`.
std::optional<std::string> usable_slot_id(std::chrono::sys_time<std::chrono::milliseconds> now,
                                          const boost::json::value& slot);
// The next usable slot's id at or after `cursor` (which moves past it).
std::optional<std::string> next_free_slot(const boost::json::array& slots, std::size_t& cursor,
                                          std::chrono::sys_time<std::chrono::milliseconds> now);
std::vector<std::string> free_slot_ids(const boost::json::value& slots,
                                       std::chrono::sys_time<std::chrono::milliseconds> now);

// A local calendar day, as days since 1970-01-01, in the clock's zone.
using LocalDay = std::int64_t;
// The local day of a moment, with the zone's offset at it; none out of range.
std::optional<LocalDay> local_day_of(std::int64_t ms, const i18n::Clock& clock);
LocalDay local_today(const i18n::Clock& clock);
// "Today", "Yesterday" or "%d/%m/%Y" of the local date.
std::string day_label(std::int64_t ms, LocalDay today, const i18n::Clock& clock);
// "%d/%m" of the local date.
std::string short_date(std::int64_t ms, const i18n::Clock& clock);
// "Thursday, 5 March 2026 at 21:07" (24-hour) or "… at 09:07 pm".
std::string full_date_time(std::int64_t ms, const i18n::Clock& clock);

}  // namespace kestrava::pages::boosts
