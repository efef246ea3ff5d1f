#include "picker/emoji_tab.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "emoji/lookups.hpp"
#include "emoji/skin_tone.hpp"
#include "i18n/i18n.hpp"
#include "picker/sections.hpp"
#include "picker/skin_tone.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
#include "ui/emoji_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kRailWidth = 48.0f;
constexpr float kRailRow = 40.0f;
constexpr float kToneButton = 38.0f;
constexpr std::string_view kMagnifier = "\uE721";
constexpr std::string_view kChevronOpen = "\uE70D";
constexpr std::string_view kChevronClosed = "\uE76C";
constexpr std::string_view kLock = "\uE72E";
constexpr std::string_view kStandardGlyph = "\uE76E";

ImVec2 top_left(const Rect& r) { return {r.left, r.top}; }
ImVec2 bottom_right(const Rect& r) { return {r.right, r.bottom}; }

// bg colour mixed 30% toward opaque black.
Color32 panel_dark(Color32 c) {
    const auto mix = [](std::uint8_t x) { return static_cast<std::uint8_t>(std::clamp(std::round(x * 0.7f), 0.0f, 255.0f)); };
    return Color32{mix(c.r), mix(c.g), mix(c.b),
                   static_cast<std::uint8_t>(std::clamp(std::round(c.a * 0.7f + 76.5f), 0.0f, 255.0f))};
}

void paint_image(ImDrawList& list, std::string_view uri, ImVec2 min, ImVec2 max, float rounding, Color32 waiting) {
    const ImageResult image = load_image(uri, {max.x - min.x, max.y - min.y});
    if (image.state == ImageState::ready) paint_texture(list, image, min, max, rounding);
    else list.AddRectFilled(min, max, imgui(waiting), 4.0f);
}

void paint_section_icon(ImDrawList& list, const PickerColors& colors, ImVec2 min, ImVec2 max, const SectionIcon& icon,
                        Color32 glyph_colour) {
    const float h = max.y - min.y, w = max.x - min.x;
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, FrequentGlyph>) {
                paint_icon_glyph(list, centre, "\uE823", 0.72f * h, glyph_colour);
            } else if constexpr (std::is_same_v<T, SecondGlyph>) {
                paint_icon_glyph(list, centre, "\uE735", 0.72f * h, glyph_colour);
            } else if constexpr (std::is_same_v<T, ServerIcon>) {
                paint_image(list, value.uri, min, max, 0.3f * w, colors.bg_hover);
            } else if constexpr (std::is_same_v<T, Acronym>) {
                list.AddRectFilled(min, max, imgui(Color32{25, 24, 23, 41}), 0.3f * w);
                paint_text(list, centre, Align2::center_center(), value.text, family_font("bold", std::max(0.34f * h, 7.0f)),
                           colors.header_primary);
            } else {
                paint_image(list, value.uri, min, max, 0.0f, colors.bg_hover);
            }
        },
        icon);
}

struct SearchResult {
    bool enter_pick = false;
};

SearchResult search_box(const PickerColors& colors, const Rect& box, std::string& text, std::string_view hint,
                        std::string_view salt, bool focus) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImGui::PushID("expr_search");
    ImGui::PushID(salt.data(), salt.data() + salt.size());
    const Id id = ImGui::GetID("field");
    const bool focused = context().focused_edit() == id;
    list.AddRectFilled(top_left(box), bottom_right(box), imgui(panel_dark(colors.bg_panel)), 8.0f);
    list.AddRect(top_left(box), bottom_right(box), imgui(focused ? colors.accent : colors.border), 8.0f, 0, 1.0f);
    const float cy = (box.top + box.bottom) / 2;
    paint_icon_glyph(list, {box.left + 16, cy}, kMagnifier, 14.0f, colors.text_muted);
    const float right = box.right - 8 - (text.empty() ? 0.0f : 28.0f);
    ImGui::SetCursorScreenPos({box.left + 28, box.top + (box.bottom - box.top - 20) / 2});
    TextEditOptions options;
    options.hint = std::string(i18n::tr_runtime(hint));
    options.width = std::max(right - box.left - 28, 10.0f);
    options.font = default_font(15.0f);
    options.colors.text = colors.text_normal;
    options.colors.hint = colors.text_muted;
    if (focus || !context().focused_edit()) focus_text_edit(id);
    const TextEditOutput out = text_edit("field", text, options);
    if (!text.empty()) {
        const Response clear = interact({box.right - 31, cy - 11}, {box.right - 9, cy + 11}, ImGui::GetID("clear"),
                                        Sense::click);
        paint_icon_glyph(list, clear.center(), "\uE711", 10.0f, clear.hovered ? colors.interactive_hover : colors.text_muted);
        pointing_hand_on_hover(clear);
        if (clear.clicked) {
            text.clear();
            focus_text_edit(id);
        }
    }
    ImGui::PopID();
    ImGui::PopID();
    return {out.response.lost_focus && ImGui::IsKeyPressed(ImGuiKey_Enter)};
}

