#include "overlays/overlay_state.hpp"

namespace kestrava::overlays {

void OverlayState::toggle_guild_profile(discord::model::Id guild, ImVec2 at, std::uint64_t frame,
                                        const backend::CommandSender& commands) {
    auto& popup = guild_profile_popup;
    if (popup && popup->guild_id == guild) {
        popup.reset();
        return;
    }
    popup = overlays::GuildProfilePopup{.guild_id = guild, .anchor = at, .opened_frame = frame};
    // A cached profile is shown at once; a failed load is tried again.
    if (const auto cached = guild_profiles.find(guild); cached != guild_profiles.end()) {
        if (cached->second) return;
        guild_profiles.erase(cached);
    }
    commands.send({backend::Command::LoadGuildProfile{guild}});
}

}  // namespace kestrava::overlays
