/*
 * Draws the parts the picker's tabs share, immediate-mode, anew in each frame. The rail and the
 * grid are linked through the caller's SectionGridMemory: the grid records which section is at the
 * top of its view, and the rail highlights that row and scrolls to it when it changes. Both
 * reserve their full content height but lay out only what the clip rectangle shows. Clicks are
 * returned to the caller, which has to act on them: a rail row comes back as an index, a grid
 * header as the section's key.
 */
#include "picker/section_view.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "i18n/i18n.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/centered_text.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kRailRow = 40.0f;
constexpr std::string_view kMagnifier = "\uE721";
constexpr std::string_view kClear = "\uE711";
constexpr std::string_view kChevronOpen = "\uE70D";
constexpr std::string_view kChevronClosed = "\uE76C";

// The content rows [first, last) of `row` points each that the clip rectangle shows.
std::pair<std::size_t, std::size_t> visible_rail_rows(const ImDrawList& list, float origin_y, std::size_t count) {
    // The clip rectangle is in screen coordinates; subtracting the origin gives positions within
    // the content. A view from 100 to 300 yields rows 2 up to but not including 8, so partly shown
    // rows count.
    const float top = list.GetClipRectMin().y - origin_y, bottom = list.GetClipRectMax().y - origin_y;
    // Negative values are raised to zero before the cast, since converting a negative float to an
    // unsigned type is undefined. `first` isn't limited to `count`; a view past the end gives an
    // empty loop.
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(top / kRailRow)));
    const auto last = std::min(count, static_cast<std::size_t>(std::max(0.0f, std::ceil(bottom / kRailRow))));
    return {first, last};
}

}  // namespace

std::optional<float> rail_follow_offset(std::size_t row, float offset, float viewport) {
    const float top = static_cast<float>(row) * kRailRow, bottom = top + kRailRow;
    // A row above the view is aligned to its top. So is any row when the viewport is shorter than
    // a row, as it could never fit whole.
    if (top < offset || viewport < kRailRow) return top;
    // A row below the view is aligned to its bottom: row 9 ends at 400, so a 300-point viewport at
    // offset 0 moves to 100.
    if (bottom > offset + viewport) return bottom - viewport;
    return std::nullopt;
}

// The designated initialisers must keep the order of the struct's declaration, or this won't
// compile. Only `bg_sunken` is computed; the others are copied from the palette.
PickerColors PickerColors::from(const Palette& p) {
    return {.bg_panel = p.bg_floating,
            .bg_sunken = panel_dark(p.bg_secondary),
            .bg_hover = p.bg_hover,
            .bg_selected = p.bg_selected,
            .border = p.border,
            .text_normal = p.text_normal,
            .text_muted = p.text_muted,
            .header_primary = p.header_primary,
            .header_secondary = p.header_secondary,
            .interactive_normal = p.interactive_normal,
            .interactive_hover = p.interactive_hover,
            .accent = p.accent};
}

Color32 panel_dark(Color32 c) {
    const auto mix = [](std::uint8_t x) {
        // Mixing with black leaves 70% of each colour channel, so 200 becomes 140.
        return static_cast<std::uint8_t>(std::clamp(std::round(x * 0.7f), 0.0f, 255.0f));
    };
    // Alpha moves toward 255 instead: 76.5 is 30% of 255. Opaque stays 255, and fully transparent
    // becomes 77, so the panel always shows a little.
    return Color32{mix(c.r), mix(c.g), mix(c.b),
                   static_cast<std::uint8_t>(std::clamp(std::round(c.a * 0.7f + 76.5f), 0.0f, 255.0f))};
}

void paint_picker_image(ImDrawList& list, std::string_view uri, ImVec2 min, ImVec2 max, float rounding, Color32 waiting) {
    // The load is asked for at the size of the rectangle it will fill. Until it is ready, and also
    // after a failure, the code below paints a plain square, so the layout doesn't shift.
    const ImageResult image = load_image(uri, {max.x - min.x, max.y - min.y});
    if (image.state == ImageState::ready) return paint_texture(list, image, min, max, rounding);
    list.AddRectFilled(min, max, imgui(waiting), 4.0f);
    // Stickers and other large tiles tell loading from broken.
    if (std::min(max.x - min.x, max.y - min.y) >= 48.0f) paint_image_status(list, min, max, image.state);
}

