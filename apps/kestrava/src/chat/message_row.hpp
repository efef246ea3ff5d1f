#pragma once
// One message row: the header with avatar, name and time when it starts a
// group, the reply line above a reply, the text through markup, "(edited)".

#include <chrono>

#include <vector>

#include "chat/body_context.hpp"
#include "chat/message_list.hpp"
#include "content/chat_action.hpp"
#include "content/message_actions.hpp"
#include "i18n/dates.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

struct ImDrawList;

namespace kestrava::chat {

inline constexpr float kRowTextLeft = 72.0f;
inline constexpr float kCompactReplyIndent = 64.0f;

// Draws the row of `plan` at the ImGui cursor, `width` wide; returns its height.
// What every row of a frame reads, and the list its clicks go to.
struct RowContext {
    const Store& store;
    const ui::Palette& palette;
    float width = 0;
    const i18n::Clock& clock;
    const content::MessageActions& state;
    std::vector<content::ChatAction>& actions;
    // With a body, the row also draws notices, attachments, polls, notes and
    // reactions, and records what the user did there.
    const BodyContext* body = nullptr;
    // The message being edited in place, when any.
    content::EditState* edit = nullptr;
    // One line per message: time, name and text (the "compact_chat" preference).
    bool compact = false;
};

float message_row(const RowContext& context, const RowPlan& plan);

// The day separator's label ("18 December 2026"), drawn across `width` at the
// cursor; red with the "NEW" pill when the first unread message follows.
void day_separator(std::chrono::sys_days day, const ui::Palette& palette, float width, bool unread_divider);

// The red line above the first unread message when no day separator is there.
void unread_divider(const ui::Palette& palette, float width);

// The "NEW" pill whose right end is at (right, y) on screen.
void new_pill(ImDrawList& draw, float right, float y);

}  // namespace kestrava::chat
