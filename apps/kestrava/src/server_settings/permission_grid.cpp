#include "server_settings/permission_grid.hpp"

#include <array>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/rules.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace {

// clang-format off
constexpr std::array<PermissionInfo, 9> kSection1{{
    {i18n::marked("View Channels"), i18n::marked("View Channel"),
     i18n::marked("Allows members to view channels by default (excluding private channels)."), std::uint64_t{1} << 10, 3},
    {i18n::marked("Manage Channels"), i18n::marked("Manage Channel"),
     i18n::marked("Allows members to create, edit, or delete channels."), std::uint64_t{1} << 4, 3},
    {i18n::marked("Manage Roles"), i18n::marked("Manage Permissions"),
     i18n::marked("Allows members to create new roles and edit or delete roles lower than their highest role. Also allows members to change permissions of individual channels that they have access to."), std::uint64_t{1} << 28, 3},
    {i18n::marked("Create Expressions"), i18n::marked("Create Expressions"),
     i18n::marked("Allows members to add custom emoji, stickers, and sounds in this server."), std::uint64_t{1} << 43, 0},
    {i18n::marked("Manage Expressions"), i18n::marked("Manage Expressions"),
     i18n::marked("Allows members to edit or remove custom emoji, stickers, and sounds in this server."), std::uint64_t{1} << 30, 0},
    {i18n::marked("View Audit Log"), i18n::marked("View Audit Log"),
     i18n::marked("Allows members to view a record of who made which changes in this server."), std::uint64_t{1} << 7, 0},
    {i18n::marked("View Server Insights"), i18n::marked("View Server Insights"),
     i18n::marked("Allows members to view Server Insights, which shows data on community growth, engagement, and more."), std::uint64_t{1} << 19, 0},
    {i18n::marked("Manage Webhooks"), i18n::marked("Manage Webhooks"),
     i18n::marked("Allows members to create, edit, or delete webhooks, which can post messages from other apps or sites into this server."), std::uint64_t{1} << 29, 3},
    {i18n::marked("Manage Server"), i18n::marked("Manage Server"),
     i18n::marked("Allows members to change this server's name, switch regions, view all invites, add apps to this server and create and update AutoMod rules."), std::uint64_t{1} << 5, 0},
}};
constexpr std::array<PermissionInfo, 6> kSection2{{
    {i18n::marked("Create Invite"), i18n::marked("Create Invite"),
     i18n::marked("Allows members to invite new people to this server."), std::uint64_t{1} << 0, 3},
    {i18n::marked("Change Nickname"), i18n::marked("Change Nickname"),
     i18n::marked("Allows members to change their own nickname, a custom name for just this server."), std::uint64_t{1} << 26, 0},
    {i18n::marked("Manage Nicknames"), i18n::marked("Manage Nicknames"),
     i18n::marked("Allows members to change the nicknames of other members."), std::uint64_t{1} << 27, 0},
    {i18n::marked("Kick, Approve, and Reject Members"), i18n::marked("Kick, Approve, and Reject Members"),
     i18n::marked("Kick will remove other members from this server. Kicked members will be able to rejoin if they have another invite."), std::uint64_t{1} << 1, 0},
    {i18n::marked("Ban Members"), i18n::marked("Ban Members"),
     i18n::marked("Allows members to permanently ban and delete the message history of other members from this server."), std::uint64_t{1} << 2, 0},
    {i18n::marked("Timeout Members"), i18n::marked("Timeout Members"),
     i18n::marked("When you put a user in timeout they will not be able to send messages in chat, reply within threads, react to messages, or speak in voice or Stage channels."), std::uint64_t{1} << 40, 0},
}};
constexpr std::array<PermissionInfo, 17> kSection3{{
    {i18n::marked("Send Messages and Create Posts"), i18n::marked("Send Messages"),
     i18n::marked("Allows members to send messages in text channels and create posts in forum channels."), std::uint64_t{1} << 11, 3},
    {i18n::marked("Send Messages in Threads and Posts"), i18n::marked("Send Messages in Threads and Posts"),
     i18n::marked("Allows members to send messages in threads and in posts on forum channels."), std::uint64_t{1} << 38, 1},
    {i18n::marked("Create Public Threads"), i18n::marked("Create Public Threads"),
     i18n::marked("Allows members to create threads that everyone in a channel can view."), std::uint64_t{1} << 35, 1},
    {i18n::marked("Create Private Threads"), i18n::marked("Create Private Threads"),
     i18n::marked("Allows members to create invite-only threads."), std::uint64_t{1} << 36, 1},
    {i18n::marked("Embed Links"), i18n::marked("Embed Links"),
     i18n::marked("Allows links that members share to show embedded content in text channels."), std::uint64_t{1} << 14, 3},
    {i18n::marked("Attach Files"), i18n::marked("Attach Files"),
     i18n::marked("Allows members to upload files or media in text channels."), std::uint64_t{1} << 15, 3},
    {i18n::marked("Add Reactions"), i18n::marked("Add Reactions"),
     i18n::marked("Allows members to add new emoji reactions to a message. If this permission is disabled, members can still react using any existing reactions on a message."), std::uint64_t{1} << 6, 3},
    {i18n::marked("Use External Emoji"), i18n::marked("Use External Emoji"),
     i18n::marked("Allows members to use emoji from other servers, if they're a Discord Zovar member."), std::uint64_t{1} << 18, 3},
    {i18n::marked("Use External Stickers"), i18n::marked("Use External Stickers"),
     i18n::marked("Allows members to use stickers from other servers, if they're a Discord Zovar member."), std::uint64_t{1} << 37, 3},
    {i18n::marked("Mention @everyone, @here, and All Roles"), i18n::marked("Mention @everyone, @here, and All Roles"),
     i18n::marked("Allows members to use @everyone or @here, and to @mention all roles, even if the role's \"Allow anyone to mention this role\" permission is disabled."), std::uint64_t{1} << 17, 3},
    {i18n::marked("Manage Messages"), i18n::marked("Manage Messages"),
     i18n::marked("Allows members to delete messages by other members."), std::uint64_t{1} << 13, 3},
    {i18n::marked("Pin Messages"), i18n::marked("Pin Messages"),
     i18n::marked("Allows members to pin or unpin any message."), std::uint64_t{1} << 51, 3},
    {i18n::marked("Manage Threads and Posts"), i18n::marked("Manage Threads and Posts"),
     i18n::marked("Allows members to rename, delete, close, and turn on slow mode for threads and posts. They can also view private threads."), std::uint64_t{1} << 34, 1},
    {i18n::marked("Read Message History"), i18n::marked("Read Message History"),
     i18n::marked("Allows members to read previous messages sent in channels. If this permission is disabled, members only see messages sent while they are online."), std::uint64_t{1} << 16, 3},
    {i18n::marked("Send Text-to-Speech Messages"), i18n::marked("Send Text-to-Speech Messages"),
     i18n::marked("Allows members to send text-to-speech messages by starting a message with /tts."), std::uint64_t{1} << 12, 3},
    {i18n::marked("Send Voice Messages"), i18n::marked("Send Voice Messages"),
     i18n::marked("Allows members to send voice messages."), std::uint64_t{1} << 46, 3},
    {i18n::marked("Create Polls"), i18n::marked("Create Polls"),
     i18n::marked("Allows members to create polls."), std::uint64_t{1} << 49, 3},
}};
constexpr std::array<PermissionInfo, 11> kSection4{{
    {i18n::marked("Connect"), i18n::marked("Connect"),
     i18n::marked("Allows members to join voice channels and hear others."), std::uint64_t{1} << 20, 2},
    {i18n::marked("Speak"), i18n::marked("Speak"),
     i18n::marked("Allows members to talk in voice channels. If this permission is disabled, members are default muted until somebody with the \"Mute Members\" permission un-mutes them."), std::uint64_t{1} << 21, 2},
    {i18n::marked("Video"), i18n::marked("Video"),
     i18n::marked("Allows members to share their video, screen share, or stream a game in this server."), std::uint64_t{1} << 9, 2},
    {i18n::marked("Use Soundboard"), i18n::marked("Use Soundboard"),
     i18n::marked("Allows members to send sounds from the server soundboard."), std::uint64_t{1} << 42, 2},
    {i18n::marked("Use External Sounds"), i18n::marked("Use External Sounds"),
     i18n::marked("Allows members to use sounds from other servers, if they're a Discord Zovar member."), std::uint64_t{1} << 45, 2},
    {i18n::marked("Use Voice Activity"), i18n::marked("Use Voice Activity"),
     i18n::marked("Allows members to speak in voice channels by simply talking. If disabled, members are required to use Push-to-talk."), std::uint64_t{1} << 25, 2},
    {i18n::marked("Priority Speaker"), i18n::marked("Priority Speaker"),
     i18n::marked("Allows members to be more easily heard in voice channels. When activated, the volume of others without this permission will be automatically lowered."), std::uint64_t{1} << 8, 2},
    {i18n::marked("Mute Members"), i18n::marked("Mute Members"),
     i18n::marked("Allows members to mute other members in voice channels for everyone."), std::uint64_t{1} << 22, 2},
    {i18n::marked("Deafen Members"), i18n::marked("Deafen Members"),
     i18n::marked("Allows members to deafen other members in voice channels, which means they won't be able to speak or hear others."), std::uint64_t{1} << 23, 2},
    {i18n::marked("Move Members"), i18n::marked("Move Members"),
     i18n::marked("Allows members to disconnect or move other members between voice channels that the member with this permission has access to."), std::uint64_t{1} << 24, 2},
    {i18n::marked("Set Voice Channel Status"), i18n::marked("Set Voice Channel Status"),
     i18n::marked("Allows members to create and edit voice channel status."), std::uint64_t{1} << 48, 2},
}};
constexpr std::array<PermissionInfo, 3> kSection5{{
    {i18n::marked("Use Application Commands"), i18n::marked("Use Application Commands"),
     i18n::marked("Allows members to use commands from applications, including slash commands and context menu commands."), std::uint64_t{1} << 31, 3},
    {i18n::marked("Use Activities"), i18n::marked("Use Activities"),
     i18n::marked("Allows members to use Activities in this server."), std::uint64_t{1} << 39, 3},
    {i18n::marked("Use External Apps"), i18n::marked("Use External Apps"),
     i18n::marked("Allows apps that members have added to their account to post messages in this server."), std::uint64_t{1} << 50, 3},
}};
constexpr std::array<PermissionInfo, 1> kSection6{{
    {i18n::marked("Request to Speak"), i18n::marked("Request to Speak"),
     i18n::marked("Allows requests to speak in Stage channels. Stage moderators manually approve or deny each request."), std::uint64_t{1} << 32, 2},
}};
constexpr std::array<PermissionInfo, 2> kSection7{{
    {i18n::marked("Create Events"), i18n::marked("Create Events"),
     i18n::marked("Allows members to create events."), std::uint64_t{1} << 44, 2},
    {i18n::marked("Manage Events"), i18n::marked("Manage Events"),
     i18n::marked("Allows members to edit and cancel events."), std::uint64_t{1} << 33, 2},
}};
constexpr std::array<PermissionInfo, 1> kSection8{{
    {i18n::marked("Administrator"), i18n::marked("Administrator"),
     i18n::marked("Members with this permission will have every permission and will also bypass all channel specific permissions or restrictions. This is a dangerous permission to grant."), std::uint64_t{1} << 3, 0},
}};
constexpr std::array<PermissionSection, 8> kSections{{
    {i18n::marked("General Server Permissions"), kSection1},
    {i18n::marked("Membership Permissions"), kSection2},
    {i18n::marked("Text Channel Permissions"), kSection3},
    {i18n::marked("Voice Channel Permissions"), kSection4},
    {i18n::marked("Apps Permissions"), kSection5},
    {i18n::marked("Stage Channel Permissions"), kSection6},
    {i18n::marked("Events Permissions"), kSection7},
    {i18n::marked("Advanced Permissions"), kSection8},
}};
// clang-format on

}  // namespace

