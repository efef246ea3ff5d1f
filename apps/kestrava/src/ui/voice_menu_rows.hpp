#pragma once
// The rows the voice menus are built from: labelled sliders (percent and
// dB), the microphone level meter, a row naming a submenu, plain, toggle and
// radio rows and the separator. Each takes the whole width of the menu,
// keeps no state between frames and reports what the pointer did.

#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/response.hpp"

namespace kestrava::ui::voice_menu {

inline constexpr std::string_view kSettingsGlyph = "\uE713";
inline constexpr std::string_view kInviteGlyph = "\uE8FA";

struct SliderChange {
    bool changed = false;   // this frame moved the value
    bool released = false;  // a click or drag on the slider ended this frame
};

// A labelled slider over 0..max whose bubble shows the value with "%".
SliderChange slider_row(const style::Theme& theme, std::string_view id, std::string_view label, float& value, float max);
// The same slider, its bubble showing value - 70 with " dB".
SliderChange db_slider_row(const style::Theme& theme, std::string_view id, std::string_view label, float& value,
                           float max);
// The same two sliders without a label, in the rectangle `min`–`max`: the
// knob travels inside it 5 from each end; the bubble stands 14 above its top.
SliderChange slider(const style::Theme& theme, std::string_view id, ImVec2 min, ImVec2 max, float& value, float limit);
SliderChange db_slider(const style::Theme& theme, std::string_view id, ImVec2 min, ImVec2 max, float& value,
                       float limit);
// "Input Level": bars from -70 dB to 0 dB, bright from the sensitivity on.
void level_meter(const style::Theme& theme, float level_db, float sensitivity_db);
// A row naming a submenu and its current value; `open` while the submenu shows.
Response submenu_row(const style::Theme& theme, std::string_view label, std::string_view value_text, bool open);
Response item_row(const style::Theme& theme, std::optional<std::string_view> icon, std::string_view label,
                  bool danger = false);
Response toggle_row(const style::Theme& theme, std::string_view label, bool on);
Response radio_row(const style::Theme& theme, std::string_view label, bool selected);
void separator(const style::Theme& theme);
// Stands where a device list will be until the first listing arrives: a row
// 40 high with the text (a catalogue key) in muted 14-point type.
void placeholder_row(const style::Theme& theme, std::string_view text);

// The width a row needs to show its texts whole (catalogue keys, in the
// interface language); a slider row's is an item row's without an icon.
float label_width(std::string_view label);
float submenu_row_width(std::string_view label, std::string_view value_text);
float item_row_width(bool with_icon, std::string_view label);
float marked_row_width(std::string_view label);  // a toggle or radio row

// The bars of a meter `width` wide: how many, how many lit, and from which one bright.
struct MeterBars {
    int count = 0;
    int lit = 0;
    int threshold = 0;
    bool operator==(const MeterBars&) const = default;
};
MeterBars meter_bars(float width, float level_db, float sensitivity_db);

// The slider's value with the pointer at `pointer_x` on a knob path from left to right.
float slider_value_at(float pointer_x, float left, float right, float max);

}  // namespace kestrava::ui::voice_menu
