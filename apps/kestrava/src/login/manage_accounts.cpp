#include "login/manage_accounts.hpp"

#include "i18n/i18n.hpp"

#include <optional>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "login/draw_text.hpp"
#include "login/login_screen.hpp"
#include "ui/host_frames.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"

namespace kestrava::login {
namespace {

// The icon font arrives with the text stack; until then the glyphs are drawn.
void more_glyph(ImDrawList& list, ImVec2 centre, ImU32 colour) {
    for (float dx : {-6.0f, 0.0f, 6.0f}) list.AddCircleFilled({centre.x + dx, centre.y}, 2.0f, colour);
}
void close_glyph(ImDrawList& list, ImVec2 centre, ImU32 colour) {
    list.AddLine({centre.x - 5, centre.y - 5}, {centre.x + 5, centre.y + 5}, colour, 1.5f);
    list.AddLine({centre.x - 5, centre.y + 5}, {centre.x + 5, centre.y - 5}, colour, 1.5f);
}

bool hovered_hand() {
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return hovered;
}

void account_row(const Palette& palette, const accounts::Account& account, bool active, bool menu_open,
                 ManageAccountsAction& action) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 bottom{top.x + 432, top.y + 64};
    const ImVec2 more{bottom.x - 36, top.y + 32};
    ImGui::PushID(static_cast<int>(account.id.get() ^ (account.id.get() >> 32)));
    // The row first, overlapped by its "more" button after it: the button
    // takes the pointer and the click where the two meet.
    ImGui::SetCursorScreenPos(top);
    const bool row_clicked = ImGui::InvisibleButton("##row", {432, 64});
    ImGui::SetItemAllowOverlap();
    const bool row_pointed = ImGui::IsItemHovered();
    ImGui::SetCursorScreenPos({more.x - 20, more.y - 20});
    const bool more_clicked = ImGui::InvisibleButton("##more", {40, 40});
    const bool more_hovered = hovered_hand();
    const bool row_hovered = row_pointed && !more_hovered;
    ImGui::PopID();

    if (row_hovered && !active) {
        list.AddRectFilled(top, bottom, premultiplied(9, 9, 8, 15), 8);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    avatar({top.x + 36, top.y + 32}, 40, account);
    const float name_height = text_size("A", 16, Face::bold).y;
    if (active) {
        draw_text(list, {top.x + 64, top.y + 32 - 9 - name_height / 2}, account.username, 16, palette.header_primary,
                  Face::bold);
        const float note = text_size("A", 14, Face::bold).y;
        draw_text(list, {top.x + 64, top.y + 32 + 10 - note / 2}, i18n::tr("Active account"), 14,
                  rgb(0x5E, 0xB4, 0x79), Face::bold);
    } else {
        draw_text(list, {top.x + 64, top.y + 32 - name_height / 2}, account.username, 16, palette.header_primary,
                  Face::bold);
    }
    if (more_hovered || menu_open)
        list.AddRectFilled({more.x - 20, more.y - 20}, {more.x + 20, more.y + 20}, premultiplied(19, 18, 17, 31), 8);
    more_glyph(list, more, more_hovered ? palette.interactive_hover : palette.interactive_normal);

    if (more_clicked) action = {ManageAccountsAction::Kind::open_menu, account.id, more.x, more.y + 24};
    else if (row_clicked && !active && !more_hovered) action = {ManageAccountsAction::Kind::switch_to, account.id};
    ImGui::SetCursorScreenPos({top.x, bottom.y});
}

bool logout_entry(const Palette& palette) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("##logout", {126, 34});
    const bool hovered = hovered_hand();
    auto& list = *ImGui::GetWindowDrawList();
    if (hovered) list.AddRectFilled(top, {top.x + 126, top.y + 34}, palette.danger, 4);
    const float line = text_size("L", 14, Face::medium).y;
    draw_text(list, {top.x + 8, top.y + (34 - line) / 2}, i18n::tr("Log out"), 14,
              hovered ? IM_COL32_WHITE : palette.danger, Face::medium);
    return clicked;
}

}  // namespace

