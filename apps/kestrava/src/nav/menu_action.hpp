#pragma once
// The value of every command of the column's menus (server, channel and
// category): a tag and its payload.

#include <cstdint>
#include <string>

namespace kestrava::nav {

struct MenuAction {
    enum Tag : std::uint8_t {
        mark_read = 0,
        invite = 1,
        mute = 2,
        unmute = 3,
        set_notifications = 4,
        toggle_suppress_everyone = 5,
        toggle_suppress_roles = 6,
        toggle_suppress_highlights = 7,
        toggle_mute_events = 8,
        toggle_mobile_push = 9,
        toggle_hide_muted = 10,
        toggle_show_all_channels = 11,
        open_settings = 12,
        create_channel = 17,
        create_category = 18,
        events = 19,
        active_threads = 20,
        app_directory = 21,
        boosts = 22,
        security_actions = 23,
        report_raid = 24,
        move = 25,
        leave = 26,
        copy_id = 27,
        open_insights = 13,
        privacy_settings = 14,
        notification_settings = 15,
        edit_server_profile = 16,
        shop = 28,  // the server's shop page
        // The channel and category menu's own commands.
        copy_link = 100,
        open_chat = 101,
        edit = 102,
        create = 103,       // number: the channel type to create (0 text, 2 voice)
        delete_channel = 104,
        toggle_collapse = 105,
        collapse_all = 106,
        move_first = 107,
        move_last = 108,
        set_in_channel_list = 109,  // number: 1 add, 0 remove
        // The direct-message menu's own commands.
        toggle_pin = 110,
        profile = 111,
        call = 112,
        mark_unread = 113,
        friend_nickname = 114,
        invite_to_group = 115,
    };
    Tag tag = mark_read;
    // Mute: seconds (−1: until turned back on); notifications: the level;
    // move: the drop position.
    std::int64_t number = 0;
    std::uint64_t id = 0;  // move into a folder: the folder id
    std::string page;      // open settings: the page keyword

    static MenuAction of(Tag tag, std::int64_t number = 0, std::uint64_t id = 0) {
        MenuAction action;
        action.tag = tag;
        action.number = number;
        action.id = id;
        return action;
    }
    static MenuAction settings_page(std::string page) {
        MenuAction action = of(open_settings);
        action.page = std::move(page);
        return action;
    }

    bool operator==(const MenuAction&) const = default;
};

}  // namespace kestrava::nav
