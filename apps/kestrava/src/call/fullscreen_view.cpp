/*
 * Paints one video texture, fitted and centred, on an opaque black area as large as the display,
 * and reports clicks back to the caller. Both public functions run the same body with an area id
 * of their own; the stream one also reports secondary clicks. The result starts empty on every
 * call, so the caller has to act on it in the frame it is returned.
 */
#include "call/fullscreen_view.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include "call/call_paint.hpp"
#include "hosts/camera_views.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/motion.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::call_ui {
namespace {

hosts::FullscreenResult fullscreen_body(const char* id, const hosts::FullscreenView& view, bool stream) {
    hosts::FullscreenResult result;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Sized by hand: a fitted area stops short of the screen's edges by the toolkit's safe-area padding.
    ImGui::SetNextWindowSize(screen);
    ui::AreaOptions options;
    options.order = ui::Order::foreground;
    options.constrain_to_screen = false;
    ui::area(id, {0, 0}, options, [&] {
        // Without this the area would take the toolkit's own opening effect, and the page would
        // show through for a moment.
        ui::motion::spawn_effect({.kind = 3});  // opaque from its first frame: no fade over the page
        const auto r = ui::allocate(screen, ui::Sense::click);
        auto& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(r.min, r.max, ui::imgui({0, 0, 0, 255}));
        // Without a texture the black area is still painted and still takes clicks, so a double
        // click leaves even before a picture has come.
        if (view.texture) {
            // A side reported as 0 is fitted as 1, which keeps a zero size out of the scale.
            const auto fit = hosts::fit_video(static_cast<float>(std::max(view.width, 1u)),
                                              static_cast<float>(std::max(view.height, 1u)), r.width(), r.height());
            const ImVec2 at{r.min.x + fit.left, r.min.y + fit.top};
            paint_video(list, *view.texture, at, {at.x + fit.width, at.y + fit.height}, 0);
        }
        // Painted after the video, so the hint lies over the picture.
        if (ImGui::IsMouseHoveringRect(r.min, r.max))
            ui::paint_text(list, {r.max.x - 20, r.min.y + 20}, ui::Align2{2, 0},
                           std::string(i18n::tr("Esc to exit full screen")), ui::default_font(13), {140, 140, 140, 140});
        if (r.double_clicked) result.exit = true;
        if (stream && r.secondary_clicked) {
            const ImVec2 at = ImGui::GetIO().MousePos;
            result.secondary_click = hosts::HoverPointer{at.x, at.y};
        }
    });
    return result;
}

}  // namespace

hosts::FullscreenResult fullscreen_stream(const hosts::FullscreenView& view) {
    return fullscreen_body("call_fullscreen_stream", view, true);
}

hosts::FullscreenResult fullscreen_camera(const hosts::FullscreenView& view) {
    return fullscreen_body("call_fullscreen_camera", view, false);
}

}  // namespace kestrava::call_ui
