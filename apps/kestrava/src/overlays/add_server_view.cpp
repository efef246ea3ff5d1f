#include "overlays/add_server_view.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/buttons.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/image_codec.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::overlays {

namespace {

constexpr float kWidth = 444.0f;
constexpr float kInner = kWidth - 32.0f;
constexpr float kJoinFooter = 88.0f;

void heading(std::string_view title, std::string_view subtitle, const style::Theme& theme) {
    ImGui::PushTextWrapPos(ImGui::GetCursorScreenPos().x + kInner);
    ui::label(std::string(title), ui::family_font("bold", 24.0f), theme.header_primary);
    ImGui::Dummy({0, 6});
    ui::wrapped(std::string(subtitle), ui::default_font(15.0f), theme.header_secondary);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({0, 12});
}

// A full-width outlined row with a label; true when clicked.
bool choice_row(std::string_view label, const style::Theme& theme) {
    ImGui::PushID(label.data(), label.data() + label.size());
    const ui::Response r = ui::allocate({ui::available_width(), 52.0f}, ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 8.0f);
    list.AddRect(r.min, r.max, ui::imgui(theme.border), 8.0f, 0, 1.0f);
    ui::paint_text(list, {r.min.x + 16, r.center().y}, ui::Align2::left_center(), std::string(label),
                   ui::family_font("bold", 16.0f), theme.header_primary);
    ui::paint_text(list, {r.max.x - 16, r.center().y}, ui::Align2::center_center(), "\U000F101C",
                   ui::family_font("icons", 16.0f), theme.interactive_normal);
    ImGui::Dummy({0, 4});
    return r.clicked;
}

void field(std::string_view id, std::string_view title, std::string& text, const style::Theme& theme) {
    ui::label(std::string(title), ui::family_font("bold", 12.0f), theme.header_secondary);
    ImGui::Dummy({0, 4});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + kInner, at.y + 40}, ui::imgui(theme.input_bg), 6.0f);
    ImGui::SetCursorScreenPos({at.x + 10, at.y + 10});
    ui::TextEditOptions options;
    options.width = kInner - 20;
    options.font = ui::default_font(16.0f);
    options.colors.text = theme.header_primary;
    const auto edit = ui::text_edit(id, text, options);
    if (ImGui::IsWindowAppearing()) ui::focus_text_edit(edit.response.id);
    ImGui::SetCursorScreenPos({at.x, at.y + 48});
}

// The round icon picker: the chosen icon, else a dashed ring asking for one; true when clicked.
bool icon_picker(AddServerState& state, const style::Theme& theme) {
    constexpr float kSide = 80.0f;
    if (state.icon && state.icon_preview_uri != state.icon->uri && state.icon->bytes) {
        // GIF and WebP icons are sent as they are but not previewed here.
        if (auto decoded = ui::image_codec::decode(*state.icon->bytes))
            ui::texture_from_rgba(state.icon_preview, state.icon->uri, decoded->rgba.data(), decoded->rgba.size(),
                                  decoded->width, decoded->height);
        state.icon_preview_uri = state.icon->uri;
    }
    const float left = ImGui::GetCursorScreenPos().x + (kInner - kSide) / 2;
    ImGui::SetCursorScreenPos({left, ImGui::GetCursorScreenPos().y});
    const ui::Response r = ui::allocate({kSide, kSide}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 centre = r.center();
    const bool shown = state.icon && state.icon_preview.texture && state.icon_preview_uri == state.icon->uri;
    if (shown) {
        list.AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(*state.icon_preview.texture), r.min, r.max, {0, 0},
                             {1, 1}, IM_COL32_WHITE, kSide / 2);
    } else {
        const ImU32 ring = ui::imgui(r.hovered ? theme.header_primary : theme.interactive_normal);
        constexpr int kDashes = 24;
        for (int i = 0; i < kDashes; i += 1) {
            const float a0 = 2.0f * IM_PI * i / kDashes, a1 = a0 + IM_PI / kDashes;
            list.PathArcTo(centre, kSide / 2 - 1, a0, a1, 4);
            list.PathStroke(ring, 0, 2.0f);
        }
        ui::paint_text(list, centre, ui::Align2::center_center(), std::string(i18n::tr("UPLOAD")),
                       ui::family_font("bold", 11.0f), theme.interactive_normal);
    }
    ImGui::Dummy({0, 8});
    return r.clicked;
}

void error_line(const AddServerState& state, const style::Theme& theme) {
    if (state.error) ui::label(std::string(i18n::tr_runtime(*state.error)), ui::default_font(13.0f), theme.danger);
}

