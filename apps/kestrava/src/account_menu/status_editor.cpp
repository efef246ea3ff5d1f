#include "account_menu/status_editor.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/host_frames.hpp"
#include "ui/image_loader.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::account_menu {

namespace {

constexpr float kWidth = 440.0f;
constexpr std::size_t kTextLimit = 128;

}  // namespace

EditorReport run_status_editor(std::string& text, const EditorInputs& in) {
    EditorReport report{.close = in.escape};
    const ui::HostFrame host = ui::custom_status_frame(in.theme);
    const auto modal = overlays::modal_dialog("custom_status_editor", host.look, {.width = kWidth, .padding = host.padding, .backdrop_alpha = 150, .height = std::nullopt}, [&] {
        ui::label(std::string(i18n::tr("Set a custom status")), ui::family_font("bold", 20.0f), in.theme.header_primary);
        ImGui::Dummy({0, 4});
        if (!in.own_name.empty()) {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const ImVec2 at = ImGui::GetCursorScreenPos();
            ui::paint_status_dot(list, in.status == "invisible" ? "offline" : in.status, ui::Color32{}, {at.x + 5, at.y + 9}, 5.0f);
            ImGui::Dummy({14, 0});
            ImGui::SameLine();
            ui::label(std::string(in.own_name), ui::default_font(14.0f), in.theme.header_secondary);
        }
        ImGui::Dummy({0, 10});
        ui::label(std::string(i18n::tr("Custom status")), ui::family_font("bold", 12.0f), in.theme.header_secondary);
        ImGui::Dummy({0, 4});
        // The field's box: the emoji, then the text.
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 box_min = ImGui::GetCursorScreenPos();
        const ImVec2 box_max{box_min.x + kWidth - 40.0f, box_min.y + 40.0f};
        list.AddRectFilled(box_min, box_max, ui::imgui(in.theme.input_bg), 8.0f);
        if (in.emoji_image) {
            const auto image = ui::load_image(*in.emoji_image, {22.0f, 22.0f});
            if (image.state == ui::ImageState::ready)
                ui::paint_texture(list, image, {box_min.x + 9, box_min.y + 9}, {box_min.x + 31, box_min.y + 31});
        } else
            ui::paint_text(list, {box_min.x + 20, box_min.y + 20}, ui::Align2::center_center(), "\uE7F2",
                           ui::family_font("icons", 20.0f), in.theme.interactive_normal);
        ImGui::SetCursorScreenPos({box_min.x + 40, box_min.y + 10});
        ui::TextEditOptions field;
        field.hint = std::string(i18n::tr("Support has arrived!"));
        field.width = kWidth - 40.0f - 52.0f;
        field.char_limit = kTextLimit;
        field.colors.text = in.theme.header_primary;
        const auto edit = ui::text_edit("custom_status_text", text, field);
        if (ImGui::IsWindowAppearing()) ui::focus_text_edit(edit.response.id);
        if (edit.submitted) report.save = true;
        ImGui::SetCursorScreenPos({box_min.x, box_max.y + 18});
        if (ui::button(in.palette, ui::ButtonKind::secondary, i18n::tr("Clear Status")).clicked) report.clear = true;
        ImGui::SameLine(0, 8);
        if (ui::button(in.palette, ui::ButtonKind::primary, i18n::tr("Save")).clicked) report.save = true;
    });
    report.pressed_outside = modal.pressed_outside;
    return report;
}

}  // namespace kestrava::account_menu
