#pragma once
// What the list shows above the oldest message once the history is read to
// its start (the welcome of a channel or group, the start of a direct
// conversation with its friend buttons), and the load error with "Retry".

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/chat_action.hpp"
#include "discord/model/kinds.hpp"
#include "discord/model/user.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr double kBlockConfirmSeconds = 4.0;

// The friend-list button of a direct conversation, by the relationship.
struct FriendButton {
    std::string_view label;  // English key
    bool accent = true;      // else the quiet fill
    bool enabled = true;
    std::optional<bool> add;  // the change a click asks for
};
FriendButton friend_button(discord::model::RelationshipType relationship);

// "Block" asks for a second click within four seconds; the first click's time per user.
class BlockConfirmation {
public:
    bool armed(Id user_id, double now) const;
    // A click on the button: true when it confirms the block.
    bool click(Id user_id, double now);

private:
    std::unordered_map<std::uint64_t, double> first_click_;
};

// "1 Mutual Server" or "{n} Mutual Servers".
std::string mutual_servers_text(std::size_t count);

struct BeginningFrame {
    const Store& store;
    const discord::model::Channel& channel;
    const ui::Palette& palette;
    double now = 0;
    BlockConfirmation& block;
    // The recipient's servers in common, when their profile is known.
    const std::vector<Id>* mutual_guilds = nullptr;
    std::vector<content::ChatAction>& actions;
};

// Draws the channel's beginning at the cursor, across `width`; returns its height.
float channel_beginning(const BeginningFrame& frame, float width);

// The error line of a failed load and its "Retry" button.
void load_error_box(std::string_view error, Id channel_id, const ui::Palette& palette,
                    std::vector<content::ChatAction>& actions);

}  // namespace kestrava::chat
