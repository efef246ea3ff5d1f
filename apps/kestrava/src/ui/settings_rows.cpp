/*
 * Lays out and paints the rows of settings pages: headings, described rows with a control at the
 * right edge, buttons, radios, dropdowns, sliders and a level meter. A two-column row draws its
 * text, reads the text's bottom from ImGui's last item, sets the cursor to the control's place,
 * then moves it below the taller of the two. Nothing may be drawn between the text and that read.
 * Controls keep no setting themselves: they return the click or new value, or write it through a
 * reference, and the caller stores it. Section headings also report their positions to the
 * SectionTracking set beforehand.
 */
#include "ui/settings_rows.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "i18n/i18n.hpp"
#include "ui/animate.hpp"
#include "ui/context.hpp"
#include "ui/controls.hpp"
#include "ui/drawn_text.hpp"
#include "ui/dropdown.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"
#include "ui/translate.hpp"
#include "style/controls.hpp"
#include "discord/model/origins.hpp"
#include "i18n/language_codes.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui::settings {

// Halves all four channels, alpha included, and rounds halves up: 31 gives 16, 255 gives 128 and 0
// stays 0.
Color32 dimmed_row_colour(Color32 colour) {
    const auto half = [](std::uint8_t b) { return static_cast<std::uint8_t>(b * 0.5 + 0.5); };
    return {half(colour.r), half(colour.g), half(colour.b), half(colour.a)};
}

namespace {

constexpr Color32 kRowsWhite = Color32::white();

// Where track_section reports, or null for no tracking. The pointer is borrowed: whoever sets it
// has to clear or replace it before the object goes away.
SectionTracking* g_tracking = nullptr;

ImDrawList& rows_draw_list() { return *ImGui::GetWindowDrawList(); }

// The Dummy becomes ImGui's last item, so a row that needs its text's bottom reads GetItemRectMax
// before it calls this.
void space(float height) { ImGui::Dummy({1, height}); }

Color32 halved(Color32 c) { return dimmed_row_colour(c); }

struct ButtonLook {
    Color32 fill;
    std::optional<Color32> outline;
    Color32 text;
};

// Pressed is tested before hovered, because a button held under the pointer is both and should
// show the pressed colour.
ButtonLook button_look(const style::Theme& theme, SettingsButtonKind kind, bool hovered, bool pressed) {
    const auto pick = [&](Color32 normal, Color32 hover, Color32 press) { return pressed ? press : hovered ? hover : normal; };
    const Color32 faint{19, 18, 17, 31};
    switch (kind) {
        case SettingsButtonKind::primary:
            return {pick(theme.accent, Color32::from_rgb(169, 69, 25), Color32::from_rgb(143, 58, 21)), std::nullopt, kRowsWhite};
        case SettingsButtonKind::danger:
            return {pick(Color32::from_rgb(210, 45, 57), Color32::from_rgb(169, 35, 46), Color32::from_rgb(151, 29, 40)),
                    Color32{20, 20, 20, 20}, kRowsWhite};
        case SettingsButtonKind::secondary:
            return {pick(faint, theme.bg_hover, theme.bg_selected), theme.border, theme.header_primary};
        case SettingsButtonKind::danger_outline:
            return {pick(faint, theme.bg_hover, theme.bg_selected), theme.border, theme.danger_text};
        case SettingsButtonKind::success:
            return {pick(Color32::from_rgb(36, 128, 70), Color32::from_rgb(26, 99, 52), Color32::from_rgb(21, 84, 44)),
                    std::nullopt, kRowsWhite};
    }
    // Reached only by a value outside the listed kinds, which then gets a plain faint button
    // instead of undefined behaviour.
    return {faint, std::nullopt, theme.header_primary};
}

ui::FontId medium(float size) { return family_font("medium", size); }

}  // namespace

void set_section_tracking(SectionTracking* tracking) { g_tracking = tracking; }

// Sections may be recorded in any order. Entries not yet drawn hold the largest float, so they
// read as far below the view: recording index 3 into an empty list makes four entries, the first
// three at that value.
void record_section(SectionTracking& tracking, std::size_t index, float heading_top) {
    if (tracking.positions.size() <= index) tracking.positions.resize(index + 1, std::numeric_limits<float>::max());
    tracking.positions[index] = heading_top;
}

// Has to be called with the cursor at the heading's top, since it takes the cursor's screen
// position as the section's place. A pending jump waits until the heading with its index is drawn.
void track_section(std::size_t index) {
    if (!g_tracking) return;
    const float y = ImGui::GetCursorScreenPos().y;
    if (g_tracking->pending_jump == index) {
        // 24 points above the heading at the top of the view.
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        // The heading's screen position already contains the present scroll, so its distance from
        // the view's top is added to that scroll. With the scroll at 50, the view's top at 100 and
        // the heading at 600, the target is 50 + 576 - 100 = 526, which leaves the heading at 124.
        ImGui::SetScrollY(window, window->Scroll.y + (y - 24.0f) - window->InnerRect.Min.y);
        // Cleared so the jump happens once; left set, it would pull the page back to this heading
        // on every frame.
        g_tracking->pending_jump.reset();
    }
    // ImGui applies the scroll at the next frame, so in the frame of a jump this still records the
    // position from before it.
    record_section(*g_tracking, index, y);
}