void paint_section_icon(ImDrawList& list, const PickerColors& colors, ImVec2 min, ImVec2 max, const SectionIcon& icon,
                        Color32 glyph_colour) {
    const float h = max.y - min.y, w = max.x - min.x;
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    // The last branch takes Image, the one alternative not named. A new type in SectionIcon would
    // also land there and compile only if it has a `uri`.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, FrequentGlyph>) {
                paint_icon_glyph(list, centre, "\uE823", 0.72f * h, glyph_colour);
            } else if constexpr (std::is_same_v<T, SecondGlyph>) {
                paint_icon_glyph(list, centre, "\uE735", 0.72f * h, glyph_colour);
            } else if constexpr (std::is_same_v<T, ServerIcon>) {
                paint_picker_image(list, value.uri, min, max, 0.3f * w, colors.bg_hover);
            } else if constexpr (std::is_same_v<T, Acronym>) {
                // Corners and text scale with the box: a 28-point rail icon gets a 9.5-point font,
                // while a 16-point header icon would get 5.4 and is held at 7.
                list.AddRectFilled(min, max, imgui(Color32{25, 24, 23, 41}), 0.3f * w);
                paint_shrunk_box_label(list, min, max, value.text, family_font("bold", std::max(0.34f * h, 7.0f)),
                                       colors.header_primary, 7, 2);
            } else {
                paint_picker_image(list, value.uri, min, max, 0.0f, colors.bg_hover);
            }
        },
        icon);
}

SearchOutcome search_field(const PickerColors& colors, const Rect& box, std::string& text, std::string_view hint,
                           std::string_view salt, bool focus) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImGui::PushID("expr_search");
    // Both ends are passed because a string_view needn't be null-terminated. The salt keeps the
    // boxes of different tabs apart in ImGui's ids.
    ImGui::PushID(salt.data(), salt.data() + salt.size());
    // Worked out ahead of the field so that focus can be read and set before it is laid out. The
    // name and the pushed ids must stay those used for `framed_field` below.
    const Id id = ImGui::GetID("field");
    const bool focused = context().focused_edit() == id;
    const float cy = (box.top + box.bottom) / 2;
    TextEditOptions options;
    options.hint = std::string(hint);
    options.font = default_font(15.0f);
    options.colors.text = colors.text_normal;
    options.colors.hint = colors.text_muted;
    // Besides an explicit request, the box takes the focus whenever no text field holds it, so
    // typing goes to the search. `focused` was read earlier, so the border follows one frame
    // later.
    if (focus || !context().focused_edit()) focus_text_edit(id);
    // The clear mark at the right end, laid out first: it takes the pointer
    // over itself, the field every other press in the box.
    const bool holds_text = !text.empty();
    // The button empties the text outside the field's own editing, so this flag carries the change
    // into the outcome. Without it the caller might not learn that the search was cleared.
    bool cleared = false;
    const auto clear_button = [&] {
        if (!holds_text) return;
        const Response clear = interact({box.right - 31, cy - 11}, {box.right - 9, cy + 11}, ImGui::GetID("clear"),
                                        Sense::click);
        paint_icon_glyph(list, clear.center(), kClear, 10.0f, clear.hovered ? colors.interactive_hover : colors.text_muted);
        pointing_hand_on_hover(clear);
        if (clear.clicked) {
            text.clear();
            cleared = true;
            // Puts the focus back in the field, so the user can type a new search right after
            // clearing.
            focus_text_edit(id);
        }
    };
    ImGui::SetCursorScreenPos(top_left(box));
    // The vertical padding derived from this leaves 20 points for the text line at any box height:
    // a 36-point box gets 8 above and below. `trail` keeps the text clear of the clear mark, and
    // only when there is one.
    const float height = box.bottom - box.top;
    const TextEditOutput out = framed_field("field", text, options,
                                            {.width = box.right - box.left,
                                             .height = height,
                                             .padding = {8, (height - 20) / 2},
                                             .lead = 20,
                                             .trail = holds_text ? 28.0f : 0.0f,
                                             .fill = imgui(colors.bg_sunken),
                                             .border = {.colour = imgui(focused ? colors.accent : colors.border)},
                                             .painter = &list},
                                            clear_button)
                                   .edit;
    paint_icon_glyph(list, {box.left + 16, cy}, kMagnifier, 14.0f, colors.text_muted);
    // Enter in the box submits it (our text field keeps the focus; the GUI's own loses it).
    SearchOutcome outcome{out.response.changed || cleared,
                          out.submitted || (out.response.lost_focus && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))};
    ImGui::PopID();
    ImGui::PopID();
    return outcome;
}

