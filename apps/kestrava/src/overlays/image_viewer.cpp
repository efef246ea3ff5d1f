#include "overlays/image_viewer.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "ui/animation_switches.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/clipboard.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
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

constexpr float kRowHeight = 20.0f;
constexpr float kRowGap = 8.0f;
constexpr float kUnknownRowWidth = 200.0f;
constexpr float kLoadingSpace = 80.0f;

// The dark layer over the window; true when it was clicked. Over a zoomed
// picture the pointer is the zoom-out cursor: a click there zooms out.
bool image_viewer_layer(ImVec2 screen, bool zoomed) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(screen);
    ImGui::Begin("##image_viewer", nullptr, kArea);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::GetWindowDrawList()->AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, 220));
    const bool hovered = ImGui::IsWindowHovered();
    if (hovered && zoomed) ui::set_cursor(ui::CursorIcon::zoom_out);
    const bool clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    ImGui::End();
    return clicked;
}

// The zoomed picture over the layer, loaded for the size it is shown at.
void zoomed_picture(const std::string& address, ImVec2 shown, ImVec2 screen) {
    const ImGuiIO& io = ImGui::GetIO();
    const std::optional<ImVec2> pointer =
        ImGui::IsMousePosValid(&io.MousePos) ? std::optional(io.MousePos) : std::nullopt;
    const ImVec2 min = zoomed_origin(shown, screen, pointer);
    const ImVec2 max{min.x + shown.x, min.y + shown.y};
    const ui::ImageResult loaded = ui::load_image(address, shown);
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(screen);
    ImGui::Begin("##image_viewer_zoomed", nullptr, kArea | ImGuiWindowFlags_NoInputs);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (loaded.state == ui::ImageState::ready) ui::paint_texture(list, loaded, min, max);
    else ui::paint_image_status(list, min, max, loaded.state);
    ImGui::End();
}

// One text action of the row: underlined while hovered; whether it was clicked.
bool action_link(ImDrawList& list, std::string_view text, ui::Color32 colour, std::string_view id) {
    const ui::FontId font = ui::default_font(14.0f);
    const ImVec2 size = ui::measure(text, font);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response r = ui::allocate({size.x, kRowHeight}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    const float middle = at.y + kRowHeight / 2;
    ui::paint_text(list, {at.x, middle}, ui::Align2::left_center(), std::string(text), font, colour);
    if (r.hovered) {
        const float bottom = std::round(middle + size.y / 2);
        list.AddLine({at.x, bottom}, {at.x + size.x, bottom}, ui::imgui(colour), 1.0f);
    }
    ui::pointing_hand_on_hover(r);
    return r.clicked;
}

// The three actions' labels at 14 points, 16 apart.
float action_labels_width() {
    const ui::FontId font = ui::default_font(14.0f);
    return ui::measure(i18n::tr("Open in Browser"), font).x + ui::measure(i18n::tr("Copy Link"), font).x +
           ui::measure(i18n::tr("Copy Image"), font).x + 32.0f;
}

// "Open in Browser", "Copy Link" and "Copy Image", 16 apart, in a row `width` wide.
void action_row(ViewerOutcome& out, const ViewedImage& image, ui::Color32 colour, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImGui::BeginGroup();
    out.open_link = action_link(list, i18n::tr("Open in Browser"), colour, "viewer_open");
    ImGui::SameLine(0, 16);
    if (action_link(list, i18n::tr("Copy Link"), colour, "viewer_copy_link")) {
        ui::clipboard::set_text(image.link);
        out.link_copied = true;
    }
    ImGui::SameLine(0, 16);
    out.copy_image = action_link(list, i18n::tr("Copy Image"), colour, "viewer_copy_image");
    ImGui::EndGroup();
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy({width, kRowHeight});
}

// The fitted picture (a spinner until its size is known) over the action
// row, centred 10 above the window's centre. A click on the picture asks for
// the zoom `click_zoom` gives; `over` tells whether the pointer is on the area.
ViewerOutcome image_viewer_area(const ViewedImage& image, const std::string& address, std::optional<ImVec2> base,
                          ImVec2 screen, ui::Color32 link_colour, float& zoom, bool& over) {
    ViewerOutcome out;
    const ImVec2 largest = largest_picture(screen);
    // A plain value, used only while the size is known: GCC 12 took an optional here for unset.
    const float scale = base ? fit_scale(*base, largest) : 1.0f;
    const std::optional<ImVec2> shown = base ? std::optional(ImVec2{base->x * scale, base->y * scale}) : std::nullopt;
    const float spinner = ImGui::GetFrameHeight();
    const float row_width = shown ? shown->x : kUnknownRowWidth;
    const float picture_height = shown ? shown->y : 2 * kLoadingSpace + spinner;
    // The row is as wide as the picture; labels longer than a narrow picture
    // run on past its right end, so the area leaves them room.
    const float column = std::max(row_width, spinner);
    const ImVec2 size{std::max(column, action_labels_width()), picture_height + kRowGap + kRowHeight};
    ImGui::SetNextWindowPos({(screen.x - column) / 2, (screen.y - size.y) / 2 - 10.0f});
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::Begin("##image_viewer_fitted", nullptr, kArea);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    if (shown) {
        const ui::ImageResult loaded = ui::load_image(address, *shown);
        ImGui::SetCursorScreenPos({top.x + (column - shown->x) / 2, top.y});
        const ui::Response picture = ui::allocate(*shown, ui::Sense::click, ImGui::GetID("viewer_picture"));
        if (picture.hovered) ui::set_cursor(ui::CursorIcon::zoom_in);
        if (loaded.state == ui::ImageState::ready) ui::paint_texture(list, loaded, picture.min, picture.max, 6.0f);
        else {
            list.AddRectFilled(picture.min, picture.max, IM_COL32(255, 255, 255, 20), 6.0f);
            ui::paint_image_status(list, picture.min, picture.max, loaded.state);
        }
        if (picture.clicked) zoom = click_zoom(scale);
    } else {
        const ImVec2 min{top.x + (column - spinner) / 2, top.y + kLoadingSpace};
        ui::paint_image_status(list, min, {min.x + spinner, min.y + spinner}, ui::ImageState::pending);
        ImGui::Dummy({size.x, picture_height});
    }
    ImGui::SetCursorScreenPos({top.x + (column - row_width) / 2, top.y + picture_height + kRowGap});
    action_row(out, image, link_colour, row_width);
    over = ImGui::IsWindowHovered();
    ImGui::End();
    ImGui::PopStyleVar(2);
    return out;
}

}  // namespace

