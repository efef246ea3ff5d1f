#include "chat/wave_prompt.hpp"

#include <imgui/imgui.h>

#include "chat/body_extras.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "picker/section_view.hpp"
#include "picker/stickers.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {

namespace {

constexpr std::uint64_t kWaveSticker = 749054660769218631ull;
constexpr std::uint8_t kLottie = 3;

void wave_sticker(ImVec2 min, float side, bool hovered, const ui::Palette& palette) {
    const bool animate = animate_sticker(prefs::ANIMATE_STICKERS.load(), hovered);
    if (const auto uri = ui::expression::sticker_image(kWaveSticker, kLottie, animate, side,
                                                       ImGui::GetIO().DisplayFramebufferScale.x,
                                                       [](std::string_view) { return std::nullopt; }))
        ui::expression::paint_picker_image(*ImGui::GetWindowDrawList(), *uri, min, {min.x + side, min.y + side}, 0.0f,
                                           palette.bg_hover);
}

}  // namespace

std::string wave_text(const std::string& name) {
    // Without a name the whole sentence is its own key: the words for "your mate" take the case the verb asks for.
    if (name.empty()) return std::string(i18n::tr("Wave to your mate"));
    return i18n::tr_args("Wave to {name}", {{"name", name}});
}

float wave_prompt(const WavePrompt& prompt, const ui::Palette& palette, float width,
                  std::vector<content::ChatAction>& actions) {
    const float start = ImGui::GetCursorPosY();
    ImGui::Dummy({0, 20});
    const std::string text = wave_text(prompt.name);
    const auto font = ui::family_font("medium", 16.0f);
    auto& draw = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const std::string id = (prompt.pill ? "wave_pill" : "wave_button") + prompt.channel_id.to_string();
    ui::Response target;
    if (prompt.pill) {
        ui::allocate({width, 48}, ui::Sense::hover);
        const float text_width = ui::measure(text, font).x;
        const ImVec2 min{top.x + 16, top.y}, max{top.x + 16 + text_width + 64, top.y + 48};
        target = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
        const bool lit = target.hovered && !prompt.in_flight;
        draw.AddRectFilled(min, max, ui::imgui(lit ? palette.bg_selected : palette.bg_floating), 24);
        wave_sticker({min.x + 12, min.y + 12}, 24, target.hovered, palette);
        ui::paint_text(draw, {min.x + 48, (min.y + max.y) / 2}, ui::Align2::left_center(), text, font,
                       palette.header_primary);
    } else {
        ui::allocate({width, 224}, ui::Sense::hover);
        const ImVec2 sticker{top.x + 56, top.y};
        const bool over_sticker = ImGui::IsMouseHoveringRect(sticker, {sticker.x + 160, sticker.y + 160});
        wave_sticker(sticker, 160, over_sticker, palette);
        const ImVec2 min{top.x + 20, top.y + 184}, max{top.x + 252, top.y + 224};
        target = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
        const ondrel::Color32 fill = prompt.in_flight    ? ondrel::Color32{98, 41, 16, 128}
                                     : target.hovered    ? ondrel::Color32::from_rgb(169, 69, 25)
                                                         : ondrel::Color32::from_rgb(196, 81, 31);
        draw.AddRectFilled(min, max, ui::imgui(fill), 8);
        draw.AddRect(min, max, ui::imgui(ondrel::Color32{20, 20, 20, 20}), 8);
        ui::paint_box_label(draw, min, max, text, font, ondrel::Color32::white());
    }
    if (target.hovered && !prompt.in_flight) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (target.clicked && !prompt.in_flight) actions.push_back({content::ChatAction::Greet{prompt.channel_id}});
    if (prompt.error) {
        ImGui::Dummy({0, 8});
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (prompt.pill ? 16.0f : 20.0f));
        ui::label(*prompt.error, ui::default_font(14.0f), palette.danger);
    }
    if (!prompt.pill) ImGui::Dummy({0, 20});
    return ImGui::GetCursorPosY() - start;
}

}  // namespace kestrava::chat
