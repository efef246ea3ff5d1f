/*
 * Draws a popup at a given point that shows either the actions on one user or, in confirm_removal
 * mode, the question whether to remove them. The body drawn writes the clicked item into the
 * report, and the popup adds whether a click fell outside. Nothing here changes the store or the
 * menu's mode: the caller acts on the report, and a click on the remove row is only a request to
 * confirm. Outside clicks are reported from the first frame on, so the caller needs
 * outside_click_closes to tell when they count.
 */
#include "home/friend_menu.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "home/colours.hpp"
#include "friends/friend_dialogs.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/chips.hpp"
#include "ui/fitted_text.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/text.hpp"

namespace kestrava::home {
namespace {

using ui::Color32;

constexpr float kMenuWidth = 188;
constexpr float kConfirmWidth = 300;

// Alpha is scaled along with the colour channels, as a premultiplied colour needs in order to
// fade. Keep factor between 0 and 1: a larger one can pass 255 and wrap in the cast. At 0.15 a
// channel of 255 becomes 38.
Color32 faded(Color32 colour, float factor) {
    const auto scale = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * factor)); };
    return Color32{scale(colour.r), scale(colour.g), scale(colour.b), scale(colour.a)};
}

// The rows' width: the least, or what the widest label needs beside the icons (8 before it, 36 after).
float rows_width(const std::vector<FriendMenuRow>& rows) {
    float widest = 0;
    for (const FriendMenuRow& row : rows)
        widest = std::max(widest, ui::measure(i18n::tr_runtime(row.label), ui::family_font("bold", 14)).x);
    // A widest label of 120 needs 164 and gets the least width, 188; one of 160 widens the rows to
    // 204.
    return std::max(kMenuWidth, widest + 8 + 36);
}

void menu_row(const style::Theme& theme, const FriendMenuRow& row, float width, std::optional<FriendMenuItem>& chosen) {
    // The id comes from the item's number and not from its label, so it stays the same in every
    // language and when the nickname label changes.
    const std::string id = "friend_menu_row" + std::to_string(static_cast<int>(row.item));
    const ui::Response r =
        ui::allocate({width, 34}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    // A danger row keeps its colour under the pointer; only its background shows the hover.
    const Color32 text = row.danger ? theme.danger : r.hovered ? theme.header_primary : theme.interactive_normal;
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(row.danger ? faded(theme.danger, 0.15f) : Color32{25, 24, 23, 41}), 4);
    const float cy = r.center().y;
    ui::paint_text(list, {r.min.x + 8, cy}, ui::Align2::left_center(), std::string(i18n::tr_runtime(row.label)),
                   ui::family_font("bold", 14), text);
    ui::paint_text(list, {r.max.x - 14, cy}, ui::Align2::center_center(), std::string(row.glyph),
                   ui::family_font("icons", 15), text);
    // Written only on a click, so the rows drawn afterwards leave an earlier choice in place.
    if (r.clicked) chosen = row.item;
}

void menu_body(const style::Theme& theme, const std::vector<FriendMenuRow>& rows, std::optional<FriendMenuItem>& chosen) {
    // A longer translation widens the menu rather than running under the icons.
    const float width = rows_width(rows);
    for (const FriendMenuRow& row : rows) {
        // A gap of 9 with a line through its middle sets the remove row apart from the ones above
        // it.
        if (row.item == FriendMenuItem::remove) {
            const ui::Response gap = ui::allocate({width, 9}, ui::Sense::hover);
            ImGui::GetWindowDrawList()->AddLine({gap.min.x + 4, gap.min.y + 4.5f}, {gap.max.x - 4, gap.min.y + 4.5f},
                                                ui::imgui(theme.border), 1);
        }
        menu_row(theme, row, width, chosen);
    }
}

bool plate_button(std::string_view label, Color32 fill, Color32 text, ImVec2 min, ImVec2 max, const char* id) {
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(fill), 8);
    ui::paint_box_label(list, min, max, std::string(label), ui::default_font(14), text, 8);
    return r.clicked;
}

