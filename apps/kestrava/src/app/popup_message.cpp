/*
 * Draws single messages inside pop-ups with the same row code the chat uses. Each call bundles the
 * app's store, the chat's message state and action list, and the palette, clock and services kept
 * since construction into a context, then hands it to one of three row renderers. The contexts
 * hold for one call only; what a click asks for lands in the chat's own action list.
 */
#include "app/popup_message.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "chat/message_row.hpp"
#include "chat/pinned_card.hpp"
#include "chat/search_hit_row.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

// The palette is copied here, so an object keeps drawing in the colours that were current when it
// was built.
PopupMessages::PopupMessages(App& app)
    : app_(app), services_(body_services(app)), palette_(ui::current_ui_palette()), clock_(i18n::system_clock()) {}

void PopupMessages::draw(const discord::model::Message& message, float width) {
    chat::BodyContext body{app_.store(), palette_, app_.chat().message_actions, app_.chat().chat_actions, services_};
    body.width = width;
    const chat::RowContext row{.store = app_.store(),
                               .palette = palette_,
                               .width = width,
                               .clock = clock_,
                               .state = app_.chat().message_actions,
                               .actions = app_.chat().chat_actions,
                               .body = &body};
    // PushID takes an int, so both halves of the 64-bit id are folded together: 0x0000000500000003
    // gives 3 ^ 5 = 6. Without an id per message, equal widgets in two rows would share one ImGui
    // id.
    ImGui::PushID(static_cast<int>(message.id.value ^ (message.id.value >> 32)));
    chat::message_row(row, {.message = message, .header = true});
    ImGui::PopID();
}

void PopupMessages::draw_pinned(const discord::model::Message& message) {
    const chat::BodyContext body{app_.store(), palette_, app_.chat().message_actions, app_.chat().chat_actions, services_};
    ImGui::PushID(static_cast<int>(message.id.value ^ (message.id.value >> 32)));
    chat::pinned_message_row(body, clock_, message);
    ImGui::PopID();
}

void PopupMessages::draw_search_hit(const discord::model::Message& message, float width) {
    const chat::TextContext text{.store = app_.store(),
                                 .palette = palette_,
                                 .state = app_.chat().message_actions,
                                 .actions = app_.chat().chat_actions,
                                 .spoiler_mode = services_.spoiler_mode,
                                 .clock = clock_};
    ImGui::PushID(static_cast<int>(message.id.value ^ (message.id.value >> 32)));
    chat::hit_row(text, message, width, prefs::CHAT_FONT_SIZE.load());
    ImGui::PopID();
}

}  // namespace kestrava::app
