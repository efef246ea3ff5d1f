#pragma once
// How the chat view names people, roles and channels in message text: the
// author's shown name, a mentioned user's name, and message markup made
// readable for one-line previews.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

// The message's server: its own, else its channel's.
std::optional<discord::model::Id> message_guild(const Store& store, const discord::model::Message& message);

// The message's member nick, the stored nick (or friend nickname), the
// global name, then the user name: the first that is present and not empty.
std::string author_name(const Store& store, const discord::model::Message& message);

// ShowMeYourName's mode ("user-nick", "nick-user", "user") while the plugin is
// on; none while it is off. Set and read on the interface thread.
void set_names_mode(std::optional<std::string> mode);
const std::optional<std::string>& names_mode();

// PlatformIndicators in message headers: none while the plugin or its
// "messages" setting is off, else whether the icons take the status colours
// ("colorMobileIndicator"). Set and read on the interface thread.
void set_header_platform_icons(std::optional<bool> coloured_by_status);
std::optional<bool> header_platform_icons();

// The author's roles: the message's member record, else the stored member.
std::vector<discord::model::Id> author_role_ids(const Store& store, const discord::model::Message& message);

// The author's name colour as 0xRRGGBB: the member's role colour while role
// colours show on names (`role_colors` 0); none for the theme's heading colour.
std::optional<std::uint32_t> author_color(const Store& store, const discord::model::Message& message,
                                          std::uint8_t role_colors);
// The dot beside the name that carries the role colour instead (`role_colors` 1).
std::optional<std::uint32_t> role_dot_color(const Store& store, const discord::model::Message& message,
                                            std::uint8_t role_colors);

// The name a mention in the message's text shows ('u' user, 'r' role of
// the message's server, 'c' channel); none for an unknown role or channel.
std::optional<std::string> mention_text_name(const Store& store, const discord::model::Message& message, char kind,
                                             discord::model::Id id);

// The name shown for a mentioned user; "unknown-user" when neither the
// message's mentions nor the store know the user.
std::string mention_name(const Store& store, const discord::model::Message& message, discord::model::Id user_id);

// `text` with its user, role, channel and custom emoji tokens made readable;
// tokens it does not recognise stay as typed.
std::string preview_text(const Store& store, const discord::model::Message& message, std::string_view text);

// What a preview shows in place of a message's text that has nothing to read
// (only attachments, a sticker, or a single media link), or none.
std::optional<std::string> reply_placeholder(const discord::model::Message& message);

// The first line of a reply target's text, readable and cut to 140 characters.
inline constexpr std::size_t kReplyPreviewChars = 140;
std::string reply_preview_line(const Store& store, const discord::model::Message& message);

}  // namespace kestrava::chat
