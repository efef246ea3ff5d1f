/*
 * Draws the accessibility settings every frame and writes a change back in the frame it is made.
 * Most rows edit a field of the host's LocalPrefs through a reference, then store and apply it; a
 * few of them also ask the host to apply the theme again. The GIF, emoji and sticker choices
 * belong to the account instead and need its settings loaded first. Sliders work with positions,
 * so small lookup functions turn a stored value into a stop, and the chosen stop's value is what
 * gets stored.
 */
#include "settings/accessibility_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/settings_proto/user_settings.hpp"
#include "i18n/i18n.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "ui/settings_rows.hpp"

namespace kestrava::settings {

namespace proto = discord::settings_proto;
using i18n::marked;

namespace {

// Each list of stops runs parallel to a list of labels further down: position i here must match
// label i there. Adding or moving a stop means changing both, and checking the fallback position
// passed with it.
constexpr std::array<float, 7> kFontSizes{12, 14, 15, 16, 18, 20, 24};
constexpr std::array<float, 5> kGroupSpacings{0, 4, 8, 16, 24};
constexpr std::array<int, 5> kToastSeconds{5, 10, 15, 30, 60};
constexpr std::array<int, 5> kTtsRates{-6, -3, 0, 3, 6};

// Copies the texts into owned strings. The callers keep the result in a function's static
// variable, so each list is built on the first draw and not again every frame.
std::vector<std::string> labels(std::initializer_list<std::string_view> texts) { return {texts.begin(), texts.end()}; }

// A stepped slider over a local preference: the chosen stop's value stored and applied.
template <typename Field, std::size_t N, typename Stop>
bool stop_slider(Host& host, std::string_view title, std::string_view description, const std::vector<std::string>& names,
                 const std::array<Stop, N>& stops, std::size_t selected, Field& field) {
    const auto chosen = ui::settings::slider_row(style::current_theme(), title, description, names, selected);
    // The index comes from the label list, so it is checked against the stops too: a label without
    // a stop changes nothing instead of reading past the array.
    if (!chosen.changed || chosen.index >= stops.size()) return false;
    // The stops may have another type than the preference, such as int stops for a preference
    // handled as unsigned, hence the cast.
    field = static_cast<Field>(stops[chosen.index]);
    save_and_apply(host);
    return true;
}

void readability(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    ui::settings::section_heading(theme, 0, marked("Text Readability"));
    static const auto sizes = labels({marked("12px"), marked("14px"), marked("15px"), marked("16px"), marked("18px"),
                                      marked("20px"), marked("24px")});
    // Position 3 is 16px. A stored 17 lies a full 1 away from both 16 and 18, so the slider shows
    // 16px, yet the preference stays 17 until the slider is moved.
    stop_slider(host, marked("Text size in chat"), marked("Adjust the size of the chat font."), sizes, kFontSizes,
                nearest_stop(kFontSizes, prefs.chat_font_size, 3), prefs.chat_font_size);
    local_switch(host, marked("Always underline links"), marked("Make links stand out more."), prefs.underline_links, true);
    local_switch(host, marked("Display Name Styles"),
                 marked("Enable display name styles – including font, effect and colour – across Discord."),
                 prefs.name_styles, true);
}

void density(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    ui::settings::section_heading(theme, 1, marked("Visual Density"));
    static const auto densities = labels({marked("Compact"), marked("Default"), marked("Spacious")});
    // A stored density above 2 is shown as Spacious, so the row never gets a position it has no
    // label for. The preference itself is left as it is.
    const auto chosen = ui::settings::choice_row(theme, "ui_density", marked("UI Density"),
                                                 marked("Adjust the height of rows in the channel, DM and member lists."),
                                                 densities, std::min<std::uint8_t>(prefs.ui_density, 2));
    if (chosen.changed) {
        prefs.ui_density = static_cast<std::uint8_t>(chosen.index);
        save_and_apply(host);
    }
    ui::settings::heading(theme, marked("Chat Message Display"));
    // Taken once, so both radio rows and the test below judge by the value from before the click.
    const bool compact = prefs.compact_chat;
    const bool pick_default = ui::settings::radio_row(theme, marked("Default"), marked("Avatars, with the name above the message."), !compact);
    const bool pick_compact = ui::settings::radio_row(
        theme, marked("Compact"), marked("The time, the name and the message on one line: more messages on screen."), compact);
    // Both rows were drawn above, before this test; calling them inside the condition would let ||
    // skip the second one. Only a click on the row that isn't chosen counts, so clicking the
    // current one saves nothing.
    if ((pick_default && compact) || (pick_compact && !compact)) {
        prefs.compact_chat = !compact;
        save_and_apply(host);
    }
    ImGui::Dummy({1, 12});
    static const auto spacings = labels({marked("0px"), marked("4px"), marked("8px"), marked("16px"), marked("24px")});
    // Position 3 is again 16, here the spacing shown when the stored one is near no stop.
    stop_slider(host, marked("Space Between Message Groups"), marked("Adjust the spacing between message groups."), spacings,
                kGroupSpacings, nearest_stop(kGroupSpacings, prefs.group_spacing, 3), prefs.group_spacing);
}

void colour_and_contrast(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    ui::settings::section_heading(theme, 2, marked("Colour & Contrast"));
    static const auto percents =
        labels({marked("0%"), marked("10%"), marked("20%"), marked("30%"), marked("40%"), marked("50%"), marked("60%"),
                marked("70%"), marked("80%"), marked("90%"), marked("100%")});
    const auto chosen = ui::settings::slider_row(
        theme, marked("Saturation"),
        marked("Reduce the saturation of colours within the app, for those with colour sensitivities. This does not "
               "affect the saturation of images, videos, role colours or other user content."),
        percents, saturation_stop(prefs.saturation));
    if (chosen.changed) {
        // The eleven stops are tenths: stop 7 stores 0.7, which saturation_stop turns back into 7.
        // Another number of labels would break both directions.
        prefs.saturation = static_cast<float>(chosen.index) / 10.0f;
        save_and_apply(host);
        host.apply_theme();
    }
    local_switch(host, marked("Apply saturation setting to custom colours"),
                 marked("Apply the above setting to custom colour choices, like role colours."), prefs.saturation_custom, true);
    // The switch reports whether it was changed, so the theme is applied again only in that frame
    // and not on every draw.
    if (local_switch(host, marked("Enable High Contrast Mode"),
                     marked("Enhance visibility with bold colours and sharp contrast: text and icons at full strength, "
                            "clearer borders."),
                     prefs.high_contrast, true))
        host.apply_theme();
    if (local_switch(host, marked("Sync contrast settings"), marked("Follow your desktop's high-contrast setting."),
                     prefs.contrast_sync, true))
        host.apply_theme();
    ui::settings::heading(theme, marked("Role Colours"));
    note(theme, marked("Choose how you would like role colours to be displayed."));
    ImGui::Dummy({1, 4});
    // The position in this list is the stored value: 0 in names, 1 next to names, 2 not shown.
    // Reordering the texts would change what already saved preferences mean.
    static constexpr std::array<std::string_view, 3> kRoleModes{
        marked("Show role colours in names"), marked("Show role colours next to names"), marked("Don't show role colours")};
    // The row is called first in the condition so that it is drawn whatever the current mode is;
    // the second test then keeps a click on the chosen mode from saving again. A stored value
    // above 2 leaves all three unselected.
    for (std::size_t i = 0; i < kRoleModes.size(); ++i)
        if (ui::settings::radio_row(theme, kRoleModes[i], "", prefs.role_colors == i) && prefs.role_colors != i) {
            prefs.role_colors = static_cast<std::uint8_t>(i);
            save_and_apply(host);
        }
    ImGui::Dummy({1, 12});
    locked_row(theme, marked("Official Messages"),
               marked("Choose how official developer messages look on verified servers that support it."), Locked::not_yet);
    local_switch(host, marked("Show on/off indicators"), marked("On forms, menus and settings, on/off toggles will have icons."),
                 prefs.switch_icons, true);
    if (ui::settings::link_row(theme, "appearance", marked("Appearance"), marked("Change your app theme")))
        open_settings(host.window(), UserSettingsPage::appearance);
}

void reduced_motion(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    ui::settings::section_heading(theme, 3, marked("Reduced Motion"));
    constexpr std::string_view title = marked("Enable Reduced Motion");
    constexpr std::string_view description =
        marked("Reduce the amount and intensity of animations, hover effects and other moving effects. Stops GIFs, "
               "animated emoji, avatars and other animations.");
    // While following the desktop, the row only shows the desktop's state and the user's own
    // choice isn't touched, so it is there again once syncing is turned off.
    if (prefs.reduced_motion_sync)
        described_value_row(theme, title, description, i18n::tr_runtime(desktop_motion_text(prefs::desktop_animations())));
    else
        local_switch(host, title, description, prefs.reduced_motion, true);
    local_switch(host, marked("Sync with computer setting"),
                 marked("Follow your desktop's animation switch. Where the desktop doesn't share it, your own Reduced "
                        "Motion choice stays in force."),
                 prefs.reduced_motion_sync, true);
    // Only the description depends on whether reduced motion is in force. The switch keeps editing
    // the stored choice, which can therefore be set ahead while the animations are off.
    local_switch(host, marked("Open and close animations"),
                 prefs.effective_reduced_motion()
                     ? marked("Popouts, menus and dialogs slide and fade as they open and close. Off while Reduced Motion "
                              "is on.")
                     : marked("Popouts, menus and dialogs slide and fade as they open and close."),
                 prefs.open_animations, true);
    static const auto durations = labels({marked("5s"), marked("10s"), marked("15s"), marked("30s"), marked("60s")});
    // The limit of 1000 keeps a very large unsigned value within the range of int before the cast.
    // As 1000 is no stop either, such a value shows as the first one, 5s.
    stop_slider(host, marked("Minimum notification duration"),
                marked("Keep Kestrava's pop-up messages (like \"Link copied.\") on screen for at least this long."),
                durations, kToastSeconds,
                exact_stop(kToastSeconds, static_cast<int>(std::min<std::uint32_t>(prefs.toast_seconds, 1000)), 0),
                prefs.toast_seconds);
}

void account_animations(Host& host, const style::Theme& theme) {
    // A null pointer means there is no answer, and an empty one that it failed. Both show the
    // spinner, and none of the account's rows are drawn, since their values aren't known.
    const Answer* stored = host.result(kSettingsKey);
    if (!stored || !*stored) {
        interaction_spinner(theme);
        return;
    }
    account_switch(host, theme, marked("Play GIFs when Kestrava is focused"), "", "gif_auto_play");
    account_switch(host, theme, marked("Play animated emojis"), "", "animate_emoji");
    ui::settings::heading(theme, marked("Play sticker animations"));
    // As with the role colours, the position is the stored mode: 0 always, 1 on interaction, 2
    // never.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kModes{{
        {marked("Always animate"), ""},
        {marked("Animate on interaction"),
         marked("On the desktop client, stickers will animate on hover or focus. On mobile clients, stickers will animate "
                "on long-press.")},
        {marked("Never animate"), ""},
    }};
    // Read once before the loop, so a choice made in one row doesn't change how the rows after it
    // are drawn in the same frame.
    const std::uint64_t current = sticker_animation_mode(host);
    for (std::size_t i = 0; i < kModes.size(); ++i)
        if (ui::settings::radio_row(theme, kModes[i].first, kModes[i].second, current == i) && current != i)
            choose_sticker_animation(host, i);
    ImGui::Dummy({1, 12});
}

