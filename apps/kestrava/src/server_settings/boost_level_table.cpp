/*
 * Draws the comparison of the three boost levels as an ImGui table from two constant tables, one
 * for the column heads and one for the perks. The grid function sizes the columns and opens the
 * table, then hands the rows to the row function, which only fills cells and so must run between
 * BeginTable and EndTable. Titles and perk names are catalogue keys translated on each draw, while
 * the values are shown as written. Each cell's text is painted straight onto the draw list and
 * then claimed with a Dummy, so the table knows its height.
 */
#include "server_settings/boost_level_table.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace {

constexpr BoostLevelRow kRows[] = {
    {i18n::marked("Emoji Slots"), {"100", "150", "250"}},
    {i18n::marked("Sticker Slots"), {"15", "30", "60"}},
    {i18n::marked("Soundboard Slots"), {"24", "36", "48"}},
    {i18n::marked("Stream Quality"), {"720p & 60 fps", "1080p & 60 fps", "1080p & 60 fps"}},
    {i18n::marked("Audio Quality"), {"128 kbps", "256 kbps", "384 kbps"}},
    {i18n::marked("Upload Size Limit"), {"10 MB", "50 MB", "100 MB"}},
    {i18n::marked("Video Stage Seats"), {"50", "150", "300"}},
};

struct LevelHead {
    const char* title;
    const char* boosts;
};
// One head per entry of BoostLevelRow::values, in the same order; the grid's column count of four
// is these three plus the perk names.
constexpr LevelHead kHeads[] = {{i18n::marked("Level 1"), i18n::marked("2 Boosts")},
                                {i18n::marked("Level 2"), i18n::marked("7 Boosts")},
                                {i18n::marked("Level 3"), i18n::marked("14 Boosts")}};

// A text on one row in what is left of the table's cell, cut with "…" when longer.
void cell_text(std::string text, const ui::FontId& font, ui::Color32 colour) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec4 drawn = ui::paint_fitted_text(*ImGui::GetWindowDrawList(), at, ui::Align2::left_top(), std::move(text),
                                               font, colour, width);
    // The painted text is not an ImGui item, so this reserves its height for the row. The width
    // stays at least 1 even when the cell has no room left.
    ImGui::Dummy({std::max(width, 1.0f), drawn.w - drawn.y});
}

// A level's title over the boosts it takes.
void level_card_text(const style::Theme& theme, std::string_view title, std::string_view subtitle) {
    cell_text(std::string(i18n::tr_runtime(title)), ui::family_font("medium", 15), theme.header_primary);
    cell_text(std::string(i18n::tr_runtime(subtitle)), ui::default_font(12), theme.text_muted);
}

// Shared by the measuring in the grid and the drawing of the rows, so the column width fits the
// text really drawn.
ui::FontId perk_font() { return ui::default_font(15); }

}  // namespace

std::span<const BoostLevelRow> boost_level_rows() { return kRows; }

void boost_level_table(const style::Theme& theme, std::span<const BoostLevelRow> rows) {
    ImGui::TableNextRow();
    // The header row's first cell, above the perk names, stays empty.
    ImGui::TableNextColumn();
    for (const auto& head : kHeads) {
        ImGui::TableNextColumn();
        level_card_text(theme, head.title, head.boosts);
    }
    for (const auto& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        cell_text(std::string(i18n::tr_runtime(row.perk)), perk_font(), theme.header_primary);
        for (const auto value : row.values) {
            ImGui::TableNextColumn();
            cell_text(std::string(value), ui::default_font(14), theme.text_normal);  // the same in every language
        }
    }
}

void boost_level_grid(const style::Theme& theme) {
    // The perks' column as wide as its longest name (up to two fifths of the table); the levels share the rest.
    float perks = 0;
    for (const auto& row : boost_level_rows()) perks = std::max(perks, ui::measure(i18n::tr_runtime(row.perk), perk_font()).x);
    // Adds 16 of air, then caps the column: in a table 500 wide, a longest name of 150 gives 166,
    // while one of 230 is held to 200 and cut.
    perks = std::min(perks + 16, 0.4f * ImGui::GetContentRegionAvail().x);
    // EndTable may only follow a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("boost_level_table", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchSame)) return;
    ImGui::TableSetupColumn("perk", ImGuiTableColumnFlags_WidthFixed, perks);
    for (const char* level : {"level 1", "level 2", "level 3"}) ImGui::TableSetupColumn(level, ImGuiTableColumnFlags_WidthStretch);
    boost_level_table(theme, boost_level_rows());
    ImGui::EndTable();
}

}  // namespace kestrava::server_settings
