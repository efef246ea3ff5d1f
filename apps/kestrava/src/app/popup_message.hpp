#pragma once
// A message inside a pop-up's card (the pins, the mentions inbox), drawn as
// in the chat: header, formatted text, attachments, embeds and reactions.
// What is clicked there joins the frame's chat actions, carried out after it.

#include "chat/body_context.hpp"
#include "discord/model/message.hpp"
#include "i18n/dates.hpp"
#include "ui/palette.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

class PopupMessages {
public:
    explicit PopupMessages(App& app);
    void draw(const discord::model::Message& message, float width);
    // The pins pop-up's card body: avatar cell and a fixed-width column.
    void draw_pinned(const discord::model::Message& message);
    // A search hit: avatar, author line, text at 14 and the attachment count.
    void draw_search_hit(const discord::model::Message& message, float width);

private:
    App& app_;
    chat::BodyServices services_;
    ui::Palette palette_;
    i18n::Clock clock_;
};

}  // namespace kestrava::app