// The first section opens the page, so only later ones get the dividing line and the space around
// it.
void section_heading(const style::Theme& theme, std::size_t index, std::string_view text) {
    if (index > 0) {
        space(32);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        rows_draw_list().AddLine({at.x, at.y + 0.5f}, {at.x + width, at.y + 0.5f}, imgui(theme.border), 1);
        space(32);
    }
    // After the divider and its spacing, so that the recorded position and a jump refer to the
    // heading's text and not to the line above it.
    track_section(index);
    galley_widget(text_memo("section_headings").layout(tr(text), medium(24), theme.header_primary));
    space(16);
}

void subheading(const style::Theme& theme, std::string_view text) {
    label(tr(text), medium(24), theme.header_primary);
    space(16);
}

void heading(const style::Theme& theme, std::string_view text) {
    space(8);
    label(tr(text), family_font("bold", 16), theme.header_primary);
    space(8);
}

void field_label(const style::Theme& theme, std::string_view text) {
    label(tr(text), family_font("bold", 14), theme.header_primary);
    space(6);
}

void page_separator(const style::Theme& theme, float gap) {
    space(gap);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + ImGui::GetContentRegionAvail().x, at.y}, imgui(theme.border), 1);
    space(gap);
}

// The title and description form one group, so right after the call GetItemRectMax gives the
// bottom of the whole block; the row functions rely on this to place what follows. An empty
// description adds neither text nor the gap before it.
void described_row(const style::Theme& theme, std::string_view title, std::string_view description, float width,
                   bool dimmed) {
    const Color32 title_colour = dimmed ? halved(theme.header_primary) : theme.header_primary;
    const Color32 text_colour = dimmed ? halved(theme.text_muted) : theme.text_muted;
    ImGui::BeginGroup();
    galley_widget(layout(tr(title), medium(16), title_colour, width));
    if (!description.empty()) {
        space(2);
        galley_widget(layout(tr(description), default_font(14), text_colour, width));
    }
    // Widens the group to the full column even when the text is shorter, so its rectangle does not
    // depend on the wording.
    ImGui::Dummy({width, 0});
    ImGui::EndGroup();
}

// Flips the caller's value in place and marks the response as changed, in the frame of the click
// only.
Response toggle_switch(const style::Theme& theme, bool& value) {
    Response r = allocate({40, 24}, Sense::click);
    if (r.clicked) {
        value = !value;
        r.mark_changed();
    }
    // Runs after the flip, so the knob is given its new goal in the frame of the click, and before
    // the visibility test, so the animation is kept up while the switch is out of view.
    const float t = animate_bool(r.id, value);
    pointing_hand_on_hover(r);
    if (r.visible) paint_switch(rows_draw_list(), r.min, r.max, t, value, style::control_colours(theme));
    return r;
}

// 16 points on each side of the text and never under 60 in all: a text of 40 gives 72, one of 20
// gives 60 instead of 52.
float button_width_for_text(float text_width) { return std::max(text_width + 32.0f, 60.0f); }

namespace {

// A button's label, laid out once in white: measured, and painted in its look's colour.
GalleyPtr settings_button_text(std::string_view label) { return button_shown_text(tr(label)); }

// The label must come laid out, as the same galley gave the button its width. A disabled button
// ignores hovering and pressing, and its fill, outline and text are all halved alike.
void paint_button_with(const style::Theme& theme, const Response& response, const GalleyPtr& galley,
                       SettingsButtonKind kind, bool enabled) {
    if (!response.visible) return;
    const bool pressed = enabled && response.held;
    const ButtonLook look = button_look(theme, kind, enabled && response.hovered, pressed);
    const auto shade = [enabled](Color32 c) { return enabled ? c : halved(c); };
    ImDrawList& list = rows_draw_list();
    list.AddRectFilled(response.min, response.max, imgui(shade(look.fill)), 8);
    if (look.outline)
        list.AddRect({response.min.x + 0.5f, response.min.y + 0.5f}, {response.max.x - 0.5f, response.max.y - 0.5f},
                     imgui(shade(*look.outline)), 8, 0, 1);
    const ImVec2 size = galley_size(*galley);
    const ImVec2 c = response.center();
    const PaintedBox box(response.min, response.max);
    // Centred, then rounded to whole points: a text 41 wide would otherwise start on a half point.
    paint_galley_in(list, {std::round(c.x - size.x * 0.5f), std::round(c.y - size.y * 0.5f)}, galley,
                    shade(look.text));
}

}  // namespace

// Takes text that is already translated, in contrast to button_label and the overloads taking a
// string, which pass their label through tr first.
GalleyPtr button_shown_text(std::string_view shown) { return layout(std::string(shown), medium(14), Color32::white()); }

// Lays the label out just to measure it. A caller that also draws the button can keep one galley
// and hand it to both galley overloads.
float button_width(std::string_view label) { return button_width(settings_button_text(label)); }

float button_width(const GalleyPtr& label) { return button_width_for_text(galley_size(*label).x); }

