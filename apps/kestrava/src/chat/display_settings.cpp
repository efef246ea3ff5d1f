/*
 * Reads the spoiler choice out of the raw settings by walking a path of field numbers, with
 * revealing on click as the answer wherever the walk or the value fails.
 */
#include "chat/display_settings.hpp"

#include <cstdint>

#include "discord/settings_proto/user_settings.hpp"
#include "discord/settings_proto/wire.hpp"

namespace kestrava::chat {
namespace {

namespace proto = discord::settings_proto;

std::optional<proto::FieldValue> setting(const proto::RawSettings& settings, std::span<const std::uint64_t> path) {
    // The first number picks the top-level payload and the rest is looked up inside it, so the
    // path must not be empty.
    const auto* top = settings.payload(path.front());
    if (!top) return std::nullopt;
    return proto::field_at(*top, path.subspan(1));
}

}  // namespace

content::SpoilerMode spoiler_display(const proto::RawSettings* settings) {
    if (!settings) return content::SpoilerMode::on_click;
    const auto field = setting(*settings, proto::SettingPath::spoilers);
    // Wire type 2 is protobuf's length-delimited kind, the one that can hold text.
    if (!field || field->wire_type != 2) return content::SpoilerMode::on_click;
    const auto text = proto::string_value(field->value);
    if (text == "ALWAYS") return content::SpoilerMode::always;
    if (text == "IF_MODERATOR") return content::SpoilerMode::if_moderator;
    return content::SpoilerMode::on_click;
}

}  // namespace kestrava::chat
