#include "hosts/new_thread_panel.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/buttons.hpp"
#include "ui/keys.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/flow.hpp"

namespace kestrava::hosts {
namespace {

constexpr std::string_view kThreadGlyph = "\U000F1005";
constexpr std::string_view kCloseGlyph = "\uE711";
constexpr std::string_view kSendGlyph = "\uE76E";
constexpr float kHeaderHeight = 48.0f;
constexpr float kFormMargin = 16.0f;
constexpr float kNameFieldHeight = 40.0f;

using ui::space;


// The header row; true when its close button was clicked.
bool header(const style::Theme& theme) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float middle = at.y + kHeaderHeight / 2;
    ui::paint_icon_glyph(list, {at.x + 22, middle}, kThreadGlyph, 18, theme.header_primary);
    ui::paint_text(list, {at.x + 42, middle}, ui::Align2::left_center(), std::string(i18n::tr("New Thread")),
                   ui::family_font("bold", 16), theme.header_primary);
    const ImVec2 close_centre{at.x + width - 24, middle};
    const ui::Response close = ui::interact({close_centre.x - 14, close_centre.y - 14},
                                            {close_centre.x + 14, close_centre.y + 14}, ImGui::GetID("close_thread"),
                                            ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    ui::paint_icon_glyph(list, close_centre, kCloseGlyph, 14,
                         close.hovered ? theme.interactive_hover : theme.interactive_normal);
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy({width, kHeaderHeight});
    return close.clicked;
}

// The first-message field in its box, `width` wide, with its send glyph; true when Enter was pressed in it.
bool message_row(NewThreadState& state, const NewThreadPanelInput& input, float width) {
    const style::Theme& theme = input.theme;
    const ImGuiID field = ImGui::GetID("thread_message");
    // The field asks for the keyboard once, when the panel opens for this state.
    if (!input.creating && !state.focus_asked) {
        ui::focus_text_edit(field);
        state.focus_asked = true;
    }
    ui::TextEditOptions options;
    options.multiline = true;
    options.enter_submits = true;
    options.hint = std::string(input.creating ? i18n::tr("Creating thread…")
                                              : i18n::tr("Enter a message to start the conversation!"));
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    // The send glyph stands in the field's right margin.
    const auto framed = ui::framed_field("thread_message", state.message, options,
                                         {.width = width,
                                          .padding = {12, 11},
                                          .padding_right = 12 + 30,
                                          .fill = ui::imgui(theme.input_bg),
                                          .border = {.colour = ui::imgui(style::control_colours(theme).outline)}});
    ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), {framed.min.x + width - 12 - 10, framed.min.y + 11 + 11}, kSendGlyph, 20,
                         theme.interactive_normal);
    ImGui::SetCursorScreenPos({framed.min.x, framed.max.y});
    return framed.edit.submitted;
}

// The form below the header; true when it asks for the thread to be created.
bool form(NewThreadState& state, const NewThreadPanelInput& input) {
    const style::Theme& theme = input.theme;
    const float width = ImGui::GetContentRegionAvail().x - 2 * kFormMargin;
    const float left = ImGui::GetCursorScreenPos().x + kFormMargin;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::SetCursorScreenPos({left, ImGui::GetCursorScreenPos().y});
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width);
    const ImVec2 circle = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled({circle.x + 32, circle.y + 32}, 32, ui::imgui(ui::Color32{19, 18, 17, 31}), 48);
    ui::paint_icon_glyph(list, {circle.x + 32, circle.y + 32}, kThreadGlyph, 28, theme.header_primary);
    ImGui::Dummy({64, 64});

    space(16);
    ui::label(std::string(i18n::tr("Thread Name")), ui::family_font("bold", 12), theme.header_secondary);
    space(8);
    {
        const ImVec2 field = ImGui::GetCursorScreenPos();
        ui::TextEditOptions name;
        name.hint = std::string(i18n::tr("New Thread"));
        name.char_limit = kMaxThreadNameChars;
        name.colors.text = theme.text_normal;
        name.colors.hint = theme.text_muted;
        ui::framed_field("thread_name", state.name, name,
                         {.width = width,
                          .height = kNameFieldHeight,
                          .padding = {12, 10},
                          .fill = ui::imgui(theme.input_bg),
                          .border = {.colour = ui::imgui(style::control_colours(theme).outline)},
                          .painter = &list});
        ImGui::SetCursorScreenPos({field.x, field.y + kNameFieldHeight});
        ImGui::Dummy({width, 0});
    }

    if (input.private_allowed) {
        space(20);
        ui::label(std::string(i18n::tr("Private Thread")), ui::family_font("bold", 12), theme.header_secondary);
        space(8);
        ui::setting_row(input.palette, i18n::marked("Only people you invite and moderators can see"), std::nullopt,
                        state.is_private, width);
    }

    space(20);
    const bool enter = message_row(state, input, width);
    ImGui::Dummy({width, kFormMargin});
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    return new_thread_submits(enter, input.creating, state.message);
}

}  // namespace

float new_thread_form_gap(float available_height, bool private_allowed) {
    return std::max(available_height - (private_allowed ? 330.0f : 262.0f), 12.0f);
}

NewThreadPanelOutcome new_thread_panel(NewThreadState& state, const NewThreadPanelInput& input) {
    NewThreadPanelOutcome outcome;
    outcome.close = header(input.theme);
    ImGui::Dummy({0, new_thread_form_gap(ImGui::GetContentRegionAvail().y, input.private_allowed)});
    outcome.submit = form(state, input);
    outcome.close = outcome.close || ui::escape_pressed();
    return outcome;
}

}  // namespace kestrava::hosts
