/*
 * Draws the camera preview dialog: a heading, the picture or a status text in its place, and the
 * two buttons. preview_window supplies the modal frame and runs the contents it is handed;
 * preview_contents fills it and returns the clicks for the caller to act on.
 */
#include "camera/preview_window.hpp"

#include <imgui/imgui.h>

#include <string>

#include "call/call_paint.hpp"
#include "hosts/camera_views.hpp"
#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::camera {
namespace {

// The height is the width at 16:9: 440 * 9 / 16 = 247.5.
constexpr float kWidth = 440.0f, kPictureHeight = 247.5f;

}  // namespace

hosts::CameraPreviewButtons preview_buttons(const style::Theme& theme, bool camera_error) {
    const auto buttons = ui::dialog_buttons(ui::ui_palette(theme), ui::ButtonKind::primary,
                                            i18n::marked("Turn On Camera"), kWidth, !camera_error);
    // Checked again besides the button's enabled flag, so a failed camera can never be confirmed.
    // Cancel works regardless.
    return {.confirm = buttons.confirm && !camera_error, .cancel = buttons.cancel};
}

hosts::CameraPreviewButtons preview_contents(const hosts::CameraPreviewView& view) {
    const auto& theme = view.theme;
    ImGui::PushID("camera-preview");
    ui::label(std::string(i18n::tr("Camera Preview")), ui::family_font("medium", 20.0f), theme.text_normal);
    ImGui::Dummy({kWidth, 4});
    ui::label(std::string(i18n::tr("This is what others in the call will see.")), ui::default_font(14.0f),
              theme.text_muted);
    ImGui::Dummy({kWidth, 16});
    // Read before the Dummy below, which reserves the space and moves the cursor past it.
    const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + kWidth, min.y + kPictureHeight};
    ImGui::Dummy({kWidth, kPictureHeight});
    auto& list = *ImGui::GetWindowDrawList();
    // A texture without a known size isn't drawn; the box then shows the error or the starting
    // text, so the dialog keeps its height.
    if (view.texture && view.width > 0 && view.height > 0) {
        const auto fit = hosts::fit_video(static_cast<float>(view.width), static_cast<float>(view.height), kWidth,
                                          kPictureHeight);
        // The fitted offsets count from the picture box, so its screen corner is added.
        const ImVec2 at{min.x + fit.left, min.y + fit.top};
        call_ui::paint_video(list, *view.texture, at, {at.x + fit.width, at.y + fit.height}, 8.0f);
    } else {
        list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 255), 8.0f);
        const std::string text = view.error ? *view.error : std::string(i18n::tr("Starting your camera…"));
        ui::paint_box_label(list, min, max, text, ui::default_font(14.0f), theme.text_muted);
    }
    ImGui::Dummy({kWidth, 20});
    const auto buttons = preview_buttons(theme, view.error.has_value());
    ImGui::PopID();
    return buttons;
}

overlays::ModalReport preview_window(const style::Theme& theme, const std::function<void()>& contents) {
    overlays::ModalOptions options;
    // The padding is added on both sides, 440 + 48 = 488, which leaves the contents their full
    // width.
    options.width = kWidth + 2 * 24.0f;
    options.padding = {24.0f, 24.0f};
    options.backdrop_alpha = 170;
    return overlays::modal_dialog("##camera-preview", overlays::floating_look(theme), options, contents);
}

}  // namespace kestrava::camera
