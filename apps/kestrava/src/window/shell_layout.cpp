#include "window/shell_layout.hpp"

#include <imgui/imgui.h>

#include "login/login_screen.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"

namespace kestrava::window {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
constexpr float kRailWidth = 72.0f;
constexpr float kSidebarWidth = 240.0f;

// One round window button; true when clicked.
bool window_button(ImDrawList& list, const char* id, ImVec2 centre, ImU32 colour) {
    constexpr float radius = 6.0f;
    ImGui::SetCursorScreenPos({centre.x - radius, centre.y - radius});
    const bool clicked = ImGui::InvisibleButton(id, {2 * radius, 2 * radius});
    const bool hovered = ImGui::IsItemHovered();
    list.AddCircleFilled(centre, radius, colour);
    if (hovered) list.AddCircle(centre, radius, IM_COL32(0, 0, 0, 90));
    return clicked;
}

// Over the current window's background, edge to edge (past its padding).
void filled_rect(ImVec2 min, ImVec2 max, ImU32 colour) {
    auto& list = *ImGui::GetWindowDrawList();
    list.PushClipRectFullScreen();
    list.AddRectFilled(min, max, colour);
    list.PopClipRect();
}

const char* connection_text(ConnectionState state) {
    switch (state) {
    case ConnectionState::connecting: return "Connecting…";
    case ConnectionState::reconnecting: return "Reconnecting…";
    case ConnectionState::failed: return "Couldn't connect";
    case ConnectionState::signed_out: return "Signed out";
    case ConnectionState::connected: return "";
    }
    return "";
}

}  // namespace

std::string window_title(const App& app) {
    // Signed out the title is the product name; the signed-in titles come from the title table.
    (void)app;
    return "Kestrava";
}

TitleBarAction title_bar(const TitleBarInput& input) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({display.x, kTitleBarHeight});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(kDark.base));
    ImGui::Begin("##title_bar", nullptr, kPanelFlags);
    ImGui::PopStyleColor();
    auto& list = *ImGui::GetWindowDrawList();

    TitleBarAction action = TitleBarAction::none;
    if (!input.system_title_bar) {
        const float y = kTitleBarHeight / 2;
        if (window_button(list, "##close", {20, y}, IM_COL32(237, 106, 94, 255))) action = TitleBarAction::close;
        if (window_button(list, "##minimise", {38, y}, IM_COL32(245, 191, 79, 255)))
            action = TitleBarAction::minimise;
        if (window_button(list, "##maximise", {56, y}, IM_COL32(98, 197, 84, 255)))
            action = TitleBarAction::maximise;
    }
    const ImVec2 text = ImGui::CalcTextSize(input.title.c_str());
    list.AddText({std::max(kWindowButtonsWidth, (display.x - text.x) / 2), (kTitleBarHeight - text.y) / 2},
                 ImGui::GetColorU32(ImGuiCol_Text), input.title.c_str());
    ImGui::End();
    return action;
}

void main_area(App& app, const StoreView& view) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 top{0, kTitleBarHeight};
    ImGui::SetNextWindowPos(top);
    ImGui::SetNextWindowSize({display.x, display.y - kTitleBarHeight});
    ImGui::Begin("##main", nullptr, kPanelFlags);

    if (!app.signed_in_view()) {
        login::screen(app.login(), app.login_hooks(), login::kDarkPalette, top, display);
        ImGui::End();
        return;
    }

    // The empty signed-in layout: server rail, channel column, main area.
    filled_rect(top, {kRailWidth, display.y}, kDark.base);
    filled_rect({kRailWidth, top.y}, {kRailWidth + kSidebarWidth, display.y}, kDark.sidebar);
    ImGui::SetCursorPos({kRailWidth + kSidebarWidth + 16, 16});
    const char* state = connection_text(app.connection());
    if (*state) {
        ImGui::TextDisabled("%s", state);
    } else if (view->me) {
        ImGui::TextDisabled("Signed in as %s", view->me->username.c_str());
    }
    ImGui::End();
}

}  // namespace kestrava::window
