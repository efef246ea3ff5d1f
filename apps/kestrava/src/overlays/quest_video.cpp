#include "overlays/quest_video.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/object.hpp>
#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/close_glyph.hpp"
#include "ui/colors.hpp"
#include "ui/host_frames.hpp"
#include "ui/person.hpp"
#include "ui/text.hpp"

namespace kestrava::overlays {

QuestVideoSnapshot read_shared(QuestVideoShared& shared, const std::function<void(QuestVideoFrame)>& take_frame) {
    const std::lock_guard lock(shared.mutex);
    if (shared.frame) {
        take_frame(std::move(*shared.frame));
        shared.frame.reset();
    }
    return {.position = shared.position, .playing = shared.playing, .active = shared.active, .error = shared.error};
}

std::optional<double> progress_due(QuestVideoState& state, double position) {
    if (!state.reporting || state.complete) return std::nullopt;
    const double d = state.duration, r = state.reported;
    if (!(position - r >= 5.0 || (position >= d && d > r))) return std::nullopt;
    const double t = std::isnan(d) ? position : std::min(position, d);
    state.reported = t;
    if (t >= d) state.complete = true;
    return t;
}

std::optional<double> final_report(const QuestVideoState& state, double position) {
    if (state.complete || !state.reporting || !(state.reported + 1.0 < position)) return std::nullopt;
    return std::isnan(state.duration) ? position : std::min(position, state.duration);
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

namespace {

std::string clock_text(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto whole = static_cast<long long>(seconds);
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

namespace quest_video {

std::string title_text(std::string_view title, bool plain) {
    const std::string upper = ui::upper_cased(title);
    return plain ? upper : i18n::tr_args("{title} QUEST", {{"title", upper}});
}

void title_bar(const QuestVideoState& state, const style::Theme& theme, float width, bool& close) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::label(title_text(state.title, !state.reporting), ui::family_font("bold", 13.0f), ui::Color32::from_rgb(0x94, 0x9C, 0xF7));
    const float after = ImGui::GetCursorScreenPos().y;
    // Right to left from the far end: the close button alone.
    const float glyph_width = ui::quest_video::close_button_width();
    ImGui::SetCursorScreenPos({at.x + width - glyph_width, at.y});
    ui::quest_video::close_button(theme.interactive_normal, state.complete, close);
    ImGui::SetCursorScreenPos({at.x, std::max(after, ImGui::GetCursorScreenPos().y)});
}

}  // namespace quest_video

PlayerReport run_quest_player(const QuestVideoState& state, const QuestVideoSnapshot& snapshot, ImVec2 picture,
                              const style::Theme& theme) {
    PlayerReport report;
    const ui::HostFrame host = ui::quest_video_frame(theme);
    const auto modal = modal_dialog(
        "quest_video", host.look,
        {.width = picture.x + 2 * host.padding.x, .padding = host.padding, .backdrop_alpha = ui::kQuestVideoBackdropAlpha,
         .height = std::nullopt}, [&] {
            quest_video::title_bar(state, theme, picture.x, report.close);
            ImGui::Dummy({0, 8});
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const ImVec2 end{at.x + picture.x, at.y + picture.y};
            ImDrawList& list = *ImGui::GetWindowDrawList();
            list.AddRectFilled(at, end, IM_COL32(0, 0, 0, 255), 6.0f);
            if (state.texture.texture)
                list.AddImage(ondrel_gl::imgui_bridge::to_imgui(*state.texture.texture), at, end);
            if (snapshot.error) {
                ImGui::PushTextWrapPos(end.x - 16);
                ImGui::SetCursorScreenPos({at.x + 16, at.y + picture.y / 2 - 10});
                ui::wrapped(std::string(i18n::tr_runtime(*snapshot.error)), ui::default_font(15.0f), theme.danger);
                ImGui::PopTextWrapPos();
            }
            ImGui::SetCursorScreenPos({at.x, end.y + 10});
            ui::label(clock_text(snapshot.position) + " / " + clock_text(state.duration), ui::default_font(14.0f),
                          theme.text_muted);
        });
    if (modal.pressed_outside) report.close = true;
    return report;
}

}  // namespace kestrava::overlays
