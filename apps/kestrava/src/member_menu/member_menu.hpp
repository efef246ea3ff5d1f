#pragma once
// The member menu: a secondary click on a server member (a message's author)
// opens it at the pointer with what a person may do with that member here:
// their profile, a mention in the open conversation, a direct message,
// blocking and copying their id. The moderation entries (nickname, roles,
// voice, timeout, kick, ban) come with the moderation tools.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "ui/palette.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::member_menu {

using Id = discord::model::Id;

struct MemberMenu {
    discord::model::User user;
    Id guild;
    ImVec2 at{0, 0};
    std::uint64_t opened_frame = 0;  // presses outside count from two frames later
};

struct MemberMenuState {
    std::optional<MemberMenu> open;
};

enum class Entry : unsigned char { profile, mention, message, block, unblock, copy_id };

struct EntryRow {
    Entry entry;
    bool separator_before = false;
};

// The entries the menu offers for its member, in their order.
std::vector<EntryRow> entries(const Store& store, const MemberMenu& menu);

// The composer text with a mention of `user` after it ("<@id> "), one space
// before it when the text is neither empty nor ends in one.
std::string with_mention(std::string text, Id user);

struct Outcome {
    std::optional<Entry> picked;
    bool close = false;
};

// Draws the open menu; a pick, Escape or a press outside closes it.
Outcome run(const MemberMenu& menu, const std::vector<EntryRow>& rows, const ui::Palette& palette,
            std::uint64_t frame, bool escape);

}  // namespace kestrava::member_menu