// Uses the same font, size and white as button_shown_text, so the galley fits button and
// button_width; a change to one has to be made in the other.
GalleyPtr button_label(TextMemo& texts, std::string_view label) {
    return texts.layout(tr(label), medium(14), Color32::white());
}

Response button(const style::Theme& theme, std::string_view label, SettingsButtonKind kind, bool enabled) {
    return button(theme, settings_button_text(label), kind, enabled);
}

// A disabled button takes the same space and still senses hovering, but its clicked is forced to
// false, so callers need not test enabled again.
Response button(const style::Theme& theme, const GalleyPtr& galley, SettingsButtonKind kind, bool enabled) {
    Response r = allocate({button_width(galley), 36}, enabled ? Sense::click : Sense::hover);
    if (enabled) pointing_hand_on_hover(r);
    else r.clicked = false;
    paint_button_with(theme, r, galley, kind, enabled);
    return r;
}

// Returns the new value in the frame the switch is flipped and nothing otherwise. Only a local
// copy is changed: unless the caller stores the result, the next frame shows the old state again.
std::optional<bool> row(const style::Theme& theme, std::string_view title, std::string_view description, bool current) {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // 56 is the switch's 40 and a gap of 16: with 600 available the text gets 544 and the switch
    // starts at 560. The floor of 1 keeps the wrap width positive in a very narrow window.
    described_row(theme, title, description, std::max(available - 56, 1.0f));
    const float bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos({start.x + available - 40, start.y});
    bool value = current;
    const bool flipped = toggle_switch(theme, value).changed;
    // The switch is 24 high, so a row with less text than that still ends below it.
    ImGui::SetCursorScreenPos({start.x, std::max(bottom, start.y + 24)});
    space(16);
    if (flipped) return value;
    return std::nullopt;
}

// Leaves 16 points between text and button but never gives the text less than 120: with 500
// available and a button of 90 it gets 394, with 200 available it gets 120 instead of 94.
float button_row_text_width(float available, float button_width) { return std::max(available - button_width - 16, 120.0f); }

void button_row_text(const style::Theme& theme, std::string_view title, std::string_view description, float width) {
    described_row(theme, title, description, width, false);
}

bool button_row(const style::Theme& theme, std::string_view title, std::string_view description,
                std::string_view button_label, SettingsButtonKind kind) {
    const float available = ImGui::GetContentRegionAvail().x;
    // Measured before the text is drawn, because the text's width depends on it; button lays out
    // the same label again and so arrives at the same width.
    const float width = button_width(button_label);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    button_row_text(theme, title, description, button_row_text_width(available, width));
    const float bottom = ImGui::GetItemRectMax().y;
    // Centres the 36-high button against the text but never lifts it above the row's top: text 60
    // high puts it 12 down, while text 20 high would give -8 and keeps it at the top.
    const float top = std::round(std::max(start.y, start.y + (bottom - start.y - 36) * 0.5f));
    ImGui::SetCursorScreenPos({std::round(start.x + available - width), top});
    const bool clicked = button(theme, button_label, kind).clicked;
    // With short text the button reaches lower than the text, so the row ends at whichever is
    // further down.
    ImGui::SetCursorScreenPos({start.x, std::max(bottom, top + 36)});
    space(16);
    return clicked;
}

// An index past the end gives an empty text, so a stored value with no matching choice leaves the
// dropdown's face blank instead of reading out of bounds.
std::string choice_label(std::span<const std::string> choices, std::size_t index) {
    return index < choices.size() ? tr(choices[index]) : std::string();
}

// Reports a change only when a different option is clicked; picking the selected one again returns
// changed as false with the old index. A selected index out of range marks no option.
ChoiceResult choice_dropdown(const style::Theme& theme, std::string_view key, std::span<const std::string> choices,
                             std::size_t selected) {
    const Palette palette = ui_palette(theme);
    Dropdown settings = Dropdown::make("settings_choice" + std::string(key));
    settings.width = 196;
    settings.text = choice_label(choices, selected);
    ChoiceResult result{false, selected};
    dropdown(palette, settings, [&] {
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (option_row(palette, i == selected, choices[i]).clicked && i != selected) result = {true, i};
    });
    return result;
}

ChoiceResult choice_row(const style::Theme& theme, std::string_view id, std::string_view title,
                        std::string_view description, std::span<const std::string> choices, std::size_t selected) {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // 236 is the dropdown's 196 and a gap of 40: with 600 available the text gets 364 and the
    // dropdown starts at 404. The 196 has to stay equal to the width set in choice_dropdown.
    described_row(theme, title, description, std::max(available - 236, 1.0f));
    const float bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos({start.x + available - 196, start.y});
    const ChoiceResult result = choice_dropdown(theme, id, choices, selected);
    // Keeps at least 40 points for the dropdown when the text beside it is shorter.
    ImGui::SetCursorScreenPos({start.x, std::max(bottom, start.y + 40)});
    space(16);
    return result;
}

// Drops the scheme by skipping past the three characters of "://"; an origin without one is
// returned whole.
std::string web_domain() {
    std::string_view host = discord::model::origins::web;
    if (const auto at = host.find("://"); at != std::string_view::npos) host.remove_prefix(at + 3);
    return std::string(host);
}

