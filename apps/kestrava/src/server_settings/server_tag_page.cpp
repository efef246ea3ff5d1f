/*
 * Draws the Server Tag settings page in immediate mode and writes the user's choices straight into
 * the draft's form. server_tag_page is the entry: it shows a locked text when the guild lacks the
 * feature, a loading status while the draft has no form, and otherwise lays out its parts from top
 * to bottom with a preview beside them. Several parts return the screen y where they end and the
 * next one starts from it, so their order matters. Links that lead elsewhere push actions onto the
 * view. Two draft flags outlast the frame: slot 1 keeps the colour pop-up open, slot 2 records
 * that the tag field has been given focus.
 */
#include "server_settings/server_tag_page.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/locked_badges.hpp"
#include "server_settings/pages.hpp"
#include "server_settings/rules.hpp"
#include "server_settings/tag_colour_popup.hpp"
#include "server_settings/tag_data.hpp"
#include "server_settings/tag_links.hpp"
#include "server_settings/tag_preview.hpp"
#include "server_settings/tag_tiles.hpp"
#include "server_tags/badge_art.hpp"
#include "server_tags/badge_paint.hpp"
#include "store/store.hpp"
#include "ui/framed_field.hpp"
#include "ui/buttons.hpp"
#include "ui/animate.hpp"
#include "ui/colors.hpp"
#include "ui/controls.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/image_loader.hpp"
#include "ui/response.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

constexpr std::string_view kPlaceholderTag = "WUMP";

