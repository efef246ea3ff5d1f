/*
 * Paints one frame of the emoji grid and turns clicks, hovering and Enter into at most one pick.
 * emoji_grid runs the search field first, then the rail and the cells, and last the footer, the
 * skin-tone selector and the jump button, all over a section list built by the caller. Whatever
 * must outlive the frame sits in EmojiGridMemory: the collapsed sections, a pending jump, the open
 * tone list and the one animated image. The chosen tone is the exception, as it lives in the
 * global emoji::SKIN_TONE.
 */
#include "picker/emoji_tab.hpp"

#include <algorithm>
#include <functional>

#include <imgui/imgui.h>

#include "emoji/lookups.hpp"
#include "emoji/skin_tone.hpp"
#include "i18n/i18n.hpp"
#include "picker/sections.hpp"
#include "picker/skin_tone.hpp"
#include "ui/animation_switches.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_url.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kRailWidth = 48.0f;
// Side of the square tone button and height of one row in the open list. The list's 40 × 230 panel
// follows from it: 38 + 2 wide and 6 × 38 + 2 high, which is six rows with a border of one point.
constexpr float kToneButton = 38.0f;
constexpr std::string_view kStandardGlyph = "\uE76E";

// Collects what the cells of one frame report. One object goes to every cell drawn, and a cell
// writes to it only when it is hovered or clicked, so empty fields mean that nothing happened.
struct CellOutcome {
    std::optional<EmojiPick> pick;
    std::optional<EmojiPreview> hovered;
    std::optional<std::string> animated;
};

// Draws one tile and records its hover or click in `out`. The ImGui id "cell" is the same for
// every tile, so the caller must push ids that are unique to the tile first.
void emoji_cell(const PickerColors& colors, const EmojiTile& tile, std::optional<std::uint64_t> owner, ImVec2 min,
                float cell, CellOutcome& out) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + cell, min.y + cell};
    const bool locked = is_locked(tile);
    // A locked tile still senses hovering, so it gets its preview and the not-allowed cursor, but
    // it doesn't sense clicks and can't become a pick.
    const Response r = interact(min, max, ImGui::GetID("cell"), locked ? Sense::hover : Sense::click);
    const std::string image = tile_image(tile);
    if (r.hovered) {
        list.AddRectFilled(min, max, imgui(colors.bg_hover), 4.0f);
        const std::string& name = std::visit([](const auto& t) -> const std::string& { return t.name; }, tile);
        out.hovered = EmojiPreview{":" + name + ":", image, owner};
        set_cursor(locked ? CursorIcon::not_allowed : CursorIcon::pointing_hand);
    }
    // The image leaves 4 points free on each side, within limits: a cell of 44 gives 36, a cell of
    // 60 stops at 40, and a cell of 24 gives 20 rather than 16.
    const float side = std::clamp(cell - 8, 20.0f, 40.0f);
    const ImVec2 c{min.x + cell / 2, min.y + cell / 2};
    const ImVec2 image_min{c.x - side / 2, c.y - side / 2}, image_max{c.x + side / 2, c.y + side / 2};
    std::optional<std::string> frame;
    // Only the hovered tile looks for an animation. Its address is reported even when no frame is
    // available yet, and the still image is painted until there is one.
    if (r.hovered) {
        out.animated = tile_animation(tile, animation::animate_emoji());
        if (out.animated) frame = animation::animated_frame(*out.animated);
    }
    paint_picker_image(list, frame ? *frame : image, image_min, image_max, 0.0f, with_alpha(colors.interactive_normal, 24));
    if (locked) {
        list.AddRectFilled(image_min, image_max, IM_COL32(0, 0, 0, 153), 2.0f);
        paint_icon_glyph(list, c, kLock, 16.0f, colors.interactive_normal);
    } else if (r.clicked) {
        // Shift held during the click sets keep_open, which lets the user pick several emoji in a
        // row.
        out.pick = EmojiPick{tile, ImGui::GetIO().KeyShift};
    }
}

