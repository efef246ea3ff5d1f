#pragma once
// The dialog that creates or edits one tag of a forum or media channel: its
// emoji (the emoji pop-up, a secondary click removes it), its name of at most
// 20 characters and whether only moderators may apply it; Save, Cancel and,
// for an existing tag, Remove Tag queue the window's actions.

#include "server_settings/actions.hpp"
#include "server_settings/draft.hpp"
#include "server_settings/state.hpp"
#include "style/theme.hpp"

namespace kestrava::server_settings {

// Draws the dialog while the draft's slot holds a tag editor; closing it
// (its close button, Cancel, the backdrop) empties the slot.
void forum_tag_editor(const style::Theme& theme, Draft& draft, Actions& actions, const EmojiPopupSlot& emoji_popup);

}  // namespace kestrava::server_settings
