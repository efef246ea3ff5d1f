#pragma once
// What the late overlays keep in App between frames: the server profile
// pop-up with the profiles the service gave, the server-tag prompt, the
// server opened once it arrives, the registry lookups, the app directory and
// the quest video player.

#include <optional>
#include <unordered_map>

#include "app/registry_batch.hpp"
#include "discord/model/id.hpp"
#include "overlays/app_directory.hpp"
#include "overlays/quest_video.hpp"
#include "overlays/server_popups.hpp"

namespace kestrava::app {

struct OverlayState {
    std::optional<overlays::GuildProfilePopup> guild_profile_popup;
    std::unordered_map<discord::model::Id, overlays::GuildProfileEntry> guild_profiles;
    std::optional<overlays::TagAdoptPrompt> tag_adopt;
    // A created or joined server the store does not know yet.
    std::optional<discord::model::Id> pending_guild;
    // Views queue the users they show; the frame asks the registry about them.
    RegistryBatch registry;
    // The own user's announcement; lookups wait until it started.
    RegistryAnnouncement announcement;
    std::optional<overlays::AppDirectoryState> app_directory;
    std::optional<overlays::QuestVideoState> quest_video;
};

}  // namespace kestrava::app
