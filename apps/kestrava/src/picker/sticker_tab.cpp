/*
 * Runs one frame of the sticker tab over sections the caller has already built and filtered.
 * sticker_tab draws the search field, then either an empty message or the rail and grid, whose
 * callback draws each cell through sticker_cell and gathers the hovered and clicked tiles in one
 * shared outcome. That outcome is read once the grid returns: a hover updates the caller's preview
 * id, which the footer looks up again, and a click or Enter becomes the return value. Scroll,
 * collapse and preview state live with the caller, so they outlast the frame.
 */
#include "picker/sticker_tab.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "picker/sticker_paint.hpp"
#include "picker/text_rules.hpp"
#include "ui/cursor.hpp"
#include "ui/response.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr unsigned kStickerColumns = 4;

// The pointer refers into the caller's sections and is null when the id is in none of them, as
// when a search has filtered out the sticker last previewed.
const StickerTile* find_tile(std::span<const StickerSection> sections, std::uint64_t id) {
    for (const StickerSection& section : sections)
        for (const StickerTile& tile : section.items)
            if (tile.id == id) return &tile;
    return nullptr;
}

struct StickerCellOutcome {
    std::optional<StickerTile> clicked;
    std::optional<std::uint64_t> hovered;
};

// Hovering fills `hovered` even for an unusable sticker, so the footer can say why it can't be
// sent; only a usable one can fill `clicked`.
void sticker_cell(const StickerTabInput& in, const StickerTile& tile, ImVec2 min, float cell, StickerCellOutcome& out) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const bool usable = sticker_usable(tile, in.zovar, in.target_server);
    // The literal "cell" is unique only because the grid callback has pushed the section and item
    // indices first.
    const Response r = interact(min, {min.x + cell, min.y + cell}, ImGui::GetID("cell"), usable ? Sense::click : Sense::hover);
    if (r.hovered) {
        out.hovered = tile.id;
        set_cursor(usable ? CursorIcon::pointing_hand : CursorIcon::not_allowed);
        if (usable) list.AddRectFilled({min.x + 2, min.y + 2}, {min.x + cell - 2, min.y + cell - 2}, imgui(Color32{16, 15, 15, 26}), 8.0f);
    }
    const ImVec2 image_min{min.x + 8, min.y + 8}, image_max{min.x + cell - 8, min.y + cell - 8};
    // A sticker this account cannot send here is drawn dimmed.
    const std::optional<Color32> tint = usable ? std::nullopt : std::optional(Color32{90, 90, 90, 90});
    // Only the hovered cell asks for the moving form, and then only if the caller allows
    // animation.
    paint_sticker(list, image_min, image_max,
                  {.id = tile.id, .format_type = tile.format_type, .animate = r.hovered && in.animate, .name = tile.name}, tint,
                  in.pixels_per_point, in.animated_frame);
    if (usable && r.clicked) out.clicked = tile;
}

void footer(const PickerColors& colors, const Rect& rect, const StickerTabInput& in,
            const std::optional<std::uint64_t>& preview) {
    const StickerTile* tile = preview ? find_tile(in.sections, *preview) : nullptr;
    if (!tile) return paint_preview_footer(colors, rect, std::nullopt, "", "");
    const auto image = sticker_image(tile->id, tile->format_type, false, 28, in.pixels_per_point, in.animated_frame);
    // The Frequently Used section is built without an owner, so the name and icon come from the
    // server's own section.
    const auto section = std::ranges::find_if(in.sections, [&](const StickerSection& s) { return s.owner == tile->guild_id; });
    const bool known = section != in.sections.end();
    const std::string second = !sticker_usable(*tile, in.zovar, in.target_server)
                                   ? std::string(i18n::tr("Get Zovar to use stickers from other servers"))
                                   : known ? i18n::tr_args("from {name}", {{"name", section->title}})
                                           : std::string(i18n::tr("from a server"));
    // The view points into the local `image`, which must stay alive until this call returns.
    paint_preview_footer(colors, rect, image ? std::optional<std::string_view>(*image) : std::nullopt, tile->name, second,
                         known ? &section->icon : nullptr);
}

}  // namespace

std::optional<StickerTile> sticker_tab(const PickerColors& colors, const StickerTabRects& rects,
                                       const StickerTabInput& in, SectionGridMemory& memory, std::string& search,
                                       std::optional<std::uint64_t>& preview_sticker, bool focus) {
    // Pairs with the PopID before the final return; an early return in between would leave the ID
    // stack unbalanced.
    ImGui::PushID("expr_stickers");
    const SearchOutcome typed = search_field(colors, rects.search, search, i18n::tr("Find the perfect sticker"), "stickers", focus);
    std::optional<StickerTile> send;
    // Trimming makes a search of nothing but spaces count as empty, both for the message below and
    // for Enter.
    const std::string query = lower_ascii(util::trim_white_space(search));
    if (in.sections.empty()) {
        paint_empty_message(colors, rects.body,
                            query.empty() ? i18n::tr("No stickers here yet") : i18n::tr("No stickers match that search"));
    } else {
        const Rect rail{rects.body.left + 1, rects.body.top + 0.5f, rects.body.left + 48, rects.body.bottom};
        const auto entries = rail_entries(in.sections);
        const std::optional<std::size_t> jump = section_rail(colors, rail, entries, memory);
        const Rect grid{rail.right + 8, rects.body.top + 4, rects.body.right - 8, rects.body.bottom};
        std::vector<SectionShape> shapes;
        for (const StickerSection& s : in.sections) shapes.push_back({s.key, s.items.size()});
        // The scrollbar's width is taken off before the cells are sized, so the last column does
        // not run under it.
        const float cells_width = grid.right - grid.left - ImGui::GetStyle().ScrollbarSize;
        const SectionLayout layout = section_layout(shapes, kStickerColumns, memory.collapsed, cells_width);
        StickerCellOutcome cells;
        const auto headers = grid_headers(in.sections);
        const auto toggle = section_grid(colors, grid, headers, layout, jump, memory,
                                         [&](std::size_t s, std::size_t item, ImVec2 min, float cell) {
                                             // IDs come from the position, not the sticker,
                                             // because one sticker can appear both under
                                             // Frequently Used and under its server.
                                             ImGui::PushID(static_cast<int>(s));
                                             ImGui::PushID(static_cast<int>(item));
                                             sticker_cell(in, in.sections[s].items[item], min, cell, cells);
                                             ImGui::PopID();
                                             ImGui::PopID();
                                         });
        // The layout above was made from the old collapsed set, so the toggle shows from the next
        // frame.
        if (toggle) toggle_collapsed(memory.collapsed, *toggle);
        // Written only on a hover, so the footer keeps the last sticker after the pointer leaves
        // the cells.
        if (cells.hovered) preview_sticker = cells.hovered;
        send = cells.clicked;
        // Enter overrides a click in the same frame, and does nothing without a query, so it can't
        // send an unsearched sticker.
        if (typed.enter && !query.empty())
            if (auto first = first_usable_sticker(in.sections, in.zovar, in.target_server)) send = *first;
    }
    footer(colors, rects.footer, in, preview_sticker);
    ImGui::PopID();
    return send;
}

}  // namespace kestrava::ui::expression
