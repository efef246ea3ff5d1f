#include "account_menu/status_editor.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/dialog_footer.hpp"
#include "ui/host_frames.hpp"
#include "ui/image_loader.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::account_menu {

namespace {

constexpr float kWidth = 440.0f;
constexpr std::size_t kTextLimit = 128;

// The field's clear glyph, 20 points square around `centre`.
bool clear_button(const style::Theme& theme, ImVec2 centre) {
    ImGui::SetCursorScreenPos({centre.x - 10, centre.y - 10});
    const ui::Response r = ui::allocate({20, 20}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::paint_text(*ImGui::GetWindowDrawList(), r.center(), ui::Align2::center_center(), "\uE711",
                   ui::family_font("icons", 10.0f), r.hovered ? theme.interactive_hover : theme.interactive_normal);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Clear status")));
    return r.clicked;
}

// The status field's box: the emoji (or its placeholder), the text and the
// clear control at the right; Enter saves.
void custom_status_clear_row(std::string& text, const EditorInputs& in, EditorReport& report) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 box_min = ImGui::GetCursorScreenPos();
    const ImVec2 box_max{box_min.x + kWidth - 40.0f, box_min.y + 40.0f};
    ui::TextEditOptions field;
    field.hint = std::string(i18n::tr("Support has arrived!"));
    field.char_limit = kTextLimit;
    field.colors.text = in.theme.header_primary;
    // The emoji at the left is part of the field; the clear mark in it is its own target.
    const auto edit = ui::framed_field(
                          "custom_status_text", text, field,
                          {.width = box_max.x - box_min.x,
                           .height = 40,
                           .padding = {10, 10},
                           .padding_right = 12,
                           .lead = 28,
                           .fill = ui::imgui(in.theme.input_bg)},
                          [&] { report.clear = clear_button(in.theme, {box_max.x - 20, (box_min.y + box_max.y) / 2}) || report.clear; })
                          .edit;
    if (in.emoji_image) {
        const auto image = ui::load_image(*in.emoji_image, {22.0f, 22.0f});
        if (image.state == ui::ImageState::ready)
            ui::paint_texture(list, image, {box_min.x + 10, box_min.y + 9}, {box_min.x + 32, box_min.y + 31});
    } else
        ui::paint_text(list, {box_min.x + 21, box_min.y + 20}, ui::Align2::center_center(), "\uE76E",
                       ui::family_font("icons", 18.0f), in.theme.interactive_normal);
    if (ImGui::IsWindowAppearing()) ui::focus_text_edit(edit.response.id);
    if (edit.submitted) report.save = true;
    ImGui::SetCursorScreenPos({box_min.x, box_max.y});
}

// "Save" at the right edge and "Cancel" before it.
void custom_status_buttons_row(const EditorInputs& in, EditorReport& report) {
    const auto footer = ui::footer_buttons(
        "custom_status_footer", kWidth - 40.0f,
        {.label = i18n::marked("Save"), .font = ui::default_font(14.0f), .text = ui::Color32::white(),
         .fill = in.theme.accent, .min_size = {96, 36}},
        {.label = i18n::marked("Cancel"), .font = ui::default_font(14.0f), .text = in.theme.header_primary,
         .fill = std::nullopt, .min_size = {0, 36}});
    if (footer.first) report.save = true;
    if (footer.second) report.close = true;
}

}  // namespace

EditorReport run_status_editor(std::string& text, const EditorInputs& in) {
    EditorReport report{.close = in.escape};
    const ui::HostFrame host = ui::custom_status_frame(in.theme);
    const auto modal = overlays::modal_dialog("custom_status_editor", host.look, {.width = kWidth, .padding = host.padding, .backdrop_alpha = 150, .height = std::nullopt}, [&] {
        ui::wrapped(std::string(i18n::tr("Set a custom status")), ui::family_font("bold", 20.0f), in.theme.header_primary);
        ImGui::Dummy({0, 14});
        if (!in.own_name.empty()) {
            ui::label(i18n::tr_args("What's cookin', {name}?", {{"name", std::string(in.own_name)}}), ui::default_font(13.0f),
                      in.theme.header_secondary);
            ImGui::Dummy({0, 6});
        }
        custom_status_clear_row(text, in, report);
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + 18});
        custom_status_buttons_row(in, report);
    });
    report.pressed_outside = modal.pressed_outside;
    return report;
}

}  // namespace kestrava::account_menu
