/*
 * Builds the record a call tile is painted from, out of the store, the cached profile, the voice
 * flags and, for the own user, the local preferences. Both builders run one shared step first and
 * then set what differs: speaking for a participant, ringing for someone being rung. The colour
 * and banner rules work on plain values without a host, so they can be used apart from a call.
 */
#include "call/call_tiles.hpp"

#include <array>

#include "call/host.hpp"
#include "discord/model/profile.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::call_ui {
namespace {

constexpr std::array<std::uint32_t, 8> kTilePalette{0x3D4F9F, 0x2E7470, 0x6D3F86, 0x8A5130,
                                                    0x2F6497, 0x5D6E2E, 0x96405F, 0x4B5470};

// Each cast keeps the low eight bits left after the shift: 0x3D4F9F gives red 0x3D, green 0x4F and
// blue 0x9F.
ui::Color32 opaque_rgb(std::uint32_t rgb) {
    return ui::Color32::from_rgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                 static_cast<std::uint8_t>(rgb));
}

std::optional<discord::model::User> user_record(call::Host& host, Id user) {
    const Store& store = host.store();
    if (store.me && store.me->id == user) return *store.me;
    const auto found = store.users.find(user);
    if (found == store.users.end()) return std::nullopt;
    return found->second;
}

std::string tile_name(call::Host& host, Id user, const std::optional<discord::model::User>& record,
                      const GridContext& grid) {
    // A nickname wins even before the user's record is loaded. Further down, an empty global name
    // counts as none and falls through to the username.
    if (auto nick = host.store().nickname(grid.guild, grid.channel, user)) return *nick;
    if (!record) return std::string(i18n::tr("Loading…"));
    if (record->global_name && !record->global_name->empty()) return *record->global_name;
    return record->username;
}

// Steps shared by both tiles: the record, name, colour, banner and voice flags.
CallTile base_tile(call::Host& host, Id user, const GridContext& grid) {
    CallTile tile;
    tile.user_id = user;
    tile.user = user_record(host, user);
    tile.name = tile_name(host, user, tile.user, grid);
    const discord::model::UserProfile* profile = host.cached_profile(user, grid.guild);
    tile.colour = tile_colour(profile, tile.user ? &*tile.user : nullptr, user);
    if (profile)
        if (const auto banner = profile->banner_url()) tile.banner_url = still_banner(*banner);
    const Store& store = host.store();
    const auto flags = store.voice_flags(grid.channel, user);
    tile.is_self = store.my_id() == user;
    tile.server_muted = flags.server_mute || flags.server_deaf;
    // The own tile follows the local switches instead of the store's flags, and deafening alone
    // also shows as muted. The own stream counts only when it runs in this grid's channel.
    if (tile.is_self) {
        const auto& prefs = host.prefs();
        tile.muted = prefs.self_mute || prefs.self_deaf;
        tile.deafened = prefs.self_deaf;
        const auto& own = host.call().hosts.own_stream;
        tile.streaming = own && own->channel_id == grid.channel.get();
    } else {
        tile.muted = flags.muted;
        tile.deafened = flags.deafened;
        tile.streaming = flags.self_stream;
    }
    return tile;
}

}  // namespace

ui::Color32 tile_colour(const discord::model::UserProfile* profile, const discord::model::User* user, Id id) {
    if (profile) {
        if (const auto theme = profile->theme_colors()) return opaque_rgb(theme->first);
        if (profile->guild_member_profile && profile->guild_member_profile->accent_color)
            return opaque_rgb(*profile->guild_member_profile->accent_color);
        if (profile->user_profile && profile->user_profile->accent_color)
            return opaque_rgb(*profile->user_profile->accent_color);
    }
    if (user && user->accent_color) return opaque_rgb(*user->accent_color);
    // Id 20971520 is 5 << 22, so it picks entry 5, 0x5D6E2E. The mask of 7 matches the palette's
    // eight entries; both must change together.
    return opaque_rgb(kTilePalette[(id.get() >> 22) & 7]);
}

std::string still_banner(std::string_view url) {
    std::string still(url);
    // Both endings have four characters, and whatever follows stays: "a_1.gif?size=480" becomes
    // "a_1.png?size=480".
    if (const auto at = still.find(".gif"); at != std::string::npos) still.replace(at, 4, ".png");
    return still;
}

CallTile tile_for_participant(call::Host& host, Id user, const GridContext& grid) {
    CallTile tile = base_tile(host, user, grid);
    const auto& current = host.voice_call().current;
    tile.speaking = current && current->speaking.contains(user.get());
    return tile;
}

CallTile tile_for_ringing(call::Host& host, Id user, const GridContext& grid) {
    CallTile tile = base_tile(host, user, grid);
    // The shared step may have set this from the voice flags or the own stream; a ringing tile
    // drops it.
    tile.streaming = false;
    tile.ringing = true;
    return tile;
}

}  // namespace kestrava::call_ui
