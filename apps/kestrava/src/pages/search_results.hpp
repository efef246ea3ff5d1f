#pragma once
// The message search in the window's right panel: the service's answer taken
// while it belongs to the search shown, the header with its close button, the
// body by the search's state, and a Jump button over the card under the pointer.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "discord/model/message.hpp"
#include "layout/frame_geometry.hpp"
#include "pages/pages_state.hpp"
#include "style/theme.hpp"

namespace kestrava::pages {

inline constexpr float kSearchResultsWidth = 420.0f;

// The answer replaces the search's state only while a search is shown whose
// query is the answer's, byte for byte; any other answer is dropped.
void take_search_answer(std::optional<MessageSearch>& search, std::string_view query,
                        std::expected<SearchHits, std::string> answer);

// "Searching…", "Search failed", or "{total} Results" with the service's total.
std::string search_results_title(const MessageSearch& search);

// The Jump button in a card, for a label `text_width` wide: 8 points inside
// the card's right edge, 6 below its top, 22 high.
layout::Rect jump_button_rect(const layout::Rect& card, float text_width);

struct SearchResultsInput {
    const style::Theme& theme;
    const MessageSearch& search;
    // "# general" for a hit's channel, "" when the store does not hold it.
    std::function<std::string(discord::model::Id channel)> channel_label;
    // Draws a hit as the chat draws it, `width` wide, at the layout cursor.
    std::function<void(const discord::model::Message&, float width)> message_body;
};

struct SearchResultsReport {
    bool close = false;
    std::optional<std::pair<discord::model::Id, discord::model::Id>> jump{};  // channel, message
    bool animating = false;  // the spinner turns
};

// The panel in the current toolkit window, its full size.
SearchResultsReport search_results_panel(const SearchResultsInput& input);

}  // namespace kestrava::pages