// The open list of tones: its own area just above the picker's layer, so
// that it covers the grid while the tooltips of its rows show over it.
bool skin_tone_list(const PickerColors& colors, const Rect& button, ImVec2 panel_min, ImVec2 panel_max,
                    const std::function<void(ImDrawList&, ImVec2, std::uint8_t)>& paint_sample) {
    AreaOptions over_grid;
    over_grid.sublayer_of = current_layer();
    over_grid.constrain_to_screen = false;
    over_grid.keyboard = ui::Keyboard::never;
    bool chose = false;
    area("expr_skin_tone_list", panel_min, over_grid, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(panel_min, panel_max, imgui(colors.bg_sunken), 4.0f);
        list.AddRect(panel_min, panel_max, imgui(colors.border), 4.0f, 0, 1.0f);
        // The order is taken once, before the loop, so choosing a tone below doesn't rearrange the
        // rows in the middle of a frame. Row 0 lies exactly over the closed button and row 2
        // starts 76 points below its top.
        const auto order = skin_tone_order(emoji::SKIN_TONE);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ImVec2 min{button.left, button.top + kToneButton * static_cast<float>(i)};
            // The id comes from the tone and not from the row, so a tone keeps its identity when
            // the order changes.
            ImGui::PushID(static_cast<int>(order[i]));
            const Response r = interact(min, {min.x + kToneButton, min.y + kToneButton}, ImGui::GetID("tone"), Sense::click);
            ImGui::PopID();
            pointing_hand_on_hover(r);
            if (r.hovered) list.AddRectFilled(r.min, r.max, imgui(colors.bg_hover), 4.0f);
            paint_sample(list, r.center(), order[i]);
            tooltip_text_on_hover(r, std::string(i18n::tr_contextual(skin_tone_name(order[i]))));
            if (r.clicked) {
                emoji::SKIN_TONE = order[i];
                chose = true;
            }
        }
        // Painting through the draw list doesn't advance ImGui's layout, so this item gives the
        // area its size.
        ImGui::Dummy({panel_max.x - panel_min.x, panel_max.y - panel_min.y});
    });
    return chose;
}

// Shows either the closed button or the open list, depending on memory.skin_tone_open. A click on
// the button only sets the flag, so the list first appears in the next frame and the opening click
// is never tested against the panel's edges.
void skin_tone_selector(const PickerColors& colors, const Rect& button, EmojiGridMemory& memory) {
    ImGui::PushID("expr_skin_tone");
    const auto paint_sample = [&](ImDrawList& list, ImVec2 c, std::uint8_t tone) {
        paint_picker_image(list, emoji::image_code(skin_tone_sample(tone)), {c.x - 12, c.y - 12}, {c.x + 12, c.y + 12},
                           0.0f, colors.bg_hover);
    };
    if (!memory.skin_tone_open) {
        // The foreground list is rendered after all windows, so the grid's own painting can't
        // cover the button.
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        const Response r = interact(top_left(button), bottom_right(button), ImGui::GetID("button"), Sense::click);
        pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled(r.min, r.max, imgui(colors.bg_hover), 4.0f);
        paint_sample(list, r.center(), emoji::SKIN_TONE);
        tooltip_text_on_hover(r, i18n::tr_args("Select emoji skin tone, {tone}",
                                               {{"tone", std::string(i18n::tr_contextual(skin_tone_name(emoji::SKIN_TONE)))}}));
        if (r.clicked) memory.skin_tone_open = true;
    } else {
        // The panel starts one point left of and above the button, which leaves room for its
        // border around the rows.
        const ImVec2 panel_min{button.left - 1, button.top - 1}, panel_max{panel_min.x + 40, panel_min.y + 230};
        const bool chose = skin_tone_list(colors, button, panel_min, panel_max, paint_sample);
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        const bool outside = pointer.x < panel_min.x || pointer.x > panel_max.x || pointer.y < panel_min.y ||
                             pointer.y > panel_max.y;
        // A choice, a press outside the panel or Escape closes the list. A press inside the panel
        // that chooses no tone leaves it open.
        if (chose || (ImGui::IsMouseClicked(0) && outside) || ui::escape_pressed()) {
            memory.skin_tone_open = false;
            // This frame has already painted the open list, so another one is needed to show it
            // closed.
            context().request_repaint();
        }
    }
    ImGui::PopID();
}

