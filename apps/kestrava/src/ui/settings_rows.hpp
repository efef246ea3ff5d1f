#pragma once
// The rows every settings page is built from: section headings that the
// window tracks and jumps to, the title-and-description block, switch, button,
// choice, radio, link and slider rows, the settings buttons and the level
// meter. Texts are English keys, translated when drawn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/dates.hpp"
#include "style/theme.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::ui::settings {

enum class SettingsButtonKind : std::uint8_t { primary = 0, secondary = 1, danger = 2, danger_outline = 3, success = 4 };

// The orange of switches that are on, selections, slider fills and primary buttons.
inline constexpr std::uint8_t kAccentRgb[3] = {196, 81, 31};

// Where the headings of the page drawn this frame are, and the section the
// content must scroll to. The window owns one and lends it while it draws.
struct SectionTracking {
    std::optional<std::size_t> pending_jump;
    std::vector<float> positions;  // screen y by section index; not drawn: the largest float
};
// The section the content must scroll to; nothing is tracked while one is pending.
inline std::optional<std::size_t> pending_section_jump(const SectionTracking& tracking) { return tracking.pending_jump; }
// Lends the tracking to the headings drawn until it is lent again (none: untracked).
void set_section_tracking(SectionTracking* tracking);
// The heading's scroll target: `heading_top` scrolled 24 above the view's top.
void record_section(SectionTracking& tracking, std::size_t index, float heading_top);

// Headings.
void section_heading(const style::Theme& theme, std::size_t index, std::string_view text);
// Records section `index` at the cursor (and takes its pending jump) for a
// heading drawn by other code.
void track_section(std::size_t index);
void subheading(const style::Theme& theme, std::string_view text);
void heading(const style::Theme& theme, std::string_view text);
void field_label(const style::Theme& theme, std::string_view text);
// A line 1 wide across the page in the border colour, `space` above and below it.
void page_separator(const style::Theme& theme, float space);

// The title (and, when not empty, the description) in a block `width` wide.
void described_row(const style::Theme& theme, std::string_view title, std::string_view description, float width,
                   bool dimmed = false);

struct ChoiceResult {
    bool changed = false;
    std::size_t index = 0;
};

// A dimmed row's colour: every byte of the premultiplied colour halved, the
// half rounded up (255 gives 128).
Color32 dimmed_row_colour(Color32 colour);

// The text block of a button row: max(available − button width − 16, 120) wide.
float button_row_text_width(float available, float button_width);
void button_row_text(const style::Theme& theme, std::string_view title, std::string_view description, float width);

// The label the closed choice drop-down shows: the option at `index`
// translated, or nothing when the index is past the options.
std::string choice_label(std::span<const std::string> choices, std::size_t index);
// The choice row's drop-down, 196 wide, its identity "settings_choice" and the row's key.
ChoiceResult choice_dropdown(const style::Theme& theme, std::string_view key, std::span<const std::string> choices,
                             std::size_t selected);

// The service's web domain ("discord.com").
std::string web_domain();
// A setting only the service's own clients change: 0 links to the service's
// web page (through the link gate), 1 reads "Not in Kestrava yet", any other "Always on".
void service_only_state(const style::Theme& theme, std::uint8_t state);
// Its row: the title and description dimmed in (available − 170), the state on the right.
void service_only_row(const style::Theme& theme, std::string_view title, std::string_view description,
                      std::uint8_t state);

// The account languages in the order the language list shows them.
struct AccountLanguage {
    std::string_view code;
    std::string_view name;  // in its own language, never translated
};
std::span<const AccountLanguage> account_languages();
// A language's shown name; the code itself when it is not one of them.
std::string language_name(std::string_view code);
// Which rows of the language list are marked for the current code: codes compare whole.
std::vector<bool> marked_languages(std::string_view current);
// The account language drop-down, as wide as the row; the picked code.
std::optional<std::string_view> language_dropdown(const style::Theme& theme, std::string_view current);

