#pragma once
// The friend nickname dialog's body: what the nickname is for, the field and
// the buttons.

#include <string>

#include "discord/model/user.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"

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
    bool close = false;  // the cancel button
};

NicknameBodyOutput friend_nickname_body(const ui::Palette& palette, std::string& text, const NicknameBodyInput& input);

}  // namespace kestrava::hosts
