#pragma once
// The Appearance page: the base theme and the colour theme (switched live),
// zoom, the chat's display switches, the typing effects with their preview
// and streamer mode. Its rows write the local preferences, the account's
// settings object and the synced settings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "i18n/i18n.hpp"
#include "style/chosen_theme.hpp"
#include "style/theme.hpp"

namespace discord::settings_proto {
struct UserSettings;
}

namespace kestrava::settings {

class Host;

// The presets' numbers in the order the page shows them.
inline constexpr std::array<std::uint32_t, 24> kPresetDisplayOrder{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                                   12, 13, 14, 15, 17, 18, 20, 21, 19, 22, 16, 23};

// The service's name of a base theme for the account's "theme" setting.
std::string_view service_theme_name(std::string_view base);
// A base theme name as the page counts it: empty is "dark".
std::string_view base_or_dark(std::string_view base);

// Stops at i / (n - 1); a single colour at 0 and again at 1.
style::Gradient evenly_spaced(std::span<const style::Colour> colours, float angle);
// The gradient of a preset (stops at percent / 100, opaque).
style::Gradient preset_gradient(std::uint32_t id);
// The account's own client theme in its synced settings (none without them):
// the preset, the colours that parse, the angle (0 when unset) and the
// intensity kept within 0..100.
std::optional<style::AccountTheme> account_theme(const discord::settings_proto::UserSettings* synced);
// The account's own colour theme: its preset when below 24, else the custom
// colours that parse, spaced evenly at its angle; none without either.
std::optional<style::Gradient> account_gradient(const discord::settings_proto::UserSettings* synced);

// The zoom factor a slider value (percent) gives, held to 0.5..2.
float zoom_from_percent(float percent);

// One frame of the zoom slider: `held` is where the pointer is along the
// track (0..1) while the button is down. `dragging` (0: none) carries the
// dragged value between frames; the value is applied once, on the frame
// the button is let go, when it differs from `current`.
struct ZoomSlide {
    int shown;                 // percent, in steps of 10
    std::optional<int> apply;  // percent
};
ZoomSlide zoom_slide(int& dragging, int current, std::optional<float> held);

inline constexpr std::string_view kPreviewText = i18n::marked("Typing in Kestrava can look like this!");
inline constexpr double kPreviewStep = 0.085;  // seconds per character
inline constexpr double kPreviewRest = 2.0;    // seconds the whole text rests
// One typing cycle of `characters` characters, in seconds.
double preview_cycle(std::size_t characters);
// How many of the `characters` the preview shows at GUI time `now`.
std::size_t preview_shown(std::size_t characters, double now);

// The page's writes, as its rows make them.
void pick_base_theme(Host& host, std::string_view name);
void pick_colour_theme(Host& host, std::optional<std::string> value);
void set_follow_device(Host& host, bool on);
void apply_zoom_percent(Host& host, float percent);

void appearance_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
