#pragma once
// Push buttons, small icon buttons, clickable bold text, the on/off switch,
// settings rows and menu rows. Texts are English keys, translated when drawn.

#include <optional>
#include <string_view>

#include "ui/palette.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

class TextMemo;

enum class ButtonKind : unsigned char { primary = 0, secondary = 1, danger = 2, success = 3 };
// The local visual density preference: 0 compact, 1 default, 2 spacious.
enum class Density : unsigned char { compact = 0, normal = 1, spacious = 2 };
// The preference as the shell last set it (normal until then).
void set_density_preference(Density density);
Density density_preference();

Response button(const Palette& palette, ButtonKind kind, std::string_view label, bool enabled = true);
// The same, its label laid out through `texts` (a window's memo of last frame's galleys).
Response button(const Palette& palette, ButtonKind kind, TextMemo& texts, std::string_view label, bool enabled = true);
// The width `button` gives `label`.
float button_width(std::string_view label);

struct DialogButtons {
    bool cancel = false;
    bool confirm = false;
};
// A dialog's closing row: "Cancel", then 8 points on the confirming button,
// whose right edge meets the right end of a row `width` wide.
DialogButtons dialog_buttons(const Palette& palette, ButtonKind kind, std::string_view confirm, float width,
                             bool confirm_enabled = true);
Response icon_button_small(const Palette& palette, std::string_view glyph, bool active);
Response bold_label(std::string_view text, Color32 color);
// The response is marked changed when the value flipped.
Response check_toggle(bool& value, const Palette& palette);
// True when the switch changed this frame. The row spans `width` (none: the
// available width), its switch at the right end.
bool setting_row(const Palette& palette, std::string_view title, std::optional<std::string_view> description,
                 bool& value, std::optional<float> width = std::nullopt);
Response menu_item(const Palette& palette, std::optional<std::string_view> icon, std::string_view label,
                   std::optional<std::string_view> detail, bool danger, bool enabled,
                   std::optional<Density> density = std::nullopt);  // none: the preference

// The fill of a push button in a state (exposed for its table of colours).
Color32 button_fill(const Palette& palette, ButtonKind kind, bool enabled, bool hovered);
// The height of a menu row.
float menu_item_height(bool has_icon_or_detail, Density density);
// The width a menu row without detail needs to show its label (a catalogue key) whole.
float menu_item_width(std::string_view label, bool has_icon);

}  // namespace kestrava::ui
