#pragma once
// A forum or media channel's page for one frame: the view's work before and
// after drawing, the posts panel in its scroll area and the open pop-up.

#include <cstdint>

#include "discord/model/channel.hpp"
#include "pages/forum_view.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::forum {

void forum_view(ForumState& state, ForumHost& host, const discord::model::Channel& forum, const style::Theme& theme,
                std::int64_t now_ms);

}  // namespace kestrava::forum
