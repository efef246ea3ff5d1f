#pragma once
// A soundboard sound as the client keeps it, read leniently from the
// gateway's events and the default-sounds answer.

#include <boost/json/fwd.hpp>

#include <optional>
#include <string>

#include "discord/model/id.hpp"

namespace discord::model {

struct SoundboardSound {
    Id sound_id;
    std::string name = "Sound";
    float volume = 1.0F;
    std::optional<Id> emoji_id;
    std::optional<std::string> emoji_name;
    std::optional<Id> guild_id;
    bool available = true;

    // Never fails on a bad key: each key has its fallback, and only a missing
    // or unreadable "sound_id" gives none. A guild given here wins over the
    // value's "guild_id".
    static std::optional<SoundboardSound> from_value(const boost::json::value& value,
                                                     std::optional<Id> guild = std::nullopt);

    friend bool operator==(const SoundboardSound&, const SoundboardSound&) = default;
};

}  // namespace discord::model
