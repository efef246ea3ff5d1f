/*
 * Enlarges the camera that the call's focus names and returns the room left for the tiles.
 * focused_camera splits the area with focused_layout and turns clicks on the picture into full
 * screen or the participant menu.
 */
#include "call/focused_camera.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include "call/call_menu.hpp"
#include "call/host.hpp"
#include "call/large_video.hpp"
#include "hosts/stream_views.hpp"
#include "ui/response.hpp"

namespace kestrava::call_ui {

// In an area 400 high the strip is min(96, 118) = 96, so the tiles start at 304 and the picture
// ends at 292. Above roughly 492 the strip stays at 118.
FocusedLayout focused_layout(Box content) {
    const float strip = std::min(0.24f * (content.y1 - content.y0), 118.0f);
    const float top_of_strip = content.y1 - strip;
    return {.video = {content.x0, content.y0, content.x1, top_of_strip - 12},
            .tiles = {content.x0, top_of_strip, content.x1, content.y1}};
}

Box focused_camera(call::Host& host, Box content, Id channel) {
    auto& focus = host.voice_call().focus;
    if (!focus.camera) return content;
    const Id person{*focus.camera};
    const auto picture = camera_picture(host, person);
    if (!picture) {
        // The variable refers to the host's own state, so the reset holds for later frames too.
        focus.camera.reset();
        return content;
    }
    const FocusedLayout layout = focused_layout(content);
    const Box& video = layout.video;
    auto& list = *ImGui::GetWindowDrawList();
    paint_fitted_video(list, picture->texture, picture->width, picture->height, video);
    name_badge(list, video, call_person_name(host, channel, person));
    const std::string id = "focused_camera" + std::to_string(person.get());
    const auto r = ui::interact({video.x0, video.y0}, {video.x1, video.y1}, ImGui::GetID(id.c_str()), ui::Sense::click);
    if (r.double_clicked) hosts::toggle_camera_fullscreen(host.call().hosts, person.get());
    if (r.secondary_clicked) {
        ImVec2 at = ImGui::GetIO().MousePos;
        // Without a valid mouse position the menu opens at the picture's centre.
        if (!ImGui::IsMousePosValid(&at)) at = {(video.x0 + video.x1) / 2, (video.y0 + video.y1) / 2};
        call::toggle_call_menu(host, hosts::VoiceMenuKind::participant, person.get(), channel.get(),
                               {at.x, at.y, at.x + 1, at.y + 1});
    }
    return layout.tiles;
}

}  // namespace kestrava::call_ui