// State 0 is a link to the web client, 1 says the setting is not there yet, and every other value
// reads as always on.
void service_only_state(const style::Theme& theme, std::uint8_t state) {
    const FontId font = default_font(14);
    const bool link = state == 0;
    std::string text;
    if (link) text = i18n::tr_args("Change on {host}", {{"host", web_domain()}});
    else text = std::string(state == 1 ? i18n::tr("Not in Kestrava yet") : i18n::tr("Always on"));
    const ImVec2 size = measure(text, font);
    // Right to left: the state ends at the row's right edge.
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x - size.x,
                               ImGui::GetCursorScreenPos().y});
    // Allocated at exactly the measured size, so the text can be painted from the response's
    // corner and only the words themselves take the click.
    const Response r = allocate(size, link ? Sense::click : Sense::hover);
    if (r.visible) paint_text(rows_draw_list(), r.min, Align2::left_top(), text, font, link ? theme.text_link : theme.text_muted);
    if (!link) return;
    pointing_hand_on_hover(r);
    if (r.hovered) tooltip_text(i18n::tr("Opens Discord in your browser, where you can change this."));
    if (r.clicked) context().open_link(std::string(discord::model::origins::web) + "/channels/@me");
}

void service_only_row(const style::Theme& theme, std::string_view title, std::string_view description,
                      std::uint8_t state) {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    described_row(theme, title, description, std::max(available - 170, 1.0f), true);
    const float bottom = ImGui::GetItemRectMax().y;
    // Mainly sets the height, 2 points below the row's top: service_only_state moves itself to the
    // right edge from whatever x it starts at.
    ImGui::SetCursorScreenPos({start.x + available - 170, start.y + 2});
    service_only_state(theme, state);
    ImGui::SetCursorScreenPos({start.x, std::max(bottom, start.y + 24)});
    space(16);
}

