#include "window/shell_layout.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/frame_steps.hpp"
#include "app/per_frame_layout.hpp"
#include "app/store_pages.hpp"
#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "shell/title_bar.hpp"
#include "ui/context.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/gradient.hpp"
#include "ui/person.hpp"
#include "ui/text.hpp"
#include "style/theme.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"
#include "ui/motion.hpp"
#include "ui/layers.hpp"
#include "login/login_screen.hpp"
#include "login/theme_palette.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"

namespace kestrava::window {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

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

// The shell's panels are the window itself: under everything in front, they
// never open with motion.
void shell_panel() {
    if (!ui::has_context()) return;
    ui::join_layers(ui::Order::middle);
    ui::motion::spawn_effect({.kind = 3});
}

}  // namespace

shell::TitleBarContent title_bar_content(App& app, const StoreView& view) {
    shell::TitlePlace place;
    place.signed_in_view = app.signed_in_view();
    place.guild = app.place().guild;
    place.channel = app.place().channel;
    place.store_tab = app::store_tab(app);
    place.home_page_shown = place.store_tab.has_value();
    place.message_requests_shown = app.nav_panels().message_requests_page;
    return shell::title_bar_content(place, view, [](std::string_view name) { return ui::acronym(name); });
}

std::string window_title(App& app, const StoreView& view) { return window_title(title_bar_content(app, view)); }

std::string window_title(const shell::TitleBarContent& content) {
    if (!content.title) return {};
    return content.translate ? std::string(i18n::tr_runtime(*content.title)) : *content.title;
}

void toast_stack(const std::vector<shell::Toast>& toasts) {
    namespace stack = shell::toast_stack;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const style::Theme theme = style::current_theme();
    // A toast pushed with an interface text reads in the interface's language.
    std::vector<ui::GalleyPtr> texts;
    std::vector<float> heights;
    ui::TextMemo& memo = ui::text_memo("toast_texts");
    for (const auto& toast : toasts) {
        texts.push_back(memo.layout(i18n::tr_runtime(toast.text), ui::default_font(14.0f), theme.text_normal,
                                    stack::text_width));
        heights.push_back(ui::galley_size(*texts.back()).y);
    }
    const auto rects = shell::toast_rects(display.x, display.y, heights);
    if (rects.empty()) return;
    // Above dialogs and pop-ups; a click goes through to what lies below.
    ui::AreaOptions above_all;
    above_all.keyboard = ui::Keyboard::never;
    above_all.order = ui::Order::tooltip;
    above_all.constrain_to_screen = false;
    ui::area("##toasts", {rects.front().x0, rects.front().y0}, above_all, [&] {
                 auto& list = *ImGui::GetWindowDrawList();
                 list.PushClipRectFullScreen();
                 for (std::size_t i = 0; i < rects.size(); ++i) {
                     const ImVec2 min{rects[i].x0, rects[i].y0}, max{rects[i].x1, rects[i].y1};
                     list.AddRectFilled(min, max, ui::imgui(theme.bg_floating), stack::corner_radius);
                     list.AddRect(min, max, ui::imgui(toasts[i].is_error ? theme.danger : theme.accent),
                                  stack::corner_radius, 0, stack::border_width);
                     ui::paint_galley(list, {min.x + stack::margin_x, min.y + stack::margin_y}, texts[i]);
                 }
                 list.PopClipRect();
             });
}

void paint_markers(const std::array<window_frame::Marker, 2>& markers) {
    auto& list = *ImGui::GetForegroundDrawList();
    list.PushClipRectFullScreen();
    for (const auto& marker : markers)
        list.AddRectFilled({marker.x0, marker.y0}, {marker.x1, marker.y1},
                           IM_COL32(marker.rgba[0], marker.rgba[1], marker.rgba[2], marker.rgba[3]));
    list.PopClipRect();
}