void speech(Host& host, const style::Theme& theme) {
    LocalPrefs& prefs = host.prefs();
    ui::settings::section_heading(theme, 4, marked("Audio & Screen Reader"));
    static const auto rates =
        labels({marked("Slowest"), marked("Slow"), marked("Normal"), marked("Fast"), marked("Fastest")});
    // Position 2 is the rate 0, Normal. A stored rate between the stops, such as 4, shows as
    // Normal and stays stored until the slider is moved.
    stop_slider(host, marked("Text-to-speech rate"),
                marked("Control the speed at which text is read aloud when using Speak Message (right-click a message)."),
                rates, kTtsRates, exact_stop(kTtsRates, prefs.tts_rate, 2), prefs.tts_rate);
    local_switch(host, marked("Show image descriptions"),
                 marked("Pictures that were given a description get an ALT tag: hover it to read the description."),
                 prefs.image_descriptions, true);
    local_switch(host, marked("Use the legacy chat input"),
                 marked("A plain message box: emoji stay as text while you type and typing effects are off."),
                 prefs.legacy_chat_input, true);
}

}  // namespace

// The limit is inclusive and the first match wins: with stops 14 and 15, the value 14.5 gives 14.
// A value that is not a number fails every comparison and so ends in the fallback.
std::size_t nearest_stop(std::span<const float> stops, float value, std::size_t fallback) {
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (std::abs(stops[i] - value) <= 0.5f) return i;
    return fallback;
}

