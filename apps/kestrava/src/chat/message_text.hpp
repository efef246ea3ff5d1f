#pragma once
// A message's own text in its row: the markup with its spans interactive and
// "(edited)" at the end of the last line where the text allows; the rule for
// a message that is only a link to its picture; and the box in which the
// user edits a message in place.

#include <string_view>
#include <vector>

#include "chat/body_context.hpp"
#include "content/chat_action.hpp"
#include "content/embed_card.hpp"
#include "content/markup_text.hpp"
#include "content/message_actions.hpp"
#include "discord/model/message.hpp"
#include "i18n/dates.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

struct TextContext {
    const Store& store;
    const ui::Palette& palette;
    const content::MessageActions& state;
    std::vector<content::ChatAction>& actions;
    content::SpoilerMode spoiler_mode = content::SpoilerMode::on_click;
    const i18n::Clock& clock;
};

// The text context of a message body's pieces, on `clock`.
inline TextContext body_text_context(const BodyContext& body, const i18n::Clock& clock) {
    return {.store = body.store,
            .palette = body.palette,
            .state = body.state,
            .actions = body.actions,
            .spoiler_mode = body.services.spoiler_mode,
            .clock = clock};
}

// Draws `text` of `message` `width` wide; with `edited`, "(edited)" goes at
// the end of its last line when that is a line of text. Returns whether it did.
bool message_text_sized(const TextContext& context, const discord::model::Message& message, std::string_view text,
                        const content::MarkupStyle& style, float width, bool edited);

// The text is one secure link (no white space anywhere) and an image or gifv
// embed shows it: the embed stands for the text.
bool is_media_link_only(const discord::model::Message& message);

// The message being edited in place: the field over the edit's text, Enter
// saves, Escape anywhere cancels, and the "escape to cancel • enter to save" hint.
void edit_box(content::EditState& edit, const ui::Palette& palette, float width,
              std::vector<content::ChatAction>& actions);

}  // namespace kestrava::chat
