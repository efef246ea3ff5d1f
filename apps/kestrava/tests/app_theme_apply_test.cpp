// A CSS theme reaching the colours: the downloaded sheet with the saved
// QuickCSS over the saved base theme, and what the Themes page keeps of it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "app/css_theme.hpp"
#include "app/settings_host.hpp"
#include "app_harness.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/themes_page.hpp"
#include "shell/desktop_portal.hpp"
#include "style/client_theme_presets.hpp"
#include "style/fonts.hpp"
#include "style/theme_font.hpp"
#include "style/theme.hpp"

namespace {

using kestrava::app::CssTheme;
using kestrava::style::Colour;
using kestrava::style::Theme;

// Runs theme sources through apply_css_theme() or a whole App and compares the installed theme
// with one built by hand. The layers go base theme, downloaded sheet, QuickCSS, then a gradient
// preset, and a later layer wins. The installed theme and the saturation factors are process-wide,
// so a case that changes a factor or the desktop's answer has to put it back. This sheet sets one
// opaque colour and one with alpha 0x80.
constexpr std::string_view kSheet = ":root { --background-primary: #102030; --text-normal: #eeddcc80 }";

TEST(CssTheme, TheSheetAndQuickCssColourTheSavedBaseTheme) {
    kestrava::testing::HeadlessGui gui;
    CssTheme state;
    state.loaded_text = std::string(kSheet);
    solvane::ThemeConfig config;
    config.quick_css = ".theme-dark { --background-primary: #405060; --brand-experiment: rgb(1 2 3) }";
    config.base = "light";
    kestrava::app::apply_css_theme(state, config, std::nullopt, nullptr);

    const Theme applied = kestrava::style::current_theme();
    const Theme light = Theme::from_name("light");
    EXPECT_EQ(applied.bg_primary, (Colour{0x40, 0x50, 0x60, 255})) << "QuickCSS comes after the theme";
    EXPECT_EQ(applied.accent, (Colour{1, 2, 3, 255}));
    // The expected colour goes through with_overrides() too, so whatever that does with the alpha
    // 0x80 happens on both sides of the comparison.
    EXPECT_EQ(applied.text_normal, Theme::with_overrides("light", {{"text_normal", {0xee, 0xdd, 0xcc, 0x80}}}).text_normal);
    EXPECT_EQ(applied.bg_secondary, light.bg_secondary) << "tokens the sheet leaves keep the base theme's colour";
    ASSERT_TRUE(state.translation);
    // There are four declarations but three distinct variables: --background-primary stands in
    // both the sheet and QuickCSS and counts once.
    EXPECT_EQ(state.translation->mapped.size(), 3u);
    EXPECT_EQ(state.translation->found, 3u);
}

TEST(CssTheme, ABlankSheetGivesTheBaseThemeAndDropsTheTranslation) {
    kestrava::testing::HeadlessGui gui;
    CssTheme state;
    state.loaded_text = std::string(kSheet);
    // This first pass puts a translation and a sheet colour in place, so the blank pass below has
    // something to remove.
    kestrava::app::apply_css_theme(state, {}, std::nullopt, nullptr);
    ASSERT_TRUE(state.translation);
    EXPECT_EQ(kestrava::style::current_theme().bg_primary, (Colour{0x10, 0x20, 0x30, 255}));

    state.loaded_text = " \n\t";
    solvane::ThemeConfig config;
    config.quick_css = "\u00a0";  // white space too, beyond ASCII
    kestrava::app::apply_css_theme(state, config, std::nullopt, nullptr);
    EXPECT_FALSE(state.translation);
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark")) << "an empty base name is dark";
}

// The Saturation slider greys the interface; the custom-colours switch's
// factor (role colours) leaves it alone.
TEST(CssTheme, TheSavedSaturationGreysTheInstalledTheme) {
    kestrava::testing::HeadlessGui gui;
    CssTheme state;
    // The factors outlive the case, and a destructor resets them however the case ends; a leftover
    // 0.5 would grey the themes of later cases.
    struct Restore {
        ~Restore() {
            kestrava::prefs::THEME_SATURATION.store(1.0f);
            kestrava::prefs::COLOR_SATURATION.store(1.0f);
        }
    } restore;
    kestrava::prefs::THEME_SATURATION.store(0.5f);
    kestrava::app::apply_css_theme(state, {}, std::nullopt, nullptr);
    // Each channel moves halfway to the grey 23: 25 becomes 24, 23 stays, and 21 becomes 22.
    EXPECT_EQ(kestrava::style::current_theme().bg_primary, (Colour{24, 23, 22, 255})) << "half saturation of #191715";
    kestrava::prefs::THEME_SATURATION.store(0.996f);
    kestrava::app::apply_css_theme(state, {}, std::nullopt, nullptr);
    // Equality covers the whole theme, so a single channel rounded off by one step would fail
    // here.
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark")) << "nearly full keeps the theme exact";
    kestrava::prefs::THEME_SATURATION.store(1.0f);
    kestrava::prefs::COLOR_SATURATION.store(0.0f);
    kestrava::app::apply_css_theme(state, {}, std::nullopt, nullptr);
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark")) << "the role colours' factor greys no theme";
}

TEST(CssTheme, AGradientPresetGoesOverTheTranslatedColours) {
    kestrava::testing::HeadlessGui gui;
    CssTheme state;
    state.loaded_text = std::string(kSheet);
    const auto preset = kestrava::style::client_theme_preset(0);
    ASSERT_TRUE(preset);
    kestrava::app::apply_css_theme(state, {}, std::string("preset:0"), nullptr);
    // Rebuilds the order by hand: the preset's light flag picks the base, the sheet's two colours
    // go over it, and the gradient is worked out last from that result. The config names no base,
    // so the choice of light or dark here rests on the preset.
    const Theme overridden = Theme::with_overrides(preset->light ? "light" : "dark",
                                                   {{"bg_primary", {0x10, 0x20, 0x30, 255}},
                                                    {"text_normal", {0xee, 0xdd, 0xcc, 0x80}}});
    EXPECT_EQ(kestrava::style::current_theme(), overridden.from_custom_colors(*preset));
}

TEST(CssTheme, TheSheetsFontsAreLookedForAndNoSheetAsksForNone) {
    kestrava::testing::HeadlessGui gui;
    // The lookup runs on a thread of its own and asks for a repaint when it is done.
    std::mutex done_mutex;
    std::condition_variable done;
    bool repainted = false;
    // The repaint callback holds references to the mutex, the condition variable and the flag, so
    // these locals must outlive the lookup thread that calls it.
    kestrava::style::FontTarget fonts{.set_fonts = [](kestrava::style::FontDefinitions) {},
                                      .request_repaint = [&] {
                                          std::lock_guard lock(done_mutex);
                                          repainted = true;
                                          // Notified while the lock is still held, so the waiting
                                          // case cannot go on and destroy the condition variable
                                          // during this call.
                                          done.notify_all();
                                      }};
    CssTheme state;
    state.loaded_text = ":root { --font-primary: 'No Such Face Anywhere', serif }";
    kestrava::app::apply_css_theme(state, {}, std::nullopt, &fonts);
    EXPECT_TRUE(kestrava::style::theme_font_status()) << "a lookup started for the theme's fonts";
    {
        // Its thread is done with the font library before the case goes on (and the process ends).
        std::unique_lock lock(done_mutex);
        // The flag as predicate covers a repaint that came before the wait began as well as a
        // spurious wakeup, and the time limit turns a stuck lookup into a failure instead of a
        // hang.
        EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return repainted; })) << "the lookup ends";
    }
    state.loaded_text.clear();
    kestrava::app::apply_css_theme(state, {}, std::nullopt, &fonts);
    EXPECT_FALSE(kestrava::style::theme_font_status()) << "without a sheet no theme font is asked for";
}

