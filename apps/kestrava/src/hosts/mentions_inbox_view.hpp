#pragma once
// The "Inbox" pop-up with its single "Mentions" tab: the header, then the
// recent mentions in cards, one per run of mentions from one channel; a
// click on a mention asks to jump to it.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <imgui/imgui.h>

#include "hosts/threads_mentions.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::hosts {

inline constexpr float kInboxWidth = 560.0f;
inline constexpr float kInboxHeaderHeight = 86.0f;

struct InboxInput {
    const style::Theme& theme;
    ui::Color32 tab_colour;
    const MentionsContent& content;
    // Where a run of mentions comes from, by its first message.
    std::function<MentionPlace(const discord::model::Message& first)> place;
    // Draws one mention as the chat draws it; none: its author, time and text.
    std::function<void(const discord::model::Message&, float width)> message_body;
    float max_list_height = 480.0f;
};

struct InboxOutput {
    std::optional<std::pair<discord::model::Id, discord::model::Id>> jump;  // channel, message
    ImVec4 rect{};  // min x, min y, max x, max y
};

// The pop-up with its top-right corner at `corner`.
InboxOutput inbox_popup(ImVec2 corner, const InboxInput& input);

}  // namespace kestrava::hosts
