/*
 * Draws the soundboard pop-up with Dear ImGui and reports what the user did in that pass.
 * soundboard_body lays out the search box, the optional volume row and a scroll area, where
 * soundboard_sections fixes the order of the sections and sound_grid draws the matching tiles of
 * each. Nothing is sent or played here: clicks are written into a SoundboardActions that the
 * caller gets back, while the search text, the volume and its open flag are changed in place.
 */
#include "picker/soundboard_view.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "style/theme.hpp"
#include "ui/emoji_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "ui/voice_menu_rows.hpp"

namespace kestrava::ui::soundboard {
namespace {

using expression::PickerColors;

constexpr float kWidth = 480.0f, kHeight = 460.0f;

void sound_tile(const PickerColors& colors, const std::string& title, const SoundboardSound& sound, ImVec2 min, float width,
                const SoundboardLists& lists, SoundboardActions& actions) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + width, min.y + 32};
    const bool usable = sound_usable(sound, lists.call_server, lists.zovar);
    // The section title goes on the ID stack before the sound id, since one sound can appear both
    // under "Frequently Used" and in its own section, and those tiles need separate IDs.
    ImGui::PushID(title.c_str());
    ImGui::PushID(static_cast<int>(sound.sound_id.value));
    const Response r = interact(min, max, ImGui::GetID("sound"), Sense::click);
    list.AddRectFilled(min, max, imgui(with_alpha(Color32::from_rgb(158, 150, 143), r.hovered && usable ? 61 : 31)), 8.0f);
    float x = min.x + 10;
    const float cy = (min.y + max.y) / 2;
    if (sound.emoji_id) {
        expression::paint_picker_image(list, cdn_prefix() + "emojis/" + sound.emoji_id->to_string() + ".webp?size=48",
                                       {x, cy - 9}, {x + 18, cy + 9}, 0.0f, colors.bg_hover);
        x += 24;
    } else if (sound.emoji_name) {
        x = paint_text_with_emoji(list, *sound.emoji_name, default_font(15.0f), colors.header_primary, x, cy).z + 6;
    }
    const bool show_preview = r.hovered && usable;
    // The name ends 32 points before the tile's edge while the preview button shows, else 6, so
    // hovering may shorten it. At least 4 points remain however wide the emoji before it is.
    const GalleyPtr name = layout_one_row(sound.name, family_font("bold", 13.5f), usable ? colors.header_primary : colors.text_muted,
                                          std::max(max.x - (show_preview ? 32.0f : 6.0f) - x, 4.0f));
    paint_galley(list, {x, cy - galley_size(*name).y / 2}, name);
    // The preview button lies inside the tile, so one click may register on both. This flag keeps
    // a click on the button from also sending the sound into the call.
    bool previewed = false;
    if (show_preview) {
        const Response button = interact({max.x - 27, cy - 11}, {max.x - 5, cy + 11}, ImGui::GetID("sound_preview"), Sense::click);
        paint_icon_glyph(list, button.center(), "\uE8D6", 13.0f,
                         button.hovered ? colors.header_primary : colors.interactive_normal);
        tooltip_text_on_hover(button, std::string(i18n::tr_contextual(i18n::marked("a button that plays a sound to hear it first\x04" "Preview"))));
        if (button.clicked) {
            actions.preview = sound;
            previewed = true;
        }
    }
    if (usable) {
        pointing_hand_on_hover(r);
        tooltip_text_on_hover(r, sound.name);
        if (r.clicked && !previewed) actions.send = sound;
    } else {
        tooltip_text_on_hover(r, std::string(i18n::tr("Get Zovar to use sounds from other servers")));
    }
    ImGui::PopID();
    ImGui::PopID();
}

