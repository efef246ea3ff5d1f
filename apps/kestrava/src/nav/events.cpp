/*
 * Turns the service's event list into sorted cards, and a wizard form into a preview and a create
 * request. JSON is read leniently: a member that is missing or of the wrong type leaves a default
 * instead of dropping the card. On the form side the checks, the request body and the preview all
 * resolve local dates through local_instant, so they agree on which times exist. The body builder
 * repeats few of the checks, so validation has to come first.
 */
#include "nav/events.hpp"

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "discord/model/origins.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/mutes.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

const date::time_zone& zone_of(const date::time_zone* zone) { return zone ? *zone : *date::current_zone(); }

// Hour 0 reads as 12 AM, 12 as 12 PM and 13 as 1 PM, because a remainder of 0 is shown as 12.
std::string clock_text(unsigned hour, unsigned minute, bool hour24) {
    if (hour24) return fmt::format("{:02}:{:02}", hour, minute);
    return fmt::format("{}:{:02} {}", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? "AM" : "PM");
}

// Boost.JSON parses an integer as int64 when it fits and as uint64 above that, so both kinds have
// to be looked at. A negative number, a floating-point one such as 2.0 or a string gives none.
std::optional<std::uint64_t> non_negative(const boost::json::value* value) {
    if (!value) return std::nullopt;
    if (value->is_uint64()) return value->get_uint64();
    if (value->is_int64() && value->get_int64() >= 0) return static_cast<std::uint64_t>(value->get_int64());
    return std::nullopt;
}

const boost::json::value* member(const boost::json::object& object, std::string_view key) {
    return object.if_contains(key);
}

