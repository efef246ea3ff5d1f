#include "login/login_screen.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "login/draw_text.hpp"
#include "login/form_view.hpp"
#include "ui/avatar.hpp"
#include "ui/flow.hpp"
#include "ui/glyphs.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::login {
namespace {

constexpr const char* kTagline = "Seu servidor, suas regras.";

using ui::space;

// A diagonal cross of two strokes reaching `reach` from the centre.
void cross(ImDrawList& list, ImVec2 centre, float reach, ImU32 colour) {
    centre = {std::round(centre.x), std::round(centre.y)};
    list.AddLine({centre.x - reach, centre.y - reach}, {centre.x + reach, centre.y + reach}, colour, 1.5f);
    list.AddLine({centre.x - reach, centre.y + reach}, {centre.x + reach, centre.y - reach}, colour, 1.5f);
}

// The banner at the top; returns its bottom edge (the panel's top without one).
float banner(LoginState& state, const Palette& palette, ImVec2 min, ImVec2 max, ScreenOutcome& outcome) {
    const char* text = state.notice ? state.notice->c_str() : state.adding_account ? kAddingAccountBanner : nullptr;
    if (!text) return min.y;
    const float width = max.x - min.x;
    const float wrap = std::max(width - 72, 100.0f);
    const ImVec2 extent = text_size(text, 14, Face::medium, wrap);
    const float height = std::max(extent.y + 18, 36.0f);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, {max.x, min.y + height}, state.notice ? palette.danger : palette.accent);
    draw_text(list, {min.x + (width - extent.x) / 2, min.y + (height - extent.y) / 2}, text, 14,
              IM_COL32_WHITE, Face::medium, wrap);

    const ImVec2 centre{max.x - 18, min.y + height / 2};
    ImGui::SetCursorScreenPos({centre.x - 12, centre.y - 12});
    if (ImGui::InvisibleButton("##kestrava_login_banner_close", {24, 24})) outcome.close_banner = true;
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    cross(list, centre, 4.5f, hovered ? IM_COL32_WHITE : premultiplied(200, 200, 200, 200));
    return min.y + height;
}

void brand_row(const Palette& palette) {
    const float word = text_size("kestrava", 30, Face::display).x;
    const float width = ImGui::CalcItemWidth();
    const float row = word + 42;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 left{top.x + (width - row) / 2, top.y};
    auto& list = *ImGui::GetWindowDrawList();
    // The product's mark in its orange, 32 points square.
    ui::paint_icon_glyph(list, {left.x + 16, left.y + 20}, ui::kProductMarkGlyph, 32,
                         ui::Color32::from_rgb(0xC4, 0x51, 0x1F));
    const float line = text_size("kestrava", 30, Face::display).y;
    draw_text(list, {left.x + 42, top.y + (40 - line) / 2}, "kestrava", 30, palette.header_primary, Face::display);
    ImGui::Dummy({width, 40});
}

void tagline(const Palette& palette) {
    const float width = ImGui::CalcItemWidth();
    const ImVec2 extent = text_size(kTagline, 12);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    draw_text(*ImGui::GetWindowDrawList(), {top.x + (width - extent.x) / 2, top.y}, kTagline, 12, palette.text_faint);
    ImGui::Dummy({width, extent.y});
}

// A framed block: `body` is laid out inside `margin`, the frame drawn behind it.
template <class Body>
void framed(float margin, float radius, ImU32 fill, ImU32 stroke, bool shadow, Body&& body) {
    auto& list = *ImGui::GetWindowDrawList();
    const float width = ImGui::CalcItemWidth();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({top.x + margin, top.y + margin});
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width - 2 * margin);
    ImGui::Dummy({width - 2 * margin, 0});
    body();
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + margin;
    list.ChannelsSetCurrent(0);
    const ImVec2 end{top.x + width, bottom};
    if (shadow) {
        // A soft shadow 16 below, blurred over about 40 points, past the column's clip.
        list.PushClipRectFullScreen();
        for (int step = 0; step < 8; ++step) {
            const float grow = 5.0f * static_cast<float>(step);
            list.AddRectFilled({top.x - grow / 2, top.y + 16 - grow / 2}, {end.x + grow / 2, end.y + 16 + grow / 2},
                               IM_COL32(0, 0, 0, 90 / 8), radius + grow / 2);
        }
        list.PopClipRect();
    }
    list.AddRectFilled(top, end, fill, radius);
    list.AddRect(top, end, stroke, radius, 0, 1);
    list.ChannelsMerge();
    ImGui::SetCursorScreenPos({top.x, bottom});
    ImGui::Dummy({width, 0});
}

void card_column(LoginState& state, const Palette& palette, ScreenOutcome& outcome) {
    brand_row(palette);
    space(28);
    framed(32, 12, palette.bg_primary, palette.hairline, true, [&] { form(state.form, palette, outcome.submit); });
    const auto others = other_accounts(state.saved);
    if (!others.empty() && !state.form.register_mode) {
        space(20);
        const auto action = saved_accounts(palette, others, state.form.busy());
        if (action.kind == AccountAction::Kind::pick) outcome.pick = action.id;
        if (action.kind == AccountAction::Kind::remove) outcome.remove = action.id;
    }
    space(28);
    tagline(palette);
}

}  // namespace

float column_width(float panel_width) { return std::min(panel_width - 32, 420.0f); }

std::vector<accounts::Account> other_accounts(const accounts::Saved& saved) {
    std::vector<accounts::Account> others;
    for (const auto& account : saved.list)
        if (account.id != saved.active) others.push_back(account);
    return others;
}

