#pragma once
// The player window of watch-video quests (and of the boost page's
// explainer) around the quest video's panel, and when watched time is reported.

#include <cstdint>
#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "backend/command.hpp"
#include "discord/model/id.hpp"
#include "style/theme.hpp"
#include "media/quest_panel.hpp"
#include "media/quest_video.hpp"

namespace kestrava::overlays {

inline constexpr std::string_view kQuestProgressKey = "qv:progress";

// The watch time to report now (5 s of position since the last report, or
// the end reached), noted as reported; none otherwise.
std::optional<double> progress_due(quest_video::QuestVideo& video, double position);
// On close: the last watch time when more than 1 s is unreported.
std::optional<double> final_report(const quest_video::QuestVideo& video, double position);

backend::Command::Request progress_request(discord::model::Id quest, double watched);

// The picture's size on a screen: at most 960 wide and 200 points short of
// the screen's height, in the video's proportions.
ImVec2 player_size(ImVec2 screen, std::uint32_t width, std::uint32_t height);

// The player window over the panel of the quest video: its frame, the panel
// and what it reports.
struct PlayerReport {
    bool close = false;
};
PlayerReport run_quest_player(const quest_video::PanelInput& panel, const style::Theme& theme);

}  // namespace kestrava::overlays
