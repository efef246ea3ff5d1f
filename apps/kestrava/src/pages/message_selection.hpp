#pragma once
// Messages selected in one channel while the message-select plugin is on
// (the chat view keeps the set): selection mode by the modifier keys, and the
// selected messages copied as text with the toast that counts them.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

struct SelectedMessageText {
    std::string author;
    std::string text;
    bool operator==(const SelectedMessageText&) const = default;
};

// How a message reads when its content is empty (a system line), and its author's name.
struct SelectedMessageNames {
    std::function<std::optional<std::string>(const discord::model::Message&, std::string_view who)> system_line;
    std::function<std::string(const discord::model::Message&)> author;
};

// The selected messages in the channel's order: content (else the system
// line), each attachment's address on a line of its own.
std::vector<SelectedMessageText> collect_selected_messages(std::span<const discord::model::Message> messages,
                                                           const std::set<discord::model::Id>& selected,
                                                           const SelectedMessageNames& names);

}  // namespace kestrava::chat

namespace kestrava::pages {

// Ctrl and Shift held without Alt (Command+Shift without Option).
bool selection_mode(bool ctrl, bool shift, bool alt);

struct SelectionCopy {
    std::string text;
    std::string toast;
};
// The clipboard text ("author: text" lines when `authors`) and its toast,
// which counts the messages (0 when none of the selected is left).
SelectionCopy copy_messages_text(std::span<const chat::SelectedMessageText> pairs, bool authors);

}  // namespace kestrava::pages