void avatar(ImVec2 centre, float size, const accounts::Account& account) {
    const float half = size / 2;
    ui::avatar(*ImGui::GetWindowDrawList(), {centre.x - half, centre.y - half}, {centre.x + half, centre.y + half},
               accounts::avatar_url(account, static_cast<std::uint32_t>(size * 2)),
               discord::model::display_name(account));
}

AccountAction saved_accounts(const Palette& palette, const std::vector<accounts::Account>& list, bool busy) {
    AccountAction action;
    ImGui::PushID("kestrava_saved_accounts");
    const ImVec2 heading = ImGui::GetCursorScreenPos();
    draw_text(*ImGui::GetWindowDrawList(), heading, "Contas salvas neste computador", 12, palette.text_muted, Face::medium);
    ImGui::Dummy({0, text_size("C", 12, Face::medium).y});
    space(8);
    framed(6, 12, palette.bg_primary, palette.hairline, false, [&] {
        auto& draw = *ImGui::GetWindowDrawList();
        const float width = ImGui::CalcItemWidth();
        for (const auto& account : list) {
            ImGui::PushID(static_cast<int>(account.id.get() ^ (account.id.get() >> 32)));
            const ImVec2 top = ImGui::GetCursorScreenPos();
            const ImVec2 bottom{top.x + width, top.y + 48};
            const ImVec2 remove_centre{bottom.x - 20, top.y + 24};
            // The row first, overlapped by the × after it: the × takes the
            // pointer and the click where the two meet.
            const bool row_clicked = ImGui::InvisibleButton("##row", {width, 48});
            ImGui::SetItemAllowOverlap();
            const bool row_pointed = ImGui::IsItemHovered();
            ImGui::SetCursorScreenPos({remove_centre.x - 14, remove_centre.y - 14});
            const bool remove_clicked = ImGui::InvisibleButton("##remove", {28, 28});
            const bool remove_hovered = ImGui::IsItemHovered();
            const bool row_hovered = row_pointed && !remove_hovered;
            if (remove_hovered) ui::tooltip_text(i18n::verbatim("Remover esta conta do computador"));
            if (row_hovered) {
                draw.AddRectFilled(top, bottom, palette.bg_hover, 8);
                ui::tooltip_text(i18n::verbatim("Entrar com esta conta"));
            }
            if ((row_hovered || remove_hovered) && !busy) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            avatar({top.x + 24, top.y + 24}, 32, account);
            const std::string& name = discord::model::display_name(account);
            const float name_height = text_size("A", 14, Face::medium).y, user_height = text_size("A", 12).y;
            draw_text(draw, {top.x + 50, top.y + 24 - 8 - name_height / 2}, name, 14, palette.header_primary, Face::medium);
            draw_text(draw, {top.x + 50, top.y + 24 + 9 - user_height / 2}, account.username, 12, palette.text_muted);
            if (remove_hovered)
                draw.AddRectFilled({remove_centre.x - 14, remove_centre.y - 14},
                                   {remove_centre.x + 14, remove_centre.y + 14}, palette.bg_hover, 6);
            cross(draw, remove_centre, 4.5f, remove_hovered ? palette.danger : palette.interactive_normal);
            if (!busy) {
                if (remove_clicked) action = {AccountAction::Kind::remove, account.id};
                else if (row_clicked && !remove_hovered) action = {AccountAction::Kind::pick, account.id};
            }
            ImGui::SetCursorScreenPos({top.x, bottom.y});
            ImGui::PopID();
        }
        ImGui::Dummy({width, 0});
    });
    ImGui::PopID();
    return action;
}

void screen(LoginState& state, const ShellHooks& hooks, const Palette& palette, ImVec2 min, ImVec2 max) {
    auto& list = *ImGui::GetWindowDrawList();
    list.PushClipRect(min, max, false);
    list.AddRectFilled(min, max, palette.bg_tertiary);
    ScreenOutcome outcome;
    const float banner_bottom = banner(state, palette, min, max, outcome);
    state.page_rect = webview::Rect{min.x, banner_bottom, max.x, max.y};

    const float panel_width = max.x - min.x;
    float height = state.column_height;
    if (height <= 0) height = state.form.register_mode ? 600 : 520;
    const float width = column_width(panel_width);
    const float centre = (banner_bottom + max.y) / 2;
    const float top = std::max(centre - height / 2, banner_bottom + 16);

    // A child window as wide as the panel whose padding leaves the column's
    // width for its content: what the column lays out fills exactly that.
    ImGui::SetCursorScreenPos({min.x, top});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {(panel_width - width) / 2, 0});
    ImGui::BeginChild("##kestrava_login_column", {panel_width, std::max(max.y - top, 1.0f)}, false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                          ImGuiWindowFlags_AlwaysUseWindowPadding);
    // The padding is the child's alone: the rows' tooltips keep their own.
    ImGui::PopStyleVar();
    ImGui::PushItemWidth(width);
    card_column(state, palette, outcome);
    ImGui::PopItemWidth();
    const float measured = ImGui::GetCursorScreenPos().y - top;
    ImGui::EndChild();
    ImGui::PopStyleVar();
    if (std::fabs(measured - state.column_height) > 0.5f) {
        // Centred on the new height from the next frame on.
        state.column_height = measured;
        state.settling = true;
    }
    list.PopClipRect();
    state.apply(outcome, hooks);
}

}  // namespace kestrava::login
