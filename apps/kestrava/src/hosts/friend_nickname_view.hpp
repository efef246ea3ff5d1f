#pragma once
// The friend nickname dialog's body in the friend dialogs' anatomy: what the
// nickname is for, the labelled field, "Reset Friend Nickname" and the
// Cancel and Save buttons.

#include <string>

#include "discord/model/user.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::hosts {

struct NicknameBodyInput {
    const discord::model::User& user;
    bool had_nickname = false;
    bool saving = false;
    bool focus = false;  // the field takes the keyboard this frame
    float width = 0;
};

struct NicknameBodyOutput {
    bool save = false;   // the save button or Enter in the field
    bool close = false;  // the close button or Cancel
};

NicknameBodyOutput friend_nickname_body(const style::Theme& theme, std::string& text, const NicknameBodyInput& input);

}  // namespace kestrava::hosts
