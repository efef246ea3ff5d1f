#include "overlays/image_viewer.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "ui/animation_switches.hpp"
#include "ui/buttons.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"

namespace kestrava::overlays {

namespace {

constexpr ui::Id kZoomMemoryId = 0x7a6f6f6d;  // "zoom"
constexpr ImGuiWindowFlags kArea = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground;

ZoomMemory& zoom_memory() {
    return ui::context().memory().get_or_insert_with<ZoomMemory>(kZoomMemoryId, ui::Memory::Lifetime::persistent,
                                                                 [] { return ZoomMemory{}; });
}

// The picture to draw this frame: a frame of the animated form, else the still one.
std::string shown_address(const ViewedImage& image) {
    if (image.animated_url)
        if (auto frame = ui::animation::animated_frame(*image.animated_url)) return *frame;
    return ui::still_image_url(image.url);
}

struct PictureReport {
    bool close = false;
};

// The backdrop and the picture; a click on the picture zooms in and out, a
// click beside it closes; Escape while zoomed zooms out.
PictureReport picture_area(const ui::ImageResult& loaded, std::optional<ImVec2> display, ImVec2 screen, bool escape,
                           float& zoom) {
    PictureReport report;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(screen);
    ImGui::Begin("##image_viewer", nullptr, kArea);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, 216));
    const bool zoomed = zoom > 0.0f;
    std::optional<ImVec2> shown = display;
    if (zoomed && loaded.state == ui::ImageState::ready) shown = loaded.size;
    bool over_picture = false;
    if (shown) {
        const ImVec2 min{(screen.x - shown->x) / 2, (screen.y - shown->y) / 2};
        const ImVec2 max{min.x + shown->x, min.y + shown->y};
        if (loaded.state == ui::ImageState::ready) ui::paint_texture(list, loaded, min, max, zoomed ? 0.0f : 4.0f);
        else {
            list.AddRectFilled(min, max, IM_COL32(255, 255, 255, 20), 4.0f);
            ui::paint_image_status(list, min, max, loaded.state);
        }
        over_picture = ImRect(min, max).Contains(ImGui::GetIO().MousePos);
    }
    const bool hovered = ImGui::IsWindowHovered();
    ImGui::End();
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        if (over_picture) zoom = zoomed ? 0.0f : 1.0f;
        else if (!zoomed) report.close = true;
    }
    if (zoomed && escape) zoom = 0.0f;
    return report;
}

ViewerOutcome toolbar_area(ImVec2 screen, ImVec2 display, const style::Theme& theme, const ui::Palette& palette,
                           const ViewedImage& image) {
    ViewerOutcome out;
    const ImVec2 centre{screen.x / 2, screen.y / 2 - 10.0f};
    ImGui::SetNextWindowPos({centre.x, centre.y + display.y / 2 + 20.0f}, ImGuiCond_Always, {0.5f, 0.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8, 8});
    ImGui::Begin("##image_viewer_toolbar", nullptr, kArea | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleVar();
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(window->Pos, {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y},
                       ui::imgui(theme.bg_floating), 8.0f);
    if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Open in Browser")).clicked) out.open_link = true;
    ImGui::SameLine(0, 8);
    if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Copy Link")).clicked) {
        ui::clipboard::set_text(image.link);
        out.link_copied = true;
    }
    ImGui::End();
    return out;
}

}  // namespace

ImVec2 largest_picture(ImVec2 screen) { return {screen.x * 0.86f, screen.y * 0.8f}; }

ImVec2 fitted_size(ImVec2 base, ImVec2 largest) {
    float across = largest.x / base.x;
    float down = largest.y / base.y;
    if (std::isnan(across)) across = down;
    if (std::isnan(down)) down = across;
    float scale = std::min({across, down, 1.0f});
    if (std::isnan(scale)) scale = 1.0f;
    return {base.x * scale, base.y * scale};
}

float zoom_for(const ZoomMemory& memory, const std::string& link) { return memory.link == link ? memory.zoom : 0.0f; }

ViewerOutcome run_image_viewer(const ViewedImage& image, ImVec2 screen, const style::Theme& theme,
                               const ui::Palette& palette, bool escape) {
    const ImVec2 largest = largest_picture(screen);
    float zoom = zoom_for(zoom_memory(), image.link);
    ViewerOutcome out{.close = zoom <= 0.0f && escape};
    const ui::ImageResult loaded = ui::load_image(shown_address(image), largest);
    std::optional<ImVec2> base = image.size;
    if (loaded.state == ui::ImageState::ready) base = loaded.size;
    std::optional<ImVec2> display;
    if (base) display = fitted_size(*base, largest);
    const PictureReport picture = picture_area(loaded, display, screen, escape, zoom);
    zoom_memory() = {image.link, zoom};
    if (zoom > 0.0f) return {};
    const ViewerOutcome bar = toolbar_area(screen, display.value_or(ImVec2{0, 0}), theme, palette, image);
    out.close = out.close || picture.close;
    out.link_copied = bar.link_copied;
    out.open_link = bar.open_link;
    return out;
}

}  // namespace kestrava::overlays