bool close_button(std::string_view id, ImVec2 centre, const Palette& palette) {
    ImGui::SetCursorScreenPos({centre.x - 14, centre.y - 14});
    ImGui::PushID(std::string(id).c_str());
    const bool clicked = ImGui::InvisibleButton("##close", {28, 28});
    ImGui::PopID();
    const bool hovered = hovered_hand();
    auto& list = *ImGui::GetWindowDrawList();
    if (hovered) list.AddRectFilled({centre.x - 14, centre.y - 14}, {centre.x + 14, centre.y + 14}, palette.bg_hover, 6);
    close_glyph(list, centre, hovered ? palette.header_primary : palette.interactive_normal);
    return clicked;
}

void current_account_card(const Palette& palette, const std::vector<accounts::Account>& list,
                          std::optional<accounts::Id> active, std::optional<accounts::Id> menu_for,
                          ManageAccountsAction& action) {
    auto& draw = *ImGui::GetWindowDrawList();
    const ImVec2 card = ImGui::GetCursorScreenPos();
    const float rows = 64.0f * static_cast<float>(list.size());
    if (!list.empty()) draw.AddRectFilled(card, {card.x + 432, card.y + rows}, premultiplied(19, 18, 17, 31), 8);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ImVec2 row = ImGui::GetCursorScreenPos();
        if (i > 0) draw.AddLine({row.x + 16, row.y}, {row.x + 432 - 16, row.y}, palette.border, 1);
        account_row(palette, list[i], active == list[i].id, menu_for == list[i].id, action);
    }
    ImGui::SetCursorScreenPos({card.x, card.y + rows});
}

void manage_body(const Palette& palette, const std::vector<accounts::Account>& list, std::optional<accounts::Id> active,
                 std::optional<accounts::Id> menu_for, ManageAccountsAction& action) {
    auto& draw = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float left = top.x + 24;
    draw_text(draw, {left, top.y + 16 + 12 - text_size("M", 20, Face::bold).y / 2}, i18n::tr("Manage Accounts"), 20,
              palette.header_primary, Face::bold);
    draw_text(draw, {left, top.y + 16 + 42 - text_size("S", 16).y / 2},
              i18n::tr("Switch accounts, sign in, sign out, go wild."), 16, palette.header_secondary);
    ImGui::Dummy({480, 16 + 52 + 8});
    const ImVec2 after_header = ImGui::GetCursorScreenPos();
    if (close_button("manage_accounts", {top.x + 480 - 28, top.y + 29}, palette))
        action = {ManageAccountsAction::Kind::close};
    ImGui::SetCursorScreenPos(after_header);
    ImGui::Dummy({480, 16});

    const ImVec2 card = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({left, card.y});
    current_account_card(palette, list, active, menu_for, action);
    ImGui::SetCursorScreenPos({card.x, ImGui::GetCursorScreenPos().y});
    ImGui::Dummy({480, 8 + 16});

    const ImVec2 add = {left, ImGui::GetCursorScreenPos().y};
    ImGui::SetCursorScreenPos(add);
    const bool add_clicked = ImGui::InvisibleButton("##add_account", {432, 40});
    const bool add_hovered = hovered_hand();
    draw.AddRectFilled(add, {add.x + 432, add.y + 40},
                       add_hovered ? premultiplied(32, 30, 29, 51) : premultiplied(19, 18, 17, 31), 8);
    draw.AddRect({add.x + 0.5f, add.y + 0.5f}, {add.x + 431.5f, add.y + 39.5f}, premultiplied(6, 6, 6, 10), 8, 0, 1);
    draw_text_centred(draw, {add.x + 216, add.y + 20}, i18n::tr("Add an account"), 16, palette.header_primary, Face::medium);
    if (add_clicked) action = {ManageAccountsAction::Kind::add_account};
    ImGui::SetCursorScreenPos({card.x, add.y + 40});
    ImGui::Dummy({480, 16});
}

