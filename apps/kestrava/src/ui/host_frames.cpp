/*
 * Describes how floating hosts look: fill, outline, corner rounding, shadow and inner padding,
 * with the colours taken from the theme or handed in by the caller. Nothing is drawn or stored
 * here; each function builds a fresh value from its arguments, so a theme change shows once the
 * caller asks again. The initialisers name their fields, which C++ requires to be in the order the
 * struct declares them.
 */
#include "ui/host_frames.hpp"

#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::ui {
namespace {

// The outline every host shares unless its frame says otherwise.
ImU32 subtle_border(const style::Theme& theme) { return modal_colours(theme).border; }

// Works on its own copy and clears the alpha alone; the shadow's offset and blur stay as they
// came.
PanelLook no_shadow(PanelLook look) {
    look.shadow_alpha = 0;
    return look;
}

}  // namespace

HostFrame channel_menu_frame(const style::Theme& theme) {
    // A darker outline on the light theme.
    const ImU32 border = theme.light ? IM_COL32(0, 0, 0, 40) : imgui(Color32{0x3F, 0x3F, 0x43, 0x70});
    // Same rounding and shadow numbers as profile_popout_frame, but with an outline and padding.
    return {.look = {.fill = imgui(theme.bg_floating), .border = border, .rounding = 8.0f, .shadow_offset = 12.0f,
                     .shadow_blur = 24.0f, .shadow_alpha = 61},
            .padding = {8.0f, 8.0f}};
}

HostFrame compose_tools_menu_frame(const style::Theme& theme) {
    return {.look = {.fill = imgui(theme.bg_floating), .border = subtle_border(theme), .rounding = 8.0f,
                     .shadow_offset = 8.0f, .shadow_blur = 24.0f, .shadow_alpha = 140},
            .padding = {8.0f, 8.0f}};
}

// Outlined in the theme's hover colour instead of the shared border, and the one frame here that
// sets its own row spacing.
HostFrame message_menu_frame(const style::Theme& theme) {
    return {.look = {.fill = imgui(theme.bg_floating), .border = imgui(theme.bg_hover), .rounding = 8.0f,
                     .shadow_offset = 6.0f, .shadow_blur = 18.0f, .shadow_alpha = 120},
            .padding = {8.0f, 8.0f},
            .row_spacing = 1.0f};
}

// The look of compose_tools_menu_frame, with the padding left at HostFrame's default.
HostFrame threads_popup_frame(const style::Theme& theme) {
    return {.look = {.fill = imgui(theme.bg_floating), .border = subtle_border(theme), .rounding = 8.0f,
                     .shadow_offset = 8.0f, .shadow_blur = 24.0f, .shadow_alpha = 140}};
}

HostFrame quest_video_frame(const style::Theme& theme) {
    return {.look = no_shadow({.fill = imgui(theme.bg_secondary), .border = subtle_border(theme), .rounding = 12.0f}),
            .padding = {16.0f, 16.0f}};
}

// Shares its shadow with compose_tools_menu_frame but has rounder corners and wider padding.
HostFrame custom_status_frame(const style::Theme& theme) {
    return {.look = {.fill = imgui(theme.bg_floating), .border = subtle_border(theme), .rounding = 12.0f,
                     .shadow_offset = 8.0f, .shadow_blur = 24.0f, .shadow_alpha = 140},
            .padding = {20.0f, 18.0f}};
}

HostFrame profile_popout_frame(const style::Theme& theme) {
    // No outline; the fill only backs the body's own painting.
    return {.look = {.fill = imgui(theme.bg_floating), .border = 0, .rounding = 8.0f, .shadow_offset = 12.0f,
                     .shadow_blur = 24.0f, .shadow_alpha = 61}};
}

// The colours arrive already converted to ImGui's packed form, so no theme is needed.
HostFrame account_menu_frame(ImU32 fill, ImU32 border) {
    return {.look = no_shadow({.fill = fill, .border = border, .rounding = 8.0f}), .padding = {8.0f, 8.0f}};
}

// Returns the look alone, so padding and row spacing are up to whoever uses it.
PanelLook expression_picker_look(const style::Theme& theme) {
    return {.fill = imgui(theme.bg_secondary), .border = subtle_border(theme), .rounding = 8.0f, .shadow_offset = 8.0f,
            .shadow_blur = 24.0f, .shadow_alpha = 140};
}

PanelLook emoji_picker_look(ImU32 fill, ImU32 border) {
    return {.fill = fill, .border = border, .rounding = 8.0f, .shadow_offset = 4.0f, .shadow_blur = 16.0f, .shadow_alpha = 110};
}

// Goes through emoji_picker_look, so a change to the rounding or shadow there changes this popup
// as well; only the colours are chosen here.
PanelLook emoji_popup_look(const style::Theme& theme) {
    return emoji_picker_look(imgui(theme.bg_secondary), subtle_border(theme));
}

}  // namespace kestrava::ui