// Unpacks a 0xRRGGBB number with full alpha; 0x88B8F7 gives red 0x88, green 0xB8 and blue 0xF7.
// Bits above the low 24 are dropped.
ui::Color32 opaque(std::uint32_t colour) {
    return ui::Color32::from_rgb((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

void medium_text(const style::Theme& theme, std::string_view english, ui::Color32 colour, float size = 14) {
    // Falls back to the default font at the same size when no "medium" family is registered.
    const ui::FontId font = ui::has_family("medium") ? ui::family_font("medium", size) : ui::default_font(size);
    ui::wrapped(std::string(i18n::tr_runtime(english)), font, colour);
    (void)theme;
}

void locked_state(const PageView& view) {
    medium_text(view.theme,
                i18n::marked("Create a tag that your server members can display next to their name! Anyone outside your "
                             "server can view your Server Profile through the Server Tag and, if applications are enabled, "
                             "they can apply to join."),
                view.theme.header_secondary);
    space(16);
    medium_text(view.theme, i18n::marked("Server Tags are a Boost perk."), view.theme.text_normal);
    space(10);
    if (ui::button(view.palette, ui::ButtonKind::primary, i18n::marked("Unlock with Boosting")).clicked)
        view.actions.push_back(act::OpenBoostPage{});
}

// What tag_notice reports to the page. The bottom is an absolute screen y, so the caller can go on
// laying out from it whatever height the translated text took.
struct NoticeOutcome {
    bool clicked = false;  // its link
    float bottom = 0;
};

// A tinted box with a translated notice holding a "{link}", `width` wide, at the layout cursor.
NoticeOutcome tag_notice(const PageView& view, std::string_view key, std::string_view link, std::string_view link_id,
                float width, float opacity, bool link_live) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const std::pair<std::string_view, std::string_view> links[] = {{"link", link}};
    const LinkedSentence sentence = linked_sentence(key, links, scale_colour(view.theme.text_normal, opacity),
                                                    scale_colour(view.theme.text_link, opacity));
    // The 52 taken from the width is the 43 to the left of the text, which holds the round mark,
    // plus 9 on the right.
    const ui::GalleyPtr text = layout_paragraph(sentence.sections, ui::family_font("medium", 12), 16, width - 52);
    // The text has 9 above and below it, and counts as at least 24 high so that the mark, 22
    // across, fits. One line of 16 gives a box of 42, two lines give 50.
    const float height = std::max(ui::galley_size(*text).y, 24.0f) + 18;
    ui::allocate({width, height}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, {at.x + width, at.y + height}, ui::imgui(scale_colour({1, 5, 11, 20}, opacity)), 4);
    list.AddRect(at, {at.x + width, at.y + height}, ui::imgui(scale_colour(opaque(0x88B8F7), opacity)), 4);
    const ImVec2 centre{at.x + 21, at.y + height / 2};
    list.AddCircleFilled(centre, 11, ui::imgui(scale_colour(opaque(0x88B8F7), opacity)));
    const ui::Color32 mark = scale_colour(view.theme.bg_primary, opacity);
    // The dot and the slightly slanted stroke form an "i" in the page's background colour, so it
    // looks cut out of the filled circle.
    list.AddCircleFilled({centre.x + 0.3f, centre.y - 4.7f}, 1.3f, ui::imgui(mark));
    list.AddLine({centre.x, centre.y - 1.2f}, {centre.x - 0.7f, centre.y + 4.4f}, ui::imgui(mark), 2);
    ui::paint_galley(list, {at.x + 43, at.y + 9}, text);
    const bool clicked =
        link_live && sentence_link(*text, sentence.link_sections[0], {at.x + 43, at.y + 9}, link_id, view.theme.text_link);
    return {.clicked = clicked, .bottom = at.y + height};
}

// The introduction, its "Server Profile" and "apply to join" links opening those pages; its bottom.
float introduction(const PageView& view, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Color32 link = view.theme.text_link;
    const std::pair<std::string_view, std::string_view> links[] = {{"profile", i18n::marked("Server Profile")},
                                                                   {"apply", i18n::marked("apply to join")}};
    const LinkedSentence sentence =
        linked_sentence(i18n::marked("Create a tag that your server members can display next to their name! Anyone outside "
                                     "your server can view your {profile} through the Server Tag and, if applications are "
                                     "enabled, they can {apply}."),
                        links, view.theme.header_secondary, link);
    const ui::GalleyPtr text = layout_paragraph(sentence.sections, ui::family_font("medium", 14), 18, width);
    // Reserves the paragraph's space before painting, so the layout cursor moves past it; the
    // painting and link tests then use the saved position.
    ui::allocate({width, ui::galley_size(*text).y}, ui::Sense::hover);
    ui::paint_galley(*ImGui::GetWindowDrawList(), at, text);
    // The link sections are read in the order of the array above: index 0 is the profile link and
    // index 1 the application link. Reordering that array means changing both tests.
    if (sentence_link(*text, sentence.link_sections[0], at, "ss_tag_profile_link", link))
        view.actions.push_back(act::SelectPage{kServerProfile});
    if (sentence_link(*text, sentence.link_sections[1], at, "ss_tag_apply_link", link))
        view.actions.push_back(act::SelectPage{kAccess});
    return at.y + ui::galley_size(*text).y;
}

// The 48 × 24 switch at `min`: the accent track when on, knob and mark sliding
// with the toolkit's animation; true when clicked.
bool tag_switch(const style::Theme& theme, ImVec2 min, bool on) {
    const ImVec2 max{min.x + 48, min.y + 24};
    const ui::Response r = ui::interact(min, max, ImGui::GetID("ss_tag_switch"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    const float t = ui::animate_bool(r.id, on);
    ui::paint_switch(*ImGui::GetWindowDrawList(), min, max, t, on, style::control_colours(theme),
                     {.always_marked = true});
    return r.clicked;
}

void switch_row(const PageView& view, TagForm& edit, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::allocate({width, 48}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, {at.x + width, at.y + 48}, ui::imgui(view.theme.bg_secondary), 4);
    ui::paint_text(list, {at.x + 16, at.y + 24}, ui::Align2::left_center(), std::string(i18n::tr("Enable Server Tag")),
                   ui::family_font("bold", 16), view.theme.header_primary);
    // The row has already been allocated, so this is the place below it. The switch is put at an
    // absolute position inside the row, and the cursor is set back here afterwards so that it
    // leaves the layout as it was.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // The switch is 48 wide and sits 16 from the right edge; 12 down centres its height of 24 in
    // the row of 48.
    if (tag_switch(view.theme, {at.x + width - 16 - 48, at.y + 12}, edit.enabled)) {
        toggle_tag(edit);
        // Turning the tag off also closes the colour pop-up. The pop-up is drawn when its flag is
        // set and the tag is enabled, so a flag left set would make it reappear as soon as the tag
        // was turned on again.
        if (!edit.enabled) view.draft.tag_page_flags[1] = 0;
    }
    ImGui::SetCursorScreenPos(after);
}

void tag_box(const PageView& view, TagForm& edit, float width, float opacity) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::TextEditOptions options;
    options.char_limit = 4;
    options.hint = std::string(kPlaceholderTag);
    options.font = ui::default_font(24);
    options.colors.text = scale_colour(view.theme.text_normal, opacity);
    options.colors.hint = scale_colour(view.theme.text_muted, 0.6f * opacity);
    // The whole tile, badge included, is the tag's field.
    const ui::FieldFrame tile{
        .width = 166,
        .height = 70,
        .padding = {17, 20},
        .lead = 48,
        .rounding = 4,
        .fill = ui::imgui(scale_colour(view.theme.bg_tertiary, opacity)),
        .border = {.colour = ui::imgui(view.theme.border), .inset = 0.5f},
        .focus = {.colour = edit.enabled ? ui::imgui(opaque(0x7487F8)) : 0u, .inset = 0.5f, .over = false},
        .hover = {.colour = edit.enabled ? ui::imgui(ui::Color32{63, 63, 67, 112}) : 0u, .inset = 0.5f, .over = false}};
    ImGui::BeginDisabled(!edit.enabled);
    const auto field = ui::framed_field("ss_tag_text", edit.tag, options, tile).edit;
    ImGui::EndDisabled();
    // Painted after the field so that the badge lies over the tile's fill. It starts 17 in, level
    // with the field's padding, and is near the vertical middle of the 70 high tile. An unset
    // badge is drawn as the default one.
    server_tags::paint_badge(list, {at.x + 17, at.y + 13}, {at.x + 57, at.y + 53}, edit.badge.value_or(kDefaultBadge),
                             edit.badge_color_primary, edit.badge_color_secondary, opacity);
    // Focuses the field the first time it is drawn enabled. The flag stays set in the draft, so
    // later frames don't pull the focus back from other controls, and neither does turning the tag
    // off and on again.
    if (edit.enabled && !view.draft.tag_page_flags[2]) {
        view.draft.tag_page_flags[2] = 1;
        ui::focus_text_edit(field.response.id);
    }
    const TextSection rule_text[] = {{i18n::tr("You may use max. 4 characters, alphabet and numbers."),
                                      scale_colour(view.theme.text_muted, opacity)}};
    // The rule stands to the right of the 166 wide tile after a gap of 12. A column of 352 leaves
    // it 174; the narrowest column, 200, would leave 22, so it is held at 60 or more and may run
    // past the column.
    const ui::GalleyPtr rule = layout_paragraph(rule_text, ui::family_font("medium", 12), 16, std::max(width - 178, 60.0f));
    ui::paint_galley(list, {at.x + 178, at.y + 35 - ui::galley_size(*rule).y / 2}, rule);
}

constexpr std::string_view kRefreshSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="currentColor" stroke-width="2.6" stroke-linecap="round" d="M19 12a7 7 0 1 1-2.1-5"/><path fill="currentColor" d="M20.5 3v6.5H14z"/></svg>)";
constexpr std::string_view kDropperSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="currentColor" d="M17.7 2.9a2.4 2.4 0 0 1 3.4 3.4l-2.6 2.6 1 1-1.4 1.4-1-1-7.6 7.6a2 2 0 0 1-1 .5l-2.4.5-1.4 1.4a1 1 0 0 1-1.4-1.4l1.4-1.4.5-2.4a2 2 0 0 1 .5-1l7.6-7.6-1-1 1.4-1.4 1 1zM8 15.4l-.3 1.3 1.3-.3 7.5-7.5-1-1z"/></svg>)";

void paint_svg_icon(std::string_view name, std::string_view svg, ui::Color32 tint, ImVec2 min, float size) {
    const ui::ImageResult icon = ui::svg_icon(name, svg, tint, {size, size});
    // Nothing is painted until the image is ready. Callers paint over tiles that are already
    // drawn, so the tile still works in the meantime.
    if (icon.state == ui::ImageState::ready)
        ui::paint_texture(*ImGui::GetWindowDrawList(), icon, min, {min.x + size, min.y + size});
}

// A chooser's or the name's heading, its middle 10 below `y`.
void chooser_heading(const PageView& view, std::string_view english, ImVec2 at, float opacity) {
    ui::paint_text(*ImGui::GetWindowDrawList(), {at.x, at.y + 10}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(english)), ui::family_font("medium", 16),
                   scale_colour(view.theme.header_primary, opacity));
}

