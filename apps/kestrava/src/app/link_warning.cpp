#include "app/link_warning.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "i18n/i18n.hpp"
#include "app/host_dialog.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "login/theme_palette.hpp"

namespace kestrava {

void App::open_link(const std::string& url) {
    const shell::LinkPolicy policy{.trusted_domains = prefs_.trusted_domains, .always_trust = false};
    // The dialog shows without waiting for input.
    if (link_guard_.request_open(url, policy)) request_frame_soon();
}

void App::open_widget_links() {
    if (!ui::has_context()) return;
    // One pending link a frame: a later request replaces an earlier one.
    const auto links = ui::context().take_opened_links();
    if (!links.empty()) open_link(links.back());
}

namespace app {

namespace {

constexpr float kDialogWidth = 440.0f;
constexpr float kMargin = 24.0f;
constexpr ImU32 kAccent = IM_COL32(0xC4, 0x51, 0x1F, 0xFF);
constexpr ImU32 kGoBackFill = IM_COL32(0x13, 0x12, 0x11, 0x1F);

bool filled_button(const char* label, ImU32 fill, ImU32 text, ImVec2 size) {
    const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(fill);
    ImGui::PushStyleColor(ImGuiCol_Button, colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(text));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8.0f);
    const bool clicked = ImGui::Button(label, size);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return clicked;
}

void dialog_body(const login::Palette& palette, shell::PendingLink& link, LinkWarningChoice& choice) {
    const float inner = kDialogWidth - 2 * kMargin;
    ImGui::SetCursorPos({kMargin, kMargin});
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + inner);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(palette.header_primary));
    ImGui::TextUnformatted(i18n::tr("Leaving Kestrava").data());
    ImGui::PopStyleColor();
    ImGui::Dummy({0, 8});
    ImGui::TextUnformatted(i18n::tr("This link is taking you to the following website").data());
    ImGui::Dummy({0, 8});
    ImGui::TextDisabled("%s", link.url.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy({0, 12});
    if (!link.host.empty()) {
        const auto trust = i18n::tr_args("Trust {host} links from now on", {{"host", link.host}});
        ImGui::Checkbox(trust.c_str(), &link.trust);
        ImGui::Dummy({0, 16});
    }
    const char* go_back = i18n::tr("Go Back").data();
    const char* visit = i18n::tr("Visit Site").data();
    ImGui::SetCursorPosX(kMargin + inner - 96 - 8 - 84);
    if (filled_button(go_back, kGoBackFill, palette.header_primary, {84, 36})) choice = LinkWarningChoice::close;
    ImGui::SameLine(0, 8);
    if (filled_button(visit, kAccent, IM_COL32_WHITE, {96, 36})) choice = LinkWarningChoice::open;
    ImGui::EndGroup();
    ImGui::Dummy({0, kMargin});
}

}  // namespace

void settle_link_warning(App& app, LinkWarningChoice choice) {
    if (choice == LinkWarningChoice::open) {
        if (app.link_guard().proceed(app.prefs().trusted_domains)) app.save_prefs_now();
    } else if (choice == LinkWarningChoice::close) {
        app.link_guard().cancel();
    }
}

void link_warning_step(App& app, const FrameSteps&) {
    app.open_widget_links();
    auto* link = app.link_guard().pending();
    if (!link) return;
    auto choice = ui::escape_pressed() ? LinkWarningChoice::close : LinkWarningChoice::none;
    const auto& palette = login::current_login_palette();
    LinkWarningChoice clicked = LinkWarningChoice::none;
    const bool backdrop = ui::modal_dialog_frame("link_warning", shell_modal_colours(), kDialogWidth,
                                                 [&](float) { dialog_body(palette, *link, clicked); });
    // The open button wins over every way of closing.
    if (clicked != LinkWarningChoice::none) choice = clicked;
    else if (backdrop) choice = LinkWarningChoice::close;
    settle_link_warning(app, choice);
}

}  // namespace app
}  // namespace kestrava
