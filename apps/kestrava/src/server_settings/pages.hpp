#pragma once
// The window's pages: their ids, labels and keywords, and which of them the
// user's permissions and the server's features open.

#include <cstdint>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::server_settings {

// Pages 0..18 belong to a server window, 19..21 to a channel window.
using Page = std::uint8_t;
inline constexpr Page kNoPage = 255;
inline constexpr Page kServerProfile = 0, kServerTag = 1, kEngagement = 2, kBoostPerks = 3, kEmoji = 4,
                      kStickers = 5, kSoundboard = 6, kMembers = 7, kRoles = 8, kInvites = 9, kAccess = 10,
                      kIntegrations = 11, kSafety = 12, kAuditLog = 13, kBans = 14, kAutoMod = 15,
                      kCommunity = 16, kInsights = 17, kTemplate = 18, kChannelOverview = 19,
                      kChannelPermissions = 20, kChannelInvites = 21;

enum class TargetKind : std::uint8_t { server = 0, channel = 1 };

// Where a channel's window opens: its first page, or the place a forum's
// set-up step is done (the Permissions page, the Overview with its topic field
// focused, a new tag being made, the default reaction's emoji pop-up).
enum class ChannelStart : std::uint8_t { first_page, permissions, topic, new_tag, default_reaction };

// The page a keyword names (exact match); kNoPage for any other text.
Page page_from_name(std::string_view name);
// The keyword other parts use for a server page; empty for channel pages.
std::string_view page_keyword(Page page);
// The English label of the page list; `community`: the server has the feature.
std::string_view page_label(Page page, bool community);

// The pages the user may open, in page order; empty for an unknown target.
std::vector<Page> visible_pages(const Store& store, TargetKind kind, discord::model::Id id);

// The server's feature list holds the exact text.
bool has_feature(const Store& store, discord::model::Id guild, std::string_view feature);

}  // namespace kestrava::server_settings
