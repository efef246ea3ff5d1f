#pragma once
// Who wrote a message, as its row shows it: the cozy avatar and header line
// (name, role dot, server tag, role icon, app tag, devices, time), the compact
// line (time column, small avatar, name, role dot, app tag, devices), and what the pointer
// does on an avatar or a name: a click opens the profile pop-out, a
// secondary click the member menu.

#include <optional>
#include <vector>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"
#include "discord/model/message.hpp"
#include "i18n/dates.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

// The cozy avatar's side.
inline constexpr float kAvatarSize = 40.0f;

struct AuthorContext {
    const Store& store;
    const ui::Palette& palette;
    const i18n::Clock& clock;
    std::vector<content::ChatAction>& actions;
};

// Where the pop-out opens for a click at `pointer`.
inline content::Point popout_position(ImVec2 pointer) { return {pointer.x + 12, pointer.y - 40}; }

// The name's face: the author's display-name style (the message's member,
// the stored member, else the user's own) over `base` where one applies.
ui::FontId author_name_format(const Store& store, const discord::model::Message& message, const ui::FontId& base);

// A click opens the author's pop-out, then the secondary-click part; an
// AutoMod action message (type 24) has no interactions.
void author_interactions(const Store& store, const discord::model::Message& message, const ui::Response& response,
                         std::vector<content::ChatAction>& actions);
// The member menu on a secondary click, for a server's non-webhook message.
void author_context_menu(const discord::model::Message& message, std::optional<discord::model::Id> guild,
                         const ui::Response& response, std::vector<content::ChatAction>& actions);

// The 40-point avatar at [min, min + 40] with its decoration, animated while
// `animate`; senses the pointer.
ui::Response cozy_avatar(const AuthorContext& context, const discord::model::Message& message, ImVec2 min, bool animate);

// The cozy header line at the layout cursor, on one line; the name at the
// chat's font size unless `name_size` is given. In a fixed width (`right`,
// the x it must end before) a time the line has no room for goes on a line of
// its own under the name, ending in "…" only when even that is too narrow.
void header_line(const AuthorContext& context, const discord::model::Message& message,
                 std::optional<float> name_size = std::nullopt, std::optional<float> right = std::nullopt);

// The compact row's start at the layout cursor: the time in its column, the
// system icon or the optional small avatar, the name, its dot, app tag and the
// author's devices.
// Returns the x (screen) where the body starts.
float compact_header(const AuthorContext& context, const discord::model::Message& message, bool system_line,
                     bool avatars);

// The compact row's line height at a chat font size.
float compact_line_height(float font_size);

}  // namespace kestrava::chat