std::optional<std::size_t> section_rail(const PickerColors& colors, const Rect& rail, std::span<const EmojiSection> sections,
                                        EmojiGridMemory& memory) {
    ImDrawList& outer = *ImGui::GetWindowDrawList();
    outer.AddRectFilled(top_left(rail), bottom_right(rail), imgui(panel_dark(colors.bg_panel)));
    std::optional<std::size_t> clicked;
    ImGui::SetCursorScreenPos(top_left(rail));
    ScrollAreaOptions options;
    options.width = rail.right - rail.left;
    options.max_height = rail.bottom - rail.top;
    if (memory.rail_followed != memory.active) {
        const float row_top = static_cast<float>(memory.active) * kRailRow;
        options.scroll_to_y = std::max(0.0f, row_top - (options.max_height - kRailRow) / 2);
        memory.rail_followed = memory.active;
    }
    scroll_area("rail", options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        const float width = rail.right - rail.left;
        ImGui::Dummy({width, kRailRow * static_cast<float>(sections.size())});
        const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
        const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor((clip_min.y - origin.y) / kRailRow)));
        const auto last = std::min(sections.size(),
                                   static_cast<std::size_t>(std::max(0.0f, std::ceil((clip_max.y - origin.y) / kRailRow))));
        for (std::size_t i = first; i < last; ++i) {
            const ImVec2 min{origin.x, origin.y + kRailRow * static_cast<float>(i)};
            const ImVec2 max{min.x + width, min.y + kRailRow};
            ImGui::PushID(static_cast<int>(i));
            const Response row = interact(min, max, ImGui::GetID("rail"), Sense::click);
            ImGui::PopID();
            pointing_hand_on_hover(row);
            const ImVec2 c = row.center();
            const bool active = i == memory.active;
            if (active || row.hovered)
                list.AddRectFilled({c.x - 18, c.y - 18}, {c.x + 18, c.y + 18},
                                   imgui(active ? colors.bg_selected : colors.bg_hover), 8.0f);
            const SectionIcon& icon = sections[i].icon;
            const float half = std::holds_alternative<ServerIcon>(icon) || std::holds_alternative<Acronym>(icon) ? 14 : 11;
            paint_section_icon(list, colors, {c.x - half, c.y - half}, {c.x + half, c.y + half}, icon,
                               active || row.hovered ? colors.interactive_hover : colors.interactive_normal);
            if (sections[i].locked) {
                list.AddCircleFilled({c.x + half - 4, c.y + half - 4}, 9.0f, IM_COL32(0, 0, 0, 255));
                paint_icon_glyph(list, {c.x + half - 4, c.y + half - 4}, kLock, 10.0f, colors.interactive_normal);
            }
            tooltip_text_on_hover(row, sections[i].title);
            if (row.clicked) clicked = i;
        }
    });
    return clicked;
}

struct GridOutcome {
    std::optional<EmojiPick> pick;
    std::optional<std::uint64_t> toggle;
    std::optional<EmojiPreview> hovered;
};

