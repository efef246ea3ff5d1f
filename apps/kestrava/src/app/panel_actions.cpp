#include "app/panel_actions.hpp"

#include <algorithm>

#include "app/shared_ops.hpp"
#include "discord/settings_proto/frecency.hpp"

namespace kestrava::app {

namespace {

// U+1F3FB..U+1F3FF in UTF-8: F0 9F 8F BB..BF.
constexpr std::string_view kTonePrefix = "\xF0\x9F\x8F";

struct Toned {
    std::string base;
    int tone = 0;  // 1..5, 0: none
};

Toned split_tone(std::string_view emoji) {
    Toned out;
    for (std::size_t i = 0; i < emoji.size();) {
        if (emoji.substr(i).starts_with(kTonePrefix) && i + 3 < emoji.size()) {
            const auto last = static_cast<unsigned char>(emoji[i + 3]);
            if (last >= 0xBB && last <= 0xBF) {
                out.tone = last - 0xBB + 1;
                i += 4;
                continue;
            }
        }
        out.base.push_back(emoji[i++]);
    }
    return out;
}

}  // namespace

std::optional<std::string> reaction_use_key(std::optional<discord::model::Id> custom_id,
                                            std::optional<std::string_view> name, const EmojiNames& names) {
    if (custom_id) return std::to_string(custom_id->get());
    if (!name || !names) return std::nullopt;
    const auto toned = split_tone(*name);
    auto key = names(toned.base);
    if (!key) return std::nullopt;
    if (toned.tone) *key += "_tone" + std::to_string(toned.tone);
    return key;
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
