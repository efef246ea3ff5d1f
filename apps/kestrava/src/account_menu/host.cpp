#include "account_menu/host.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <functional>

#include "ui/card.hpp"
#include "ui/colors.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/popup_named.hpp"

namespace kestrava::account_menu {

Choice choose(const MenuFlags& flags, const SwitchOutcome& switched, bool escape, bool pressed_outside,
              std::uint64_t frames_since_open) {
    using Kind = Choice::Kind;
    if (flags.chosen_status) return {Kind::set_status, {}, *flags.chosen_status, 0};
    if (switched.kind == SwitchOutcome::Kind::manage) return {Kind::manage_accounts, {}, {}, 0};
    if (switched.kind == SwitchOutcome::Kind::switch_to) return {Kind::switch_to, switched.id, {}, 0};
    if (flags.copy_user_id) return {Kind::copy_user_id, {}, {}, 0};
    if (flags.badges) return {Kind::badges, {}, {}, 0};
    if (flags.edit_profile) return {Kind::edit_profile, {}, {}, 0};
    if (flags.edit_custom_status) return {Kind::edit_custom_status, {}, {}, 0};
    if (escape || (pressed_outside && frames_since_open > 1)) return {Kind::close, {}, {}, 0};
    return {};
}

namespace {

constexpr ImGuiWindowFlags kPopup = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;

struct AreaReport {
    bool hovered = false;
    ImVec4 rect{0, 0, 0, 0};
};

// How a pop-up area is framed: the toolkit's window fill and outline, or the
// card of the status and account sub-menus, with its shadow.
enum class AreaFrame { plain, card };

// A floating pop-up area placed at `anchor` inside the window.
template <class Body>
AreaReport popup_area(const char* id, const ui::PopupAnchor& anchor, const style::Theme& theme, float width, Body body,
                      float padding = 8.0f, AreaFrame frame = AreaFrame::plain) {
    const bool card = frame == AreaFrame::card;
    ImGui::SetNextWindowPos(ui::place_named_popup(id, anchor), ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints({width, 0}, {width, 10000});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {padding, padding});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, card ? 0u : ui::imgui(theme.bg_floating));
    ImGui::PushStyleColor(ImGuiCol_Border, card ? 0u : ui::imgui(theme.border));
    ImGui::Begin(id, nullptr, kPopup);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (card) {
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        ui::paint_panel(*ImGui::GetWindowDrawList(), at, {at.x + size.x, at.y + size.y},
                        {.fill = ui::imgui(theme.bg_floating), .border = ui::imgui(theme.border), .rounding = 8.0f,
                         .shadow_offset = 8.0f, .shadow_blur = 24.0f, .shadow_alpha = 140});
    }
    body();
    AreaReport report{.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)};
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    report.rect = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    ImGui::End();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    return report;
}

// Under the own card, 16 points inside its column (9 above, 22 below): the
// menu's two blocks, each on a 252-wide tinted card with rows packed tight,
// 12 apart.
void menu_column(const std::function<void()>& upper, const std::function<void()>& lower) {
    constexpr float kColumnMargin = 16, kBlockWidth = 252, kBlockMargin = 8, kBlockGap = 12;
    const ui::CardStyle block{.fill = ui::Color32{0x13, 0x12, 0x11, 0x1F},
                              .outline = ui::Color32{0, 0, 0, 0},
                              .margin_x = kBlockMargin,
                              .margin_y = kBlockMargin,
                              .rounding = 8};
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    const float left = ImGui::GetCursorScreenPos().x + kColumnMargin;
    ImGui::Dummy({0, 9});
    for (const auto* body : {&upper, &lower}) {
        if (body == &lower) ImGui::Dummy({0, kBlockGap});
        ImGui::SetCursorScreenPos({left, ImGui::GetCursorScreenPos().y});
        ui::framed_card(block, kBlockWidth + 2 * kBlockMargin, [&](float inner) {
            const ui::NarrowedLayout narrowed(ImGui::GetCursorScreenPos().x + inner);
            (*body)();
        });
    }
    ImGui::Dummy({0, 22});
    ImGui::PopStyleVar();
}

