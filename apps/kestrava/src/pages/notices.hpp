#pragma once
// The small bodies under and instead of a conversation: the message request
// bar with its two answers, the notice of the system account's conversation,
// the no-permission strip, the unsupported-channel notice and the "pick a
// channel" notice. They change nothing: answers and clicks are returned.

#include <cstdint>

#include "ui/colors.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::pages {

inline constexpr std::uint8_t kNoAnswer = 2;
inline constexpr std::uint8_t kAcceptAnswer = 1;
inline constexpr std::uint8_t kDeclineAnswer = 0;

// The bar's buttons and notice in one row in its card frame; writes 1 for
// Accept DM, 0 for Decline.
void message_request_card(const style::Theme& theme, std::uint8_t& answer);

// The official-notification card; true when "Learn More" was clicked.
bool official_notice(const style::Theme& theme);
void no_permission_notice(const style::Theme& theme);
void unsupported_channel_notice(std::uint8_t channel_type, ui::Color32 text_muted);
void pick_channel_notice(ui::Color32 text_muted);

}  // namespace kestrava::pages