// "Choose Badge" 40 below `at`, its note, the server's badges and the locked ones; the bottom of it all.
float badge_chooser(const PageView& view, TagForm& edit, ImVec2 at, float width, float opacity) {
    const float top = at.y + 40;
    chooser_heading(view, i18n::marked("Choose Badge"), {at.x, top}, opacity);
    const TextSection note_text[] = {{i18n::tr("Changing just the badge won’t remove the Server Tag from members."),
                                      scale_colour(view.theme.header_secondary, opacity)}};
    const ui::GalleyPtr note = layout_paragraph(note_text, ui::default_font(14), 18, width);
    ImGui::SetCursorScreenPos({at.x, top + 24});
    ui::galley_widget(note);
    ImGui::SetCursorScreenPos({at.x, top + 24 + ui::galley_size(*note).y + 8});
    const Store& store = view.host.store();
    const auto guild = store.guilds.find(view.draft.target_id);
    // A guild that is not in the store is passed on as having no feature list, so badge_sets still
    // yields the sets to draw.
    const TagBadgeSets sets = badge_sets(guild == store.guilds.end() ? std::nullopt : guild->second.features);
    const ImVec2 grid = reserve_tag_grid(sets.unlocked.size());
    // An unset badge shows the default tile as selected without writing it to the form, so looking
    // at the page does not change the draft.
    const std::uint8_t chosen = edit.badge.value_or(kDefaultBadge);
    for (std::size_t k = 0; k < sets.unlocked.size(); ++k) {
        const std::uint8_t badge = sets.unlocked[k];
        // The tiles share one label, so the badge number on the ID stack is what keeps their ids,
        // and with them hover and click state, apart.
        ImGui::PushID(badge);
        const ui::Response r = choice_tile(view.theme, tag_tile_at(grid, k), ImGui::GetID("ss_tag_badge"),
                                           {.selected = chosen == badge, .interactive = edit.enabled, .enabled = edit.enabled},
                                           opacity);
        ImGui::PopID();
        tile_badge(r, badge, std::nullopt, std::nullopt, opacity);
        if (r.clicked && edit.enabled) edit.badge = badge;
    }
    // The locked badges start right below the unlocked grid, whose height follows from the number
    // of tiles. The bottom they return becomes this function's result, from which the colour
    // section is placed.
    return locked_badges(view, sets.locked, edit.enabled, opacity, {at.x, grid.y + tag_grid_height(sets.unlocked.size())});
}