// The server's own section (keyed by the server's id), which carries its name and icon.
const EmojiSection* server_section(std::span<const EmojiSection> sections, std::uint64_t server) {
    for (const EmojiSection& section : sections)
        if (section.owner == server && section.key == server) return &section;
    // With no such section in the list, emoji_grid leaves out both the "from" text and the
    // server's icon.
    return nullptr;
}

// Asks for a scroll to section `target`. The grid has already been laid out when this runs, so the
// target waits in memory.jump and the repaint makes sure that a next frame comes to use it.
void jump_button(const PickerColors& colors, const Rect& footer, std::size_t target, EmojiGridMemory& memory) {
    const Response r = interact({footer.left, footer.top}, {footer.left + 47, footer.bottom},
                                ImGui::GetID("expr_emoji_standard"), Sense::click);
    pointing_hand_on_hover(r);
    paint_icon_glyph(*ImGui::GetWindowDrawList(), r.center(), kStandardGlyph, 22.0f,
                     r.hovered ? colors.interactive_hover : colors.header_secondary);
    tooltip_text_on_hover(r, std::string(i18n::tr("Scroll to standard emoji")));
    if (r.clicked) {
        memory.jump = target;
        context().request_repaint();
    }
}

}  // namespace

std::optional<std::string> tile_animation(const EmojiTile& tile, bool animate_emoji) {
    const auto* custom = std::get_if<CustomTile>(&tile);
    // All three conditions must hold: a custom tile, marked as animated, while animated emoji are
    // switched on. Otherwise the caller stays with tile_image.
    if (!custom || !custom->animated || !animate_emoji) return std::nullopt;
    return cdn_prefix() + "emojis/" + std::to_string(custom->id) + ".gif?size=48#anim";
}

std::string tile_image(const EmojiTile& tile) {
    if (const auto* custom = std::get_if<CustomTile>(&tile))
        return cdn_prefix() + "emojis/" + std::to_string(custom->id) + ".png?size=48";
    // EmojiTile has just two alternatives, so a tile that isn't custom is a StandardTile and
    // std::get finds it.
    return emoji::image_code(std::get<StandardTile>(tile).emoji);
}

