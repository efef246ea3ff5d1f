#pragma once
// The unread marker of the open channel: the first unread message (where the
// red divider goes), the bar over the list that counts the unread messages
// and offers a jump to them or "Mark As Read", and when the bar has been
// seen.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "chat/hidden_messages.hpp"
#include "content/chat_action.hpp"
#include "i18n/dates.hpp"
#include "store/records.hpp"

namespace kestrava::chat {

using discord::model::Id;

inline constexpr float kNewMessagesBarHeight = 34.0f;

// The first loaded message after `last_read` that is neither the user's own nor hidden.
std::optional<Id> first_unread(const MessageList& list, Id last_read, std::optional<Id> me,
                               const HiddenAuthors* hidden = nullptr);

// "{count} new messages since {time}" and its variants; none without unread messages.
std::optional<std::string> new_messages_text(const MessageList& list, Id last_read, std::optional<Id> me,
                                             const i18n::Clock& clock, const HiddenAuthors* hidden = nullptr);

// The bar seen: the divider lies at least a bar's height below the view's top.
bool divider_seen(float divider_y, float visible_top, bool at_bottom);

// Draws the bar in the rectangle (screen points); clicks become actions.
void new_messages_bar(const std::string& text, ImVec2 min, ImVec2 max, Id channel_id,
                      std::vector<content::ChatAction>& actions);

}  // namespace kestrava::chat
