#pragma once
// What the bot's form window asks, carried out.

#include "content/modal_view.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Cancel drops the open form; Submit sends it when it is complete.
void settle_bot_form(App& app, content::ModalChoice choice);
// The answer of the form's file upload, read once.
void take_form_upload(App& app);
// Files dropped onto the window join the open form's first file field with
// room (none while its submission is on its way).
void take_form_drop(App& app);

}  // namespace kestrava::app
