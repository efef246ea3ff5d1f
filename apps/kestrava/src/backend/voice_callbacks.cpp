#include "backend/voice_callbacks.hpp"

#include <string>

#include <boost/json/value.hpp>

namespace kestrava::backend {
namespace {

namespace json = boost::json;

json::value id_or_null(std::optional<Id> id) { return id ? json::value(id->to_string()) : json::value(nullptr); }

const json::array* emoji_list(const json::object& guild) {
    if (const auto* emojis = guild.if_contains("emojis"); emojis && emojis->is_array()) return &emojis->get_array();
    const auto* properties = guild.if_contains("properties");
    const auto* inner = properties && properties->is_object() ? properties->get_object().if_contains("emojis")
                                                               : nullptr;
    return inner ? inner->if_array() : nullptr;
}

}  // namespace

json::value voice_state_payload(std::optional<Id> guild_id, std::optional<Id> channel_id, bool self_mute,
                                bool self_deaf, bool self_video) {
    json::object d;
    d["guild_id"] = id_or_null(guild_id);
    d["channel_id"] = id_or_null(channel_id);
    d["self_mute"] = self_mute;
    d["self_deaf"] = self_deaf;
    d["self_video"] = self_video;
    return json::object{{"op", 4}, {"d", std::move(d)}};
}

VoiceStatusCallback voice_status_callback(EventSink sink, std::uint64_t attempt) {
    return [sink = std::move(sink), attempt](std::shared_ptr<voice::VoiceEvent> status) {
        sink.send({Event::VoiceStatus{std::move(status), attempt}});
    };
}

std::vector<const json::object*> ready_emoji_search(const json::value& ready, std::optional<Id> wanted) {
    std::vector<const json::object*> found;
    const auto* object = ready.if_object();
    const auto* guilds = object ? object->if_contains("guilds") : nullptr;
    if (!guilds || !guilds->is_array()) return found;
    const std::string wanted_text = wanted ? wanted->to_string() : std::string();
    for (const auto& guild : guilds->get_array()) {
        const auto* list = guild.is_object() ? emoji_list(guild.get_object()) : nullptr;
        if (!list) continue;
        for (const auto& emoji : *list) {
            const auto* entry = emoji.if_object();
            if (!entry) continue;
            if (wanted) {
                const auto* id = entry->if_contains("id");
                if (!id || !id->is_string() || id->get_string() != wanted_text) continue;
            }
            found.push_back(entry);
        }
    }
    return found;
}

}  // namespace kestrava::backend