namespace {

// Each name is written in its own language and is not translated, so users can find theirs
// whatever language the interface is in. The order here is the order of the dropdown.
constexpr std::array<AccountLanguage, 32> kAccountLanguages{{
    {"id", "Bahasa Indonesia"}, {"da", "Dansk"},         {"de", "Deutsch"},          {"en-GB", "English, UK"},
    {"en-US", "English, USA"},  {"es-ES", "Español"},    {"es-419", "Español, LATAM"}, {"fr", "Français"},
    {"hr", "Hrvatski"},         {"it", "Italiano"},      {"lt", "Lietuviškai"},      {"hu", "Magyar"},
    {"nl", "Nederlands"},       {"no", "Norsk"},         {"pl", "Polski"},           {"pt-BR", "Português do Brasil"},
    {"ro", "Română"},           {"fi", "Suomi"},         {"sv-SE", "Svenska"},       {"vi", "Tiếng Việt"},
    {"tr", "Türkçe"},           {"cs", "Čeština"},       {"el", "Ελληνικά"},         {"bg", "български"},
    {"ru", "Русский"},          {"uk", "Українська"},    {"hi", "हिन्दी"},             {"th", "ไทย"},
    {"zh-CN", "中文"},          {"ja", "日本語"},         {"zh-TW", "繁體中文"},       {"ko", "한국어"},
}};
// A language added to one list stops the build until the other grows too. Only the counts are
// compared, not the codes or their order.
static_assert(kAccountLanguages.size() == i18n::kLanguageCodes.size());

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it.
std::span<const AccountLanguage> account_languages() { return kAccountLanguages; }

// Codes are compared whole, so "pt" does not find "pt-BR". A code that is not in the table is
// shown as it stands instead of leaving the field empty.
std::string language_name(std::string_view code) {
    for (const auto& language : kAccountLanguages)
        if (language.code == code) return std::string(language.name);
    return std::string(code);
}

// One flag for each language in table order, which lets language_dropdown use the same index for
// both. An unlisted code marks none.
std::vector<bool> marked_languages(std::string_view current) {
    std::vector<bool> marked;
    for (const auto& language : kAccountLanguages) marked.push_back(language.code == current);
    return marked;
}

// Returns the code clicked in this frame, even when it is the current one, so a caller that wants
// only real changes has to compare. The view points into the static table and outlives the call.
std::optional<std::string_view> language_dropdown(const style::Theme& theme, std::string_view current) {
    const Palette palette = ui_palette(theme);
    Dropdown settings = Dropdown::make("settings_locale");
    settings.text = language_name(current);
    std::optional<std::string_view> picked;
    // Stays pushed while the dropdown is drawn and has to be popped before returning, or the
    // padding would carry over to later widgets.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {12, 10});
    const std::vector<bool> marked = marked_languages(current);
    dropdown(palette, settings, [&] {
        for (std::size_t i = 0; i < kAccountLanguages.size(); ++i) {
            const auto& language = kAccountLanguages[i];
            // The infinite wrap width keeps every name on a single line.
            const auto name = LayoutJob::simple(std::string(language.name), default_font(16), palette.header_primary,
                                                std::numeric_limits<float>::infinity());
            if (option_row(palette, marked[i], name).clicked) picked = language.code;
        }
    });
    ImGui::PopStyleVar();
    return picked;
}

// The space is taken before the visibility test, so the layout is the same in and out of view,
// while a spinner out of view asks for no repaints.
void loading_spinner(const style::Theme& theme, float size, bool with_text) {
    const std::string text = with_text ? std::string(i18n::tr("Loading…")) : std::string();
    const float text_width = with_text ? measure(text, default_font(14)).x + 6 : 0.0f;
    const Response r = allocate({size + text_width, size}, Sense::hover);
    if (!r.visible) return;
    context().request_repaint();  // the arc turns with the clock
    ImDrawList& list = rows_draw_list();
    const ImVec2 centre{r.min.x + size * 0.5f, r.center().y};
    // Six radians a second, a full turn in a little over one second. The arc spans 4.2 radians,
    // about two thirds of the circle, and the gap is what makes the turning visible.
    const float start = static_cast<float>(ImGui::GetTime() * 6.0);
    // Drawn 3 points inside the box so the 2.5-point stroke does not spill over: a size of 24
    // gives a radius of 9. Tiny sizes stop at 2 instead of turning negative.
    list.PathArcTo(centre, std::max(size * 0.5f - 3.0f, 2.0f), start, start + 4.2f, 20);
    list.PathStroke(imgui(theme.text_muted), 0, 2.5f);
    if (with_text)
        paint_text(list, {r.min.x + size + 6, r.center().y}, Align2::left_center(), text, default_font(14),
                   theme.text_muted);
}

// Retries nothing itself: true means the button was clicked in this frame, and the caller starts
// the load again.
bool load_failure_row(const style::Theme& theme, const std::string& text, std::string_view retry_label) {
    wrapped(text, default_font(14), theme.danger);
    space(8);
    return button(theme, retry_label, SettingsButtonKind::secondary).clicked;
}

// A width of zero or less takes all the available width, and a larger one is cut to it. While
// busy, neither save nor reset can be reported.
UnsavedBarReport unsaved_changes_bar(const style::Theme& theme, bool busy, std::optional<double> warning, float width) {
    UnsavedBarReport report;
    const float bar_width = width > 0 ? std::min(width, ImGui::GetContentRegionAvail().x) : ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImVec2 min = start;
    // The warning's value runs the shake from 0 to 1: up to 6 points to either side at first, at
    // most 3 at 0.5 and none at 1. Text and buttons are placed from min and max and so shake along
    // with the bar.
    if (warning) min.x += static_cast<float>(std::sin(*warning * 40.0) * 6.0 * (1.0 - *warning));
    const ImVec2 max{min.x + bar_width, min.y + 56};
    ImDrawList& list = rows_draw_list();
    list.AddRectFilled(min, max, imgui(warning ? theme.danger : theme.bg_tertiary), 8);
    paint_text(list, {min.x + 10, (min.y + max.y) * 0.5f}, Align2::left_center(),
               std::string(i18n::tr("Careful — you have unsaved changes!")), default_font(15), theme.header_primary);
    // Both labels are only marked here; button_width and button translate them, so the measured
    // width fits the words shown.
    const std::string_view save_label = busy ? i18n::marked("Saving…") : i18n::marked("Save Changes");
    const float save_width = button_width(save_label);
    ImGui::SetCursorScreenPos({max.x - 10 - save_width, min.y + 10});
    report.save = button(theme, save_label, SettingsButtonKind::success, !busy).clicked;
    const std::string reset(i18n::tr("Reset"));
    const float reset_width = measure(reset, default_font(14)).x;
    // Placed from the right edge inwards, so Reset moves along when the save button changes width
    // between its two labels.
    ImGui::SetCursorScreenPos({max.x - 10 - save_width - 16 - reset_width, (min.y + max.y) * 0.5f - 9});
    const Color32 reset_colour = busy ? halved(theme.header_primary) : theme.header_primary;
    const Response reset_link = label(reset, default_font(14), reset_colour, busy ? Sense::hover : Sense::click);
    if (!busy) pointing_hand_on_hover(reset_link);
    report.reset = !busy && reset_link.clicked;
    // Back to the unshaken x, so whatever follows the bar stays still. Setting the cursor alone
    // does not count as content; the Dummy makes the bar part of the window's content size.
    ImGui::SetCursorScreenPos({start.x, max.y});
    ImGui::Dummy({bar_width, 0});
    return report;
}

namespace {

// The hover fill goes first because later shapes in a draw list cover earlier ones.
void paint_ring_radio(const style::Theme& theme, const Response& r, std::string_view label_text, bool selected) {
    ImDrawList& list = rows_draw_list();
    if (r.hovered) list.AddRectFilled(r.min, r.max, imgui(theme.bg_hover), 4);
    const ImVec2 centre{r.min.x + 20, r.center().y};
    const Color32 colour = selected ? theme.accent : theme.interactive_normal;
    list.AddCircle(centre, 9, imgui(colour), 24, 2);
    if (selected) list.AddCircleFilled(centre, 5, imgui(colour), 24);
    paint_text(list, {r.min.x + 40, r.center().y}, Align2::left_center(), tr(label_text), default_font(15),
               theme.text_normal);
}

}  // namespace

// The whole row takes the click, not just the circle, and a click on the option already selected
// is returned as well.
bool radio_row(const style::Theme& theme, std::string_view label_text, std::string_view description, bool selected,
               RadioLook look) {
    const float available = ImGui::GetContentRegionAvail().x;
    GalleyPtr described;
    float height = look == RadioLook::ring ? 44 : 26;
    if (!description.empty()) {
        // Laid out before the row is allocated, because its wrapped height decides the row's: a
        // description 34 high makes a row of 62, and a short one never goes below the look's own
        // minimum.
        described = layout(tr(description), default_font(14), theme.text_muted, std::max(available - 32, 1.0f));
        height = std::max(height, galley_size(*described).y + 28);
    }
    const Response r = allocate({available, height}, Sense::click);
    pointing_hand_on_hover(r);
    if (!r.visible) return r.clicked;
    if (look == RadioLook::ring) {
        paint_ring_radio(theme, r, label_text, selected);
        if (described) paint_galley(rows_draw_list(), {r.min.x + 40, r.min.y + 30}, described);
        return r.clicked;
    }
    ImDrawList& list = rows_draw_list();
    // Fixed at 13, half the minimum height, instead of the row's centre, so the circle stays level
    // with the label when a description makes the row taller.
    const ImVec2 circle{r.min.x + 10, r.min.y + 13};
    if (selected) {
        list.AddCircleFilled(circle, 10, imgui(theme.accent), 32);
        list.AddCircleFilled(circle, 4, imgui(kRowsWhite), 16);
    } else {
        list.AddCircle(circle, 9, imgui(r.hovered ? theme.header_primary : theme.header_secondary), 32, 1.5f);
    }
    paint_text(list, {r.min.x + 32, r.min.y + 13}, Align2::left_center(), tr(label_text), default_font(16),
               theme.header_primary);
    if (described) paint_galley(list, {r.min.x + 32, r.min.y + 26}, described);
    return r.clicked;
}

// Draws its own heading first, so each call starts a new block with that title.
bool link_row(const style::Theme& theme, std::string_view icon, std::string_view title, std::string_view description) {
    heading(theme, i18n::marked("Related Settings"));
    const float available = ImGui::GetContentRegionAvail().x;
    const Response r = allocate({available, 56}, Sense::click);
    pointing_hand_on_hover(r);
    if (r.visible) {
        ImDrawList& list = rows_draw_list();
        // Reaches 8 points beyond the row on both sides without being allocated, so the hover
        // colour surrounds the contents while they stay aligned with the rows above.
        if (r.hovered) list.AddRectFilled({r.min.x - 8, r.min.y}, {r.max.x + 8, r.max.y}, imgui(Color32{9, 9, 8, 15}), 8);
        const float cy = r.center().y;
        list.AddCircleFilled({r.min.x + 18, cy}, 18, imgui(Color32{19, 18, 17, 31}), 32);
        paint_tinted_icon(list, icon, theme.header_primary, {r.min.x + 8, cy - 10}, {r.min.x + 28, cy + 10});
        paint_text(list, {r.min.x + 48, cy - 10}, Align2::left_center(), tr(title), medium(16), theme.header_primary);
        // 76 is the 48 points before the text and 28 kept free at the right, where the arrow is
        // painted.
        paint_galley(list, {r.min.x + 48, cy + 2},
                     layout(tr(description), default_font(14), theme.text_muted, std::max(r.width() - 76, 1.0f)));
        paint_text(list, {r.max.x - 10, cy}, Align2::center_center(), "\u203A", default_font(22), theme.header_secondary);
    }
    space(8);
    return r.clicked;
}

// Turns a position along the track into a whole percentage that catches at 100 when closer than a
// fortieth of the range. With a maximum of 200 that is 5 points: 0.48 gives 96 and becomes 100,
// 0.47 gives 94 and stays. The clamp handles a pointer dragged past either end.
float percent_slider_target(float fraction, float maximum) {
    const float t = std::clamp(fraction, 0.0f, 1.0f) * maximum;
    if (std::abs(t - 100.0f) < 0.025f * maximum) return 100.0f;
    return std::round(t);
}

// Writes value at each step of a drag and reports changed, then committed once on a click or
// release, so a caller can apply the value live and save it only at the end.
PercentSliderChange percent_slider(std::string_view id, float& value, float maximum, float width) {
    // Both ends are passed because a string_view need not end in a null character. The key is kept
    // since the release test below needs the same id.
    const Id key = ImGui::GetID(id.data(), id.data() + id.size());
    const Response r = allocate({width, 28}, Sense::click, key);
    // The inset of 5 is half the knob's width, so the knob stays within the row at both ends. The
    // floor of 1 prevents a division by zero in a very narrow row.
    const float left = r.min.x + 5, right = r.max.x - 5, track = std::max(right - left, 1.0f);
    PercentSliderChange change;
    if (r.held || r.clicked) {
        const float target = percent_slider_target((ImGui::GetIO().MousePos.x - left) / track, maximum);
        // A pointer held still reports no further changes, and a stored fraction such as 49.8 is
        // not rewritten when the pointer lands on 50.
        if (std::abs(target - value) >= 0.5f) {
            value = target;
            change.changed = true;
        }
    }
    // Read after value has been updated, so the caller finds the final value in the frame it is
    // told to commit.
    change.committed = r.clicked || released_after_press(key);
    pointing_hand_on_hover(r);
    if (r.held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (!r.visible) return change;
    ImDrawList& list = rows_draw_list();
    const style::ControlColours& colours = current_ui_palette().controls;
    const float cy = r.center().y;
    // The clamp keeps the knob on the track when value is beyond maximum, and a maximum of zero
    // puts it at the left end instead of dividing by it.
    const float x = left + std::clamp(maximum > 0 ? value / maximum : 0.0f, 0.0f, 1.0f) * track;
    paint_slider_track(list, left, right, cy, x, colours);
    list.AddRectFilled({x - 5, cy - 11}, {x + 5, cy + 13}, imgui(Color32{0, 0, 0, 60}), 3);
    paint_slider_grab(list, {x - 5, cy - 12}, {x + 5, cy + 12}, 3, colours);
    if (r.held) {
        // Over every layer while the knob is dragged, gone once it is let go.
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        const std::string shown = std::to_string(static_cast<int>(std::lround(value))) + "%";
        const ImVec2 size = measure(shown, default_font(12));
        const ImVec2 bubble_min{x - size.x / 2 - 6, cy - 20 - size.y - 6}, bubble_max{x + size.x / 2 + 6, cy - 18};
        top.AddRectFilled(bubble_min, bubble_max, imgui(Color32::from_rgb(17, 18, 20)), 4);
        paint_box_label(top, bubble_min, bubble_max, shown, default_font(12), kRowsWhite, 2);
    }
    return change;
}

// Finds the stop nearest to a position: five stops make four steps, so 0.6 gives 2.4 and stop 2,
// and 0.65 gives 2.6 and stop 3. With a single stop the step count is still 1, and the final min
// brings the result back to 0.
std::size_t slider_stop_at(float fraction, std::size_t stops) {
    const std::size_t steps = stops < 3 ? 1 : stops - 1;
    const auto nearest = static_cast<std::size_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(steps)));
    return stops == 0 ? 0 : std::min(nearest, stops - 1);
}

