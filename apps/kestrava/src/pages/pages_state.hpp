#pragma once
// What the main area's pages keep between frames: the side-panel toggles,
// the voice view's chat column, the search field with its suggestion list,
// and the bottom bar's height from the last frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message.hpp"
#include "layout/panels.hpp"
#include "pages/boost_page_state.hpp"
#include "pages/forum_state.hpp"
#include "pages/members.hpp"
#include "pages/search_entries.hpp"
#include "pages/shop_listings.hpp"

namespace kestrava::pages {

struct SearchSuggestionsState {
    std::optional<std::size_t> selected{};
    std::size_t count = 0;
    bool active = false;        // the field had focus
    bool more_filters = false;  // "More filters" was accepted
    bool shown = false;         // the pop-up was drawn this frame
    layout::Rect popup_rect{};
};

// The pop-up as the host built it this frame, for the frame step that draws it.
struct SearchPopupFrame {
    float x = 0, y = 0;  // its top-left corner
    std::vector<search::SearchSuggestion> entries{};
    std::string prefix{};  // the text before the token typed
    std::string key{};     // the token's filter key, empty for none
    std::uint32_t field_id = 0;  // the search field's toolkit id
};

// The service's answer to a search: its total and one page of hits, newest first.
struct SearchHits {
    std::uint64_t total = 0;
    std::vector<discord::model::Message> messages{};
};

// A submitted search: searching until its answer comes (neither field set),
// then its hits or the message that stopped it.
struct MessageSearch {
    std::string query{};
    std::optional<std::string> error{};
    std::optional<SearchHits> results{};
};

struct GuildPagesState {
    // The right-panel toggles; they outlive channel switches.
    bool member_list_open = false;
    bool group_member_list_open = true;  // a group shows its members until hidden
    bool dm_profile_open = true;
    bool voice_chat_open = false;

    std::string search_query{};
    SearchSuggestionsState search_suggestions{};
    // (server, text): the last member search sent from the search field.
    std::optional<std::pair<discord::model::Id, std::string>> last_member_query{};
    std::optional<SearchPopupFrame> search_popup{};
    std::optional<MessageSearch> message_search{};
    // The forum or media channel shown last: its posts, search, draft and requests.
    forum::ForumState forum{};

    // Channel -> how many 100-member ranges its lazy member list asks for (1 to 3).
    std::unordered_map<discord::model::Id, std::uint8_t> member_list_ranges{};

    layout::BottomBarHeight bottom_bar{};

    // The open members page's record; none while no members page is open.
    std::optional<MembersPageState> members{};
    ShopListingsCache shop_listings{};
    // The boost page's model, dialog and perk change in flight.
    boosts::BoostPageState boosts{};

    // The message-select plugin as solvane.json has it; the selection itself
    // is the chat view's pick set.
    bool message_select_enabled = false;
    bool message_select_authors = false;
};

}  // namespace kestrava::pages
