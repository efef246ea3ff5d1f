#pragma once
// The line above a reply naming what it answers: a small avatar, the
// author's name ("@" first when the reply pings them) that opens their
// pop-out, their server tag, and the answered text's first line (or a
// placeholder) that jumps to it; or the notice that it is gone.

#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"
#include "discord/model/message.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

// The preview of `reply`'s target from the layout cursor, `width` wide, with
// `indent` before it; returns its rectangle on screen.
std::pair<ImVec2, ImVec2> reply_preview(const Store& store, const discord::model::Message& reply,
                                        const ui::Palette& palette, float indent, float width,
                                        std::vector<content::ChatAction>& actions);

// Whether the reply pings the answered message's author.
bool reply_pings(const discord::model::Message& reply, const discord::model::Message& target);

}  // namespace kestrava::chat