// Tells the pop-up whether to offer a second colour. The range test must come first: it keeps a
// badge number beyond the last known one from indexing the table, and such a badge counts as
// taking one colour.
bool takes_two_colours(const TagForm& edit) {
    const std::uint8_t badge = edit.badge.value_or(kDefaultBadge);
    return badge <= server_tags::kLastBadge && server_tags::kTagBadges[badge].colours >= 2;
}

// Above the custom tile while open, framed with a margin of 12; a press
// outside it and the tile closes it.
void colour_popover(const PageView& view, TagForm& edit, const ui::Response& tile) {
    constexpr float kMargin = 12;
    ui::AreaOptions options;
    options.sublayer_of = ui::current_layer();
    // The pivot ties the pop-up's bottom centre to the given point, 8 above the tile's top edge,
    // so it grows upwards whatever its height.
    options.pivot = {0.5f, 1.0f};
    const ui::Response area = ui::area("ss_tag_colours", {tile.center().x, tile.min.y - 8}, options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        // The frame's size is known only after the controls have been laid out, yet it has to lie
        // beneath them. The controls are therefore drawn into channel 1, the background into
        // channel 0 afterwards, and the merge puts channel 0 first.
        list.ChannelsSplit(2);
        list.ChannelsSetCurrent(1);
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({top_left.x + kMargin, top_left.y + kMargin});
        ImGui::BeginGroup();
        custom_colours(view.theme, {.tag = edit, .hex_text = view.draft.tag_color_texts, .hsv = view.draft.tag_hsv,
                                    .two_colours = takes_two_colours(edit)});
        ImGui::EndGroup();
        const ImVec2 frame_max{ImGui::GetItemRectMax().x + kMargin, ImGui::GetItemRectMax().y + kMargin};
        ImGui::SetCursorScreenPos(top_left);
        // Claims the whole frame including its margin as one item, so the area's bounds, which the
        // test for presses outside relies on, cover the margin too.
        ImGui::Dummy({frame_max.x - top_left.x, frame_max.y - top_left.y});
        list.ChannelsSetCurrent(0);
        list.AddRectFilled(top_left, frame_max, ui::imgui(view.theme.bg_floating), 8);
        list.AddRect({top_left.x + 0.5f, top_left.y + 0.5f}, {frame_max.x - 0.5f, frame_max.y - 0.5f},
                     ui::imgui(ui::Color32{63, 63, 67, 112}), 8, 0, 1);
        list.ChannelsMerge();
    });
    const ImVec2 p = ImGui::GetIO().MousePos;
    const auto inside = [&p](ImVec2 a, ImVec2 b) { return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y; };
    // A press on the tile itself is left to the tile's own click, which toggles the same flag. If
    // it closed the pop-up here as well, both would act on one click and the tile could not be
    // used to close it.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !inside(area.min, area.max) && !inside(tile.min, tile.max))
        view.draft.tag_page_flags[1] = 0;
}

