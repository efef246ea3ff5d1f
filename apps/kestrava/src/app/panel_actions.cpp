#include "app/panel_actions.hpp"

#include <algorithm>

#include "app/shared_ops.hpp"
#include "discord/settings_proto/frecency.hpp"

namespace kestrava::app {

std::optional<std::string> reaction_use_key(std::optional<discord::model::Id> custom_id,
                                            std::optional<std::string_view> name, const EmojiNames& names) {
    if (custom_id) return std::to_string(custom_id->get());
    if (!name || !names) return std::nullopt;
    // The name carries its first skin tone as "_tone" and 1..5.
    return names(*name);
}

std::vector<std::string> quick_reactions(const discord::settings_proto::Frecency* synced, std::uint64_t now_ms,
                                         std::span<const std::string> recent, std::size_t n) {
    if (synced) {
        auto ranked = synced->frequent_reactions(now_ms);
        if (ranked.size() >= n) {
            ranked.resize(n);
            return ranked;
        }
    }
    return {recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(std::min(n, recent.size()))};
}

std::string direct_message_nonce(std::chrono::system_clock::time_point now, discord::model::Id recipient) {
    return nonce_text(now, recipient.get());
}

}  // namespace kestrava::app