void sound_grid(const PickerColors& colors, const SoundSection& section, std::string_view filter,
                const SoundboardLists& lists, SoundboardActions& actions) {
    const auto shown = filter_sounds(section.sounds, filter);
    // A section with no match disappears together with its title. Returning before anything is
    // drawn or reserved leaves no gap.
    if (shown.empty()) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    float x = top.x + 4;
    if (section.icon_uri) {
        expression::paint_picker_image(list, *section.icon_uri, {x, top.y + 6}, {x + 18, top.y + 24}, 5.0f, colors.bg_hover);
        x += 24;
    } else if (section.glyph) {
        paint_icon_glyph(list, {x + 8, top.y + 15}, section.glyph, 14.0f, colors.text_muted);
        x += 22;
    }
    paint_text_with_emoji(list, i18n::tr_runtime(section.title), family_font("bold", 13.0f), colors.text_muted, x, top.y + 15);
    // Three tiles with two gaps of 8 fill the row: a width of 480 gives (480 − 16) / 3, about
    // 154.7 each.
    const float tile = (width - 16) / 3;
    const std::size_t rows = (shown.size() + 2) / 3;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The title takes 30 points and each row 40, a 32-point tile plus a gap of 8. Tile 4 falls
        // in column 1, row 1, so its top is 30 + 40 = 70 below the section's.
        const ImVec2 min{top.x + static_cast<float>(i % 3) * (tile + 8), top.y + 30 + static_cast<float>(i / 3) * 40};
        sound_tile(colors, section.title, *shown[i], min, tile, lists, actions);
    }
    // Everything above is placed by absolute coordinates, so this reserves the section's height
    // for the layout. Seven sounds make 3 rows and 30 + 120 + 6 = 156 points.
    ImGui::Dummy({width, 30 + static_cast<float>(rows) * 40 + 6});
}

}  // namespace

// Builds the sections in display order: frequent sounds, the call's server, then the default
// sounds and the other servers. With zovar the defaults come last; without it they come before the
// other servers, whose sounds cannot be used then. The sounds are copied into the result.
std::vector<SoundSection> soundboard_sections(const SoundboardLists& lists) {
    std::vector<SoundSection> out;
    if (!lists.frequent.empty()) {
        SoundSection frequent{"Frequently Used", std::nullopt, {}, "\uE823"};
        for (const auto& [count, sound] : lists.frequent) frequent.sounds.push_back(sound);
        out.push_back(std::move(frequent));
    }
    // Servers and server_sounds are parallel lists: entry i of one must belong to entry i of the
    // other, and server_sounds must be at least as long.
    const auto server = [&](std::size_t i) {
        return SoundSection{lists.servers[i].name, lists.servers[i].icon_uri, lists.server_sounds[i], nullptr};
    };
    std::optional<std::size_t> call_index;
    // Outside a call call_server is empty and equals no id, so call_index stays empty too.
    for (std::size_t i = 0; i < lists.servers.size(); ++i)
        if (lists.call_server == lists.servers[i].id) call_index = i;
    if (call_index) out.push_back(server(*call_index));
    const SoundSection defaults{"Discord", std::nullopt, lists.defaults, "\uE995"};
    if (!lists.zovar && !lists.defaults.empty()) out.push_back(defaults);
    // An empty call_index differs from every i, so without a match all servers are added here;
    // otherwise the call's server is skipped, as it is already in the list.
    for (std::size_t i = 0; i < lists.servers.size(); ++i)
        if (i != call_index) out.push_back(server(i));
    if (lists.zovar && !lists.defaults.empty()) out.push_back(defaults);
    return out;
}