// "Choose Colour" 40 below `at` and its fifteen tiles; the top of the tiles.
float colour_presets(const PageView& view, TagForm& edit, ImVec2 at, float opacity) {
    chooser_heading(view, i18n::marked("Choose Colour"), {at.x, at.y + 40}, opacity);
    ImGui::SetCursorScreenPos({at.x, at.y + 68});
    // Worked out once before the tiles are handled, so a click in this frame moves the selection
    // mark in the next one.
    const ColourTile chosen = chosen_colour_tile(edit);
    const std::uint8_t badge = edit.badge.value_or(kDefaultBadge);
    const TileLook look{.interactive = edit.enabled, .enabled = edit.enabled};
    const ImVec2 grid = reserve_tag_grid(kColourTiles);
    for (std::size_t i = 0; i < kTagColourPresets.size(); ++i) {
        const auto& preset = kTagColourPresets[i];
        ImGui::PushID(static_cast<int>(i));
        TileLook preset_look = look;
        // An empty preset never equals an index, so no preset is marked when the reset or custom
        // tile is the chosen one.
        preset_look.selected = chosen.preset == i;
        const ui::Response r = choice_tile(view.theme, tag_tile_at(grid, i), ImGui::GetID("ss_tag_color"), preset_look, opacity);
        ImGui::PopID();
        tile_badge(r, badge, preset.primary, preset.secondary, opacity);
        if (r.clicked && edit.enabled) {
            // Both colours are set together, since chosen_colour_tile recognises a preset by the
            // exact pair.
            edit.badge_color_primary = preset.primary;
            edit.badge_color_secondary = preset.secondary;
        }
    }
    // The design's own colours.
    TileLook reset_look = look;
    reset_look.selected = chosen.reset;
    const ui::Response reset = choice_tile(view.theme, tag_tile_at(grid, kResetTile), ImGui::GetID("ss_tag_color_reset"), reset_look, opacity);
    tile_badge(reset, badge, std::nullopt, std::nullopt, opacity);
    paint_svg_icon("ss-tag-refresh", kRefreshSvg, scale_colour(view.theme.text_normal, opacity),
              {reset.max.x - 6 - 12, reset.max.y - 6 - 12}, 12);
    ui::tooltip_text_on_hover(reset, std::string(i18n::tr("Reset to default colours")));
    if (reset.clicked && edit.enabled) {
        // Clearing both colours is what stands for the design's own; with one of them left, the
        // custom tile would be marked instead.
        edit.badge_color_primary.reset();
        edit.badge_color_secondary.reset();
    }
    // The custom tile: the pop-up's colours.
    TileLook custom_look = look;
    custom_look.selected = chosen.custom;
    const ui::Response custom = choice_tile(view.theme, tag_tile_at(grid, kCustomTile), ImGui::GetID("custom"), custom_look, opacity);
    const ImVec2 c = custom.center();
    paint_svg_icon("ss-tag-dropper", kDropperSvg, scale_colour(view.theme.header_secondary, opacity), {c.x - 10, c.y - 10}, 20);
    if (custom.clicked && edit.enabled) {
        view.draft.tag_page_flags[1] = !view.draft.tag_page_flags[1];
        // Empties the typed colour texts on opening and closing alike, so unfinished input does
        // not carry over to the next time.
        view.draft.tag_color_texts = {};
    }
    // Checked after the click, so the pop-up appears in the same frame that opens it.
    if (view.draft.tag_page_flags[1] && edit.enabled) colour_popover(view, edit, custom);
    return grid.y;
}

}  // namespace

