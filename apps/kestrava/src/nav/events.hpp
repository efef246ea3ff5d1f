#pragma once
// A server's scheduled events: the cards read from the service's list, the
// start's "Today at 7:30 PM" text, and the creation wizard's form with its
// defaults, its checks and the body it posts. Local times go through a time
// zone (none: the machine's).

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <date/date.h>

#include "discord/model/id.hpp"

namespace date {
class time_zone;
}

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;
using SystemTime = std::chrono::system_clock::time_point;

struct EventCard {
    std::optional<std::uint64_t> interested;
    std::string name;
    std::string description;
    std::string time_text;
    std::string location;
    std::optional<std::string> image_url;
    std::string_view icon;  // a glyph of the icon font
    bool live = false;
    bool operator==(const EventCard&) const = default;
};

inline constexpr std::string_view kStageGlyph = "\uE720";
inline constexpr std::string_view kVoiceGlyph = "\uE767";
inline constexpr std::string_view kPlaceGlyph = "\uE707";

// A snowflake sent as a non-negative number or as decimal digits with an optional "+".
std::optional<std::uint64_t> snowflake_of(const boost::json::value& value);

struct Clock {
    SystemTime now;
    const date::time_zone* zone = nullptr;  // none: the machine's
    bool hour24 = true;
};

// "Today at 11:30 PM", "Tomorrow at 00:15", "Wed 13 Mar at 6:00 PM".
std::string event_time_text(SystemTime start, const Clock& clock);
// A minute of the day as "1:45 PM" or "13:45"; 1440 and above read as midnight.
std::string time_of_day_text(std::uint32_t minute, bool hour24);

// The cards of the service's answer: live first, then by start (none first);
// completed and cancelled events left out.
std::vector<EventCard> read_event_cards(const boost::json::value& answer, const Store& store, const Clock& clock);

// A voice or stage channel an event can take place in.
struct EventChannel {
    Id id;
    std::uint8_t kind = 2;  // 2 voice, 13 stage
    std::string name;
    bool operator==(const EventChannel&) const = default;
};
// The server's voice and stage channels I can see, by position.
std::vector<EventChannel> event_location_channels(const Store& store, Id guild_id);

enum class WizardStep : std::uint8_t { location = 0, event_info = 1, review = 2 };
enum class EventEntity : std::uint8_t { stage = 1, voice = 2, elsewhere = 3 };

struct EventForm {
    std::optional<Id> channel;
    std::string location;
    std::string topic;
    std::string description;
    std::optional<std::string> error;  // of the last create request
    date::year_month_day start_date{};
    date::year_month_day end_date{};
    std::uint32_t start_minute = 0;
    std::uint32_t end_minute = 0;
    WizardStep step = WizardStep::location;
    EventEntity entity = EventEntity::elsewhere;
};

// Starts in 90 minutes and ends in 150, each cut to its local full hour;
// voice in the first voice channel when there is one, else elsewhere.
EventForm new_event_form(std::span<const EventChannel> channels, const Clock& clock);
// The moment a local date and minute stand for: the earlier one when the clocks
// repeat it, none when they skip it or the minute is past the day.
std::optional<SystemTime> local_instant(date::year_month_day day, std::uint32_t minute, const date::time_zone* zone);
// None when the step may be left forwards, else the English message.
std::optional<std::string_view> validate_event_form(const EventForm& form, WizardStep step, const Clock& clock);
// The create request's body; none when a time does not exist or a channel is missing.
std::optional<boost::json::object> event_create_body(const EventForm& form, const date::time_zone* zone);
// The card the review step shows.
EventCard preview_card(const EventForm& form, std::span<const EventChannel> channels, const Clock& clock);

}  // namespace kestrava::nav