std::size_t saturation_stop(float saturation) {
    // Clamping lets a NaN through and rounding it has no defined result, so a NaN or infinite
    // value counts as full saturation.
    if (!std::isfinite(saturation)) return 10;
    // For example 0.25 becomes 2.5 and rounds to stop 3, and 1.7 is clamped to 1 and gives stop
    // 10.
    return static_cast<std::size_t>(std::lround(std::clamp(saturation, 0.0f, 1.0f) * 10.0f));
}

std::size_t exact_stop(std::span<const int> stops, int value, std::size_t fallback) {
    const auto found = std::ranges::find(stops, value);
    return found == stops.end() ? fallback : static_cast<std::size_t>(found - stops.begin());
}

// Must choose its source by the same test as choose_sticker_animation. If the two differed, a
// choice would be written to one place and read from the other, and the radio rows would seem to
// ignore the click.
std::uint64_t sticker_animation_mode(Host& host) {
    const auto* raw = host.raw_settings();
    if (raw && !raw->empty()) return raw->uint(proto::SettingPath::sticker_animation).value_or(0);
    const auto value = account_setting_value(host, "animate_stickers");
    boost::system::error_code error;
    // The conversion reports an error for a negative or fractional number, so -1 and 1.5 both end
    // as 0. A missing value or one that is no number never reaches the conversion and gives 0 as
    // well.
    const auto number = value && value->is_number() ? value->to_number<std::uint64_t>(error) : 0;
    return error ? 0 : number;
}

