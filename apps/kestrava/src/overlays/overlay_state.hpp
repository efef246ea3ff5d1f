#pragma once
// The overlays family: what the late overlays keep between frames. The
// add-server flow, the server profile pop-up with the profiles the service
// gave, the server-tag prompt, the server opened once it arrives, the
// registry lookups, the app directory, the quest video player, and the files
// dropped onto the window.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include <imgui/imgui.h>

#include "backend/command_sender.hpp"
#include "discord/model/box.hpp"
#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "overlays/add_server.hpp"
#include "overlays/app_directory.hpp"
#include "overlays/camera_textures.hpp"
#include "overlays/file_drop.hpp"
#include "overlays/last_call_record.hpp"
#include "overlays/quest_video.hpp"
#include "overlays/registry_batch.hpp"
#include "overlays/server_popups.hpp"
#include "overlays/shortcuts_overlay.hpp"
#include "overlays/too_long.hpp"

namespace kestrava::overlays {

struct OverlayState {
    // The add-server flow, opened at its first step by the rail's add button
    // and for a newly registered account without servers; its dialog draws it.
    std::optional<AddServerState> add_server;
    std::optional<GuildProfilePopup> guild_profile_popup;
    std::unordered_map<discord::model::Id, GuildProfileEntry> guild_profiles;
    std::optional<TagAdoptPrompt> tag_adopt;
    // The own user's tag as it was before a tag change still in flight; put
    // back on every copy of the user if the service refuses the change.
    struct TagBefore {
        discord::model::Box<discord::model::PrimaryGuild> primary_guild, clan;
    };
    std::optional<TagBefore> tag_before;
    // A created or joined server the store does not know yet.
    std::optional<discord::model::Id> pending_guild;
    // Views queue the users they show; the frame asks the registry about them.
    RegistryBatch registry;
    // The own user's announcement; lookups wait until it started.
    RegistryAnnouncement announcement;
    std::optional<AppDirectoryState> app_directory;
    std::optional<PendingAuthorization> directory_authorization;  // the app "ad:authorize" was sent for
    std::unique_ptr<quest_video::QuestVideo> quest_video;  // the quest video overlay while open
    // Files dropped onto the window, and where the chat view takes them in.
    FileDrop file_drop;
    AttachFiles attach_files;
    // The call's received cameras, and the own camera's preview.
    CameraTextures camera_textures;
    CameraTextures own_camera_textures;
    // The over-long message notice; Enter closes it only once it has been
    // shown for a frame, so the Enter that sent the message does not.
    std::optional<TooLong> too_long;
    bool too_long_held = false;
    // The call last written to last-call.json.
    LastCallRecord last_call;
    // The keyboard shortcuts sheet's pads and scroll.
    ShortcutsSheet shortcuts_sheet;

    void open_add_server() { add_server.emplace(); }
    // The server profile pop-up at `at`, or closed when open for that server;
    // the profile is asked for through `commands` when none is kept.
    void toggle_guild_profile(discord::model::Id guild, ImVec2 at, std::uint64_t frame,
                              const backend::CommandSender& commands);
    // The app directory, adding apps to `guild`.
    void open_app_directory(std::optional<discord::model::Id> guild) { app_directory.emplace().guild = guild; }
};

}  // namespace kestrava::overlays