void carry_out(ManageAccountsDialog& dialog, LoginState& state, const ShellHooks& hooks, const ManageAccountsAction& action,
               const DialogInput& input, const std::function<void(std::string)>& refuse) {
    using Kind = ManageAccountsAction::Kind;
    switch (action.kind) {
    case Kind::switch_to:
        dialog = {};
        state.switch_account(action.id, hooks);
        break;
    case Kind::open_menu:
        if (dialog.menu_for == action.id) dialog.menu_for.reset();
        else dialog.menu_for = action.id, dialog.menu_x = action.anchor_x, dialog.menu_y = action.anchor_y;
        break;
    case Kind::log_out:
        if ((input.current ? input.current : state.saved.active) == action.id) {
            // The login in use ends with the session; the backend ends it at the service.
            dialog = {};
            state.accounts.remove(state.saved, action.id);
            hooks.log_out();
        } else {
            // Another login: ended at its own server, its row goes, the dialog stays.
            state.remove_account(action.id, hooks);
            dialog.menu_for.reset();
        }
        break;
    case Kind::add_account:
        if (state.saved.list.size() >= kMaxAccounts) {
            refuse(i18n::tr_args("You can switch between up to {n} accounts.", {{"n", kMaxAccounts}}));
            break;
        }
        dialog = {};
        state.adding_account = true;
        hooks.show_signed_in(false);
        break;
    case Kind::close: dialog = {}; break;
    case Kind::none:
        if (input.escape) {
            if (dialog.menu_for) dialog.menu_for.reset();
            else dialog = {};
        } else if (input.pressed_outside_menu) {
            dialog.menu_for.reset();
        } else if (input.backdrop) {
            dialog = {};
        }
        break;
    }
}

void manage_accounts(ManageAccountsDialog& dialog, LoginState& state, const ShellHooks& hooks, const Palette& palette,
                     const std::function<void(std::string)>& refuse, const ShownAccounts& shown) {
    if (!dialog.open) return;
    ManageAccountsAction action;
    const auto& list = shown.list ? *shown.list : state.saved.list;
    const auto current = shown.current ? shown.current : state.saved.active;
    std::optional<ui::LayerId> dialog_layer;
    const bool backdrop = ui::modal_dialog_frame("manage_accounts", {.fill = palette.bg_modal, .border = palette.border}, 480,
                                                 [&](float) {
                                                     dialog_layer = ui::current_layer();
                                                     manage_body(palette, list, current, dialog.menu_for, action);
                                                 });
    bool menu_clicked = false;
    if (dialog.menu_for) {
        // A layer over the dialog's own, so the dialog and its dim never cover it.
        const ui::HostFrame frame = ui::account_menu_frame(palette.bg_modal, palette.border);
        ui::AreaOptions options;
        options.pivot = {0.5f, 0};
        options.sublayer_of = dialog_layer;
        const ui::Response menu = ui::area("##manage_accounts_menu", {dialog.menu_x, dialog.menu_y}, options, [&] {
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const ImVec2 max{min.x + 126 + 2 * frame.padding.x, min.y + 34 + 2 * frame.padding.y};
            ui::paint_panel(*ImGui::GetWindowDrawList(), min, max, frame.look);
            ImGui::SetCursorScreenPos({min.x + frame.padding.x, min.y + frame.padding.y});
            if (logout_entry(palette)) action = {ManageAccountsAction::Kind::log_out, *dialog.menu_for};
            ImGui::SetCursorScreenPos(min);
            ImGui::Dummy({max.x - min.x, max.y - min.y});
        });
        menu_clicked = menu.contains(ImGui::GetIO().MousePos) && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    }

    carry_out(dialog, state, hooks, action,
              {.escape = ui::escape_pressed(),
               .pressed_outside_menu = dialog.menu_for && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !menu_clicked,
               .backdrop = backdrop,
               .current = current},
              refuse);
}

}  // namespace kestrava::login
