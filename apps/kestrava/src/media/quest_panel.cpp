/*
 * Draws the quest video overlay from a snapshot of the shared state. In each frame the host calls
 * panel_input, which copies the worker's values under the lock and uploads a new picture, and then
 * panel, which needs no lock because it reads only that snapshot. The text and fraction helpers
 * are pure functions, so they can be checked without a window.
 */
#include "media/quest_panel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "ui/close_glyph.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::quest_video {
namespace {

constexpr ui::Color32 kBarTrack{32, 30, 29, 51};
constexpr ui::Color32 kBarFill{196, 81, 31, 255};
constexpr ui::Color32 kCompleted = ui::Color32::from_rgb(35, 165, 90);

std::uint64_t whole_seconds(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(seconds > 0)) return 0;
    // The largest 64-bit value rounds up to 2^64 as a double, so this catches each value the cast
    // below could not represent; such a cast would be undefined.
    if (seconds >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(seconds);
}

// The title in bold 13 lavender and the close button at the row's far end; true when it was clicked.
bool header(const PanelInput& input) {
    // The title and the button share a row, but each moves the cursor down. The start is kept so
    // that the button can be placed back at the top right, and the cursor then goes to the left
    // edge under the taller of the two.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::label(title_text(input.title, input.plain), ui::family_font("bold", 13), ui::Color32::from_rgb(0x94, 0x9C, 0xF7));
    const float after = ImGui::GetCursorScreenPos().y;
    bool close = false;
    ImGui::SetCursorScreenPos({at.x + input.width - ui::quest_video::close_button_width(), at.y});
    ui::quest_video::close_button(input.text_color, input.completed, close);
    ImGui::SetCursorScreenPos({at.x, std::max(after, ImGui::GetCursorScreenPos().y)});
    return close;
}

void spinner(ImDrawList& list, ImVec2 centre, ui::Color32 color) {
    constexpr float kRadius = 13, kPi = 3.14159265f;
    // Makes 1.2 turns a second: at 1 s the angle is 0.2 of a turn, or 72 degrees. The remainder is
    // taken as a double, before the cast, so that the motion stays smooth after a long run.
    const float turn = static_cast<float>(std::fmod(ImGui::GetTime() * 1.2, 1.0)) * 2 * kPi;
    list.PathArcTo(centre, kRadius, turn, turn + 1.5f * kPi, 24);
    list.PathStroke(ui::imgui(color), 0, 3.0f);
    // Without a request for the next frame the arc would stand still until something else caused a
    // redraw.
    if (ui::has_context()) ui::context().request_repaint();
}

void video_area(const PanelInput& input, ImDrawList& list) {
    const ui::Response area = ui::allocate({input.width, input.height}, ui::Sense::hover);
    list.AddRectFilled(area.min, area.max, IM_COL32(0, 0, 0, 255), 8);
    const ImVec2 centre = area.center();
    // An error wins over a picture already uploaded, so a failure midway replaces the last frame.
    if (input.error) {
        ui::paint_text(list, centre, {1, 1}, *input.error, ui::default_font(15), input.text_color);
        return;
    }
    const auto& picture = input.picture;
    // The size test also protects the divisions below from zero.
    if (!picture || picture->state != ui::ImageState::ready || picture->size.x <= 0 || picture->size.y <= 0) {
        spinner(list, centre, input.text_color);
        if (input.loading)
            ui::paint_text(list, {centre.x, centre.y + 36}, {1, 1}, std::string(i18n::tr("Loading the video…")),
                           ui::default_font(14), input.text_color);
        return;
    }
    // The smaller ratio fits the whole picture: 1280x720 in a 640x400 area gives min(0.5, 0.56),
    // so it is drawn 640x360 with 20 points of black above and below.
    const float scale = std::min(input.width / picture->size.x, input.height / picture->size.y);
    const ImVec2 half{picture->size.x * scale * 0.5f, picture->size.y * scale * 0.5f};
    ui::paint_texture(list, *picture, {centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y});
}

void progress_bar(const PanelInput& input, ImDrawList& list) {
    const ui::Response bar = ui::allocate({input.width, 6}, ui::Sense::hover);
    list.AddRectFilled(bar.min, bar.max, ui::imgui(kBarTrack), 3);
    const float filled = progress_fraction(input.position, input.needed) * input.width;
    if (filled > 0) list.AddRectFilled(bar.min, {bar.min.x + filled, bar.max.y}, ui::imgui(kBarFill), 3);
}

}  // namespace

