/*
 * Lays out the screen share dialog from top to bottom and turns its clicks into changes. The tab,
 * the selected source, the quality and the audio switch are written straight into the view the
 * caller passes in, while a start request and the notice for a refused quality go back in the
 * returned choice. Pieces take their room at ImGui's cursor, so the order of the calls in
 * share_picker is the order on screen. It also lets the footer see what was picked above it in the
 * same frame. What is allowed is decided by the call namespace's functions; this code paints the
 * answer.
 */
#include "call/share_picker_view.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "call/share_choices.hpp"
#include "hosts/share_picker.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::call_ui {
namespace {

// Both fills have a low alpha, so the dialog's background shows through them.
constexpr ui::Color32 kPickerRestFill{12, 12, 11, 20};
constexpr ui::Color32 kPickerLitFill{25, 24, 23, 41};
// Of a card's height of 136 the preview takes 107 and the gap under it 8, which leaves 21 for the
// name.
constexpr float kSourceCardWidth = 190, kSourceCardHeight = 136, kSourceCardPreview = 107, kSourceCardGap = 12;

// Holds references, so it is good for the frame it was made in. The list must belong to the window
// being drawn into, which is why source_grid makes a second one for its child window.
struct PickerDraw {
    const style::Theme& theme;
    ImDrawList& list;
};

ImVec2 picker_cursor() { return ImGui::GetCursorScreenPos(); }

// ImGui adds the style's item spacing after the dummy, so the visible gap is larger than `height`
// by that much.
void picker_space(float height) { ImGui::Dummy({1, height}); }

// A row of exactly `height` across the picker; its top-left corner.
ImVec2 picker_row(float height) {
    // Read before allocating, which moves the cursor past the row.
    const ImVec2 at = picker_cursor();
    ui::allocate({kPickerWidth, height}, ui::Sense::hover);
    return at;
}

// The header's 28 × 28 close button; true when clicked.
bool dialog_close_button(const PickerDraw& d, ImVec2 min) {
    const ImVec2 max{min.x + 28, min.y + 28};
    const auto close = ui::interact(min, max, ImGui::GetID("share_picker_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    if (close.hovered) d.list.AddRectFilled(min, max, ui::imgui(kPickerLitFill), 6);
    ui::paint_icon_glyph(d.list, close.center(), "\uE711", 12, d.theme.interactive_normal);
    return close.clicked;
}

bool picker_header(const PickerDraw& d) {
    const ImVec2 at = picker_row(28);
    ui::paint_text(d.list, {at.x, at.y + 14}, ui::Align2::left_center(), std::string(i18n::tr("Screen Share")),
                   ui::family_font("bold", 20), d.theme.header_primary);
    // The button is placed inside the row already taken, its right side on the picker's right
    // edge.
    return dialog_close_button(d, {at.x + kPickerWidth - 28, at.y});
}

void picker_tabs(const PickerDraw& d, std::uint8_t& tab) {
    const auto font = ui::family_font("bold", 14);
    // Measured from the English word, so the height is known before the row is taken and is the
    // same for both tabs.
    const float height = ui::measure("Screens", font).y + 12;
    const ImVec2 at = picker_row(height);
    float x = at.x;
    constexpr const char* names[] = {i18n::marked("Screens"), i18n::marked("Applications")};
    for (std::uint8_t value = 0; value < 2; ++value) {
        const std::string text(i18n::tr(std::string_view(names[value])));
        const ImVec2 size = ui::measure(text, font);
        const ImVec2 min{x, at.y}, max{x + size.x + 24, at.y + height};
        // The id comes from the untranslated name, so it stays the same when the language changes.
        const auto r = ui::interact(min, max, ImGui::GetID(names[value]), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        // Taken before the click is applied, so a newly chosen tab lights up in the next frame.
        const bool current = tab == value;
        if (current || r.hovered) d.list.AddRectFilled(min, max, ui::imgui(current ? kPickerLitFill : kPickerRestFill), 8);
        ui::paint_text(d.list, {min.x + 12, min.y + 6}, ui::Align2::left_top(), text, font,
                       current ? d.theme.header_primary : d.theme.text_muted);
        if (r.clicked) tab = value;
        x = max.x + 8;
    }
}

// One source card: the thumbnail (or the screen glyph) on black, the outline, the name.
using ThumbnailSize = std::array<std::uint32_t, 2>;

bool source_card(const PickerDraw& d, const hosts::StreamSource& source, std::optional<ondrel::TextureId> thumbnail,
                 ThumbnailSize thumbnail_size, bool selected) {
    // The source's own id keeps cards apart even when two share a name.
    const auto r = ui::allocate({kSourceCardWidth, kSourceCardHeight}, ui::Sense::click, ImGui::GetID(source.id.c_str()));
    ui::pointing_hand_on_hover(r);
    const ImVec2 preview_max{r.max.x, r.min.y + kSourceCardPreview};
    d.list.AddRectFilled(r.min, preview_max, ui::imgui({0, 0, 0, 255}), 8);
    // A thumbnail whose size is unknown arrives with 0 × 0 and gets the glyph instead, which also
    // keeps the divisions below from a zero.
    if (thumbnail && thumbnail_size[0] > 0 && thumbnail_size[1] > 0) {
        const float room_w = kSourceCardWidth - 4, room_h = kSourceCardPreview - 4;
        // The smaller ratio shows the thumbnail whole, within a margin of 2 on every side. For 320
        // × 180 the room is 186 × 103, the scale 103 / 180 and the picture about 183 × 103. Small
        // thumbnails are enlarged, since the scale has no upper limit.
        const float scale = std::min(room_w / static_cast<float>(thumbnail_size[0]),
                                     room_h / static_cast<float>(thumbnail_size[1]));
        const float w = static_cast<float>(thumbnail_size[0]) * scale, h = static_cast<float>(thumbnail_size[1]) * scale;
        const ImVec2 min{r.min.x + 2 + (room_w - w) / 2, r.min.y + 2 + (room_h - h) / 2};
        d.list.AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(*thumbnail), min, {min.x + w, min.y + h}, {0, 0},
                               {1, 1}, IM_COL32_WHITE, 6);
    } else {
        ui::paint_icon_glyph(d.list, {r.center().x, r.min.y + kSourceCardPreview / 2}, "\uE7F4", 26, d.theme.text_muted);
    }
    // Painted after the thumbnail, so the outline stays visible over it. Selection wins over
    // hovering.
    if (selected) d.list.AddRect(r.min, preview_max, ui::imgui(d.theme.accent), 8, 0, 2);
    else d.list.AddRect(r.min, preview_max, ui::imgui(style::gray_alpha(r.hovered ? 0.4f : 0.12f)), 8, 0, 1);
    const std::string label = call::source_label(source.name);
    ui::paint_galley(d.list, {r.min.x, preview_max.y + 8},
                     ui::layout_one_row(label, ui::default_font(13),
                                        selected ? d.theme.header_primary : d.theme.text_muted, kSourceCardWidth));
    // The name gets one row of the card's width, so the tooltip gives a long one in full.
    ui::tooltip_text_on_hover(r, label);
    return r.clicked;
}

void picker_muted_line(const PickerDraw& d, std::string text, float gap_after) {
    picker_space(6);
    ui::label(std::move(text), ui::default_font(14), d.theme.text_muted);
    picker_space(gap_after);
}

// Waiting, failure and an empty tab each end early with a spinner or a line of text; the cards are
// drawn when there is at least one source on the tab. A click changes `picker.selected` and
// nothing else, and the selection stays when the tab changes.
void source_grid(const PickerDraw& d, hosts::SharePicker& picker) {
    using Listing = hosts::SharePicker::Listing;
    if (picker.listing == Listing::waiting) {
        picker_space(6);
        // Half the spinner's 24 is taken off the middle to centre it.
        ImGui::SetCursorScreenPos({picker_cursor().x + kPickerWidth / 2 - 12, picker_cursor().y});
        ui::settings::loading_spinner(d.theme, 24, false);
        picker_space(40);
        return;
    }
    if (picker.listing == Listing::failed)
        return picker_muted_line(d, call::listing_failure(picker.error), 20);
    // These point into `picker.sources`, so that vector must not change before the loop below is
    // done.
    const auto shown = sources_on_tab(picker.sources, picker.tab);
    if (shown.empty()) return picker_muted_line(d, std::string(i18n::tr("Nothing to share here.")), 6);
    const auto shape = source_grid_shape(shown.size(), kPickerWidth);
    // The child is as tall as its rows up to kSourceGridHeight; beyond that the cards scroll
    // inside it.
    ImGui::BeginChild("##share_sources", {kPickerWidth, std::min(shape.height, kSourceGridHeight)}, false,
                      ImGuiWindowFlags_NoBackground);
    // A child window has a draw list of its own. Cards painted into the outer one would not be
    // clipped to the scrolling region.
    const PickerDraw inner{d.theme, *ImGui::GetWindowDrawList()};
    // This has to be the gap source_grid_shape counts with, or the rows would not match the height
    // given to the child.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kSourceCardGap, kSourceCardGap});
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A card starts a new row when its index is a multiple of `per_row`: with three to a row,
        // 0, 3 and 6 do, and the others stay on the line of the card before. `per_row` is at least
        // 1, so the remainder is defined.
        if (i % static_cast<std::size_t>(shape.per_row) != 0) ImGui::SameLine();
        const auto& source = *shown[i];
        const auto found = picker.thumbnails.find(source.id);
        const auto thumbnail = found == picker.thumbnails.end() ? std::nullopt : std::optional(found->second);
        const bool selected = picker.selected == source.id;
        const auto size = picker.thumbnail_sizes.find(source.id);
        // A missing size becomes 0 × 0, which source_card takes as having no thumbnail.
        if (source_card(inner, source, thumbnail, size == picker.thumbnail_sizes.end() ? ThumbnailSize{0, 0} : size->second,
                        selected))
            picker.selected = source.id;
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

// Paints one chip and hands its width back through `width`, so the caller can place the next. A
// chip that is not allowed is painted faint but still takes clicks, because the click is what
// brings up the notice explaining the limit.
bool quality_chip(const PickerDraw& d, ImVec2 at, std::string text, bool selected, bool allowed, float& width) {
    const auto font = ui::family_font("bold", 13);
    const ImVec2 size = ui::measure(text, font);
    const ImVec2 max{at.x + size.x + 22, at.y + size.y + 12};
    // The id is made from the shown text, so chips under the same id scope need different texts.
    const auto r = ui::interact(at, max, ImGui::GetID(text.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    const ui::Color32 fill = selected ? d.theme.accent : r.hovered ? kPickerLitFill : kPickerRestFill;
    d.list.AddRectFilled(at, max, ui::imgui(fill), 16);
    const ui::Color32 colour = selected ? ui::Color32::white() : allowed ? d.theme.text_normal : d.theme.text_faint;
    ui::paint_text(d.list, {at.x + 11, at.y + 6}, ui::Align2::left_top(), std::move(text), font, colour);
    width = max.x - at.x;
    return r.clicked;
}

// Uses a fixed sample because the row is reserved before any chip is measured. Font and padding
// have to match quality_chip's.
float picker_chip_height() { return ui::measure("1080p", ui::family_font("bold", 13)).y + 12; }

void picker_heading(const PickerDraw& d, const char* text) {
    ui::label(std::string(i18n::tr(std::string_view(text))), ui::default_font(11.5f), d.theme.header_secondary);
    // The item spacing that follows the dummy is taken off its height, so the two come to 6
    // together.
    picker_space(6 - ImGui::GetStyle().ItemSpacing.y);
}

// Changes the settings in place and returns a notice if the click was refused. Resolutions are
// judged against the current frame rate, and frame rates against the resolution as the first row
// leaves it. Without premium or boost, at 720 and 30 the 60 FPS chip is faint, and clicking it
// keeps 30 and returns the 60 FPS notice.
std::optional<std::string_view> quality_settings(const PickerDraw& d, hosts::ShareSettings& settings,
                                                  call::ShareAllowance allowance) {
    std::optional<std::string_view> notice;
    picker_heading(d, i18n::marked("RESOLUTION"));
    ImVec2 at = picker_row(picker_chip_height());
    static constexpr std::uint32_t resolutions[] = {720, 1080, 1440, call::kSourceResolution};
    for (const std::uint32_t value : resolutions) {
        // Source is stored as 0 and would otherwise read "0p".
        const std::string text = value == call::kSourceResolution ? std::string(i18n::tr("Source"))
                                                                   : fmt::format(i18n::verbatim("{}p"), value);
        float width = 0;
        const bool allowed = call::resolution_allowed(value, settings.frame_rate, allowance);
        // The chip is painted before the choice is applied, so the one clicked takes the accent in
        // the next frame.
        if (quality_chip(d, at, text, settings.resolution == value, allowed, width))
            notice = call::choose_resolution(settings.resolution, settings.frame_rate, value, allowance);
        at.x += width + 8;
    }
    picker_space(18);
    picker_heading(d, i18n::marked("FRAME RATE"));
    at = picker_row(picker_chip_height());
    for (const std::uint32_t value : {15u, 30u, 60u}) {
        float width = 0;
        const bool allowed = call::frame_rate_allowed(value, settings.resolution, allowance);
        if (quality_chip(d, at, fmt::format("{} FPS", value), settings.frame_rate == value, allowed, width))
            notice = call::choose_frame_rate(settings.frame_rate, settings.resolution, value, allowance);
        at.x += width + 8;
    }
    return notice;
}

// "Re Vizo" at the right edge, enabled only with a selected source that is
// still listed, and "Cancel" to its left; each a row of its own right to left.
void dialog_footer(const PickerDraw& d, hosts::PickerView& view, hosts::PickerChoice& choice) {
    // Asked after the grid and the quality rows have handled their clicks, so a source picked in
    // this frame already counts. Empty means there is nothing to start: the button is dimmed and
    // senses hovering alone.
    const auto request = golive::start_request(view.picker, view.settings);
    const ImVec2 at = picker_row(38);
    const ImVec2 start_min{at.x + kPickerWidth - 110, at.y}, start_max{at.x + kPickerWidth, at.y + 38};
    const auto start = ui::interact(start_min, start_max, ImGui::GetID("share_picker_start"),
                                    request ? ui::Sense::click : ui::Sense::hover);
    const auto dim = [&](ui::Color32 c) { return request ? c : ui::dimmed(c, 0.5f); };
    d.list.AddRectFilled(start_min, start_max, ui::imgui(dim(d.theme.accent)), 8);
    ui::paint_box_label(d.list, start_min, start_max, std::string(i18n::tr("Re Vizo")), ui::family_font("bold", 14),
                        dim(ui::Color32::white()), 8);
    if (start.clicked && request) choice.start = *request;
    const std::string cancel_text(i18n::tr("Cancel"));
    const auto cancel_font = ui::default_font(14);
    const ImVec2 cancel_size = ui::measure(cancel_text, cancel_font);
    // Placed from the start button leftwards by the width of the translated text, so a longer word
    // grows to the left and keeps the gap of 8.
    const ImVec2 cancel_min{start_min.x - 8 - cancel_size.x, at.y + (38 - cancel_size.y) / 2};
    const ImVec2 cancel_max{start_min.x - 8, cancel_min.y + cancel_size.y};
    const auto cancel = ui::interact(cancel_min, cancel_max, ImGui::GetID("share_picker_cancel"), ui::Sense::click);
    ui::pointing_hand_on_hover(cancel);
    ui::paint_text(d.list, cancel_min, ui::Align2::left_top(), cancel_text, cancel_font, d.theme.header_primary);
    // Closing is a flag on the view; the returned choice carries no start from this click.
    if (cancel.clicked) view.close = true;
}

void share_audio_row(const PickerDraw& d, bool& share_audio) {
    const ui::Palette palette = ui::ui_palette(d.theme);
    ui::check_toggle(share_audio, palette);
    ImGui::SameLine(0, 10);
    ui::label(std::string(i18n::tr("Share audio")), ui::default_font(14), d.theme.text_normal);
}

}  // namespace

// Tab 1 takes the windows, any other value the screens, in the order they were listed. The
// pointers go into the caller's vector and hold as long as it is neither changed nor destroyed.
std::vector<const hosts::StreamSource*> sources_on_tab(const std::vector<hosts::StreamSource>& sources,
                                                       std::uint8_t tab) {
    std::vector<const hosts::StreamSource*> shown;
    for (const auto& source : sources)
        if (source.window == (tab == 1)) shown.push_back(&source);
    return shown;
}

SourceGridShape source_grid_shape(std::size_t count, float width) {
    // A row of n cards has n - 1 gaps, so one gap is added to the width before dividing: 594 gives
    // (594 + 12) / 202 = 3 cards. A width too small for one card still gives 1.
    const int per_row = std::max(1, static_cast<int>(std::floor((width + kSourceCardGap) / (kSourceCardWidth + kSourceCardGap))));
    // Rounds up to whole rows: 7 cards at 3 to a row make 3 rows, 3 × 136 + 2 × 12 = 432 high. No
    // cards give height 0.
    const auto rows = static_cast<float>((count + static_cast<std::size_t>(per_row) - 1) / static_cast<std::size_t>(per_row));
    return {per_row, rows > 0 ? rows * kSourceCardHeight + (rows - 1) * kSourceCardGap : 0.0f};
}

// Draws one frame of the dialog and returns what was chosen in it. The caller passes the same view
// again next frame to keep the picks, and handles `choice` and `view.close` after each call.
hosts::PickerChoice share_picker(hosts::PickerView& view) {
    hosts::PickerChoice choice;
    const PickerDraw d{view.theme, *ImGui::GetWindowDrawList()};
    // Keeps this window's ids, such as those of tabs and chips, apart from equal names elsewhere
    // in it. It must be matched by the PopID before returning.
    ImGui::PushID("share_picker");
    if (picker_header(d)) view.close = true;
    picker_space(12);
    picker_tabs(d, view.picker.tab);
    picker_space(10);
    source_grid(d, view.picker);
    picker_space(14);
    const ImVec2 line = picker_cursor();
    // Drawing the line does not move the cursor, so the space on both sides comes from the two
    // picker_space calls around it.
    d.list.AddLine({line.x, line.y + 0.5f}, {line.x + kPickerWidth, line.y + 0.5f}, ui::modal_colours(view.theme).border, 1);
    picker_space(14);
    const call::ShareAllowance allowance{.premium_type = view.premium_type, .boost_level = view.guild_premium_tier};
    // The rules return English keys, so the notice is translated here before it leaves the picker.
    if (const auto notice = quality_settings(d, view.settings, allowance)) choice.notice = std::string(i18n::tr(*notice));
    picker_space(12);
    share_audio_row(d, view.settings.share_audio);
    picker_space(16);
    dialog_footer(d, view, choice);
    ImGui::PopID();
    return choice;
}

}  // namespace kestrava::call_ui
