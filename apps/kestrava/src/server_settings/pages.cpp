#include "server_settings/pages.hpp"

#include <algorithm>
#include <array>

#include "discord/model/kinds.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"

namespace kestrava::server_settings {

namespace {

using discord::model::ChannelType;

struct PageName {
    std::string_view keyword;
    std::string_view label;
};

constexpr std::array<PageName, 22> kPageNames{{
    {"PROFILE", i18n::marked("Server Profile")},
    {"TAG", i18n::marked("Server Tag")},
    {"ENGAGEMENT", i18n::marked("Engagement")},
    {"BOOST_PERKS", i18n::marked("Boost Perks")},
    {"EMOJI", i18n::marked("Emoji")},
    {"STICKERS", i18n::marked("Stickers")},
    {"SOUNDBOARD", i18n::marked("Soundboard")},
    {"MEMBERS", i18n::marked("Members")},
    {"ROLES", i18n::marked("Roles")},
    {"INVITES", i18n::marked("Invites")},
    {"ACCESS", i18n::marked("Access")},
    {"INTEGRATIONS", i18n::marked("Integrations")},
    {"MODERATION", i18n::marked("Safety Setup")},
    {"AUDIT_LOG", i18n::marked("Audit Log")},
    {"BANS", i18n::marked("Bans")},
    {"GUILD_AUTOMOD", i18n::marked("AutoMod")},
    {"COMMUNITY", i18n::marked("Enable Community")},
    {"ANALYTICS", i18n::marked("Server Insights")},
    {"GUILD_TEMPLATES", i18n::marked("Server Template")},
    {"", i18n::marked("Overview")},
    {"", i18n::marked("Permissions")},
    {"", i18n::marked("Invites")},
}};

constexpr std::uint64_t kKickMembers = 0x2, kBanMembers = 0x4, kManageChannels = 0x10, kManageGuild = 0x20,
                        kViewAuditLog = 0x80, kViewInsights = 0x80000, kManageRoles = 0x10000000,
                        kManageWebhooks = 0x20000000, kManageExpressions = 0x40000000,
                        kModerateMembers = 0x10000000000, kCreateExpressions = 0x80000000000;

bool thread_type(std::uint8_t type) { return type == 10 || type == 11 || type == 12 || type == 19; }

std::vector<Page> server_pages(const Store& store, discord::model::Id guild) {
    std::vector<Page> pages;
    if (!store.guilds.contains(guild)) return pages;
    const std::uint64_t p = store.guild_permissions(guild);
    const auto add_when = [&](std::uint64_t mask, std::initializer_list<Page> ids) {
        if (p & mask) pages.insert(pages.end(), ids);
    };
    add_when(kManageGuild, {kServerProfile, kServerTag, kEngagement, kBoostPerks});
    add_when(kManageExpressions | kCreateExpressions, {kEmoji, kStickers, kSoundboard});
    add_when(kKickMembers | kBanMembers | kManageGuild | kManageRoles | kModerateMembers, {kMembers});
    add_when(kManageRoles, {kRoles});
    add_when(kManageGuild, {kInvites, kAccess});
    add_when(kManageGuild | kManageWebhooks, {kIntegrations});
    add_when(kManageGuild, {kSafety});
    add_when(kViewAuditLog, {kAuditLog});
    add_when(kBanMembers, {kBans});
    add_when(kManageGuild, {kAutoMod, kCommunity});
    if ((p & kViewInsights) && has_feature(store, guild, "COMMUNITY")) pages.push_back(kInsights);
    add_when(kManageGuild, {kTemplate});
    return pages;
}

std::vector<Page> channel_pages(const Store& store, discord::model::Id channel_id) {
    std::vector<Page> pages;
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end() || !channel->second.guild_id) return pages;
    const std::uint64_t p = store.guild_permissions(*channel->second.guild_id);
    const auto type = static_cast<std::uint8_t>(channel->second.type);
    if (p & kManageChannels) pages.push_back(kChannelOverview);
    if ((p & kManageRoles) && !thread_type(type)) pages.push_back(kChannelPermissions);
    if ((p & kManageChannels) && !thread_type(type) && type != 4) pages.push_back(kChannelInvites);
    return pages;
}

}  // namespace

Page page_from_name(std::string_view name) {
    if (name == "OVERVIEW") return kServerProfile;
    for (Page page = 0; page <= kTemplate; ++page)
        if (kPageNames[page].keyword == name) return page;
    return kNoPage;
}

std::string_view page_keyword(Page page) { return page < kPageNames.size() ? kPageNames[page].keyword : ""; }

std::string_view page_label(Page page, bool community) {
    if (page == kCommunity && community) return i18n::marked("Community Overview");
    return page < kPageNames.size() ? kPageNames[page].label : "";
}

std::vector<Page> visible_pages(const Store& store, TargetKind kind, discord::model::Id id) {
    return kind == TargetKind::server ? server_pages(store, id) : channel_pages(store, id);
}

bool has_feature(const Store& store, discord::model::Id guild, std::string_view feature) {
    const auto found = store.guilds.find(guild);
    if (found == store.guilds.end() || !found->second.features) return false;
    return std::ranges::find(*found->second.features, feature) != found->second.features->end();
}

}  // namespace kestrava::server_settings
