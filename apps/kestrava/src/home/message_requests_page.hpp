#pragma once
// The message requests page drawn: the header with its Requests and Spam
// tabs, the list with a row per request, and the preview panel's header.
// Drawing changes nothing: clicks come back as values.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "home/message_requests.hpp"
#include "ui/palette.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

// The width the header's content needs to show it all whole.
float message_requests_header_width(std::size_t spam_count);
// The header's content; a clicked tab is written to `new_tab`.
void message_requests_header(const style::Theme& theme, std::size_t spam_count, std::uint8_t tab,
                             std::optional<std::uint8_t>& new_tab);

struct RequestListInput {
    std::uint8_t tab = 0;
    const RequestList& list;
    const style::Theme& theme;
    const ui::Palette& palette;
    std::optional<Id> selected;
    const std::unordered_map<std::uint64_t, discord::model::Message>& previews;
    std::uint64_t now_ms = 0;
};
// The list's content: its heading, the rows or the empty state.
void message_requests_list(const RequestListInput& input, std::optional<RequestAction>& action);

// The preview's header row: avatar, title and the close button; true when closed.
bool request_preview_header(const style::Theme& theme, const discord::model::User& user, const std::string& title);

}  // namespace kestrava::home
