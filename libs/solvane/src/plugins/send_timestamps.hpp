#pragma once
// SendTimestamps: a clock time between backticks in an outgoing message
// becomes the service's timestamp markup for the next moment that time
// occurs on the computer's clock.

#include <date/tz.h>

#include <chrono>
#include <string>
#include <string_view>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::send_timestamps {

// Every `18:30` or `6:30 PM` (AM and PM in any case) replaced by "<t:{}:t>"
// with the seconds since 1970 of that time today in `zone`, or tomorrow when
// it has passed at `now`; `24:00` is the coming midnight. A time that is not
// one (25:00, 0:30 AM) or that the zone skips stays as written; one the zone
// repeats is the earlier instant.
std::string replace_times(std::string_view text, std::chrono::system_clock::time_point now,
                          const date::time_zone& zone);

class SendTimestamps final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    bool before_send(const Context& context, discord::model::MessageSend& message) override;
};

}  // namespace solvane::plugins::send_timestamps