ChoiceResult slider_row(const style::Theme& theme, std::string_view title, std::string_view description,
                        std::span<const std::string> stop_labels, std::size_t index) {
    label(tr(title), medium(16), theme.header_primary);
    if (!description.empty())
        galley_widget(layout(tr(description), default_font(14), theme.text_muted,
                             std::max(ImGui::GetContentRegionAvail().x, 1.0f)));
    // Makes room for the stop labels, which are centred 4 points above the allocated rectangle and
    // would otherwise run into the text.
    space(22);
    const Response r = allocate({ImGui::GetContentRegionAvail().x, 24}, Sense::click);
    const float left = r.min.x + 8, right = r.max.x - 8, track = std::max(right - left, 1.0f);
    // The same step count as in slider_stop_at; if they differed, the knob would be drawn away
    // from the stop the pointer chose.
    const std::size_t steps = stop_labels.size() < 3 ? 1 : stop_labels.size() - 1;
    ChoiceResult result{false, index};
    if ((r.held || ImGui::IsItemActive()) && !stop_labels.empty()) {
        result.index = slider_stop_at((ImGui::GetIO().MousePos.x - left) / track, stop_labels.size());
        // Compared with the index passed in, so a caller that does not store the new one gets
        // changed again on every frame of the drag.
        result.changed = result.index != index;
    }
    if (r.hovered || r.held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (r.visible) {
        ImDrawList& list = rows_draw_list();
        const style::ControlColours colours = style::control_colours(theme);
        const float cy = r.center().y;
        const auto stop_x = [&](std::size_t i) { return left + static_cast<float>(i) * track / static_cast<float>(steps); };
        // An index past the last stop is drawn at the last one, and an empty list puts the knob at
        // the left end without reading a label.
        const float x = stop_x(std::min(result.index, stop_labels.empty() ? 0 : stop_labels.size() - 1));
        paint_slider_track(list, left, right, cy, x + 4, colours);
        for (std::size_t i = 0; i < stop_labels.size(); ++i) {
            const float stop = std::round(stop_x(i));
            list.AddLine({stop + 0.5f, cy - 8}, {stop + 0.5f, cy - 4}, imgui(colours.outline), 1);
            paint_text(list, {stop, cy - 16}, Align2::center_center(), tr(stop_labels[i]), default_font(11),
                       i == result.index ? theme.header_primary : theme.text_muted);
        }
        paint_slider_grab(list, {x - 5, cy - 12}, {x + 5, cy + 12}, 3, colours);
    }
    space(20);
    return result;
}

// Maps -70 dB to 0 and -10 dB to 1, then judges each bar by its middle. With ten bars, a level of
// -40 (0.5) and a threshold of -52 (0.3), the first three are below the threshold, two are lit and
// five unlit. Level is tested first, so a bar above it stays unlit on either side of the
// threshold.
std::vector<MeterBar> level_meter_bars(float level_db, float threshold_db, float width) {
    const auto unit = [](float db) { return std::clamp((db + 70.0f) / 60.0f, 0.0f, 1.0f); };
    const float level = unit(level_db), threshold = unit(threshold_db);
    // A bar and its gap take 3 points each, and the last bar needs no gap, hence the added 3: a
    // width of 57 already fits ten bars. There is at least one bar, so the division below has a
    // divisor.
    const auto n = static_cast<std::size_t>(std::max(std::floor((width + 3.0f) / 6.0f), 1.0f));
    std::vector<MeterBar> bars(n);
    for (std::size_t k = 0; k < n; ++k) {
        const float f = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        bars[k] = f > level ? MeterBar::unlit : f < threshold ? MeterBar::below_threshold : MeterBar::lit;
    }
    return bars;
}

void level_meter(float level_db, float threshold_db, float width) {
    const Response r = allocate({std::max(width, 60.0f), 32}, Sense::hover);
    if (!r.visible) return;
    ImDrawList& list = rows_draw_list();
    const auto bars = level_meter_bars(level_db, threshold_db, width);
    for (std::size_t k = 0; k < bars.size(); ++k) {
        // The step of 6 has to agree with the one level_meter_bars counts with, or the bars would
        // not fill the width.
        const float x = r.min.x + 6.0f * static_cast<float>(k);
        const Color32 colour = bars[k] == MeterBar::unlit             ? Color32{32, 30, 29, 51}
                               : bars[k] == MeterBar::below_threshold ? Color32{34, 81, 70, 115}
                                                                      : Color32::from_rgb(76, 181, 155);
        list.AddRectFilled({x, r.min.y + 4}, {x + 3, r.min.y + 28}, imgui(colour), 1.5f);
    }
}

// Only these two methods lose dashes and white space, so "123 456" becomes "123456". For any other
// method a space or dash may be part of what was typed, so the text is returned unchanged.
std::string clean_mfa_code(std::string_view method, std::string_view code) {
    if (method != "totp" && method != "backup") return std::string(code);
    std::string out;
    for (std::size_t at = 0; at < code.size();) {
        const std::size_t from = at;
        // Moves at past the character it reads, which is why the loop has no step of its own. The
        // bytes between from and at are copied as they are, so nothing is encoded anew.
        const char32_t c = util::utf8_next(code, at);
        if (c == U'-' || util::is_white_space(c)) continue;
        out.append(code.substr(from, at - from));
    }
    return out;
}

// Scope names are compared whole, so "guilds" does not catch "guilds.join". One that is not in the
// table is shown by its raw name, so it is never silently left out.
std::string oauth_scope_text(std::string_view scope) {
    struct Scope {
        std::string_view name, text;
    };
    // The table is built at compile time and holds untranslated text; the translation happens at
    // each lookup and so follows the language in use.
    static constexpr Scope kScopes[] = {
        {"bot", i18n::marked("Add a bot to a server")},
        {"rpc", i18n::marked("Interface with your Discord client")},
        {"email", i18n::marked("Access your email address")},
        {"voice", i18n::marked("Connect to voice for you")},
        {"guilds", i18n::marked("Know what servers you're in")},
        {"identify", i18n::marked("Access your username, avatar and banner")},
        {"gdm.join", i18n::marked("Join group DMs for you")},
        {"guilds.join", i18n::marked("Join servers for you")},
        {"connections", i18n::marked("Access your third-party connections")},
        {"messages.read", i18n::marked("Read all messages")},
        {"activities.read", i18n::marked("See your activity")},
        {"activities.write", i18n::marked("Update your current activity")},
        {"dm_channels.read", i18n::marked("See information about your DMs and group DMs")},
        {"relationships.read", i18n::marked("Access your friends list")},
        {"guilds.members.read",
         i18n::marked("Read your member info (nickname, avatar, roles etc.) for servers you belong to")},
        {"applications.commands", i18n::marked("Create commands")},
        {"role_connections.write", i18n::marked("Update your connection and metadata for the app")},
        {"applications.commands.permissions.update", i18n::marked("Manage access to its commands in a server")},
    };
    for (const auto& entry : kScopes)
        if (entry.name == scope) return std::string(i18n::tr_runtime(entry.text));
    return i18n::tr_args("Scope: {other}", {{"other", std::string(scope)}});
}

// Text that cannot be parsed gives an empty string, so a caller can tell a missing date by
// emptiness.
std::string format_date(std::string_view rfc3339, const i18n::Clock& clock) {
    const auto instant = i18n::parse_rfc3339(rfc3339);
    return instant ? format_long_date(*instant, clock) : std::string();
}

// The day depends on the clock's time zone, so one instant near midnight can fall on different
// days for different clocks. The dash in the format drops the day's leading zero.
std::string format_long_date(std::chrono::sys_seconds instant, const i18n::Clock& clock) {
    return i18n::format_date_time(i18n::zoned_moment(clock, instant), "%-d %B %Y");
}

}  // namespace kestrava::ui::settings