// Only the title is put in capitals here; the word around it comes from the translation as
// written.
std::string title_text(std::string_view title, bool plain) {
    const std::string upper = i18n::upper_case(title);
    return plain ? upper : i18n::tr_args("{title} QUEST", {{"title", upper}});
}

// Minutes never roll over into hours: 90.9 gives "1:30" and 3600 gives "60:00".
std::string watch_time(double seconds) {
    const std::uint64_t whole = whole_seconds(seconds);
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

float progress_fraction(double position, double needed) {
    const double f = position / std::max(needed, 1.0);
    // A NaN from either argument ends here as an empty bar, as does a negative position.
    if (!(f > 0)) return 0;
    return static_cast<float>(std::min(f, 1.0));
}

// The order of the tests sets the priority: plain, then completed, then ended. The watched time is
// capped at the need, so 75 s of a 60 s need reads "1:00 of 1:00".
Caption caption(bool plain, bool completed, bool ended, double position, double needed) {
    const double watched = std::isnan(needed) ? position : std::min(position, needed);
    const std::string w = watch_time(watched), n = watch_time(needed);
    if (plain)
        return {i18n::tr_args("{watched} / {needed}  ·  Picture only, no sound yet", {{"watched", w}, {"needed", n}}),
                completed};
    if (completed) return {std::string(i18n::tr("Quest complete! Claim your reward from the Quests page.")), true};
    if (ended) return {std::string(i18n::tr("The video ended before the quest's time; play it again to finish.")), false};
    return {i18n::tr_args("Watched {watched} of {needed}  ·  Picture only, no sound yet", {{"watched", w}, {"needed", n}}),
            false};
}

PanelInput panel_input(QuestVideo& video, float width, float height, ui::Color32 text_color) {
    PanelInput input{.width = width, .height = height, .text_color = text_color, .title = video.title,
                     .plain = video.plain, .picture = {}, .error = {}, .loading = true, .position = 0,
                     .needed = video.needed, .completed = video.completed, .ended = false};
    std::optional<ondrel::image::ColorImage> frame;
    {
        std::lock_guard lock(video.state()->mutex);
        State& state = *video.state();
        // Taking the frame out means each picture is uploaded once; most redraws find none and
        // reuse the texture.
        frame = std::exchange(state.frame, std::nullopt);
        input.error = state.error;
        input.loading = state.loading;
        input.position = state.position;
        input.ended = state.ended;
    }
    // The upload runs after the lock is released, so the worker can publish its next picture
    // meanwhile. The size is stored on the handle because the frame itself is gone by the next
    // redraw.
    if (frame) {
        ui::texture_from_rgba(video.texture, "quest-video", frame->rgba.data(), frame->rgba.size(), frame->width(),
                              frame->height());
        video.texture_width = frame->width();
        video.texture_height = frame->height();
    }
    if (video.texture.texture)
        input.picture = ui::ImageResult{ui::ImageState::ready, *video.texture.texture,
                                        {static_cast<float>(video.texture_width), static_cast<float>(video.texture_height)}};
    return input;
}

bool panel(const PanelInput& input) {
    // The ID scope and the group must be closed in reverse order before returning, whatever the
    // header reported.
    ImGui::PushID("quest-video");
    ImGui::BeginGroup();
    const bool closed = header(input);
    ImGui::Dummy({0, 10});
    ImDrawList& list = *ImGui::GetWindowDrawList();
    video_area(input, list);
    ImGui::Dummy({0, 12});
    progress_bar(input, list);
    ImGui::Dummy({0, 8});
    const Caption shown = caption(input.plain, input.completed, input.ended, input.position, input.needed);
    ui::label(shown.text, ui::default_font(14), shown.completed ? kCompleted : input.text_color);
    ImGui::EndGroup();
    ImGui::PopID();
    return closed;
}

}  // namespace kestrava::quest_video
