#pragma once
// One message row: the header with avatar, name and time when it starts a
// group, the reply line above a reply, the text through markup, "(edited)".

#include "chat/body_context.hpp"
#include "chat/message_list.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

inline constexpr float kRowTextLeft = 72.0f;

// Draws the row of `plan` at the ImGui cursor, `width` wide; returns its height.
// With `body`, the row also draws notices, attachments, polls, notes and
// reactions, and records what the user did there.
float message_row(const Store& store, const RowPlan& plan, const ui::Palette& palette, float width,
                  const BodyContext* body = nullptr);

// The day separator's label, drawn across `width` at the cursor.
void day_separator(std::string_view day, const ui::Palette& palette, float width);

}  // namespace kestrava::chat
