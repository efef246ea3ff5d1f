#pragma once
// The video player of watch-video quests (and of the boost page's
// explainer): the state the player window keeps while open, what the
// decoding worker shares with it, and when watched time is reported.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "backend/command.hpp"
#include "discord/model/id.hpp"
#include "style/theme.hpp"
#include "ui/image_paint.hpp"
#include "ui/palette.hpp"

namespace kestrava::overlays {

inline constexpr std::string_view kQuestProgressKey = "qv:progress";

struct QuestVideoFrame {
    std::vector<std::uint8_t> rgba;  // premultiplied
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Written by the worker, read by the player each frame.
struct QuestVideoShared {
    std::mutex mutex;
    std::optional<QuestVideoFrame> frame;  // a new frame, taken by the player
    std::optional<std::string> error;
    double position = 0;  // seconds
    bool playing = false;
    bool active = false;  // the worker still works: the player keeps repainting
};

struct QuestVideoState {
    ui::TextureSlot texture;
    std::shared_ptr<QuestVideoShared> shared = std::make_shared<QuestVideoShared>();
    std::shared_ptr<void> worker;  // dropping the state ends the worker
    std::string title;
    discord::model::Id quest_id;
    double duration = 0;
    double reported = 0;
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
    bool complete = false;
    bool reporting = true;
    bool quiet = false;  // no repaint, no quest reload on close
};

// What the worker last published, copied under its lock; a new frame is
// handed to `take_frame`.
struct QuestVideoSnapshot {
    double position = 0;
    bool playing = false;
    bool active = false;
    std::optional<std::string> error;
};
QuestVideoSnapshot read_shared(QuestVideoShared& shared, const std::function<void(QuestVideoFrame)>& take_frame);

// The watch time to report now (5 s of position since the last report, or
// the end reached), noted as reported; none otherwise.
std::optional<double> progress_due(QuestVideoState& state, double position);
// On close: the last watch time when more than 1 s is unreported.
std::optional<double> final_report(const QuestVideoState& state, double position);

backend::Command::Request progress_request(discord::model::Id quest, double watched);

// The picture's size on a screen: at most 960 wide and 200 points short of
// the screen's height, in the video's proportions.
ImVec2 player_size(ImVec2 screen, std::uint32_t width, std::uint32_t height);

namespace quest_video {
// The player's title: the plain video's title in capitals, a quest's "{title} QUEST".
std::string title_text(std::string_view title, bool plain);
// The title in bold 13 lavender with the close button at the row's far end.
void title_bar(const QuestVideoState& state, const style::Theme& theme, float width, bool& close);
}  // namespace quest_video

struct PlayerReport {
    bool close = false;
};
PlayerReport run_quest_player(const QuestVideoState& state, const QuestVideoSnapshot& snapshot, ImVec2 picture,
                              const style::Theme& theme);

}  // namespace kestrava::overlays
