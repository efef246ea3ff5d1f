/*
 * Draws the pieces that settings pages are put together from: text fields, clickable rows, tabs,
 * notices, headings and the loading status. The clickable rows reserve their space with
 * ui::allocate, paint over the returned rectangle and hand the response back, so acting on a click
 * is left to the caller. English labels are translated here, and much of the text is laid out
 * through a named memo. loaded_or_status ties a page to its data: it returns the stored value or
 * draws why there is none, and queues the retry as an action.
 */
#include "server_settings/view_parts.hpp"

#include <cmath>
#include <string>
#include <utility>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "ui/fitted_text.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/framed_field.hpp"
#include "ui/list_labels.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

ui::TextEditOptions field_options(float width, std::size_t limit, std::string_view hint, std::size_t rows, float size) {
    ui::TextEditOptions options;
    options.multiline = rows > 1;
    // An empty hint stays empty and is not looked up as a translation.
    options.hint = hint.empty() ? std::string() : std::string(i18n::tr_runtime(hint));
    options.width = width;
    options.min_rows = rows;
    options.char_limit = limit;
    options.font = ui::default_font(size);
    return options;
}

void space(float height) { ImGui::Dummy({1, height}); }

ui::TextEditOutput card_field(const ui::Palette& palette, std::string_view id, std::string& text,
                              const ui::TextEditOptions& options, float width) {
    return ui::framed_field(id, text, options, ui::hover_card_frame(palette, width)).edit;
}

ui::TextEditOutput framed_edit(const PageView& view, std::string_view id, std::string& text, std::string_view hint,
                               std::size_t rows, std::size_t limit, float size, float width) {
    return card_field(view.palette, id, text, field_options(width - 20, limit, hint, rows, size), width);
}

bool newly_shown(std::uint64_t& last_pass, std::uint64_t pass) {
    // The mark is replaced before the test, so `before` is the pass of the previous call and 0
    // means there was none. Drawn in pass 7 and then 8, the test is 8 < 8: not new. Drawn in 7 and
    // then 10, it is 8 < 10: new. A second call within one pass also gives false, so ask once per
    // pass and keep the result.
    const std::uint64_t before = std::exchange(last_pass, pass);
    return before == 0 || before + 1 < pass;
}

