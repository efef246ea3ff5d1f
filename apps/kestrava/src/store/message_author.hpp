#pragma once
// The name a message's author goes by in plain text: the member nickname, else
// the global name, else the user name.

#include <string>

#include "discord/model/message.hpp"
#include "discord/model/user_name.hpp"

namespace kestrava {

inline std::string message_author_name(const discord::model::Message& message) {
    if (message.member && message.member->nick && !message.member->nick->empty()) return *message.member->nick;
    return discord::model::display_name(message.author);
}

}  // namespace kestrava
