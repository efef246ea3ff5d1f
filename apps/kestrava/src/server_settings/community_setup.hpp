#pragma once
// Turning a server into a community server and back: the set-up wizard's
// values and what finishing it sends, the @everyone change, the features
// without Community, and the server languages the page offers.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::server_settings {

using discord::model::Id;

// The channel id that asks the service to create the channel.
inline constexpr std::uint64_t kCreateChannel = 1;
// Kick, ban, administrator, manage channels, server, messages, mention
// everyone, nicknames, roles, webhooks, expressions, events, threads, time out.
inline constexpr std::uint64_t kModerationPermissions = 0x1067802203eULL;

struct CommunitySetup {
    std::optional<std::uint64_t> rules_channel;
    std::optional<std::uint64_t> updates_channel;
    bool verified_email = false;
    bool scan_media = false;
    bool only_mentions = true;
    bool strip_everyone_moderation = true;
    bool agreed = false;
    std::uint8_t step = 0;  // 0, 1 or 2
};

// The wizard's first values, from the server JSON.
CommunitySetup setup_from_server(const boost::json::value& server);
// The open step's Next (or Finish) may be clicked.
bool setup_can_continue(const CommunitySetup& setup);
// The server patch that turns Community on.
boost::json::object finish_body(const CommunitySetup& setup, const boost::json::value& server);
// @everyone's permissions without the moderation bits; none when it has none of them.
std::optional<std::uint64_t> everyone_without_moderation(std::uint64_t permissions);
// The @everyone role's permission bits from the store; none when the role is not there.
std::optional<std::uint64_t> everyone_permissions(const Store& store, Id guild);
// The server's features without COMMUNITY and DISCOVERABLE, the rest in order.
boost::json::array features_without_community(const boost::json::value& server);
// The server's "features" holds the text "COMMUNITY".
bool community_enabled(const boost::json::value& server);

struct ServerLanguage {
    std::string_view code;
    std::string_view name;  // English
};
extern const std::array<ServerLanguage, 32> kServerLanguages;
// The English name of a language code; the code itself when it is not offered.
std::string_view server_language_name(std::string_view code);

}  // namespace kestrava::server_settings