namespace {

constexpr float kTitleIconBox = 16;
constexpr float kTitleIconGap = 8;

// The place's icon in its box left of the title: a server's initials or
// picture, an icon-font glyph, or the program's logo.
void title_icon(ImDrawList& list, const std::string& key, ImVec2 min) {
    const ImVec2 max{min.x + kTitleIconBox, min.y + kTitleIconBox};
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const style::Theme theme = style::current_theme();
    switch (shell::title_icon_kind(key)) {
    case shell::TitleIconKind::acronym:
        // Dark text on the fixed dark box would not read: a light theme's box is its menus' fill, outlined.
        if (theme.light) {
            list.AddRectFilled(min, max, ui::imgui(theme.bg_floating), 4);
            list.AddRect(min, max, ui::imgui(theme.border), 4, 0, 1);
        } else {
            list.AddRectFilled(min, max, IM_COL32(0x2B, 0x28, 0x24, 0xFF), 4);
        }
        ui::paint_shrunk_box_label(list, min, max, std::string(key.substr(std::string_view("acronym:").size())),
                                   ui::family_font("medium", 6), theme.text_normal, 4, 1);
        return;
    case shell::TitleIconKind::logo:
        ui::paint_icon_glyph(list, centre, ui::kProductMarkGlyph, kTitleIconBox, theme.interactive_normal);
        return;
    case shell::TitleIconKind::glyph:
        ui::paint_icon_glyph(list, centre, std::string_view(key).substr(std::string_view("glyph:").size()),
                             kTitleIconBox, theme.interactive_normal);
        return;
    case shell::TitleIconKind::image:
        ui::paint_rail_icon(list, min, max, key);
        return;
    }
}

// The title in the interface's font, centred in the bar with its icon before it.
void title_text(ImDrawList& list, const std::string& title, const std::optional<std::string>& icon, float bar_width) {
    const ui::GalleyPtr text = ui::text_memo("title_bar").layout(title, ui::family_font("medium", 14),
                                                                 style::current_theme().text_normal);
    if (text->rows.empty()) return;
    const ImVec2 size = ui::galley_size(*text);
    const float icon_room = icon ? kTitleIconBox + kTitleIconGap : 0;
    const float left = (bar_width - icon_room - size.x) / 2;
    if (icon) title_icon(list, *icon, {left, std::round((kTitleBarHeight - kTitleIconBox) / 2)});
    ui::paint_galley(list, {left + icon_room, (kTitleBarHeight - size.y) / 2}, text);
}

}  // namespace

namespace {

// The theme's gradient under the bar, with its overlay colour at the overlay's
// opacity over it, so the title reads as on the panels below.
// The whole strip, edge to edge: the window's own clip rectangle stops half
// its padding short of each side.
void gradient_strip(ImDrawList& list, const style::Theme& theme, ImVec2 size) {
    list.PushClipRect({0, 0}, size, false);
    ui::paint_gradient(list, theme, {0, 0}, size, 0);
    const float opacity = std::clamp(theme.gradient_overlay_alpha[0], 0.0f, 1.0f);
    const auto alpha = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
    list.AddRectFilled({0, 0}, size, ui::imgui(ui::with_alpha(theme.gradient_overlay, alpha)));
    list.PopClipRect();
}

}  // namespace

TitleBarAction title_bar(const TitleBarInput& input) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({display.x, kTitleBarHeight});
    // Under a gradient theme the background shows through.
    const style::Theme theme = style::current_theme();
    const bool gradient = theme.gradient.has_value();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, gradient ? ImVec4{0, 0, 0, 0}
                                                      : ImGui::ColorConvertU32ToFloat4(shell_colours(theme).base));
    ImGui::Begin("##title_bar", nullptr, kPanelFlags);
    ImGui::PopStyleColor();
    // The strip lies under everything else: the tool buttons drawn over its
    // right end take their own presses.
    ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow());
    shell_panel();
    auto& list = *ImGui::GetWindowDrawList();
    if (gradient) gradient_strip(list, theme, {display.x, kTitleBarHeight});

    TitleBarAction action = TitleBarAction::none;
    // In full screen the window has no buttons of its own.
    if (!input.system_title_bar && !input.full_screen) {
        const float y = kTitleBarHeight / 2;
        if (window_button(list, "##close", {20, y}, IM_COL32(237, 106, 94, 255))) action = TitleBarAction::close;
        if (window_button(list, "##minimise", {38, y}, IM_COL32(245, 191, 79, 255)))
            action = TitleBarAction::minimise;
        if (window_button(list, "##maximise", {56, y}, IM_COL32(98, 197, 84, 255)))
            action = TitleBarAction::maximise;
    }
    if (!input.title.empty()) title_text(list, input.title, input.icon, display.x);
    ImGui::End();
    return action;
}

