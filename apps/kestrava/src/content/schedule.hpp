#pragma once
// The composer's "+" menu items and the ready-made send times of "Schedule
// Message", with the request that schedules a message.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/model/id.hpp"
#include "i18n/dates.hpp"

namespace kestrava::content {

enum class ComposerAction : std::uint8_t { upload_file = 0, create_thread = 1, create_poll = 2, use_apps = 3 };

// The menu's actions in order; `permissions` is none in DMs.
std::vector<ComposerAction> composer_menu_actions(std::optional<std::uint64_t> permissions, bool threads_allowed);

struct SchedulePreset {
    std::string label;
    std::chrono::sys_seconds instant;
};

// At most three: 09:00 today or tomorrow, 13:00 today or tomorrow, 09:00 next
// Monday. A local time that does not exist is left out; an ambiguous one
// takes the earlier instant; a Monday equal to an earlier preset is dropped.
std::vector<SchedulePreset> schedule_presets(const i18n::Clock& clock);

// The clock time of a local wall time, by the 24-hour preference.
std::string preset_time_of_day(std::chrono::seconds since_epoch_local);

// The body of POST /users/@me/scheduled-messages, or "That time has already
// passed." for an instant not in the future.
std::expected<boost::json::object, std::string> schedule_body(discord::model::Id channel_id, std::string content,
                                                              std::chrono::system_clock::time_point when,
                                                              std::chrono::system_clock::time_point now);

}  // namespace kestrava::content
