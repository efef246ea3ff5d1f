#include "backend/event.hpp"

namespace kestrava::backend {
namespace {

// The kTag of the variant held; `fallback` for the one variant without.
template <class Variant>
std::uint8_t fixed_tag(const Variant& value, std::uint8_t fallback) {
    return std::visit(
        [fallback](const auto& held) -> std::uint8_t {
            using Held = std::remove_cvref_t<decltype(held)>;
            if constexpr (requires { Held::kTag; })
                return Held::kTag;
            else
                return fallback;
        },
        value);
}

}  // namespace

std::uint8_t tag(const Command& command) {
    std::uint8_t send_tag = 2;
    if (const auto* send = std::get_if<Command::SendMessage>(&command.value))
        if (const auto& reference = send->message.message_reference) send_tag = reference->guild_id ? 1 : 0;
    return fixed_tag(command.value, send_tag);
}

std::uint8_t tag(const Event& event) {
    std::uint8_t profile_tag = 0;
    if (const auto* profile = std::get_if<Event::UserProfileLoaded>(&event.value)) profile_tag = profile->guild_id ? 1 : 0;
    return fixed_tag(event.value, profile_tag);
}

}  // namespace kestrava::backend