void grid_cell(const PickerColors& colors, ImDrawList& list, const EmojiSection& section, std::size_t section_index,
               std::size_t item, ImVec2 min, float cell, GridOutcome& out) {
    const EmojiTile& tile = section.items[item];
    const ImVec2 max{min.x + cell, min.y + cell};
    ImGui::PushID(static_cast<int>(section_index));
    ImGui::PushID(static_cast<int>(item));
    const bool locked = is_locked(tile);
    const Response r = interact(min, max, ImGui::GetID("cell"), locked ? Sense::hover : Sense::click);
    ImGui::PopID();
    ImGui::PopID();
    const std::string image = tile_image(tile);
    if (r.hovered) {
        list.AddRectFilled(min, max, imgui(colors.bg_hover), 4.0f);
        const std::string& name =
            std::visit([](const auto& t) -> const std::string& { return t.name; }, tile);
        out.hovered = EmojiPreview{":" + name + ":", image, std::holds_alternative<CustomTile>(tile)};
        set_cursor(locked ? CursorIcon::not_allowed : CursorIcon::pointing_hand);
    }
    const float side = std::clamp(cell - 8, 20.0f, 40.0f);
    const ImVec2 c{min.x + cell / 2, min.y + cell / 2};
    paint_image(list, image, {c.x - side / 2, c.y - side / 2}, {c.x + side / 2, c.y + side / 2}, 0.0f,
                with_alpha(colors.interactive_normal, 24));
    if (locked) {
        list.AddRectFilled({c.x - side / 2, c.y - side / 2}, {c.x + side / 2, c.y + side / 2}, IM_COL32(0, 0, 0, 153), 2.0f);
        paint_icon_glyph(list, c, kLock, 16.0f, colors.interactive_normal);
    } else if (r.clicked) {
        out.pick = EmojiPick{tile, ImGui::GetIO().KeyShift};
    }
}

GridOutcome emoji_grid_body(const PickerColors& colors, const Rect& grid, std::span<const EmojiSection> sections,
                            const SectionLayout& layout, const std::set<std::uint64_t>& collapsed,
                            std::optional<std::size_t> jump, EmojiGridMemory& memory) {
    GridOutcome out;
    ImGui::SetCursorScreenPos(top_left(grid));
    ScrollAreaOptions options;
    options.width = grid.right - grid.left;
    options.max_height = grid.bottom - grid.top;
    if (jump)
        if (const auto offset = jump_offset(layout, *jump)) options.offset_y = *offset;
    const ScrollAreaOutput scrolled = scroll_area("grid", options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        const float cells_width = static_cast<float>(layout.columns) * layout.cell;
        ImGui::Dummy({cells_width, layout.height});
        const float top = list.GetClipRectMin().y - origin.y, bottom = list.GetClipRectMax().y - origin.y;
        memory.active = active_section(layout, top);
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (!section_visible(layout, i, top, bottom)) continue;
            const EmojiSection& section = sections[i];
            const float header_top = origin.y + layout.offsets[i];
            ImGui::PushID(static_cast<int>(i));
            const Response header = interact({origin.x, header_top}, {origin.x + cells_width, header_top + kSectionHeader},
                                             ImGui::GetID("header"), Sense::click);
            ImGui::PopID();
            pointing_hand_on_hover(header);
            const Color32 ink = header.hovered ? colors.interactive_hover : colors.header_secondary;
            paint_section_icon(list, colors, {origin.x + 8, header_top + 8}, {origin.x + 24, header_top + 24}, section.icon, ink);
            const ImVec4 title = paint_text(list, {origin.x + 28, header_top + 16}, Align2::left_center(), section.title,
                                            family_font("bold", 14.0f), ink);
            const bool folded = collapsed.contains(section.key);
            paint_icon_glyph(list, {std::min(title.z + 10, origin.x + cells_width - 10), header_top + 16},
                             folded ? kChevronClosed : kChevronOpen, 9.0f, ink);
            if (header.clicked) out.toggle = section.key;
            if (folded) continue;
            const RowRange rows = visible_rows(layout, i, section.items.size(), top, bottom);
            const float rows_top = header_top + kSectionHeader;
            for (std::size_t r = rows.first; r < rows.last; ++r)
                for (std::size_t c = 0; c < layout.columns; ++c) {
                    const std::size_t item = r * layout.columns + c;
                    if (item >= section.items.size()) break;
                    grid_cell(colors, list, section, i, item,
                              {origin.x + static_cast<float>(c) * layout.cell, rows_top + static_cast<float>(r) * layout.cell},
                              layout.cell, out);
                }
        }
    });
    memory.scroll_offset = scrolled.offset_y;
    return out;
}