namespace {

// The rail's 40-point rows, only those in the scroll area's view; returns a clicked row.
std::optional<std::size_t> category_rail_rows(const PickerColors& colors, std::span<const RailEntry> entries,
                                              std::size_t active_row, float width) {
    std::optional<std::size_t> clicked;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Reserves the height of all rows, drawn or not, so the scroll range is right: 30 rows take
    // 1200 points.
    ImGui::Dummy({width, kRailRow * static_cast<float>(entries.size())});
    const auto [first, last] = visible_rail_rows(list, origin.y, entries.size());
    for (std::size_t i = first; i < last; ++i) {
        const ImVec2 min{origin.x, origin.y + kRailRow * static_cast<float>(i)};
        // The id comes from the row's index in the whole list, not its place on screen, so a row
        // keeps its identity while the rail scrolls.
        ImGui::PushID(static_cast<int>(i));
        const Response row = interact(min, {min.x + width, min.y + kRailRow}, ImGui::GetID("row"), Sense::click);
        ImGui::PopID();
        pointing_hand_on_hover(row);
        const ImVec2 c = row.center();
        const bool active = i == active_row;
        if (active || row.hovered)
            list.AddRectFilled({c.x - 18, c.y - 18}, {c.x + 18, c.y + 18},
                               imgui(active ? colors.bg_selected : colors.bg_hover), 8.0f);
        const SectionIcon& icon = *entries[i].icon;
        // Server icons and acronyms fill a 28-point square, the other kinds a 22-point one. Both
        // sit within the 36-point highlight.
        const float half =
            std::holds_alternative<ServerIcon>(icon) || std::holds_alternative<Acronym>(icon) ? 14.0f : 11.0f;
        paint_section_icon(list, colors, {c.x - half, c.y - half}, {c.x + half, c.y + half}, icon,
                           active || row.hovered ? colors.interactive_hover : colors.interactive_normal);
        if (entries[i].locked) {
            // The lock's black disc is centred 4 points inside the icon's lower right corner, so
            // it moves with the icon's size. It is painted after the icon to lie on top.
            list.AddCircleFilled({c.x + half - 4, c.y + half - 4}, 9.0f, IM_COL32(0, 0, 0, 255));
            paint_icon_glyph(list, {c.x + half - 4, c.y + half - 4}, kLock, 10.0f, colors.interactive_normal);
        }
        tooltip_text_on_hover(row, std::string(entries[i].title));
        if (row.clicked) clicked = i;
    }
    return clicked;
}

}  // namespace

std::optional<std::size_t> section_rail(const PickerColors& colors, const Rect& rail, std::span<const RailEntry> entries,
                                        SectionGridMemory& memory) {
    ImGui::GetWindowDrawList()->AddRectFilled(top_left(rail), bottom_right(rail), imgui(colors.bg_sunken));
    std::optional<std::size_t> clicked;
    ImGui::SetCursorScreenPos(top_left(rail));
    ScrollAreaOptions options;
    options.width = rail.right - rail.left;
    options.max_height = rail.bottom - rail.top;
    // Scrolls only when the active section has changed; doing so every frame would undo the user's
    // own scrolling of the rail. `rail_followed` starts empty and so differs from any index, which
    // makes the first frame follow too.
    if (memory.rail_followed != memory.active) {
        options.scroll_to_y = rail_follow_offset(memory.active, memory.rail_offset, options.max_height);
        // Recorded even when no scrolling was needed, since a row already in view counts as
        // followed.
        memory.rail_followed = memory.active;
    }
    ImGui::PushID("rail");
    const auto rows = [&] { clicked = category_rail_rows(colors, entries, memory.active, rail.right - rail.left); };
    // The offset is kept because the next follow decision needs to know where the rail stands
    // before it is laid out again.
    memory.rail_offset = scroll_area("rail", options, rows).offset_y;
    ImGui::PopID();
    return clicked;
}

