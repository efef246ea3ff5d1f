#pragma once
// What a desktop notification of a message says: the author and where it
// was written as the title, the message as a person reads it as the body.

#include <cstddef>
#include <cstdint>
#include <string>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace kestrava::notifications {

// Bodies are cut to this many characters, an ellipsis after the cut.
inline constexpr std::size_t kBodyChars = 200;

struct NotificationText {
    std::string title;
    std::string body;
    bool operator==(const NotificationText&) const = default;
};

// The message's text without its markdown marks: mentions as @names and
// #channels, custom emoji as :name:, timestamps as dates, spoilers hidden,
// lines kept; an attachment or sticker named when it has no text; cut at
// kBodyChars.
std::string readable_body(const Store& store, const discord::model::Message& message);

// Title: the author's shown name, and for a server message its channel and
// server ("Ada (#general · Crab Harbor)"). Body: `readable_body`, and when
// `count` messages of the conversation wait, a line saying how many.
NotificationText notification_text(const Store& store, const discord::model::Message& message, std::uint32_t count);

}  // namespace kestrava::notifications