// What the desktop's light or dark asks of the chosen base theme.
TEST(DeviceTheme, LightOnALightDesktopAndTheLastDarkThemeOtherwise) {
    struct Case {
        const char* base;
        const char* last_dark;
        bool light;
        std::optional<std::string> wanted;
    };
    // An empty result means the base stays as it is. On a dark desktop only the "light" base is
    // replaced: by "ash" if that was the last dark theme, by "dark" if none is stored, and by
    // nothing if the stored name is itself "light". On a light desktop "ash" gives way to "light",
    // while "light" stays.
    for (const auto& c : {Case{"light", "ash", false, "ash"}, Case{"light", "", false, "dark"},
                          Case{"light", "light", false, std::nullopt}, Case{"onyx", "ash", false, std::nullopt},
                          Case{"ash", "ash", true, "light"}, Case{"light", "ash", true, std::nullopt}})
        EXPECT_EQ(kestrava::app::device_theme(c.base, c.last_dark, c.light), c.wanted) << c.base << " " << c.light;
}

class ThemeDownload : public kestrava::testing::AppHarness {
protected:
    // gui_ is a member, so it already exists when the constructor body calls start().
    ThemeDownload() { start(); }
    kestrava::testing::HeadlessGui gui_;
};

TEST_F(ThemeDownload, ADownloadedThemeIsKeptAndAppliedAndAFailedOneChangesNothing) {
    app_->update(host_);
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark")) << "the first frame applies the saved settings";
    EXPECT_FALSE(app_->css_theme().translation);

    kestrava::settings::load_theme_source(*kestrava::app::settings_host(*app_), "https://themes.example/a.css");
    deliver({kestrava::backend::Event::ThemeLoaded{"https://themes.example/a.css", std::string(kSheet)}});
    EXPECT_EQ(app_->css_theme().loaded_text, kSheet);
    EXPECT_EQ(kestrava::style::current_theme().bg_primary, (Colour{0x10, 0x20, 0x30, 255}));
    ASSERT_TRUE(app_->css_theme().translation);

    kestrava::settings::load_theme_source(*kestrava::app::settings_host(*app_), "https://themes.example/b.css");
    // The failure travels in the same event, as an unexpected error in place of the sheet's text.
    // The earlier sheet and its colours stay, and only the status line tells of it, joining the
    // address and the error's message.
    deliver({kestrava::backend::Event::ThemeLoaded{
        "https://themes.example/b.css", std::unexpected(kestrava::backend::Error::local("the address answered 404"))}});
    EXPECT_EQ(app_->css_theme().loaded_text, kSheet);
    EXPECT_EQ(kestrava::style::current_theme().bg_primary, (Colour{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(app_->css_theme().status, "Couldn't load https://themes.example/b.css: the address answered 404");

    // QuickCSS applied: the user's value wins over the theme's.
    app_->plugins().theme.quick_css = ":root { --background-primary: #abcdef }";
    // The new QuickCSS is read by apply_theme(), and a frame runs before the colours are checked.
    app_->apply_theme();
    app_->update(host_);
    EXPECT_EQ(kestrava::style::current_theme().bg_primary, (Colour{0xab, 0xcd, 0xef, 255}));
    // The sheet's text colour is still there, so QuickCSS was laid over the downloaded sheet and
    // did not replace it.
    EXPECT_EQ(kestrava::style::current_theme().text_normal,
              Theme::with_overrides("dark", {{"text_normal", {0xee, 0xdd, 0xcc, 0x80}}}).text_normal);
}

// "Sync contrast settings" takes the desktop's high contrast once the
// desktop's answer arrives (read on a thread of its own).
class DesktopContrast : public kestrava::testing::AppHarness {
protected:
    // The reader, the desktop's contrast and the preference globals belong to the process and not
    // to the App, so they are reset here for the cases that follow.
    ~DesktopContrast() override {
        kestrava::desktop_portal::set_appearance_reader(nullptr);
        kestrava::prefs::set_desktop_high_contrast(std::nullopt);
        kestrava::LocalPrefs::apply_globals(kestrava::LocalPrefs{});
    }
};

TEST_F(DesktopContrast, TheSyncedContrastFollowsTheDesktop) {
    kestrava::testing::HeadlessGui gui;
    // Set before start(), so the App gets this answer whenever it asks and the real desktop has no
    // say in the result.
    kestrava::desktop_portal::set_appearance_reader([] { return kestrava::desktop_portal::Appearance{.high_contrast = true}; });
    start();
    app_->update(host_);
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark")) << "not followed while the sync is off";
    app_->prefs().contrast_sync = true;
    kestrava::app::settings_host(*app_)->save_prefs();  // as the page saves it
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The answer comes from another thread at an unknown moment, so frames are run until the text
    // turns white, the mark of high contrast used here. The deadline uses the real clock, because
    // now_ does not move by itself.
    while (kestrava::style::current_theme().text_normal != Colour::white() && std::chrono::steady_clock::now() < deadline) {
        app_->update(host_);
        std::this_thread::yield();
    }
    EXPECT_EQ(kestrava::style::current_theme().text_normal, Colour::white()) << "waited for the desktop's answer";
    EXPECT_EQ(kestrava::style::current_theme(), Theme::from_name("dark").with_high_contrast());
}

// The account's own gradient, once its synced settings arrive, tints the
// window of a user who kept "Your Discord theme".
class AccountThemeTint : public kestrava::testing::AppHarness {};

TEST_F(AccountThemeTint, TheAccountsColoursTintTheWindowWhenTheyArrive) {
    kestrava::testing::HeadlessGui gui;
    start();
    app_->update(host_);
    const Theme dark = Theme::from_name("dark");
    EXPECT_EQ(kestrava::style::current_theme(), dark);
    discord::settings_proto::UserSettings settings;
    settings.colors = {"#ff0000", "#0000ff"};
    settings.angle = 45.0f;
    deliver({kestrava::backend::Event::SettingsLoaded{.settings = settings, .apply_status = false}});
    const std::vector<Colour> colours{Colour::from_rgb(255, 0, 0), Colour::from_rgb(0, 0, 255)};
    // The hex strings come out as pure red and pure blue in the order given, and 45 is the angle
    // set above. No field set here supplies the 85, so it has to come from a default.
    EXPECT_EQ(kestrava::style::current_theme(), dark.tinted(colours, 45, 85));
    // The angle stays at 45, so the empty colour list alone is what takes the tint away.
    settings.colors.clear();
    deliver({kestrava::backend::Event::SettingsLoaded{.settings = settings, .apply_status = false}});
    EXPECT_EQ(kestrava::style::current_theme(), dark) << "without colours the tint goes";
}

}  // namespace