std::optional<EmojiPick> emoji_grid(const PickerColors& colors, const EmojiGridRects& rects, std::string_view kind,
                                    std::span<const EmojiSection> sections, EmojiGridMemory& memory,
                                    std::string& search, std::optional<EmojiPreview>& preview, bool focus,
                                    std::optional<std::string_view> hint) {
    // The kind goes into the id stack, so the same widgets in two pickers keep separate ids. It is
    // passed as a begin and end pair because a string_view need not end in a null character.
    ImGui::PushID("expr_emoji");
    ImGui::PushID(kind.data(), kind.data() + kind.size());
    // The tone button is centred vertically at the right end of the search row, and the search box
    // stops 12 points before it. In a reaction picker 430 wide the button spans 376 to 414 and the
    // box ends at 364.
    const Rect tone{rects.search.right - kToneButton, (rects.search.top + rects.search.bottom - kToneButton) / 2,
                    rects.search.right, (rects.search.top + rects.search.bottom + kToneButton) / 2};
    const Rect box{rects.search.left, rects.search.top, tone.left - 12, rects.search.bottom};
    const SearchOutcome typed =
        search_field(colors, box, search, hint.value_or(i18n::tr("Find the perfect emoji")), kind, focus);

    std::optional<EmojiPick> pick;
    // Cleared before anything is drawn, so an empty list leaves no animation behind from an
    // earlier frame.
    memory.animated.reset();
    if (sections.empty()) {
        paint_empty_message(colors, rects.body, i18n::tr("No emoji match that search."));
    } else {
        const Rect rail{rects.body.left + 1, rects.body.top + 0.5f, rects.body.left + kRailWidth, rects.body.bottom};
        // Takes the stored jump and clears it in one step, so that it scrolls once and doesn't
        // hold the grid in place. A click on the rail in this frame takes precedence over it.
        std::optional<std::size_t> jump = std::exchange(memory.jump, std::nullopt);
        const auto entries = rail_entries(sections);
        if (const auto clicked = section_rail(colors, rail, entries, memory)) jump = clicked;
        const Rect grid{rail.right + 8, rects.body.top + 4, rects.body.right - 8, rects.body.bottom};
        // One shape per section, in the same order, so the indices that section_grid hands to the
        // callback also fit `sections`.
        std::vector<SectionShape> shapes;
        shapes.reserve(sections.size());
        for (const EmojiSection& s : sections) shapes.push_back({s.key, s.items.size()});
        // The cells leave room for the scroll bar on the right.
        const float cells_width = grid.right - grid.left - ImGui::GetStyle().ScrollbarSize;
        const SectionLayout layout = section_layout(shapes, emoji_columns(cells_width), memory.collapsed, cells_width);
        CellOutcome cells;
        const auto headers = grid_headers(sections);
        const auto toggle = section_grid(colors, grid, headers, layout, jump, memory,
                                         [&](std::size_t s, std::size_t item, ImVec2 min, float cell) {
                                             // The same emoji can stand in several sections, so
                                             // the id is made of section and item index and not of
                                             // the emoji.
                                             ImGui::PushID(static_cast<int>(s));
                                             ImGui::PushID(static_cast<int>(item));
                                             emoji_cell(colors, sections[s].items[item], sections[s].owner, min, cell, cells);
                                             ImGui::PopID();
                                             ImGui::PopID();
                                         });
        // The layout was computed before this change, so a section opens or closes in the next
        // frame.
        if (toggle) toggle_collapsed(memory.collapsed, *toggle);
        // Replaced only while a tile is hovered: when the pointer leaves the tiles, the footer
        // goes on showing the last one.
        if (cells.hovered) preview = cells.hovered;
        // Assigned even when empty, unlike the preview, so the animation ends as soon as the
        // pointer leaves the tile.
        memory.animated = cells.animated;
        pick = cells.pick;
    }
    // Enter counts only with some text in the search box, because otherwise it would insert the
    // first emoji of the unfiltered list. It replaces a click of the same frame and doesn't ask to
    // keep the picker open, even with Shift held.
    if (typed.enter && !util::trim_white_space(search).empty())
        if (auto first = first_usable_tile(sections)) pick = EmojiPick{std::move(*first), false};
    if (preview) {
        // The preview can be older than the section list, so its server is looked up again each
        // frame and may no longer be there.
        const EmojiSection* server = preview->owner ? server_section(sections, *preview->owner) : nullptr;
        const std::string from = server ? i18n::tr_args("from {name}", {{"name", server->title}}) : std::string();
        paint_preview_footer(colors, rects.footer, std::string_view(preview->image), preview->name, from,
                             server ? &server->icon : nullptr);
    } else
        paint_preview_footer(colors, rects.footer, std::nullopt, i18n::tr("Shift-click to pick several."), "");
    skin_tone_selector(colors, tone, memory);
    if (const auto target = standard_emoji_section(sections)) jump_button(colors, rects.footer, *target, memory);
    ImGui::PopID();
    ImGui::PopID();
    return pick;
}

// Rectangles are left, top, right, bottom. At origin 0,0 and size 430 × 440 the search row is
// 16,16 to 414,56, the body 0,69 to 430,392 and the footer 1,392 to 429,439.
EmojiGridRects reaction_picker_rects(ImVec2 origin, ImVec2 size) {
    const float x = origin.x, y = origin.y, w = size.x, h = size.y;
    return {{x + 16, y + 16, x + w - 16, y + 56}, {x, y + 69, x + w, y + h - 48}, {x + 1, y + h - 48, x + w - 1, y + h - 1}};
}

std::optional<EmojiPick> reaction_picker_body(const PickerColors& colors, ImVec2 origin, ImVec2 size, bool for_reaction,
                                              std::span<const EmojiSection> sections, EmojiGridMemory& memory,
                                              std::string& search, std::optional<EmojiPreview>& preview, bool focus) {
    // The line lies at the top edge of the body from reaction_picker_rects, so both uses of 69
    // must change together.
    ImGui::GetWindowDrawList()->AddLine({origin.x, origin.y + 69}, {origin.x + size.x, origin.y + 69}, imgui(colors.border),
                                        1.0f);
    return emoji_grid(colors, reaction_picker_rects(origin, size), "react", sections, memory, search, preview, focus,
                      for_reaction ? i18n::tr("Find the perfect reaction") : i18n::tr("Find the perfect emoji"));
}

}  // namespace kestrava::ui::expression