// Sorts the form's two optional colours into one of three cases: neither set is reset, an exact
// preset pair is that preset, and anything else is custom. A primary colour equal to a preset's
// with no secondary is therefore custom.
ColourTile chosen_colour_tile(const TagForm& tag) {
    const auto& primary = tag.badge_color_primary;
    const auto& secondary = tag.badge_color_secondary;
    if (!primary && !secondary) return {.preset = std::nullopt, .reset = true};
    if (primary && secondary)
        for (std::size_t i = 0; i < kTagColourPresets.size(); ++i)
            if (*primary == kTagColourPresets[i].primary && *secondary == kTagColourPresets[i].secondary) return {.preset = i};
    return {.preset = std::nullopt, .custom = true};
}

// Width of the left column: what remains after 288 for the right column and a gap of 40, held
// between 200 and 352. A page of 600 gives 272, one of 500 would give 172 and gets 200, and from
// 680 on it stays 352.
float tag_text_column(float page_width) { return std::clamp(page_width - 288 - 40, 200.0f, 352.0f); }

bool tag_profile_public(const Answer* profile) {
    // Without an answer the profile counts as public, so the private notice does not flash up
    // while the profile is loading.
    if (!profile || !*profile) return true;
    const json::value* visibility = fields::find(**profile, "visibility");
    // A visibility that is absent or not stored as a signed integer counts as private, as does any
    // value other than 1 or 3.
    return visibility && visibility->is_int64() && (visibility->get_int64() == 1 || visibility->get_int64() == 3);
}

// Turning the tag off clears its text but keeps badge and colours, so they return when it is
// turned on again. Turning it on fills in the default badge only if none was chosen.
void toggle_tag(TagForm& tag) {
    tag.enabled = !tag.enabled;
    if (!tag.enabled) tag.tag.clear();
    else if (!tag.badge) tag.badge = kDefaultBadge;
}

// The result may point into the form's own string, so it must not be kept once the tag is edited
// or the form is gone.
std::string_view previewed_tag(const TagForm& tag) { return tag.tag.empty() ? kPlaceholderTag : std::string_view(tag.tag); }

float paint_tag_chip(ImDrawList& list, const style::Theme& theme, std::string_view text, std::optional<std::uint8_t> badge,
                     std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary, ImVec2 at) {
    const ui::FontId font = ui::family_font("bold", 12);
    // The 24 is 20 before the text, for the 12 wide badge with 4 on either side, and 4 after it.
    // Text 30 wide makes a chip of 54, which is returned so that the caller can place what
    // follows.
    const float width = ui::measure(text, font).x + 24;
    list.AddRectFilled(at, {at.x + width, at.y + 16}, ui::imgui(ui::Color32{32, 30, 29, 51}), 4);
    server_tags::paint_badge(list, {at.x + 4, at.y + 2}, {at.x + 16, at.y + 14}, badge.value_or(kDefaultBadge), primary,
                             secondary, 1.0f);
    ui::paint_text(list, {at.x + 20, at.y + 8}, ui::Align2::left_center(), std::string(text), font, theme.text_normal);
    return width;
}

