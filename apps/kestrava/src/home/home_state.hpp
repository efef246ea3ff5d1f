#pragma once
// What the home view keeps between frames: the message requests page's tab
// and selected request, the Add Friend field, the friend menu and the
// store pages' data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/channel.hpp"
#include "discord/model/id.hpp"
#include "home/store_state.hpp"
#include "layout/panels.hpp"

namespace kestrava::home {

// The friend menu: a short menu, or in its place the removal confirmation.
struct FriendMenu {
    enum class Mode : std::uint8_t { menu = 0, confirm_removal = 1, closed = 2 };
    discord::model::Id user{};
    float x = 0, y = 0;    // the anchor on screen
    int opened_pass = 0;   // the toolkit's frame count when opened
    Mode mode = Mode::closed;
    bool open() const { return mode != Mode::closed; }
};

struct HomeState {
    std::uint8_t message_requests_tab = 0;  // 0 Requests, 1 Spam
    std::optional<discord::model::Id> selected_message_request;
    std::string add_friend_username;
    FriendMenu friend_menu;
    StoreState store;  // the Zovar, Shop and Quests pages' data
    std::optional<std::uint8_t> store_tab;  // the store page last opened (0 Zovar, 1 Shop, 2 Quests)
    layout::BottomBarHeight preview_bar;  // the preview's answer bar
    // Requests answered here, as they were before the answer, until the
    // service refuses the answer and they are put back.
    std::vector<discord::model::Channel> answered_requests;
    // The request whose conversation the chat host draws, read-only, in the
    // preview panel; set only while the panel's chat draws.
    std::optional<discord::model::Id> preview_chat;
    // The frame count of the last frame that drew the Friends page's list.
    int friends_list_pass = -1;
};

}  // namespace kestrava::home
