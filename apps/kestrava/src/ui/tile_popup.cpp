/*
 * Draws a drop-down tile whose height is known only after its content has been laid out.
 * tile_popup therefore runs the content first, in the upper of two draw channels, measures it,
 * then paints shadow, fill and border into the lower one and merges.
 */
#include "ui/tile_popup.hpp"

#include <string>

#include "ui/scroll_area.hpp"

namespace kestrava::ui {
namespace {

constexpr float kInnerMargin = 4.0f, kStroke = 1.0f, kRounding = 8.0f;

void paint_tile_shadow(ImDrawList& list, ImVec2 min, ImVec2 max) {
    // A blur of 8 with offset (0, 2) in black at 41, approximated by rings of falling opacity.
    constexpr int kSteps = 4;
    // Each layer has the same alpha, 41 / 5 = 8 in integers; the fade comes from overlap. The
    // layers reach 4, 3, 2 and 1 pixels past each side, so one covers the rim and all four lie
    // under the tile.
    for (int i = kSteps; i >= 1; --i) {
        const float grow = 8.0f * static_cast<float>(i) / kSteps;
        const auto alpha = static_cast<std::uint8_t>(41 / (kSteps + 1));
        list.AddRectFilled({min.x - grow * 0.5f, min.y + 2.0f - grow * 0.5f}, {max.x + grow * 0.5f, max.y + 2.0f + grow * 0.5f},
                           imgui(Color32{0, 0, 0, alpha}), kRounding + grow * 0.5f);
    }
}

}  // namespace

Response tile_popup(std::string_view id, ImVec2 pos, const AreaOptions& options, const TilePopupLook& look,
                    const std::function<void()>& content) {
    const std::string name(id);
    return area(name, pos, options, [&] {
        constexpr float kInset = kInnerMargin + kStroke;
        ImDrawList& frame = *ImGui::GetWindowDrawList();
        // This splits the list's own channels, so TextureBatch::Into on this list does nothing
        // until the merge.
        frame.ChannelsSplit(2);
        frame.ChannelsSetCurrent(1);
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({top_left.x + kInset, top_left.y + kInset});
        ImGui::BeginGroup();
        ScrollAreaOptions scroll;
        scroll.max_height = look.max_height;
        scroll.content_height = look.content_height;
        scroll.width = look.width - 2 * kInset;
        scroll_area(name + "##rows", scroll, content);
        ImGui::EndGroup();
        const ImVec2 inner_max = ImGui::GetItemRectMax();
        const ImVec2 frame_max{top_left.x + look.width, inner_max.y + kInset};
        // Back to the corner, so that the Dummy claims the whole frame in the layout, margins
        // included.
        ImGui::SetCursorScreenPos(top_left);
        ImGui::Dummy({look.width, frame_max.y - top_left.y});
        frame.ChannelsSetCurrent(0);
        paint_tile_shadow(frame, top_left, frame_max);
        frame.AddRectFilled(top_left, frame_max, imgui(look.fill), kRounding);
        frame.AddRect(top_left, frame_max, imgui(look.stroke), kRounding, 0, kStroke);
        frame.ChannelsMerge();
    });
}

}  // namespace kestrava::ui
