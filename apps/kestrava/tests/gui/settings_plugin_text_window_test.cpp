// A plugin's text setting typed on the Solvane Plugins page: the plugin reads
// it at once, and solvane.json is written once, off the interface thread,
// when the person pauses or leaves the field, not at every keystroke.

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "ui/context.hpp"
#include "drawn_texts.hpp"
#include "person_walk.hpp"
#include "solvane/src/config.hpp"
#include "util/background_finish.hpp"
#include "util/file_io.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace settings_plugin_text_window {

using kestrava::App;
using kestrava::window::Window;
using Step = window_test::Walk::Step;

// MessageLogger's setting of `key` as solvane.json holds it now; empty when it holds none.
std::string saved_setting(App& app, const char* key) {
    util::wait_for_background_finishes();
    const auto text = util::read_file(app.plugins().config_path().value()).value_or("");
    const auto config = solvane::read_config(text);
    if (!config || !config->plugins.contains("MessageLogger")) return {};
    const auto& settings = config->plugins.at("MessageLogger").settings;
    const auto found = settings.find(key);
    return found == settings.end() || !std::holds_alternative<std::string>(found->second)
               ? std::string()
               : std::get<std::string>(found->second);
}

// The first drawing of `text` in the frame drawn last.
std::optional<ImVec4> first_of(const std::vector<window_test::DrawnTexts::Drawn>& drawn, std::string_view text) {
    for (const auto& d : drawn)
        if (d.text == text) return d.rect;
    return std::nullopt;
}

TEST(SettingsPluginText, TypedTextIsSavedOnceThePersonPausesOrLeavesTheField) {
    window_test::Pointer pointer;
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> frame_texts;
    std::optional<window_test::Walk> walk;
    std::string live_while_typing, saved_while_typing, saved_after_pause, saved_on_leaving;
    // The steps keep these for the whole run.
    const auto move_to = [&](std::string label) {
        return Step{"the pointer on " + label, [&, label] {
                        if (const auto r = first_of(frame_texts, label)) pointer.move_to(window_test::centre_of(*r));
                    }, [] { return true; }};
    };
    // A field's label, then the field 14 points below the label's foot.
    const auto into_field_under = [&](std::string label) {
        return Step{"the pointer in the field under " + label, [&, label] {
                        if (const auto r = first_of(frame_texts, label))
                            pointer.move_to({static_cast<int>(r->x) + 60, static_cast<int>(r->w) + 14});
                    }, [] { return true; }};
    };
    window_test::run_in_channel("kestrava-settings-plugin-text", window_test::kGeneral, [&](Window& window, App& app, int) {
        pointer.attach(window);
        frame_texts = window_test::DrawnTexts::take();
        const auto logger = [app = &app] { return app->plugins().entries()[0].settings; };
        if (!walk)
            walk.emplace(std::vector<Step>{
                {"the settings gear", [&] { pointer.move_to({345, 763}); }, [] { return true; }},
                {"the settings window", [&] { pointer.click(); }, [&] { return app.settings_window().settings_open; }},
                // The sidebar's search, as a person finds a page.
                {"the pointer on the search", [&] { pointer.move_to({40 + 17 + 110, 40 + 12 + 56 + 8 + 20}); },
                 [] { return true; }},
                {"the search holding the keyboard", [&] { pointer.click(); }, [] { return SDL_IsTextInputActive(); }},
                {"the search typed", [] { window_test::person().type("plugins"); },
                 [&] { return app.settings_window().search == "plugins"; }},
                // The sidebar draws afresh (rather than replaying its last picture) under the pointer.
                {"the page found", [&] { pointer.move_to({160, 400}); },
                 [&] { return first_of(frame_texts, "Solvane Plugins") && window_test::layers_still(window); }},
                move_to("Solvane Plugins"),
                {"the plugins page", [&] { pointer.click(); },
                 [&] { return first_of(frame_texts, "\u25B8 Settings") && window_test::layers_still(window); }},
                move_to("\u25B8 Settings"),
                {"MessageLogger's settings", [&] { pointer.click(); },
                 [&] { return first_of(frame_texts, "Ignored users") && window_test::layers_still(window); }},
                into_field_under("Ignored users"),
                {"the field holding the keyboard", [&] { pointer.click(); }, [] { return SDL_IsTextInputActive(); }},
                {"the typed ids", [] { window_test::person().type("123"); },
                 [&, logger] { return logger().text("ignoreUsers") == "123"; }},
                {"the file as it is while typing",
                 [&, logger] {
                     live_while_typing = logger().text("ignoreUsers");
                     saved_while_typing = saved_setting(app, "ignoreUsers");
                 },
                 [] { return true; }},
                // The toolkit's clock steps a frame at a time: a second is sixty frames of waiting.
                {"the save after the pause", [] {}, [&] { return saved_setting(app, "ignoreUsers") == "123"; }},
                {"the picture", [&] {
                     saved_after_pause = saved_setting(app, "ignoreUsers");
                     window_test::write_png(window, "kestrava-settings-plugin-text.png");
                 }, [] { return true; }},
                {"one more digit", [] { window_test::person().type("4"); },
                 [&, logger] { return logger().text("ignoreUsers") == "1234"; }},
                // The page's heading, away from every field.
                move_to("Plugins built into Kestrava. Switch one on to use it; its settings are kept in solvane.json in your data folder."),
                // No field holds the keyboard (text input may stay on for the composer behind, waiting).
                {"the field left", [&] { pointer.click(); }, [&] {
                     kestrava::ui::ContextScope scope(window.widgets());
                     return !kestrava::ui::context().focused_edit();
                 }},
                // Sooner than a pause would save it: only leaving the field can have.
                {"the file after leaving", [&] { saved_on_leaving = saved_setting(app, "ignoreUsers"); },
                 [] { return true; }},
            });
        pointer.keep_frames_coming();
        const bool more = walk->next();
        if (!more && !walk->done()) window_test::write_png(window, "kestrava-settings-plugin-text-stuck.png");
        return more;
    }, false);
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->done()) << "waited for " << walk->waiting_for();
    EXPECT_EQ(live_while_typing, "123") << "the plugin reads the text as it is typed";
    EXPECT_EQ(saved_while_typing, "") << "nothing is written while the person types";
    EXPECT_EQ(saved_after_pause, "123");
    EXPECT_EQ(saved_on_leaving, "1234") << "leaving the field saves at once";
}

}  // namespace settings_plugin_text_window