void server_tag_page(const PageView& view) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    page_title(view.theme, i18n::marked("Server Tag"));
    ImGui::SetCursorScreenPos({origin.x, origin.y + 48});
    const Id guild = view.draft.target_id;
    if (!has_feature(view.host.store(), guild, "GUILD_TAGS")) {
        locked_state(view);
        return;
    }
    if (!view.draft.tag_form) {
        // Uses the same key under which the visibility check further down looks up the profile's
        // answer, so the two must change together.
        loaded_or_status(view, "ss:profile:" + guild.to_string(), "/guilds/" + guild.to_string() + "/profile");
        return;
    }
    const float width = tag_text_column(std::min(view.width, ui::available_width()));
    // A reference into the draft: the controls below edit it in place, while the saved copy serves
    // for comparison.
    auto& edit = view.draft.tag_form->edit;
    const auto& saved = view.draft.tag_form->saved;
    // Taken before the switch is handled, so after a click the dimming follows one frame later.
    // The switch row itself does not use it and stays at full strength.
    const float opacity = edit.enabled ? 1.0f : 0.3f;
    const auto at_y = [&origin](float y) { ImGui::SetCursorScreenPos({origin.x, y}); };
    float y = introduction(view, width);
    if (!tag_profile_public(view.host.result("ss:profile:" + guild.to_string()))) {
        at_y(y + 16);
        const NoticeOutcome notice =
            tag_notice(view, i18n::marked("Your Server Profile is private. Users will not be able to see it from a Server Tag. {link}"),
                       i18n::marked("Edit Setting"), "ss_tag_private_link", width, 1.0f, true);
        if (notice.clicked)
            view.actions.push_back(act::ShowToast{std::string(i18n::marked("Kestrava can't change a Server Profile's visibility yet."))});
        y = notice.bottom;
    }
    const float row_top = y + 24;
    at_y(row_top);
    switch_row(view, edit, width);
    chooser_heading(view, i18n::marked("Choose Name"), {origin.x, row_top + 88}, opacity);
    at_y(row_top + 116);
    tag_box(view, edit, width, opacity);
    y = row_top + 116 + 70;
    // Hides the warning only when the saved tag is on and its text is unchanged, a disabled edit
    // counting as empty text. With "ABCD" saved, typing "ABCE" or turning the tag off shows it,
    // while a new badge or colour does not. If the saved tag is off, it always shows.
    if (!(saved.enabled && (edit.enabled ? edit.tag : std::string()) == saved.tag)) {
        at_y(y + 12);
        const NoticeOutcome notice =
            tag_notice(view,
                       i18n::marked("Updating your Server Tag will require all your members to manually reapply the tag to "
                                    "their profile. We do this to prevent abuse. {link}"),
                       i18n::marked("Learn more"), "ss_tag_learn_link", width, opacity, edit.enabled);
        if (notice.clicked) view.actions.push_back(act::OpenUrl{"https://support.discord.com/hc/en-us/articles/31444248479639"});
        y = notice.bottom;
    }
    y = badge_chooser(view, edit, {origin.x, y}, width, opacity);
    const float colour_grid = colour_presets(view, edit, {origin.x, y}, opacity);
    const float column_bottom = tag_preview_column(view, {origin.x + width + 40, origin.y + 48});
    // The page reaches 40 below the colour grid (208 high) or the right column, whichever is lower.
    at_y(colour_grid);
    // The tiles and the preview are placed at absolute positions, so this item gives the page its
    // full height for scrolling. With the grid at 700 and the right column ending at 1000, it is
    // max(948, 1040) - 700 = 340 high.
    ui::allocate({1, std::max(colour_grid + 248, column_bottom + 40) - colour_grid}, ui::Sense::hover);
}

}  // namespace kestrava::server_settings