// `headers` and `layout` must describe the same sections in the same order, as one index is used
// for both. `paint_cell` is called during this function, inside the scroll area, with positions in
// screen coordinates.
std::optional<std::uint64_t> section_grid(const PickerColors& colors, const Rect& grid, std::span<const GridHeader> headers,
                                          const SectionLayout& layout, std::optional<std::size_t> jump,
                                          SectionGridMemory& memory, const CellPainter& paint_cell) {
    std::optional<std::uint64_t> toggle;
    ImGui::SetCursorScreenPos(top_left(grid));
    ScrollAreaOptions options;
    options.width = grid.right - grid.left;
    options.max_height = grid.bottom - grid.top;
    // The offset is set only for a jump that the layout can place; in other frames the scroll area
    // is left to keep its own position.
    if (jump)
        if (const auto offset = jump_offset(layout, *jump)) options.offset_y = *offset;
    const ScrollAreaOutput scrolled = scroll_area("grid", options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        const float cells_width = static_cast<float>(layout.columns) * layout.cell;
        ImGui::Dummy({cells_width, layout.height});
        const float top = list.GetClipRectMin().y - origin.y, bottom = list.GetClipRectMax().y - origin.y;
        // Updated from the top of the visible part on every frame, this is what `section_rail`
        // highlights and follows.
        memory.active = active_section(layout, top);
        for (std::size_t i = 0; i < headers.size(); ++i) {
            // Hidden sections are skipped whole, header included, so they cost no interaction or
            // text layout.
            if (!section_visible(layout, i, top, bottom)) continue;
            const GridHeader& section = headers[i];
            const float header_top = origin.y + layout.offsets[i];
            ImGui::PushID(static_cast<int>(i));
            const Response header = interact({origin.x, header_top},
                                             {origin.x + cells_width, header_top + kSectionHeader},
                                             ImGui::GetID("header"), Sense::click);
            ImGui::PopID();
            pointing_hand_on_hover(header);
            const Color32 ink = header.hovered ? colors.interactive_hover : colors.header_secondary;
            paint_section_icon(list, colors, {origin.x + 8, header_top + 8}, {origin.x + 24, header_top + 24},
                               *section.icon, ink);
            // The 46 points held back are 28 before the title and 18 after it for the chevron. In
            // a 300-point grid the title may be 254 wide and end at 282; the chevron would then
            // sit at 292 and is held at 290. The floor of 10 keeps the width positive in a very
            // narrow grid.
            const GalleyPtr title = layout_one_row(std::string(section.title), family_font("bold", 14.0f), ink,
                                                   std::max(cells_width - 46.0f, 10.0f));
            const ImVec2 title_size = galley_size(*title);
            paint_galley(list, {origin.x + 28, header_top + 16 - title_size.y / 2}, title);
            const bool folded = memory.collapsed.contains(section.key);
            paint_icon_glyph(list, {std::min(origin.x + 28 + title_size.x + 10, origin.x + cells_width - 10), header_top + 16},
                             folded ? kChevronClosed : kChevronOpen, 9.0f, ink);
            // The collapsed set isn't changed here: the key goes back to the caller and the frame
            // is finished with the state it began with.
            if (header.clicked) toggle = section.key;
            if (folded) continue;
            const RowRange rows = visible_rows(layout, i, section.items, top, bottom);
            const float rows_top = header_top + kSectionHeader;
            for (std::size_t r = rows.first; r < rows.last; ++r)
                for (std::size_t c = 0; c < layout.columns; ++c) {
                    const std::size_t item = r * layout.columns + c;
                    // The last row may be partly filled: with 10 items in 4 columns, row 2 paints
                    // items 8 and 9 and stops at 10.
                    if (item >= section.items) break;
                    paint_cell(i, item,
                               {origin.x + static_cast<float>(c) * layout.cell, rows_top + static_cast<float>(r) * layout.cell},
                               layout.cell);
                }
        }
    });
    memory.scroll_offset = scrolled.offset_y;
    return toggle;
}

void paint_preview_footer(const PickerColors& colors, const Rect& footer, std::optional<std::string_view> image,
                          std::string_view name, std::string_view second_line, const SectionIcon* icon) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(top_left(footer), bottom_right(footer), imgui(colors.bg_sunken), 7.0f,
                       ImDrawFlags_RoundCornersBottom);
    list.AddLine(top_left(footer), {footer.right, footer.top}, imgui(colors.border), 1.0f);
    // The first 64 points are left free. An image takes 28 points from here plus a gap of 8, and
    // the texts then start at 100.
    const float x0 = footer.left + 64, cy = (footer.top + footer.bottom) / 2;
    float x = x0;
    if (image) {
        paint_picker_image(list, *image, {x0, cy - 14}, {x0 + 28, cy + 14}, 0.0f, colors.bg_hover);
        x = x0 + 36;
    }
    // The icon covers 38 to 14 points from the right edge. The text is clipped at 48, which leaves
    // a gap of 10, or at 12 when there is no icon.
    if (icon) paint_section_icon(list, colors, {footer.right - 38, cy - 12}, {footer.right - 14, cy + 12}, *icon,
                                 colors.interactive_normal);
    // The texts stop short of the icon.
    list.PushClipRect({footer.left, footer.top}, {footer.right - (icon ? 48.0f : 12.0f), footer.bottom}, true);
    // A lone name sits at the footer's middle height; with a second line it moves up 7 points to
    // make room.
    if (second_line.empty()) {
        paint_text_with_emoji(list, name, family_font("bold", 16.0f), colors.header_primary, x, cy);
    } else {
        paint_text_with_emoji(list, name, family_font("bold", 16.0f), colors.header_primary, x, cy - 7);
        paint_text_with_emoji(list, second_line, default_font(12.0f), colors.header_secondary, x, cy + 11);
    }
    list.PopClipRect();
}

void paint_empty_message(const PickerColors& colors, const Rect& body, std::string_view text) {
    // A message wider than the body (a refusal, a long translation) wraps inside it.
    LayoutJob job = LayoutJob::simple(std::string(text), default_font(14.0f), colors.text_muted, body.right - body.left);
    job.halign = 1;
    const GalleyPtr block = layout_job(std::move(job));
    const float middle = body.top + 60;
    paint_centered_block(*ImGui::GetWindowDrawList(), {(body.left + body.right) / 2, middle - galley_size(*block).y / 2},
                         block);
}

}  // namespace kestrava::ui::expression
