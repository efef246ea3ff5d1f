#pragma once
// The Account page: username, e-mail and user id with the dialogs that
// change username, e-mail and password, and the second-factor step.

#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

void account_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
