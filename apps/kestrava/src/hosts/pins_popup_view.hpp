#pragma once
// The pinned-messages pop-up's drawing: a header, then a spinner, the error,
// the empty state or the cards of the pinned messages, with the hover
// buttons that ask to jump to a message or to unpin it.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <imgui/imgui.h>

#include "discord/model/message.hpp"
#include "ui/palette.hpp"

namespace kestrava::hosts {

// Room for a 400-point card (a 368-point row in 16-point margins) on each side of 16.
inline constexpr float kPinsPopupWidth = 432.0f;

struct PinsPopupInput {
    enum class State { loading, failed, loaded };
    State state = State::loading;
    std::string error;
    std::span<const discord::model::Message> messages;
    bool private_channel = false;
    bool may_unpin = false;
    bool suppress_hover = false;  // a confirmation is open
    float max_height = 120.0f;
    // The theme's opaque card fill and its outline.
    ui::Color32 card_fill{38, 35, 31, 255};
    ui::Color32 card_outline{19, 18, 17, 31};
    // Draws a pinned message inside its card, `width` wide, as the chat does;
    // none: the author and the text alone.
    std::function<void(const discord::model::Message&, float width)> message_body;
};

struct PinsPopupOutput {
    std::optional<discord::model::Message> unpin;
    std::optional<std::pair<discord::model::Id, discord::model::Id>> jump;  // channel, message
    ImVec4 rect{};                                                          // min x, min y, max x, max y
};

// A message card's text at the cursor: the author's name, then the text
// (or the first attachment's name) wrapped at `wrap_right` (screen x).
struct CardTextColours {
    ui::Color32 name, text, muted;
};
void message_card_text(const discord::model::Message& message, const CardTextColours& colours, float wrap_right);

// The empty list's protip for a conversation or a server channel.
std::string_view pins_protip(bool private_channel);

// The pop-up with its top-right corner at `corner`.
PinsPopupOutput show_pins_popup(const ui::Palette& palette, ImVec2 corner, const PinsPopupInput& input);

}  // namespace kestrava::hosts
