#pragma once
// Pin, unpin and delete confirmations: the actions that ask first, the
// request they leave with the conversation dialogs, the dialog's texts, and
// what a confirmed request does.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "discord/model/message.hpp"
#include "hosts/conversation_dialogs.hpp"
#include "ui/palette.hpp"

namespace kestrava {
class App;
struct Store;
}

namespace kestrava::app {

// Pins or unpins at once while Shift is held, else asks first.
void pin_message(App& app, const discord::model::Message& message, bool pin);
// Deletes at once while Shift is held or when the message never reached the
// service, else asks first.
void delete_message(App& app, const discord::model::Message& message);

struct ConfirmTexts {
    std::string title, body, confirm;
    ui::Color32 confirm_colour;
};
// Delete texts stay English; the pin body names "#" and the channel's title
// for a server channel, else "this conversation".
ConfirmTexts confirm_texts(const hosts::MessageConfirm& confirm, const Store& store);

// Carries a confirmed request out: a pending or failed message is deleted
// locally without a request; a pin change is shown at once (and leaves the
// pins pop-up of the same channel) and sent.
void carry_out(App& app, const hosts::MessageConfirm& confirm);

}  // namespace kestrava::app
