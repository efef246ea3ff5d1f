#include "discord/model/soundboard.hpp"

#include <boost/json/value.hpp>

namespace discord::model {

std::optional<SoundboardSound> SoundboardSound::from_value(const boost::json::value& value, std::optional<Id> guild) {
    const auto* object = value.if_object();
    if (object == nullptr) return std::nullopt;
    auto lookup = [object](std::string_view key) { return object->if_contains(key); };
    auto id_of = [&lookup](std::string_view key) -> std::optional<Id> {
        const auto* found = lookup(key);
        return found ? Id::from_value(*found) : std::nullopt;
    };

    auto sound_id = id_of("sound_id");
    if (!sound_id) return std::nullopt;
    SoundboardSound sound;
    sound.sound_id = *sound_id;
    if (const auto* name = lookup("name"); name && name->is_string()) sound.name = std::string(name->get_string());
    if (const auto* volume = lookup("volume"); volume && volume->is_number())
        sound.volume = static_cast<float>(volume->to_number<double>());
    sound.emoji_id = id_of("emoji_id");
    if (const auto* emoji = lookup("emoji_name"); emoji && emoji->is_string() && !emoji->get_string().empty())
        sound.emoji_name = std::string(emoji->get_string());
    sound.guild_id = guild ? guild : id_of("guild_id");
    if (const auto* available = lookup("available"); available && available->is_bool())
        sound.available = available->get_bool();
    return sound;
}

}  // namespace discord::model