ui::Response role_entry(const style::Theme& theme, std::string_view name, std::uint32_t colour, bool selected) {
    const ui::Response r = ui::allocate({ui::available_width(), 34}, ui::Sense::click);
    // The gap comes before the early return, so a row off screen takes the same height as a
    // painted one and the list's length doesn't change while scrolling.
    space(2);
    if (!r.visible) return r;  // a long list paints only its rows on screen
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (selected || r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(selected ? theme.bg_selected : theme.bg_hover), 6);
    // The colour is packed as 0xRRGGBB: 0x3498DB splits into 0x34, 0x98 and 0xDB. Zero stands for
    // no colour and gets the grey, so it never paints a black dot.
    const ui::Color32 dot = colour == 0 ? ui::Color32::from_rgb(0x99, 0xAA, 0xB5)
                                        : ui::Color32::from_rgb(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
    list.AddCircleFilled({r.min.x + 16, r.center().y}, 6, ui::imgui(dot), 16);
    ui::paint_text(list, {r.min.x + 30, r.center().y}, ui::Align2::left_center(), std::string(name), ui::default_font(14.5f),
                   selected || r.hovered ? theme.interactive_active : theme.interactive_normal);
    return r;
}

std::optional<std::size_t> tab_bar(const style::Theme& theme, std::span<const std::string_view> english_labels,
                                   std::size_t selected) {
    std::optional<std::size_t> clicked;
    const ui::FontId font = ui::family_font("bold", 15);
    for (std::size_t index = 0; index < english_labels.size(); ++index) {
        // Keeps the tabs on one line; the first is left out so that it starts where the cursor
        // stands and not beside the item before the bar.
        if (index > 0) ImGui::SameLine(0, 24);
        const std::string text(i18n::tr_runtime(english_labels[index]));
        // Each tab is allocated under its own index on ImGui's ID stack, so ids made from that
        // stack differ even for equal labels.
        ImGui::PushID(static_cast<int>(index));
        const ui::Response r = ui::allocate({ui::measure(text, font).x, 34}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(r);
        auto& list = *ImGui::GetWindowDrawList();
        const bool on = index == selected;
        ui::paint_text(list, {r.min.x, r.center().y - 2}, ui::Align2::left_center(), text, font,
                       on || r.hovered ? theme.header_primary : theme.interactive_normal);
        if (on) list.AddRectFilled({r.min.x, r.max.y - 2}, r.max, ui::imgui(theme.accent), 1);
        if (r.clicked) clicked = index;
    }
    return clicked;
}

namespace {

ui::Color32 half_strength(ui::Color32 c) {
    // Rounds up: 255 becomes 128, 1 stays 1 and 0 stays 0. The sum is done in int, so 255 + 1
    // doesn't wrap. Alpha is halved along with the colour channels, which keeps their proportion.
    const auto half = [](std::uint8_t v) { return static_cast<std::uint8_t>((v + 1) / 2); };
    return {half(c.r), half(c.g), half(c.b), half(c.a)};
}

}  // namespace

ui::Response option_row(const style::Theme& theme, std::string_view english_title, std::string_view english_description,
                        bool selected, bool enabled) {
    const auto tone = [enabled](ui::Color32 c) { return enabled ? c : half_strength(c); };
    const float width = ui::available_width();
    ui::TextMemo& texts = ui::text_memo("page_texts");
    // Laid out before the row is allocated, because the wrapped height decides the row's height.
    // The 60 is the 44 of indent left of the text plus 16 on the right; the floor of 80 keeps a
    // very narrow column from giving a tiny or negative wrap width.
    const ui::GalleyPtr described = texts.layout(i18n::tr_runtime(english_description), ui::default_font(13),
                                                 tone(theme.text_muted), std::max(width - 60, 80.0f));
    // The description starts 34 below the top, so the 46 leaves 12 under it: a text 32 high makes
    // a row of 78.
    const ui::Response r = ui::allocate({width, ui::galley_size(*described).y + 46}, enabled ? ui::Sense::click : ui::Sense::hover);
    if (enabled) ui::pointing_hand_on_hover(r);
    if (r.visible) {
        auto& list = *ImGui::GetWindowDrawList();
        // Selection wins over hovering, and a disabled row doesn't brighten under the pointer
        // although its response still reports it.
        const float alpha = selected ? 41 : r.hovered && enabled ? 31 : 15;
        list.AddRectFilled(r.min, r.max, ui::imgui(style::gray_alpha(alpha / 255.0f)), 8);
        const ImVec2 ring{r.min.x + 22, r.min.y + 22};
        list.AddCircle(ring, 9, ui::imgui(tone(selected ? theme.header_primary : theme.interactive_normal)), 24, 2);
        if (selected) list.AddCircleFilled(ring, 5, ui::imgui(tone(theme.header_primary)), 24);
        ui::paint_galley_at(list, {r.min.x + 44, ring.y}, ui::Align2::left_center(),
                            texts.layout(i18n::tr_runtime(english_title), ui::default_font(15), tone(theme.header_primary)));
        ui::paint_galley(list, {r.min.x + 44, r.min.y + 34}, described);
    }
    space(8);
    return r;
}

ui::Response back_link(const style::Theme& theme) {
    const ui::Response r = ui::allocate({90, 28}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    const ui::Color32 colour = r.hovered ? theme.interactive_hover : theme.interactive_normal;
    auto& list = *ImGui::GetWindowDrawList();
    const float middle = r.center().y;
    ui::paint_text(list, {r.min.x + 8, middle}, ui::Align2::left_center(), "\uE72B", ui::family_font("icons", 12), colour);
    ui::paint_text(list, {r.min.x + 22, middle}, ui::Align2::left_center(), std::string(i18n::tr("BACK")),
                   ui::family_font("bold", 13), colour);
    return r;
}

void notice_box(const style::Theme& theme, std::string_view english) {
    const float width = ui::available_width();
    auto& list = *ImGui::GetWindowDrawList();
    // The box is painted from this position without moving the cursor; the allocate at the end
    // then claims the same rectangle, so what follows starts below it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The box's height depends on the wrapped text, so the text is measured first, yet painted
    // last: the draw list paints in call order and the fill would cover it. The 28 is 14 on each
    // side.
    const ui::GalleyPtr text = ui::text_memo("page_texts").layout(i18n::tr_runtime(english), ui::default_font(14),
                                                                  theme.text_normal, width - 28);
    const ImVec2 size = ui::galley_size(*text);
    const ImVec2 end{at.x + width, at.y + size.y + 20};
    list.AddRectFilled(at, end, ui::imgui(ui::Color32{12, 12, 11, 20}), 8);
    ui::paint_galley(list, {at.x + 14, at.y + 10}, text);
    ui::allocate({width, end.y - at.y}, ui::Sense::hover);
}

void boost_notice(const style::Theme& theme, std::string_view english) {
    constexpr float kMargin = 16, kIcon = 28;
    const float width = ui::available_width();
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::TextMemo& texts = ui::text_memo("page_texts");
    const ui::GalleyPtr title = texts.layout(i18n::tr("Get Boosted"), ui::default_font(16), theme.header_primary);
    const ui::GalleyPtr note = texts.layout(i18n::tr_runtime(english), ui::default_font(14), theme.text_muted,
                                            width - 2 * kMargin - kIcon - 12);
    // Title, a gap of 4 and the note form one block. With a title 19 high and a note 17 high it is
    // 40, so the card is 16 + 40 + 16 = 72; a block lower than the icon's 28 would give 60.
    const float text_height = ui::galley_size(*title).y + 4 + ui::galley_size(*note).y;
    const ImVec2 end{at.x + width, at.y + 2 * kMargin + std::max(text_height, kIcon)};
    list.AddRectFilled(at, end, ui::imgui(style::gray_alpha(15 / 255.0f)), 8);
    ui::paint_text(list, {at.x + kMargin + kIcon / 2, (at.y + end.y) / 2}, ui::Align2::center_center(), "\uE945",
                   ui::family_font("icons", 24), ui::Color32::from_rgb(255, 115, 250));
    // Centres the block in the card. For a card from 100 to 172 and a block of 40, text_y is (272
    // - 40) / 2 = 116, just the margin; a block lower than the icon starts further down.
    const float text_x = at.x + kMargin + kIcon + 12, text_y = (at.y + end.y - text_height) / 2;
    ui::paint_galley(list, {text_x, text_y}, title);
    ui::paint_galley(list, {text_x, text_y + ui::galley_size(*title).y + 4}, note);
    ui::allocate({width, end.y - at.y}, ui::Sense::hover);
    space(24);
}

void page_title(const style::Theme& theme, std::string_view english) {
    ui::galley_widget(
        ui::text_memo("page_texts").layout(i18n::tr_runtime(english), ui::family_font("bold", 20), theme.header_primary));
    space(16);
}

void section_heading(const style::Theme& theme, std::string_view english) {
    // Translated first, then put in upper case: the lookup needs the English text as it was passed
    // in, and it is the translated words that have to end up in capitals.
    const std::string text = i18n::upper_case(i18n::tr_runtime(english));
    ui::galley_widget(ui::text_memo("page_texts").layout(text, ui::family_font("bold", 12), theme.header_secondary));
    space(8);
}

void section_note(const style::Theme& theme, std::string_view english, std::optional<float> width) {
    ui::galley_widget(ui::text_memo("page_texts").layout(i18n::tr_runtime(english), ui::default_font(14),
                                                           theme.text_muted, width.value_or(ui::available_width())));
}

void subsection_title(const style::Theme& theme, std::string_view english) {
    ui::label(std::string(i18n::tr_runtime(english)), ui::family_font("medium", 16), theme.header_primary);
    space(8);
}

void field_hint(const style::Theme& theme, std::string_view english) {
    space(6);
    ui::wrapped(std::string(i18n::tr_runtime(english)), ui::default_font(12), theme.text_muted);
}

namespace {

// A line across the column with `around` points above and below.
void spaced_line(const style::Theme& theme, float around) {
    // The position is read after this space, so the line falls between the two gaps. The line is
    // only painted and takes no height in the layout.
    space(around);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + ui::available_width(), at.y}, ui::imgui(theme.border), 1);
    space(around);
}

}  // namespace

void divider(const style::Theme& theme) { spaced_line(theme, 28); }


// The pointer refers to the value inside the host's stored answer, not to a copy, so use it while
// drawing and don't keep it past a change of that answer. Null means that a status was drawn in
// place of the content and the caller should stop there.
const boost::json::value* loaded_or_status(const PageView& view, std::string_view key, std::string_view path) {
    const Answer* stored = view.host.result(key);
    if (stored && *stored) return &**stored;
    // Only the spinner is drawn here and no read is started; a caller that may be the first to
    // need the key queues its own, as custom_invite_link does.
    if (!stored) {
        ui::settings::loading_spinner(view.theme, 40, true);
        return nullptr;
    }
    // The failure row is drawn on each pass while the failure is stored, but the Fetch is queued
    // only when the row reports a click. It gets its own strings, as the action can outlive the
    // views passed in.
    if (ui::settings::load_failure_row(view.theme, i18n::tr_args("Couldn't load this: {e}", {{"e", stored->error().text}}),
                                       i18n::marked("Try Again")))
        view.actions.push_back(act::Fetch{.key = std::string(key), .path = std::string(path)});
    return nullptr;
}

ui::FontId nav_item_font() { return ui::default_font(15.5f); }

ui::Response nav_item(const style::Theme& theme, std::string_view english, bool selected, bool danger) {
    return nav_item(theme, ui::text_memo("nav_texts"), english, selected, danger);
}

ui::Response nav_item(const style::Theme& theme, ui::TextMemo& texts, std::string_view english, bool selected,
                      bool danger) {
    // A label longer than the list is wide takes two rows, past them it ends in "…" (whole in its tooltip).
    const float width = ui::available_width();
    // Laid out before allocating, since the row's height follows from whether the label takes one
    // row or two.
    const ui::GalleyPtr label = ui::two_row_label(texts, i18n::tr_runtime(english), nav_item_font(), width - 2 * kNavItemInset);
    const ui::Response r = ui::allocate({width, ui::row_height_for(*label, 32)}, ui::Sense::click);
    // Ahead of the visibility test, so that rows scrolled out of view keep their full spacing.
    space(2);
    ui::pointing_hand_on_hover(r);
    if (!r.visible) return r;  // scrolled out of the page list's view
    auto& list = *ImGui::GetWindowDrawList();
    if (selected) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_selected), 6);
    else if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 6);
    // Danger outranks the other states, so a red row shows selection and hovering by its fill
    // alone.
    const auto colour = danger     ? theme.danger
                        : selected ? theme.interactive_active
                        : r.hovered ? theme.interactive_hover
                                    : theme.interactive_normal;
    ui::paint_row_label(list, r.min.x + kNavItemInset, r.center().y, label, colour);
    return r;
}

void nav_separator(const style::Theme& theme) {
    space(8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({at.x + 10, at.y}, {at.x + ui::available_width() - 10, at.y}, ui::imgui(theme.border), 1);
    space(8);
}

}  // namespace kestrava::server_settings