void skin_tone_selector(const PickerColors& colors, const Rect& button, EmojiGridMemory& memory) {
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    ImGui::PushID("expr_skin_tone");
    const auto paint_sample = [&](ImVec2 c, std::uint8_t tone) {
        paint_image(list, emoji::image_code(skin_tone_sample(tone)), {c.x - 12, c.y - 12}, {c.x + 12, c.y + 12}, 0.0f,
                    colors.bg_hover);
    };
    if (!memory.skin_tone_open) {
        const Response r = interact(top_left(button), bottom_right(button), ImGui::GetID("button"), Sense::click);
        pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled(r.min, r.max, imgui(colors.bg_hover), 4.0f);
        paint_sample(r.center(), emoji::SKIN_TONE);
        if (r.clicked) memory.skin_tone_open = true;
    } else {
        const ImVec2 panel_min{button.left - 1, button.top - 1}, panel_max{panel_min.x + 40, panel_min.y + 230};
        list.AddRectFilled(panel_min, panel_max, imgui(panel_dark(colors.bg_panel)), 4.0f);
        list.AddRect(panel_min, panel_max, imgui(colors.border), 4.0f, 0, 1.0f);
        bool chose = false;
        const auto order = skin_tone_order(emoji::SKIN_TONE);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ImVec2 min{button.left, button.top + kToneButton * static_cast<float>(i)};
            ImGui::PushID(static_cast<int>(order[i]));
            const Response r = interact(min, {min.x + kToneButton, min.y + kToneButton}, ImGui::GetID("tone"), Sense::click);
            ImGui::PopID();
            pointing_hand_on_hover(r);
            if (r.hovered) list.AddRectFilled(r.min, r.max, imgui(colors.bg_hover), 4.0f);
            paint_sample(r.center(), order[i]);
            if (r.clicked) {
                emoji::SKIN_TONE = order[i];
                chose = true;
            }
        }
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        const bool outside = pointer.x < panel_min.x || pointer.x > panel_max.x || pointer.y < panel_min.y ||
                             pointer.y > panel_max.y;
        if (chose || (ImGui::IsMouseClicked(0) && outside) || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
            memory.skin_tone_open = false;
            context().request_repaint();
        }
    }
    ImGui::PopID();
}

void preview_footer(const PickerColors& colors, const Rect& footer, const std::optional<EmojiPreview>& preview) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(top_left(footer), bottom_right(footer), imgui(panel_dark(colors.bg_panel)), 7.0f,
                       ImDrawFlags_RoundCornersBottom);
    list.AddLine(top_left(footer), {footer.right, footer.top}, imgui(colors.border), 1.0f);
    const float x0 = footer.left + 64, cy = (footer.top + footer.bottom) / 2;
    if (!preview) {
        paint_text(list, {x0, cy}, Align2::left_center(), std::string(i18n::tr("Shift-click to pick several.")),
                   family_font("bold", 16.0f), colors.header_primary);
        return;
    }
    paint_image(list, preview->image, {x0, cy - 14}, {x0 + 28, cy + 14}, 0.0f, colors.bg_hover);
    paint_text_with_emoji(list, preview->name, family_font("bold", 16.0f), colors.header_primary, x0 + 36, cy);
}

}  // namespace

