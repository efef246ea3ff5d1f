#pragma once
// The one-line notices that stand in for the text of service messages (group,
// call and pin lines, a new thread, a closed poll and its result card, an
// accepted friend request) and the two notes under a message (a failed app
// interaction, a message only you can see).

#include <imgui/imgui.h>

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"

namespace kestrava::chat {

// What the body draws after the notice of a message.
enum class AfterNotice : std::uint8_t {
    text,        // no notice: the message's own text follows
    rest,        // a notice replaced the text; attachments and the rest follow
    nothing,     // a card stood for the whole message
};

// The notice of a non-ordinary message, by its type.
AfterNotice system_notice(const BodyContext& body, const discord::model::Message& message);

// The notes under the message: the failed interaction, then the ephemeral note.
void message_notes(const BodyContext& body, const discord::model::Message& message);

// The small icon in the gutter of a system line, centred on `centre`.
void system_line_icon(ImDrawList& list, const ui::Palette& palette, std::uint8_t kind, ImVec2 centre);
// The icon kind of a system line: the type, or the missed-call kind.
std::uint8_t system_icon_kind(const Store& store, const discord::model::Message& message);

}  // namespace kestrava::chat