void choose_sticker_animation(Host& host, std::uint64_t mode) {
    const auto* raw = host.raw_settings();
    if (raw && !raw->empty()) {
        // The synced field holds 32 bits. The page passes only 0 to 2, so nothing is lost in the
        // cast.
        set_synced_setting(host, proto::SettingPath::sticker_animation,
                           {proto::SettingValue::WrappedU32{static_cast<std::uint32_t>(mode)}});
        sync_animation_settings(host);
        return;
    }
    set_account_setting(host, "animate_stickers", boost::json::value(mode));
}

// The row asks about reduced motion while the desktop reports whether animations are on, so the
// answer is turned round: animations on reads as Off. No value means the desktop's switch couldn't
// be read.
std::string_view desktop_motion_text(std::optional<bool> desktop_animations) {
    if (!desktop_animations) return marked("Your desktop doesn't share this setting");
    return *desktop_animations ? marked("Off (from your desktop)") : marked("On (from your desktop)");
}

// The calls set the order on the page, and the numbers 0 to 4 passed to the section headings
// follow it. The account's animation rows have no section heading of their own, so they appear
// under Reduced Motion and must stay right after it.
void accessibility_page(Host& host, const style::Theme& theme) {
    readability(host, theme);
    density(host, theme);
    colour_and_contrast(host, theme);
    reduced_motion(host, theme);
    account_animations(host, theme);
    speech(host, theme);
}

}  // namespace kestrava::settings
