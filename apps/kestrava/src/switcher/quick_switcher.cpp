/*
 * Draws the inside of the switcher window and reports back through the references in
 * SwitcherInputs. Each frame the search field edits the query and takes the focus, Enter may
 * choose row 0, the rows are drawn in a scroll area and may replace that choice with a clicked
 * one, and last a press outside may set the close flag. The choice and the flag are only ever set
 * here, so the caller must start them from the values it wants when nothing happens.
 */
#include "switcher/quick_switcher.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "switcher/field.hpp"
#include "ui/avatar.hpp"
#include "ui/cursor.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::ui {

namespace {

constexpr float kRowHeight = 36.0f;
constexpr float kPicture = 22.0f;
constexpr const char* kChannelGlyph = "\U000F1001";

// A direct message goes to avatar even without an icon, with its title passed along. Every other
// entry without an icon gets the glyph.
void row_picture(ImDrawList& list, const switcher::SwitcherEntry& entry, ImVec2 centre, const SwitcherColors& colors) {
    const ImVec2 min{centre.x - kPicture / 2, centre.y - kPicture / 2};
    const ImVec2 max{centre.x + kPicture / 2, centre.y + kPicture / 2};
    if (entry.icon || entry.subtitle == switcher::kDirectMessage) avatar(list, min, max, entry.icon, entry.title);
    else paint_text(list, centre, Align2::center_center(), kChannelGlyph, family_font("icons", 18.0f), colors.muted);
}

// The fixed subtitles by their keys; server names pass the same lookup.
std::string shown_subtitle(const std::string& subtitle) {
    // Compares with the untranslated keys, so entries must carry the key itself and be translated
    // only here, when drawn.
    if (subtitle == switcher::kDirectMessage) return std::string(i18n::tr("Direct Message"));
    if (subtitle == switcher::kServer) return std::string(i18n::tr("Server"));
    return std::string(i18n::tr_runtime(subtitle));
}

bool any_button_pressed() {
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button)
        if (ImGui::IsMouseClicked(button)) return true;
    return false;
}

// A press outside the window counts from the second frame after the one it
// appeared in, so the press (and the frame) that opened it never closes it.
bool pressed_outside_window() {
    // The switcher window must be current here: the stored frame number and the rectangle tested
    // both belong to the current window.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const int pass = ImGui::GetFrameCount();
    const ImGuiID key = ImGui::GetID("opened_pass");
    if (window->Appearing) window->StateStorage.SetInt(key, pass);
    const int opened = window->StateStorage.GetInt(key, pass);
    // A window that appeared in frame 10 ignores presses in frames 10 and 11, as 11 >= 10 and 11
    // >= 11; frame 12 is the first that counts. With no stored number the default is the present
    // frame, which also ignores the press.
    if (opened + 1 >= pass || !any_button_pressed()) return false;
    return !window->Rect().Contains(ImGui::GetIO().MousePos);
}

}  // namespace

void quick_switcher_rows(const std::vector<switcher::SwitcherEntry>& entries, const std::string& query_lower,
                         const SwitcherColors& colors, std::optional<std::size_t>& chosen) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const Response row = switcher::list_row(i, kRowHeight);
        // With text in the query the first row stays lit, showing what Enter would take.
        if (row.hovered || (i == 0 && !query_lower.empty()))
            list.AddRectFilled(row.min, row.max, imgui(colors.highlight), 4.0f);
        const float centre_y = row.center().y;
        // The picture is 22 wide and centred at 18, so it spans 7 to 29 and ends before the title
        // at 38.
        row_picture(list, entry, {row.min.x + 18.0f, centre_y}, colors);
        paint_text(list, {row.min.x + 38.0f, centre_y}, Align2::left_center(), entry.title, default_font(15.0f),
                   colors.title);
        paint_text(list, {row.max.x - 10.0f, centre_y}, Align2::right_center(), shown_subtitle(entry.subtitle),
                   default_font(12.0f), colors.muted);
        if (row.clicked) chosen = i;
    }
}

void quick_switcher(SwitcherInputs in) {
    label(std::string(i18n::tr("Search for servers, channels or DMs")), default_font(13.0f), in.colors.heading);
    ImGui::Dummy({0.0f, 6.0f});
    TextEditOptions options;
    options.hint = std::string(i18n::tr("Where would you like to go?"));
    options.font = default_font(18.0f);
    options.colors.text = in.colors.title;
    options.colors.hint = in.colors.muted;
    const TextEditOutput field = switcher::boxed_text_edit(
        "switcher_query", in.query, options,
        {.width = available_width(), .margin = {10.0f, 10.0f}, .fill = in.colors.field, .rounding = 4.0f});
    // Asked every frame, so the field gets the keyboard back after a click elsewhere.
    focus_text_edit(field.response.id);
    // The false turns key repeat off, so a held Enter counts once. The empty check keeps index 0
    // valid.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) && !in.entries.empty()) in.chosen = 0;
    ImGui::Dummy({0.0f, 8.0f});
    ScrollAreaOptions rows;
    rows.max_height = 360.0f;
    scroll_area("switcher_rows", rows,
                [&] { quick_switcher_rows(in.entries, in.query_lower, in.colors, in.chosen); });
    if (pressed_outside_window()) in.close = true;
}

}  // namespace kestrava::ui