// The balance pop-up 16 points right of the Orbs row's corner and 16 up,
// 308 wide inside a margin of 16; `store_tab` gets the page a button chose.
AreaReport orbs_popup_area(const style::Theme& theme, ImVec2 row_corner, std::uint64_t balance,
                           std::optional<std::uint8_t>& store_tab) {
    const ImVec2 corner{row_corner.x + 16, row_corner.y - 16};
    const ui::PopupAnchor at{{corner.x, corner.y, corner.x, corner.y}, ui::PopupSide::right, 0.0f};
    return popup_area("##orbs_balance", at, theme, 308.0f + 2 * 16, [&] { store_tab = orbs_popup(theme, balance); }, 16.0f);
}

}  // namespace

Choice run_account_menu(MenuState& state, const MenuInputs& in) {
    // Opens upwards from 8 points above the anchor; below it where the window lacks the room.
    const ui::PopupAnchor menu_anchor{{state.anchor.x, state.anchor.y, state.anchor.x, state.anchor.y},
                                      ui::PopupSide::above, 8.0f};
    // With the own card the menu takes the card's width and its margins.
    constexpr float kCardWidth = 300.0f, kMargin = 8.0f;
    const float width = in.card ? kCardWidth + 2 * kMargin : 240.0f;
    const AreaReport menu = popup_area("##account_menu", menu_anchor, in.theme, width, [&] {
        const auto upper = [&] {
            upper_rows({.status = in.status,
                        .has_badges = in.has_badges,
                        .orbs = in.orbs,
                        .orbs_loading = in.orbs_loading,
                        .separator = in.theme.border,
                        .text = in.theme.interactive_normal},
                       state.flags);
        };
        const auto lower = [&] { lower_rows(in.theme.border, in.theme.interactive_normal, state.flags); };
        if (!in.card) {
            upper();
            separator(in.theme.border);
            lower();
            return;
        }
        in.card();
        menu_column(upper, lower);
    });
    bool over = menu.hovered;
    // The sub-menus stand beside the menu's edge, not beside its inner cards.
    if (state.flags.submenu_anchor) state.flags.submenu_anchor->x = menu.rect.z - kMargin;
    SwitchOutcome switched;
    if ((state.flags.switch_open || state.flags.status_open) && state.flags.submenu_anchor) {
        // 12 points right of the row, 8 above its top; left of the menu where the right lacks the room.
        const float top = state.flags.submenu_anchor->y - 8.0f;
        const ui::PopupAnchor at{{menu.rect.x, top, state.flags.submenu_anchor->x, top}, ui::PopupSide::right, 12.0f};
        // Both in the status menu's card: 8 points inside it around the status list, 6 around the accounts.
        if (state.flags.status_open)
            over = popup_area("##status_picker", at, in.theme, status_submenu_width(290.0f - 2 * 8.0f) + 2 * 8.0f,
                              [&] { state.flags.chosen_status = status_submenu(in.theme, in.status, ImGui::GetContentRegionAvail().x); },
                              8.0f, AreaFrame::card)
                       .hovered ||
                   over;
        else
            over = popup_area("##switch_accounts", at, in.theme, 218.0f,
                              [&] { switched = switch_submenu(in.theme, in.accounts, in.active); }, 6.0f, AreaFrame::card)
                       .hovered ||
                   over;
    }
    std::optional<std::uint8_t> store_tab;
    if (state.flags.orbs_open && state.flags.submenu_anchor && in.orbs)
        over = orbs_popup_area(in.theme, *state.flags.submenu_anchor, *in.orbs, store_tab).hovered || over;
    if (store_tab) return {.kind = Choice::Kind::store_page, .id = {}, .status = {}, .store_tab = *store_tab};
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    return choose(state.flags, switched, ui::escape_pressed(), pressed && !over,
                  in.frame - state.opened_frame);
}

}  // namespace kestrava::account_menu