namespace {

// The search box over the row from `min` to `max`: the magnifier, then the
// text field. It asks for the keyboard only while `focus` (the pop-up's first
// passes); its outline is the fixed orange while it holds the keyboard.
void search_box(const PickerColors& colors, ImVec2 min, ImVec2 max, std::string& text, bool focus) {
    constexpr Color32 kFocusOutline = Color32::from_rgb(196, 81, 31);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float height = max.y - min.y;
    TextEditOptions options;
    options.hint = std::string(i18n::tr("Find the perfect sound"));
    options.font = default_font(15.0f);
    options.colors.text = colors.text_normal;
    options.colors.hint = colors.text_muted;
    // The ID is made from the same "search" label that the field gets below, and the two must stay
    // alike for the focus to reach it.
    if (focus) focus_text_edit(ImGui::GetID("search"));
    ImGui::SetCursorScreenPos(min);
    // The text runs from 30 in to 8 before the box's right end.
    framed_field("search", text, options,
                 {.width = max.x - min.x,
                  .height = height,
                  .padding = {8, (height - 20) / 2},
                  .lead = 22,
                  .fill = imgui(style::current_theme().bg_tertiary),
                  .border = {.colour = imgui(colors.border)},
                  .focus = {.colour = imgui(kFocusOutline), .over = false},
                  .painter = &list});
    // Drawn after the field into the same draw list, so the field's fill doesn't cover it.
    paint_icon_glyph(list, {min.x + 16, (min.y + max.y) / 2}, "\uE721", 14.0f, colors.text_muted);
}

// The volume button at the search row's right end; flips the row.
void volume_button(const PickerColors& colors, ImVec2 centre, bool& open) {
    const ImVec2 min{centre.x - 16, centre.y - 16}, max{centre.x + 16, centre.y + 16};
    const Response r = interact(min, max, ImGui::GetID("volume_button"), Sense::click);
    pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Stays lit while the slider row is open, so the button also shows that state.
    const bool lit = r.hovered || open;
    if (lit) list.AddRectFilled(min, max, imgui(Color32{25, 24, 23, 41}), 8.0f);
    paint_icon_glyph(list, centre, "\uE767", 18.0f, lit ? colors.header_primary : colors.interactive_normal);
    tooltip_text_on_hover(r, std::string(i18n::tr("Soundboard Volume")));
    if (r.clicked) open = !open;
}

// The row under the search box: label and slider; true when the slider moved.
bool volume_slider(const PickerColors& colors, ImVec2 top_left, float& percent) {
    paint_text(*ImGui::GetWindowDrawList(), {top_left.x + 4, top_left.y + 15}, Align2::left_center(),
               std::string(i18n::tr("Soundboard Volume")), family_font("bold", 13.0f), colors.text_normal);
    // The track runs from 150 to 472 of the 480 points and is 24 high within a 30-point row. The
    // percentage is written through the reference.
    return voice_menu::slider(style::current_theme(), "soundboard_volume", {top_left.x + 150, top_left.y + 3},
                              {top_left.x + kWidth - 8, top_left.y + 30 - 3}, percent, 100.0f)
        .changed;
}

// "Loading sounds…", centred across the grid, while no list has arrived.
void loading_label(Color32 colour) {
    // Moves the cursor down before its position is read, which leaves space above the text. The
    // second Dummy reserves the height of the text, since painting doesn't move the cursor.
    ImGui::Dummy({kWidth, 20});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    paint_text(*ImGui::GetWindowDrawList(), {at.x + kWidth / 2, at.y + 8}, Align2::center_center(),
               std::string(i18n::tr("Loading sounds…")), default_font(14.0f), colour);
    ImGui::Dummy({kWidth, 16});
}

}  // namespace

SoundboardActions soundboard_body(const PickerColors& colors, ImVec2 origin, const SoundboardLists& lists,
                                  std::string& search, bool focus, const VolumeRow* volume) {
    SoundboardActions actions;
    ImGui::PushID("soundboard");
    // The box is 440 wide. The remaining 40 hold the volume button, centred at 462 and reaching
    // from 446 to 478; the box keeps this width when there is no volume row.
    search_box(colors, origin, {origin.x + kWidth - 40, origin.y + 36}, search, focus);
    float row_bottom = origin.y + 36;
    if (volume) {
        // Runs before `open` is read, so a click shows or hides the slider in the same pass.
        volume_button(colors, {origin.x + kWidth - 18, origin.y + 18}, volume->open);
        if (volume->open) {
            actions.volume_changed = volume_slider(colors, {origin.x, row_bottom + 6}, volume->percent);
            row_bottom += 36;
        }
    }
    // Taken after the search box has run, so text typed in this pass already filters the grid.
    // filter_sounds relies on the lower-casing.
    const std::string filter = expression::lower_ascii(search);
    ImGui::SetCursorScreenPos({origin.x, row_bottom + 8});
    ScrollAreaOptions options;
    options.width = kWidth;
    // What is left of the 460 points below the rows: 460 − 44 = 416 with the slider closed, and
    // 460 − 80 = 380 with it open. The pop-up's full height thus stays the same and the list gives
    // way.
    options.max_height = kHeight - (row_bottom + 8 - origin.y);
    scroll_area("sounds", options, [&] {
        for (const SoundSection& section : soundboard_sections(lists)) sound_grid(colors, section, filter, lists, actions);
        // Comes after the sections, so lists that are already there remain visible and usable
        // while loading is set.
        if (lists.loading) loading_label(colors.text_muted);
    });
    ImGui::PopID();
    return actions;
}

}  // namespace kestrava::ui::soundboard
