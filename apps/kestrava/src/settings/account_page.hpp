#pragma once
// The Account page: username, e-mail and user id with the dialogs that
// change username, e-mail and password, and the second-factor step.

#include "style/theme.hpp"

namespace kestrava {
class App;
}

namespace kestrava::settings {

void account_page(App& app, const style::Theme& theme);

}  // namespace kestrava::settings