PickerColors PickerColors::from(const Palette& p) {
    return {.bg_panel = p.bg_floating,
            .bg_hover = p.bg_hover,
            .bg_selected = p.bg_selected,
            .border = p.border,
            .text_normal = p.text_normal,
            .text_muted = p.text_muted,
            .header_primary = p.header_primary,
            .header_secondary = p.interactive_normal,
            .interactive_normal = p.interactive_normal,
            .interactive_hover = p.interactive_hover,
            .accent = p.accent};
}

std::string tile_image(const EmojiTile& tile) {
    if (const auto* custom = std::get_if<CustomTile>(&tile))
        return cdn_prefix() + "emojis/" + std::to_string(custom->id) + ".png?size=48";
    return emoji::image_code(std::get<StandardTile>(tile).emoji);
}

std::optional<EmojiPick> emoji_grid(const PickerColors& colors, const EmojiGridRects& rects, std::string_view kind,
                                    std::span<const EmojiSection> sections, EmojiGridMemory& memory,
                                    std::string& search, std::optional<EmojiPreview>& preview, bool focus) {
    ImGui::PushID("expr_emoji");
    ImGui::PushID(kind.data(), kind.data() + kind.size());
    const Rect tone{rects.search.right - kToneButton, (rects.search.top + rects.search.bottom - kToneButton) / 2,
                    rects.search.right, (rects.search.top + rects.search.bottom + kToneButton) / 2};
    const Rect box{rects.search.left, rects.search.top, tone.left - 12, rects.search.bottom};
    const SearchResult typed = search_box(colors, box, search, "Find the perfect emoji", kind, focus);

    std::optional<EmojiPick> pick;
    if (sections.empty()) {
        paint_text(*ImGui::GetWindowDrawList(), {(rects.body.left + rects.body.right) / 2, rects.body.top + 60},
                   Align2::center_center(), std::string(i18n::tr("No emoji match that search.")), default_font(14.0f),
                   colors.text_muted);
    } else {
        const Rect rail{rects.body.left + 1, rects.body.top + 0.5f, rects.body.left + kRailWidth, rects.body.bottom};
        std::optional<std::size_t> jump = std::exchange(memory.jump, std::nullopt);
        if (const auto clicked = section_rail(colors, rail, sections, memory)) jump = clicked;
        const Rect grid{rail.right + 8, rects.body.top + 4, rects.body.right - 8, rects.body.bottom};
        std::vector<SectionShape> shapes;
        shapes.reserve(sections.size());
        for (const EmojiSection& s : sections) shapes.push_back({s.key, s.items.size()});
        // The cells leave room for the scroll bar on the right.
        const float cells_width = grid.right - grid.left - ImGui::GetStyle().ScrollbarSize;
        const SectionLayout layout = section_layout(shapes, emoji_columns(cells_width), memory.collapsed, cells_width);
        const GridOutcome out = emoji_grid_body(colors, grid, sections, layout, memory.collapsed, jump, memory);
        if (out.toggle) toggle_collapsed(memory.collapsed, *out.toggle);
        if (out.hovered) preview = out.hovered;
        pick = out.pick;
    }
    if (typed.enter_pick && !util::trim_white_space(search).empty())
        if (auto first = first_usable_tile(sections)) pick = EmojiPick{std::move(*first), false};
    preview_footer(colors, rects.footer, preview);
    skin_tone_selector(colors, tone, memory);
    if (const auto target = standard_emoji_section(sections)) {
        const Response jump_button = interact({rects.footer.left, rects.footer.top},
                                              {rects.footer.left + 47, rects.footer.bottom},
                                              ImGui::GetID("expr_emoji_standard"), Sense::click);
        pointing_hand_on_hover(jump_button);
        paint_icon_glyph(*ImGui::GetWindowDrawList(), jump_button.center(), kStandardGlyph, 22.0f,
                         jump_button.hovered ? colors.interactive_hover : colors.header_secondary);
        tooltip_text_on_hover(jump_button, std::string(i18n::tr("Scroll to standard emoji")));
        if (jump_button.clicked) {
            memory.jump = *target;
            context().request_repaint();
        }
    }
    ImGui::PopID();
    ImGui::PopID();
    return pick;
}

}  // namespace kestrava::ui::expression
