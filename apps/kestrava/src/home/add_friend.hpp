#pragma once
// The Add Friend form: the title, its line of help and the framed row with
// the user name field and "Send Friend Request".

#include <optional>
#include <string>
#include <string_view>

namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

// The name to send: the field's text without surrounding whitespace, when the
// form was submitted and that is not empty.
std::optional<std::string> add_friend_submission(std::string_view field, bool submitted);

// Draws the form at the layout cursor; true when Enter or the button submitted it.
bool add_friend_page(const style::Theme& theme, std::string& username);

}  // namespace kestrava::home