std::span<const PermissionSection> role_permission_groups() { return kSections; }

std::vector<const PermissionInfo*> matching_permissions(const PermissionSection& section, std::string_view lowered_search) {
    std::vector<const PermissionInfo*> out;
    for (const auto& row : section.rows)
        if (lowered_search.empty() || lower_case(row.name).find(lowered_search) != std::string::npos ||
            lower_case(i18n::tr_runtime(row.name)).find(lowered_search) != std::string::npos)
            out.push_back(&row);
    return out;
}

std::vector<const PermissionInfo*> permissions_for_kind(const PermissionSection& section, std::uint8_t mask) {
    std::vector<const PermissionInfo*> out;
    for (const auto& row : section.rows)
        if (row.kinds & mask) out.push_back(&row);
    return out;
}

int tri_value(std::uint64_t allow, std::uint64_t deny, std::uint64_t bit) {
    if (allow & bit) return 1;
    return (deny & bit) ? -1 : 0;
}

void set_tri_value(int value, std::uint64_t bit, std::uint64_t& allow, std::uint64_t& deny) {
    allow &= ~bit;
    deny &= ~bit;
    if (value > 0) allow |= bit;
    else if (value < 0) deny |= bit;
}

bool tri_state(bool enabled, const style::Theme& theme, const PermissionInfo& row, std::uint64_t& allow,
               std::uint64_t& deny) {
    const ui::Color32 green = ui::Color32::from_rgb(36, 128, 70);
    const int current = tri_value(allow, deny, row.bit);
    ImGui::PushID("ss_tri");
    ImGui::PushID(static_cast<int>(row.bit ^ (row.bit >> 32)));
    ImGui::BeginDisabled(!enabled);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({96, 26}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    bool changed = false;
    for (int value = -1; value <= 1; ++value) {
        const float left = at.x + static_cast<float>(value + 1) * 32;
        ImGui::PushID(value + 1);
        const ui::Response r = ui::interact({left, at.y}, {left + 32, at.y + 26}, ImGui::GetID("segment"),
                                            enabled ? ui::Sense::click : ui::Sense::hover);
        ImGui::PopID();
        if (enabled) ui::pointing_hand_on_hover(r);
        const ImDrawFlags corners = value < 0 ? ImDrawFlags_RoundCornersLeft
                                  : value > 0 ? ImDrawFlags_RoundCornersRight
                                              : ImDrawFlags_RoundCornersNone;
        const bool on = value == current;
        const ui::Color32 fill = value > 0 ? green : value < 0 ? theme.danger : ui::Color32{48, 45, 43, 77};
        if (on) list.AddRectFilled(r.min, r.max, ui::imgui(fill), 6, corners);
        else if (r.hovered && enabled) list.AddRectFilled(r.min, r.max, ui::imgui(ui::Color32{19, 18, 17, 31}), 6, corners);
        const ui::Color32 ink = on ? ui::Color32::from_rgb(255, 255, 255)
                              : value > 0 ? green : value < 0 ? theme.danger : theme.interactive_normal;
        if (value == 0)
            ui::paint_text(list, r.center(), ui::Align2::center_center(), "/", ui::family_font("bold", 15), ink);
        else
            ui::paint_text(list, r.center(), ui::Align2::center_center(), value < 0 ? "\uE711" : "\uE73E",
                           ui::family_font("icons", value < 0 ? 11 : 12), ink);
        if (r.clicked && !on) {
            set_tri_value(value, row.bit, allow, deny);
            changed = true;
        }
    }
    list.AddRect(at, {at.x + 96, at.y + 26}, ui::imgui(ui::Color32{38, 36, 34, 61}), 6);
    ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::PopID();
    return changed;
}

}  // namespace kestrava::server_settings
