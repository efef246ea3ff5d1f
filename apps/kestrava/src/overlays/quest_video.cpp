#include "overlays/quest_video.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/object.hpp>

#include "overlays/dialog_frame.hpp"
#include "ui/host_frames.hpp"

namespace kestrava::overlays {

std::optional<double> progress_due(quest_video::QuestVideo& video, double position) {
    if (!video.report_progress || video.completed) return std::nullopt;
    const double d = video.needed, r = video.reported;
    if (!(position - r >= 5.0 || (position >= d && d > r))) return std::nullopt;
    const double t = std::isnan(d) ? position : std::min(position, d);
    video.reported = t;
    if (t >= d) video.completed = true;
    return t;
}

std::optional<double> final_report(const quest_video::QuestVideo& video, double position) {
    if (video.completed || !video.report_progress || !(video.reported + 1.0 < position)) return std::nullopt;
    return std::isnan(video.needed) ? position : std::min(position, video.needed);
}

backend::Command::Request progress_request(discord::model::Id quest, double watched) {
    boost::json::object body;
    if (std::isfinite(watched)) body["timestamp"] = watched;
    else body["timestamp"] = nullptr;
    return {.key = std::string(kQuestProgressKey),
            .method = backend::HttpMethod::post,
            .path = "/quests/" + quest.to_string() + "/video-progress",
            .body = boost::json::value(std::move(body))};
}

ImVec2 player_size(ImVec2 screen, std::uint32_t width, std::uint32_t height) {
    const float vw = static_cast<float>(std::max<std::uint32_t>(width, 1));
    const float vh = static_cast<float>(std::max<std::uint32_t>(height, 1));
    float w = std::min(screen.x - 120.0f, 960.0f);
    const float h = std::min(w * vh / vw, screen.y - 200.0f);
    w = std::min(h * vw / vh, w);
    return {w, h};
}

PlayerReport run_quest_player(const quest_video::PanelInput& panel, const style::Theme& theme) {
    PlayerReport report;
    const ui::HostFrame host = ui::quest_video_frame(theme);
    const auto modal = modal_dialog(
        "quest_video", host.look,
        {.width = panel.width + 2 * host.padding.x, .padding = host.padding, .backdrop_alpha = ui::kQuestVideoBackdropAlpha,
         .height = std::nullopt},
        [&] { report.close = quest_video::panel(panel); });
    if (modal.pressed_outside) report.close = true;
    return report;
}

}  // namespace kestrava::overlays