void confirm_body(const style::Theme& theme, const std::string& name, std::optional<FriendMenuItem>& chosen) {
    // The wrap position counts from the window's left edge, not from the cursor, so the cursor's x
    // is added. It stays in force until the matching pop below.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kConfirmWidth);
    ui::label(i18n::tr_args("Remove '{name}'", {{"name", name}}), ui::family_font("bold", 18), theme.header_primary);
    ImGui::Dummy({1, 8});
    // An item without height holds the body at its full width even when the text is short, and
    // gives the position where the text then starts.
    const ui::Response text = ui::allocate({kConfirmWidth, 0}, ui::Sense::hover);
    ImGui::SetCursorScreenPos(text.min);
    ui::wrapped(i18n::tr_args("Are you sure you want to remove {name} from your friends?", {{"name", name}}),
                ui::default_font(14), theme.text_normal);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({kConfirmWidth, 16});
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const std::string remove(i18n::tr("Remove Friend")), cancel(i18n::tr("Cancel"));
    const float remove_width = ui::measure(remove, ui::default_font(14)).x + 32;
    const float cancel_width = ui::measure(cancel, ui::default_font(14)).x + 32;
    // The buttons are placed from the right edge leftwards, so longer labels grow to the left.
    // With row.x at 0 and a remove button 132 wide, that button spans 168 to 300 and cancel ends
    // at 164.
    const float right = row.x + kConfirmWidth;
    if (plate_button(remove, theme.danger, kWhite, {right - remove_width, row.y},
                     {right, row.y + 36}, "friend_remove_confirm"))
        chosen = FriendMenuItem::confirm_remove;
    const float cancel_right = right - remove_width - 4;
    if (plate_button(cancel, Color32{32, 30, 29, 51}, theme.header_primary, {cancel_right - cancel_width, row.y},
                     {cancel_right, row.y + 36}, "friend_remove_cancel"))
        chosen = FriendMenuItem::cancel;
    // Reserves the buttons' height in the layout, so that the group around this body, and the
    // panel sized from it, reach below them.
    ImGui::Dummy({kConfirmWidth, 36});
}

}  // namespace

std::vector<FriendMenuRow> friend_menu_rows(const Store& store, discord::model::Id user) {
    // The labels stay English keys here; they are translated when measured and again when painted,
    // through the same call, so the width fits what is drawn.
    std::vector<FriendMenuRow> rows{{i18n::marked("Profile"), "\uE77B", FriendMenuItem::profile},
                                    {i18n::marked("Message"), "\uE8BD", FriendMenuItem::message}};
    // Without a label the row is left out and the others close up.
    if (const auto nickname = friends::nickname_menu_label(store, user))
        rows.push_back({*nickname, "\uE70F", FriendMenuItem::nickname});
    rows.push_back({i18n::marked("Copy User ID"), "\uE8EC", FriendMenuItem::copy_id});
    rows.push_back({i18n::marked("Remove Friend"), "\uE711", FriendMenuItem::remove, true});
    return rows;
}

// For a menu opened in pass 10, passes 10 and 11 give false and 12 is the first to give true. This
// keeps the click that opened the menu from closing it again.
bool outside_click_closes(int pass, int opened_pass) { return pass > opened_pass + 1; }

FriendMenuReport friend_menu_popup(const FriendMenu& menu, const Store& store, const style::Theme& theme,
                                   const std::string& name) {
    FriendMenuReport report;
    const bool confirming = menu.mode == FriendMenu::Mode::confirm_removal;
    const float margin = confirming ? 16 : 6;
    const ui::PanelLook look{.fill = ui::imgui(theme.bg_floating), .border = ui::imgui(theme.border), .rounding = 8};
    const auto rows = friend_menu_rows(store, menu.user);
    const ui::Response area = ui::popup_area("friend_menu", {menu.x, menu.y}, [&] {
        // With no spacing between items, the rows and gaps add up to exactly the heights given.
        // The pop has to stay in this same callback.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        auto& list = *ImGui::GetWindowDrawList();
        // The panel lies behind the content, but its size is known only once the content is laid
        // out. The content therefore goes into channel 1 first, the panel into channel 0
        // afterwards, and the merge puts 0 underneath.
        list.ChannelsSplit(2);
        list.ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos({origin.x + margin, origin.y + margin});
        ImGui::BeginGroup();
        if (confirming) confirm_body(theme, name, report.chosen);
        else menu_body(theme, rows, report.chosen);
        ImGui::EndGroup();
        // This reads the group just ended, so no other item may come between the two calls.
        const ImVec2 content = ImGui::GetItemRectMax();
        const ImVec2 max{content.x + margin, content.y + margin};
        list.ChannelsSetCurrent(0);
        ui::paint_panel(list, origin, max, look);
        list.ChannelsMerge();
        // Goes back to the corner and claims the whole panel as one item, because the group leaves
        // out the margins around it.
        ImGui::SetCursorScreenPos(origin);
        ImGui::Dummy({max.x - origin.x, max.y - origin.y});
        ImGui::PopStyleVar();
    });
    report.clicked_outside = ui::clicked_outside(area.min, area.max);
    return report;
}

}  // namespace kestrava::home