namespace {

// One glyph button of the title bar, 28 × 24 centred at `centre_x`; the
// hover fill behind it while hovered or `active`; clicked this frame. A
// disabled one has no hover effects and its glyph dimmed.
ui::Response tool_button(const char* id, float centre_x, std::string_view glyph, float glyph_size,
                         std::string_view tip, bool active, bool enabled = true) {
    const ImVec2 min{centre_x - 14, (kTitleBarHeight - 24) / 2};
    ui::Response r = ui::interact(min, {min.x + 28, min.y + 24}, ImGui::GetID(id), enabled ? ui::Sense::click
                                                                                          : ui::Sense::hover);
    const style::Theme theme = style::current_theme();
    auto& list = *ImGui::GetWindowDrawList();
    const bool lit = enabled && (r.hovered || active);
    if (lit) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 4);
    const ui::Color32 colour = !enabled ? dimmed_title_glyph(theme.interactive_normal)
                               : lit    ? theme.header_primary
                                        : theme.interactive_normal;
    ui::paint_icon_glyph(list, r.center(), glyph, glyph_size, colour);
    if (enabled) ui::pointing_hand_on_hover(r);
    ui::tooltip_text_on_hover(r, std::string(tip));
    if (!enabled) r.clicked = false;
    return r;
}

}  // namespace

ui::Color32 dimmed_title_glyph(ui::Color32 colour) {
    const auto scaled = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.35)); };
    return {scaled(colour.r), scaled(colour.g), scaled(colour.b), scaled(colour.a)};
}

float title_bar_tools(App& app) {
    if (!app.signed_in_view() || !ui::has_context()) return 0;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({display.x - kTitleToolsWidth, 0});
    ImGui::SetNextWindowSize({kTitleToolsWidth, kTitleBarHeight});
    ImGui::Begin("##title_tools", nullptr, kPanelFlags | ImGuiWindowFlags_NoBackground);
    shell_panel();
    const float gap = 4;
    const ui::Response help = tool_button("##help", display.x - 22, "\uE897", 15, i18n::tr("Help"), false);
    if (help.clicked) app.open_link(std::string(discord::model::origins::support));
    const ui::Response inbox = tool_button("##inbox", display.x - 22 - 32, "\uE715", 15, i18n::tr("Inbox"),
                                           app.conversation_dialogs().mentions.has_value());
    if (inbox.clicked)
        app.conversation_dialogs().toggle_mentions_inbox(inbox.max.x, kTitleBarHeight + gap, app.commands());
    ImGui::End();
    return kTitleToolsWidth;
}

float title_bar_history(App& app, bool full_screen) {
    if (!app.signed_in_view() || !ui::has_context()) return 0;
    constexpr float kWidth = 28 + 2 + 28;
    const float left = title_history_left(full_screen);
    ImGui::SetNextWindowPos({left, 0});
    ImGui::SetNextWindowSize({kWidth, kTitleBarHeight});
    ImGui::Begin("##title_history", nullptr, kPanelFlags | ImGuiWindowFlags_NoBackground);
    shell_panel();
    const auto& history = app.upkeep().history();
    ImGui::PushID("title_nav");
    const ui::Response back = tool_button("0", left + 14, "\uE72B", 12, i18n::tr("Back"), false,
                                          !history.back_stack().empty());
    const ui::Response forward = tool_button("1", left + 30 + 14, "\uE72A", 12, i18n::tr("Forward"), false,
                                             !history.forward_stack().empty());
    ImGui::PopID();
    ImGui::End();
    if (back.clicked) app.navigate_history(true);
    else if (forward.clicked) app.navigate_history(false);
    return kWidth;
}

void main_area(App& app, const StoreView& view, const app::BackdropFill& backdrop) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 top{0, kTitleBarHeight};
    if (!app.signed_in_view()) {
        ImGui::SetNextWindowPos(top);
        ImGui::SetNextWindowSize({display.x, display.y - kTitleBarHeight});
        ImGui::Begin("##main", nullptr, kPanelFlags);
        shell_panel();
        login::screen(app.login(), app.login_hooks(), login::current_login_palette(), top, display);
        ImGui::End();
        // A link the sign-in page opens asks first, as any other does.
        app::link_warning_step(app, {.theme = style::current_theme(), .view = view});
        return;
    }
    app::per_frame_layout(app, view, {top.x, top.y, display.x, display.y}, backdrop);
}

}  // namespace kestrava::window
