// The pinned-messages pop-up in the frame: drawn beside its button, its
// jump and unpin requests carried out, closed as its rules say.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "app/message_confirm.hpp"
#include "app/frame_steps.hpp"
#include "app/popup_message.hpp"
#include "chat/message_row.hpp"
#include "i18n/dates.hpp"
#include "app/popup_press.hpp"
#include "hosts/message_menu_rules.hpp"
#include "hosts/pins_popup_rules.hpp"
#include "hosts/pins_popup_view.hpp"
#include "ui/keys.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

using hosts::PinsPopupInput;

PinsPopupInput pins_input(const App& app, const hosts::PinsPopup& popup) {
    PinsPopupInput input;
    if (const auto* error = std::get_if<std::string>(&popup.content)) {
        input.state = PinsPopupInput::State::failed;
        input.error = *error;
    } else if (const auto* list = std::get_if<std::vector<discord::model::Message>>(&popup.content)) {
        input.state = PinsPopupInput::State::loaded;
        input.messages = *list;
    }
    const Store& store = app.store();
    if (const auto channel = store.channels.find(popup.channel); channel != store.channels.end()) {
        input.private_channel = !channel->second.guild_id;
        input.may_unpin = hosts::can_pin_messages(channel->second, store.my_channel_permissions(channel->second));
    }
    input.max_height = hosts::pins_popup_max_height(ImGui::GetIO().DisplaySize.y);
    return input;
}

}  // namespace

bool pressed_outside(const ImVec4& rect) {
    const bool pressed = ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2);
    const ImVec2 at = ImGui::GetIO().MousePos;
    return pressed && !(at.x >= rect.x && at.x <= rect.z && at.y >= rect.y && at.y <= rect.w);
}

void pins_popup_step(App& app, const FrameSteps& frame) {
    auto& popup = app.conversation_dialogs().pins;
    if (!popup || !widgets_ready()) return;
    const Id channel = popup->channel;
    const bool confirming = app.conversation_dialogs().message_confirm.has_value();
    auto input = pins_input(app, *popup);
    input.suppress_hover = confirming;
    PopupMessages cards(app);
    input.message_body = [&](const discord::model::Message& message, float) { cards.draw_pinned(message); };
    input.card_fill = frame.theme.bg_surface;
    input.card_outline = frame.theme.border;
    const auto out = hosts::show_pins_popup(ui::current_ui_palette(), {popup->x, popup->y}, input);
    if (out.jump) {
        popup.reset();
        app.chat().chat_actions.push_back({content::ChatAction::JumpToMessage{out.jump->first, out.jump->second}});
        return;
    }
    if (out.unpin) {
        pin_message(app, *out.unpin, false);
        return;
    }
    const bool closes = hosts::pins_popup_closes({.pass = static_cast<std::uint64_t>(ImGui::GetFrameCount()),
                                                  .opened_pass = static_cast<std::uint64_t>(popup->opened_pass),
                                                  .confirmation_waiting = confirming,
                                                  .pressed_outside = pressed_outside(out.rect),
                                                  .escape = ui::escape_pressed()});
    if (closes && popup && popup->channel == channel) popup.reset();
}

}  // namespace kestrava::app