// The 40 × 24 switch; the response is marked changed when it flipped.
Response toggle_switch(const style::Theme& theme, bool& value);
// The label's medium 14 width + 32, at least 60.
float button_width(std::string_view label);
float button_width_for_text(float text_width);
Response button(const style::Theme& theme, std::string_view label, SettingsButtonKind kind, bool enabled = true);
// The same with the label laid out through a part's memo (`button_label`).
GalleyPtr button_label(TextMemo& texts, std::string_view label);
float button_width(const GalleyPtr& label);
Response button(const style::Theme& theme, const GalleyPtr& label, SettingsButtonKind kind, bool enabled = true);
// A button's label already in the person's language (a filled-in sentence), laid out as labels are.
GalleyPtr button_shown_text(std::string_view shown);

// Rows; each ends with 16 points of space.
// The new value when the switch flipped this frame.
std::optional<bool> row(const style::Theme& theme, std::string_view title, std::string_view description, bool current);
bool button_row(const style::Theme& theme, std::string_view title, std::string_view description,
                std::string_view button_label, SettingsButtonKind kind);
ChoiceResult choice_row(const style::Theme& theme, std::string_view id, std::string_view title,
                        std::string_view description, std::span<const std::string> choices, std::size_t selected);
// `filled`: the user settings' row, 26 high without a description, a filled
// orange circle when selected. `ring`: the server settings' row, 44 high, a
// ring with a dot of radius 5 when selected, a hover fill.
enum class RadioLook : std::uint8_t { filled, ring };
bool radio_row(const style::Theme& theme, std::string_view label, std::string_view description, bool selected,
               RadioLook look = RadioLook::filled);
bool link_row(const style::Theme& theme, std::string_view icon, std::string_view title, std::string_view description);

// What content waiting on a stored answer shows: a turning arc `size` square at
// the row's start, with "Loading…" after it when `with_text`.
void loading_spinner(const style::Theme& theme, float size, bool with_text);
// A failed load: the text wrapped in the danger colour and the retry button;
// true when the button was clicked.
bool load_failure_row(const style::Theme& theme, const std::string& text, std::string_view retry_label);

struct UnsavedBarReport {
    bool save = false;
    bool reset = false;
};
// "Careful — you have unsaved changes!" with Reset and Save Changes in a bar
// `width` wide (0: the available width); both wait while `busy`. The bar
// shakes and turns red while `warning` (0..1 of the second after a refused leave).
UnsavedBarReport unsaved_changes_bar(const style::Theme& theme, bool busy, std::optional<double> warning = std::nullopt,
                                     float width = 0);

struct PercentSliderChange {
    bool changed = false;    // a press or drag moved the value this frame
    bool committed = false;  // a drag ended, or a click set the value, this frame
};
// A slider over 0..`maximum` percent, `width` wide: `value` follows a press or
// drag; while dragged, the value shows above the knob.
PercentSliderChange percent_slider(std::string_view id, float& value, float maximum, float width);
// Where a press at `fraction` (0..1 along a percent slider's track) puts
// the value: a detent at exactly 100 within 0.025 × maximum, else whole numbers.
float percent_slider_target(float fraction, float maximum);
// The stepped slider under its title and description: one stop per label;
// `index` follows a press or drag.
ChoiceResult slider_row(const style::Theme& theme, std::string_view title, std::string_view description,
                        std::span<const std::string> stop_labels, std::size_t index);
// The stop nearest to a press at `fraction` (0..1 along the track) of `stops` stops.
std::size_t slider_stop_at(float fraction, std::size_t stops);

// The level meter: bars lit up to `level_db`, coloured by the threshold.
void level_meter(float level_db, float threshold_db, float width);
enum class MeterBar : std::uint8_t { unlit, below_threshold, lit };
std::vector<MeterBar> level_meter_bars(float level_db, float threshold_db, float width);

// A second-factor code as it is sent: for "totp" and "backup" without white
// space and '-'; other methods unchanged.
std::string clean_mfa_code(std::string_view method, std::string_view code);
// What an authorised application's scope allows, translated.
std::string oauth_scope_text(std::string_view scope);
// An RFC 3339 time as the long local date ("5 March 2026", month names in the
// interface language); empty when it does not parse.
std::string format_date(std::string_view rfc3339, const i18n::Clock& clock = i18n::system_clock());
std::string format_long_date(std::chrono::sys_seconds instant, const i18n::Clock& clock = i18n::system_clock());

}  // namespace kestrava::ui::settings