void screen(AddServerState& state, const style::Theme& theme, const ui::Palette& palette, AddServerReport& report) {
    AddServerAction& action = report.action;
    using Kind = AddServerAction::Kind;
    switch (state.step) {
        case AddServerStep::start:
            heading(i18n::tr("Create Your Server"),
                    i18n::tr("Your server is where you and your friends hang out. Make yours and start talking."), theme);
        {
            // The templates scroll; the way to joining stays in view below them.
            ui::ScrollAreaOptions rows;
            rows.max_height = std::max(104.0f, ImGui::GetContentRegionAvail().y - kJoinFooter);
            ui::scroll_area("add_server_templates", rows, [&] {
                for (std::size_t i = 0; i < kServerTemplates; ++i)
                    if (choice_row(i18n::tr_runtime(server_template(i).label), theme))
                        action = {Kind::choose_template, AddServerStep::start, i};
            });
        }
            ImGui::Dummy({0, 8});
            ui::label(std::string(i18n::tr("Have an invite already?")), ui::family_font("bold", 16.0f), theme.header_primary);
            ImGui::Dummy({0, 4});
            if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Join a Server")).clicked)
                action = {Kind::go_to, AddServerStep::join, 0};
            break;
        case AddServerStep::intent:
            heading(i18n::tr("Tell Us More About Your Server"),
                    i18n::tr("In order to help you with your setup, is your new server for just a few friends or a larger community?"),
                    theme);
            if (choice_row(i18n::tr("For a club or community"), theme) || choice_row(i18n::tr("For me and my friends"), theme))
                action = {Kind::go_to, AddServerStep::customize, 0};
            if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Back")).clicked)
                action = {Kind::go_to, AddServerStep::start, 0};
            break;
        case AddServerStep::customize:
            heading(i18n::tr("Customize Your Server"),
                    i18n::tr("Give your new server a personality with a name and an icon. You can always change it later."),
                    theme);
            if (icon_picker(state, theme)) action = {Kind::pick_icon, state.step, 0};
            field("add_server_name", i18n::tr("Server Name"), state.name, theme);
            error_line(state, theme);
            ImGui::Dummy({0, 4});
            ui::label(std::string(i18n::tr("By creating a server, you agree to the Community Guidelines.")),
                      ui::default_font(12.0f), theme.text_muted);
            if (const auto link = ui::label(std::string(i18n::tr("Community Guidelines")), ui::family_font("bold", 12.0f),
                                            theme.text_link, ui::Sense::click);
                link.clicked || link.hovered) {
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                if (link.clicked) {
                    action = {Kind::open_link, state.step, 0};
                    report.url = std::string(kCommunityGuidelines);
                }
            }
            ImGui::Dummy({0, 12});
            if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Back")).clicked)
                action = {Kind::go_to, AddServerStep::intent, 0};
            ImGui::SameLine(0, 8);
            if (ui::button(palette, ui::ButtonKind::primary, i18n::tr("Create"), !state.busy).clicked && !state.busy)
                action = {Kind::create, state.step, 0};
            break;
        case AddServerStep::join:
            heading(i18n::tr("Join a Server"), i18n::tr("Enter an invite below to join an existing server."), theme);
            field("add_server_invite", i18n::tr("Invite link"), state.invite, theme);
            error_line(state, theme);
            ImGui::Dummy({0, 12});
            if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Back")).clicked)
                action = {Kind::go_to, AddServerStep::start, 0};
            ImGui::SameLine(0, 8);
            if (ui::button(palette, ui::ButtonKind::primary, i18n::tr("Join Server"), !state.busy).clicked && !state.busy)
                action = {Kind::join, state.step, 0};
            break;
    }
}

}  // namespace

AddServerReport run_add_server_dialog(AddServerState& state, const style::Theme& theme, const ui::Palette& palette) {
    AddServerReport report;
    const float height = dialog_height(state, ImGui::GetIO().DisplaySize.y);
    const auto modal = modal_dialog("add_server", floating_look(theme),
                                    {.width = kWidth, .padding = {16, 16}, .backdrop_alpha = 150, .height = height},
                                    [&] {
                                        const float top = ImGui::GetCursorScreenPos().y;
                                        screen(state, theme, palette, report);
                                        // What the screen needed beyond its base height (the start screen scrolls).
                                        const float used = ImGui::GetCursorScreenPos().y - top + 2 * 16.0f;
                                        const float base = height - state.extra_height;
                                        state.extra_height = state.step == AddServerStep::start
                                                                 ? 0.0f
                                                                 : std::max(0.0f, std::ceil(used - base));
                                    });
    report.pressed_outside = modal.pressed_outside;
    return report;
}

bool carry_out(AddServerState& state, const AddServerReport& report, bool escape,
               const std::function<void(backend::Command)>& send, std::optional<std::string> session_id,
               const IconChooser& choose_icon) {
    using Kind = AddServerAction::Kind;
    if (escape) return false;
    if (report.pressed_outside && !state.busy) return false;
    switch (report.action.kind) {
        case Kind::none: break;
        case Kind::pick_icon: pick_icon(state, choose_icon); break;
        case Kind::close: return false;
        case Kind::go_to:
            state.step = report.action.step;
            state.error.reset();
            break;
        case Kind::choose_template:
            state.template_index = report.action.template_index;
            state.step = AddServerStep::intent;
            break;
        case Kind::create: send(create_command(state)); break;
        case Kind::join:
            if (auto command = join_command(state, std::move(session_id))) send(std::move(*command));
            break;
        case Kind::open_link: break;
    }
    return true;
}

}  // namespace kestrava::overlays
