/*
 * Turns the selected messages into clipboard text in two steps: the first walks the given list, so
 * the result follows its order and skips selected ids that are not in it, and the second joins the
 * entries with newlines and counts them.
 */
#include "pages/message_selection.hpp"

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::chat {

std::vector<SelectedMessageText> collect_selected_messages(std::span<const discord::model::Message> messages,
                                                           const std::set<discord::model::Id>& selected,
                                                           const SelectedMessageNames& names) {
    std::vector<SelectedMessageText> out;
    for (const auto& message : messages) {
        if (!selected.contains(message.id)) continue;
        const std::string author = names.author ? names.author(message) : message.author.username;
        std::string text = message.content;
        // A message with only attachments has empty content too, so the system line is asked for
        // it as well; without one the text stays empty, and the entry is still added below.
        if (text.empty() && names.system_line) text = names.system_line(message, author).value_or("");
        for (const auto& attachment : message.attachments) {
            if (!text.empty()) text += '\n';
            text += attachment.url;
        }
        out.push_back({author, std::move(text)});
    }
    return out;
}

}  // namespace kestrava::chat

namespace kestrava::pages {

bool selection_mode(bool ctrl, bool shift, bool alt) { return ctrl && shift && !alt; }

SelectionCopy copy_messages_text(std::span<const chat::SelectedMessageText> pairs, bool authors) {
    SelectionCopy copy;
    for (const auto& pair : pairs) {
        // The address test needs `pair` bound by reference; a copy would not match the first
        // entry.
        if (&pair != pairs.data()) copy.text += '\n';  // an empty entry keeps its own line
        copy.text += authors ? pair.author + ": " + pair.text : pair.text;
    }
    copy.toast = i18n::tr_count("Copied {n} messages", "n", pairs.size());
    return copy;
}

}  // namespace kestrava::pages