ImVec2 largest_picture(ImVec2 screen) { return {screen.x * 0.86f, screen.y * 0.8f}; }

float fit_scale(ImVec2 base, ImVec2 largest) {
    float across = largest.x / base.x;
    float down = largest.y / base.y;
    if (std::isnan(across)) across = down;
    if (std::isnan(down)) down = across;
    const float scale = std::min({across, down, 1.0f});
    return std::isnan(scale) ? 1.0f : scale;
}

ImVec2 fitted_size(ImVec2 base, ImVec2 largest) {
    const float scale = fit_scale(base, largest);
    return {base.x * scale, base.y * scale};
}

float click_zoom(float scale) { return std::min(6.0f, std::max(2.0f, 1.0f / scale)); }

float wheel_zoom(float zoom, float wheel, float ui_scale) {
    return std::min(12.0f, std::max(1.25f, zoom * std::exp(0.12f * wheel / ui_scale)));
}

ImVec2 zoomed_origin(ImVec2 shown, ImVec2 window, std::optional<ImVec2> pointer) {
    const ImVec2 at = pointer.value_or(ImVec2{window.x / 2, window.y / 2});
    const auto axis = [](float length, float room, float pointer_at) {
        if (length <= room) return (room - length) / 2;
        const float t = std::clamp(pointer_at / room, 0.0f, 1.0f);
        return -(length - room) * t;
    };
    return {axis(shown.x, window.x, at.x), axis(shown.y, window.y, at.y)};
}

float zoom_for(const ZoomMemory& memory, const std::string& link) { return memory.link == link ? memory.zoom : 0.0f; }

ViewerOutcome run_image_viewer(const ViewedImage& image, ImVec2 screen, const style::Theme& theme, float ui_scale,
                               bool escape) {
    float zoom = zoom_for(zoom_memory(), image.link);
    const std::string address = shown_address(image);
    std::optional<ImVec2> base = image.size;
    if (!base) {
        // The size arrives with the picture itself.
        const ui::ImageResult probe = ui::load_image(address, largest_picture(screen));
        if (probe.state == ui::ImageState::ready) base = probe.size;
    }
    const bool zoomed = zoom > 0.0f && base;
    ViewerOutcome out{.close = !zoomed && escape};
    const bool layer_clicked = image_viewer_layer(screen, zoomed);
    if (zoomed) {
        const float wheel = ImGui::GetIO().MouseWheel;
        if (wheel != 0.0f) zoom = wheel_zoom(zoom, wheel, std::max(ui_scale, 0.01f));
        const ImVec2 fitted = fitted_size(*base, largest_picture(screen));
        zoomed_picture(address, {fitted.x * zoom, fitted.y * zoom}, screen);
        if (layer_clicked || escape) zoom = 0.0f;
        zoom_memory() = {image.link, zoom};
        return out;
    }
    bool over_area = false;
    const ViewerOutcome fitted =
        image_viewer_area(image, address, base, screen, theme.text_link, zoom, over_area);
    zoom_memory() = {image.link, zoom};
    out.close = out.close || (layer_clicked && !over_area);
    out.link_copied = fitted.link_copied;
    out.open_link = fitted.open_link;
    out.copy_image = fitted.copy_image;
    return out;
}

}  // namespace kestrava::overlays