std::string text_member(const boost::json::object& object, std::string_view key) {
    const auto* value = member(object, key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

struct SortedCard {
    std::uint64_t status = 1;
    std::optional<SystemTime> start;
    EventCard card;
};

// The one reason to leave an event out is a numeric status other than 1 or 2. Without a readable
// status the event counts as status 1, and an element that is not an object still gives a card of
// defaults.
std::optional<SortedCard> card_from_json(const boost::json::value& element, const Store& store, const Clock& clock) {
    static const boost::json::object kEmpty;
    const auto& event = element.is_object() ? element.get_object() : kEmpty;
    SortedCard sorted;
    if (const auto* status = member(event, "status")) {
        if (const auto n = non_negative(status)) {
            if (*n != 1 && *n != 2) return std::nullopt;
            sorted.status = *n;
        }
    }
    EventCard& card = sorted.card;
    card.live = sorted.status == 2;
    if (const auto* start = member(event, "scheduled_start_time"); start && start->is_string())
        sorted.start = parse_rfc3339(start->get_string());
    // A missing entity type becomes 0 and so takes the last branch below, the one that reads a
    // free-text location.
    const auto entity = non_negative(member(event, "entity_type")).value_or(0);
    std::optional<std::string> channel_name;
    // The name stays empty when the id is unreadable or the store does not hold the channel; the
    // card then falls back to the generic channel wording.
    if (const auto* channel = member(event, "channel_id"))
        if (const auto id = snowflake_of(*channel)) {
            const auto found = store.channels.find(Id(*id));
            if (found != store.channels.end()) channel_name = store.channel_title(found->second);
        }
    if (entity == 1) {
        card.location = channel_name.value_or(std::string(i18n::tr("Stage channel")));
        card.icon = kStageGlyph;
    } else if (entity == 2) {
        card.location = channel_name.value_or(std::string(i18n::tr("Voice channel")));
        card.icon = kVoiceGlyph;
    } else {
        const auto* metadata = member(event, "entity_metadata");
        if (metadata && metadata->is_object()) card.location = text_member(metadata->get_object(), "location");
        card.icon = kPlaceGlyph;
    }
    const auto* id = member(event, "id");
    const auto event_id = id ? snowflake_of(*id) : std::nullopt;
    const auto* image = member(event, "image");
    // The address needs both the event's id and the image's name, so a card with just one of them
    // has no picture.
    if (event_id && image && image->is_string())
        card.image_url = fmt::format("{}/guild-events/{}/{}.png?size=512", discord::model::origins::cdn, *event_id,
                                     std::string_view(image->get_string()));
    card.name = text_member(event, "name");
    card.description = text_member(event, "description");
    if (sorted.start) card.time_text = event_time_text(*sorted.start, clock);
    card.interested = non_negative(member(event, "user_count"));
    return sorted;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

// An empty id matches no channel, so an unset choice and an unknown one both give none.
std::optional<std::string> channel_name(std::span<const EventChannel> channels, std::optional<Id> id) {
    const auto found = std::ranges::find_if(channels, [&](const EventChannel& c) { return id && c.id == *id; });
    return found == channels.end() ? std::nullopt : std::optional(found->name);
}

}  // namespace

std::optional<std::uint64_t> snowflake_of(const boost::json::value& value) {
    if (const auto n = non_negative(&value)) return n;
    const auto* text = value.if_string();
    if (!text) return std::nullopt;
    std::string_view digits(*text);
    // std::from_chars accepts no plus sign, so a single one is cut off first: "+12" gives 12,
    // while "++12", "-1" and the empty text give none.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t result = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // Digits alone do not prove that the value fits: a number above the 64-bit range comes back
    // with an error and gives none, not a wrapped value.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return result;
}

std::string time_of_day_text(std::uint32_t minute, bool hour24) {
    if (minute >= 1440) minute = 0;
    return clock_text(minute / 60, minute % 60, hour24);
}

std::string event_time_text(SystemTime start, const Clock& clock) {
    const auto& zone = zone_of(clock.zone);
    const auto local = zone.to_local(std::chrono::floor<std::chrono::seconds>(start));
    const auto day = std::chrono::floor<date::days>(local);
    // Days are compared by the zone's calendar, not by elapsed hours: at 23:50 an event at 00:15
    // is "Tomorrow" although it is 25 minutes away.
    const auto today = std::chrono::floor<date::days>(zone.to_local(std::chrono::floor<std::chrono::seconds>(clock.now)));
    std::string word;
    if (day == today) {
        word = i18n::tr("Today");
    } else if (day == today + date::days(1)) {
        word = i18n::tr("Tomorrow");
    } else {
        // Past days end up here too. The local day is relabelled as a system day without any
        // conversion, so the printed date stays the zone's own.
        word = i18n::format_day("%a %-d %b", date::sys_days(day.time_since_epoch()));
    }
    const date::hh_mm_ss time(local - day);
    return i18n::tr_args("{day} at {time}",
                         {{"day", word},
                          {"time", clock_text(static_cast<unsigned>(time.hours().count()),
                                              static_cast<unsigned>(time.minutes().count()), clock.hour24)}});
}

std::vector<EventCard> read_event_cards(const boost::json::value& answer, const Store& store, const Clock& clock) {
    std::vector<SortedCard> sorted;
    // An answer that is not an array gives an empty list, the same as an array without events.
    if (const auto* list = answer.if_array())
        for (const auto& element : *list)
            if (auto card = card_from_json(element, store, clock)) sorted.push_back(std::move(*card));
    // The stable sort keeps the service's order for events with the same live state and start.
    std::ranges::stable_sort(sorted, [](const SortedCard& a, const SortedCard& b) {
        const bool a_live = a.status == 2, b_live = b.status == 2;
        if (a_live != b_live) return a_live;
        return a.start < b.start;  // none before any start
    });
    std::vector<EventCard> cards;
    cards.reserve(sorted.size());
    for (auto& entry : sorted) cards.push_back(std::move(entry.card));
    return cards;
}

std::vector<EventChannel> event_location_channels(const Store& store, Id guild_id) {
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return {};
    using Type = discord::model::ChannelType;
    // The member order of the tuple is the sort order: position first, then the id, which settles
    // channels that share a position. Moving the members would reorder the picker and change which
    // channel the form starts with.
    std::vector<std::tuple<std::int64_t, std::uint64_t, std::uint8_t, std::string>> found;
    for (const Id id : guild->second.channel_ids) {
        const auto channel = store.channels.find(id);
        if (channel == store.channels.end()) continue;
        const auto type = channel->second.type;
        if ((type != Type::guild_voice && type != Type::guild_stage_voice) || !may_view(store, channel->second)) continue;
        found.emplace_back(channel->second.position, id.get(), static_cast<std::uint8_t>(type),
                           store.channel_title(channel->second));
    }
    std::ranges::sort(found);
    std::vector<EventChannel> channels;
    for (auto& [position, id, kind, name] : found) channels.push_back({Id(id), kind, std::move(name)});
    return channels;
}

std::optional<SystemTime> local_instant(date::year_month_day day, std::uint32_t minute, const date::time_zone* zone) {
    if (minute > 1439 || !day.ok()) return std::nullopt;
    const date::local_seconds local = date::local_days(day) + std::chrono::minutes(minute);
    // Where the clocks go back from 03:00 to 02:00, 02:30 occurs twice, say at offsets of +2 h and
    // then +1 h. The first offset gives 00:30 UTC, the second would give 01:30 UTC.
    const auto info = zone_of(zone).get_info(local);
    if (info.result == date::local_info::nonexistent) return std::nullopt;
    // A repeated time: the first period's reading is the earlier moment.
    return SystemTime(date::sys_seconds(local.time_since_epoch()) - info.first.offset);
}

EventForm new_event_form(std::span<const EventChannel> channels, const Clock& clock) {
    EventForm form;
    const auto voice = std::ranges::find_if(channels, [](const EventChannel& c) { return c.kind == 2; });
    if (voice != channels.end()) {
        form.entity = EventEntity::voice;
        form.channel = voice->id;
    }
    const auto& zone = zone_of(clock.zone);
    // The offset is added before the cut and the date is taken from the shifted time. At 14:50 the
    // start is 16:20 cut to 16:00 and the end 17:20 cut to 17:00; at 22:45 the start falls on
    // 00:00 of the next day.
    const auto full_hour = [&](std::chrono::minutes ahead, date::year_month_day& day, std::uint32_t& minute) {
        const auto local = zone.to_local(std::chrono::floor<std::chrono::seconds>(clock.now + ahead));
        const auto days = std::chrono::floor<date::days>(local);
        day = date::year_month_day(days);
        minute = static_cast<std::uint32_t>(std::chrono::floor<std::chrono::hours>(local - days).count() * 60);
    };
    full_hour(std::chrono::minutes(90), form.start_date, form.start_minute);
    full_hour(std::chrono::minutes(150), form.end_date, form.end_minute);
    return form;
}

// The location step checks the place alone, the info step the topic and times, and the review step
// all of them. The first failure wins. The messages double as lookup keys for their translations,
// so a changed wording has to be changed there as well.
std::optional<std::string_view> validate_event_form(const EventForm& form, WizardStep step, const Clock& clock) {
    const bool place_step = step == WizardStep::location || step == WizardStep::review;
    if (place_step) {
        if (form.entity != EventEntity::elsewhere && !form.channel) return "Pick a channel for the event.";
        if (form.entity == EventEntity::elsewhere && trimmed(form.location).empty()) return "Enter where the event is.";
        if (step == WizardStep::location) return std::nullopt;
    }
    if (trimmed(form.topic).empty()) return "Give your event a topic.";
    const auto start = local_instant(form.start_date, form.start_minute, clock.zone);
    if (!start || *start <= clock.now) return "Pick a start time in the future.";
    // An event in a channel has no end in this form, so whatever the end fields hold is ignored.
    if (form.entity != EventEntity::elsewhere) return std::nullopt;
    const auto end = local_instant(form.end_date, form.end_minute, clock.zone);
    if (!end || *end <= *start) return "The end has to be after the start.";
    return std::nullopt;
}

// Neither an empty topic or location nor a start in the past is caught here; validate_event_form
// does that beforehand. The entity type is sent as the enum's number, so its values must not be
// renumbered.
std::optional<boost::json::object> event_create_body(const EventForm& form, const date::time_zone* zone) {
    const auto start = local_instant(form.start_date, form.start_minute, zone);
    if (!start) return std::nullopt;
    boost::json::object body{{"name", trimmed(form.topic)},
                             {"privacy_level", 2},
                             {"entity_type", static_cast<int>(form.entity)},
                             {"scheduled_start_time", utc_seconds_text(*start)}};
    if (auto description = trimmed(form.description); !description.empty()) body["description"] = description;
    if (form.entity == EventEntity::elsewhere) {
        const auto end = local_instant(form.end_date, form.end_minute, zone);
        if (!end) return std::nullopt;
        body["entity_metadata"] = boost::json::object{{"location", trimmed(form.location)}};
        body["scheduled_end_time"] = utc_seconds_text(*end);
    } else {
        if (!form.channel) return std::nullopt;
        body["channel_id"] = form.channel->to_string();
    }
    return body;
}

EventCard preview_card(const EventForm& form, std::span<const EventChannel> channels, const Clock& clock) {
    EventCard card;
    card.interested = 1;
    card.name = trimmed(form.topic);
    card.description = trimmed(form.description);
    card.location = form.entity == EventEntity::elsewhere ? trimmed(form.location)
                                                          : channel_name(channels, form.channel).value_or("");
    card.icon = form.entity == EventEntity::stage   ? kStageGlyph
                : form.entity == EventEntity::voice ? kVoiceGlyph
                                                    : kPlaceGlyph;
    // When the clocks skip the chosen start, the time text stays empty and the rest of the card is
    // still filled.
    if (const auto start = local_instant(form.start_date, form.start_minute, clock.zone))
        card.time_text = event_time_text(*start, clock);
    return card;
}

}  // namespace kestrava::nav
