// The user settings window without drawing: its host's requests and answers,
// the sidebar's search, the account-settings layer, the account changes with
// their second factor, the profile saves, the language page's writes and the
// Appearance page's themes, zoom values and typing preview.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "app/settings_host.hpp"
#include "app_harness.hpp"
#include "discord/model/profile.hpp"
#include "discord/model/user.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "i18n/i18n.hpp"
#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/account_edit.hpp"
#include "settings/connected_apps_page.hpp"
#include "settings/account_settings.hpp"
#include "settings/appearance_page.hpp"
#include "settings/host.hpp"
#include "settings/language_page.hpp"
#include "settings/page_table.hpp"
#include "settings/profiles_page.hpp"
#include "settings/theme_slot_table.hpp"
#include "style/client_theme_presets.hpp"
#include "ui/animation_switches.hpp"

namespace {

namespace json = boost::json;
namespace backend = kestrava::backend;
namespace settings = kestrava::settings;
using backend::Command;
using backend::HttpMethod;
using settings::AccountDialog;
using settings::UserSettingsPage;

// A RequestResult is an expected value, so wrapping a local Error in std::unexpected gives the
// failed side. The default text matters: the profile save test looks for it inside its refusal
// toast.
kestrava::app::RequestResult refused(std::string text = "Discord refused that.") {
    return std::unexpected(backend::Error::local(std::move(text)));
}

// The fixture does not start the App itself, because some tests pass their own options to start().
// A test that uses it directly has to call start() before host(), which dereferences app_. Each
// host() call makes a new object over the same App, so what a test changes through one host is
// seen through the next.
class SettingsHost : public kestrava::testing::AppHarness {
public:
    // The pages reach the App through its host, as the frame's step does.
    std::unique_ptr<settings::Host> host() { return kestrava::app::settings_host(*app_); }
    // Opening alone records the wish and the page; the requests tested here go out in the step
    // that follows. Further frames need their own step call.
    void open_and_step(UserSettingsPage page = UserSettingsPage::account) {
        settings::open_settings(app_->settings_window(), page);
        step(kestrava::app::settings_window_step);
    }
    // Reading the list also empties it: the second call in a test returns just what was sent since
    // the first. The key comes before the path, since two requests may share a path but not a
    // purpose.
    std::vector<std::string> sent_paths() {
        std::vector<std::string> paths;
        for (const auto& request : sent_requests()) paths.push_back(request.key + " " + request.path);
        return paths;
    }
    // The whole text has to match. Toasts collect over the life of the App, so a hit says that the
    // text appeared at some time since start(), not that the last action raised it.
    bool toasted(std::string_view text) const {
        return std::ranges::any_of(app_->toasts(), [&](const auto& toast) { return toast.text == text; });
    }
};

// The inset has three regimes. At 880 both sides keep 16, at 1000 both keep 40, and at 1600 the
// window has reached its greatest width: 1600 − 2 × 190 = 1220 remain, centred, while the top and
// bottom stay at 40.
TEST(SettingsGeometry, WindowInsetsByScreenWidth) {
    struct Case {
        float width, x, y;
    };
    for (const auto& c : {Case{880, 16, 16}, Case{1000, 40, 40}, Case{1600, 190, 40}}) {
        const auto rect = settings::window_rect(c.width, 900);
        EXPECT_FLOAT_EQ(rect.x0, c.x) << c.width;
        EXPECT_FLOAT_EQ(c.width - rect.x1, c.x) << c.width;
        EXPECT_FLOAT_EQ(rect.y0, c.y) << c.width;
        EXPECT_FLOAT_EQ(900 - rect.y1, c.y) << c.width;
    }
    // The space above the page jumps at a bound of 520, which already belongs to the larger value.
    EXPECT_FLOAT_EQ(settings::page_top_space(519), 24);
    EXPECT_FLOAT_EQ(settings::page_top_space(520), 64);
    const auto column = settings::page_column(1000);
    EXPECT_FLOAT_EQ(column.width, 696);
    // The left margin centres the column in what is left after 12 are taken off the width: (1000 −
    // 12 − 696) / 2 = 146, and for 800 it is (800 − 12 − 696) / 2 = 46.
    EXPECT_FLOAT_EQ(column.left_margin, (1000 - 12 - 696) / 2.0f);
    EXPECT_FLOAT_EQ(settings::page_column(800).width, 696);
    EXPECT_FLOAT_EQ(settings::page_column(800).left_margin, 46);
    // Both rules meet at 752, where 752 − 56 = 696, so the column does not jump. At 700 the margin
    // is (700 − 12 − 644) / 2 = 22.
    EXPECT_FLOAT_EQ(settings::page_column(700).width, 644) << "below 752: the width − 56";
    EXPECT_FLOAT_EQ(settings::page_column(700).left_margin, 22);
}

// A theme's slot colours are straight; the swatch paints them premultiplied.
TEST(ThemeSlots, SwatchesPremultiplyTheSlotsColourByItsAlpha) {
    struct Case {
        solvane::theme::Rgba slot;
        kestrava::ui::Color32 swatch;
    };
    // Each channel is multiplied by alpha / 255 and rounded to the nearest whole number. In the
    // third case 51 × 128 / 255 = 25.6 becomes 26, where cutting off would give 25. In the last,
    // 255 at alpha 1 keeps 1 while a channel of 1 falls to 0.
    const Case cases[] = {{{200, 100, 50, 255}, {200, 100, 50, 255}},
                          {{200, 100, 50, 0}, {0, 0, 0, 0}},
                          {{200, 100, 51, 128}, {100, 50, 26, 128}},
                          {{255, 1, 0, 1}, {1, 0, 0, 1}}};
    for (const auto& c : cases) {
        const auto swatch = settings::slot_swatch_colour(c.slot);
        // The channels go through int so that a failure prints numbers and not characters.
        EXPECT_TRUE(swatch == c.swatch) << int(swatch.r) << " " << int(swatch.g) << " " << int(swatch.b) << " alpha "
                                        << int(c.slot.a);
    }
}

// The line lies a third of the way down the content: 100 + (700 − 100) / 3 = 300. The answer is an
// index into the positions, and 0 also stands for an empty list and for a page whose first heading
// is still below the line.
TEST(SettingsGeometry, CurrentSectionIsTheLastHeadingAboveTheThirdLine) {
    // Content 100..700: the line is at 300.
    const float none = std::numeric_limits<float>::max();
    struct Case {
        std::vector<float> positions;
        std::size_t current;
    };
    // A heading exactly on the line counts as reached, as 300 in the third case shows. In the last
    // case the largest float marks a heading without a position; the search must step over it and
    // go on, or the heading at 200 behind it would not be found.
    const Case cases[] = {{{}, 0}, {{120, 299, 301}, 1}, {{120, 300, 800}, 1}, {{400, 500}, 0}, {{50, none, 200}, 2}};
    for (const auto& c : cases) EXPECT_EQ(settings::section_in_view(c.positions, 100, 700), c.current);
}

// The entries and sub-headings the sidebar shows for a search.
std::vector<std::string> sidebar_for(std::string_view search) {
    // Builds one text per visible entry, in table order, by the same three questions in turn: is
    // the section shown, does the entry match, and does it match by its label or through a
    // sub-heading.
    std::vector<std::string> shown;
    for (const auto& section : settings::settings_sections()) {
        if (!settings::section_shown(section)) continue;
        for (const auto& entry : section.entries) {
            if (!settings::entry_matches(search, entry)) continue;
            std::string line(entry.label);
            const bool label = settings::label_matches(search, entry);
            // An entry found by its own label stands alone. Sub-headings are added just when they
            // are the reason the entry is shown, so "privacy" gives a bare "Activity Privacy". The
            // index printed is the sub-heading's place among all of its entry's, not among the
            // matches.
            if (!label)
                for (const auto& sub : settings::matching_subheadings(entry, search, false))
                    line += " / " + std::string(sub.text) + " #" + std::to_string(sub.index);
            shown.push_back(line);
        }
    }
    return shown;
}

TEST(SettingsSidebar, SearchShowsEntriesThroughTheirMatchingSubheadings) {
    // Matching ignores case and finds a piece of the text: "security" hits the second sub-heading
    // of Account, which is index 1.
    EXPECT_EQ(sidebar_for("security"), (std::vector<std::string>{"Account / Password & Security #1"}));
    EXPECT_EQ(sidebar_for("authorised"), (std::vector<std::string>{"Connected Apps / Authorised Apps #1"}));
    EXPECT_EQ(sidebar_for("privacy"), (std::vector<std::string>{"Activity Privacy"}))
        << "Data & Privacy is never listed, nor the Billing section";
    EXPECT_TRUE(sidebar_for("billing").empty());
    EXPECT_TRUE(sidebar_for("nothing like this").empty());
    EXPECT_EQ(sidebar_for("").size(), 16u) << "every entry outside Billing but Data & Privacy";
}

// A page not built yet has no sections to lead to: its sub-headings are neither listed nor searched.
TEST(SettingsSidebar, SubheadingsOnlyOfBuiltPages) {
    // "sound" also finds "Soundboard", as a match may end inside a word. The indices 3 and 4 show
    // that the numbers are not restarted for the filtered list; a click can therefore lead to the
    // right section.
    EXPECT_EQ(sidebar_for("sound"),
              (std::vector<std::string>{"Notifications / Sounds #1", "Voice & Video / Sounds #3 / Soundboard #4"}));
    EXPECT_EQ(sidebar_for("readability"), (std::vector<std::string>{"Accessibility / Text Readability #0"}));
    // The two results are found in different ways: Appearance through its sub-heading, Themes
    // through its label.
    EXPECT_EQ(sidebar_for("theme"), (std::vector<std::string>{"Appearance / Theme #0", "Themes"}));
    for (const auto& section : settings::settings_sections())
        for (const auto& entry : section.entries) {
            // With an empty search and the last argument true the whole list comes back. The
            // expected count follows page_built, so the loop holds for a page whichever side of
            // that rule it is on.
            const auto listed = settings::matching_subheadings(entry, "", true);
            EXPECT_EQ(listed.size(), settings::page_built(entry.page) ? entry.subheadings.size() : 0u) << entry.label;
        }
    // These pin the answer for three pages by name, since the loop above takes whatever page_built
    // says.
    EXPECT_TRUE(settings::page_built(UserSettingsPage::connected_apps));
    EXPECT_TRUE(settings::page_built(UserSettingsPage::appearance));
    EXPECT_TRUE(settings::page_built(UserSettingsPage::accessibility));
}

// Two kinds of loading are told apart here. The keyed reads are made once and their result is
// kept, whether good or bad, while the synced settings are read again each time the window opens,
// even though the first read was never answered here.
TEST_F(SettingsHost, OpeningLoadsEachKeyOnceAndTheSyncedSettingsOnEveryOpening) {
    start();
    open_and_step();
    EXPECT_EQ(sent_paths(), (std::vector<std::string>{"us:proto-get /users/@me/settings-proto/1",
                                                      "us:settings /users/@me/settings", "us:me /users/@me",
                                                      "us:connections /users/@me/connections"}));
    // The three answers differ on purpose: an object, an error and an empty array. Each of them
    // must be enough to keep its key from being asked for again.
    answer("us:settings", json::parse(R"({"locale":"en-US"})"));
    answer("us:me", refused());
    answer("us:connections", json::array{});
    settings::close_settings(app_->settings_window());
    // One frame runs with the window closed, so that the next opening counts as a new one and not
    // as a change within the same one.
    step(kestrava::app::settings_window_step);
    open_and_step();
    EXPECT_EQ(sent_paths(), (std::vector<std::string>{"us:proto-get /users/@me/settings-proto/1"}))
        << "a failed load counts as loaded";
}

TEST_F(SettingsHost, DemoModeNeverReadsTheSyncedSettings) {
    kestrava::AppOptions demo;
    demo.demo = true;
    start(demo);
    open_and_step();
    settings::close_settings(app_->settings_window());
    step(kestrava::app::settings_window_step);
    open_and_step();
    // The list holds the requests of both openings, as nothing read it in between. A second
    // opening is included because that is when the read would be repeated outside demo mode.
    for (const auto& path : sent_paths()) EXPECT_FALSE(path.starts_with("us:proto-get")) << path;
}

// The hook counts calls, so the test can require one stop for each time the preview loses its last
// viewer, and none before it was ever shown.
TEST_F(SettingsHost, TheCameraTestStopsWhenNobodyLooksAtIt) {
    start();
    int stops = 0;
    app_->call().interface.stop_camera_preview = [&] { ++stops; };
    open_and_step(UserSettingsPage::account);
    EXPECT_EQ(stops, 0) << "never shown, nothing to stop";
    open_and_step(UserSettingsPage::voice_video);
    step(kestrava::app::settings_window_step);
    EXPECT_EQ(stops, 0) << "running while its page shows";
    // The second step on the new page matters: a stop sent in every frame without the Voice &
    // Video page would count 2 here.
    open_and_step(UserSettingsPage::appearance);
    step(kestrava::app::settings_window_step);
    EXPECT_EQ(stops, 1) << "stopped once on leaving the page";

    // The preview has two possible viewers, the settings page and the call's pop-up. With the
    // window closed but the pop-up open the stop is held back, not dropped; the step has to keep
    // looking at it while the window is closed, or the camera would stay on after the pop-up goes.
    open_and_step(UserSettingsPage::voice_video);
    app_->call().hosts.camera_preview_open = true;
    settings::close_settings(app_->settings_window());
    step(kestrava::app::settings_window_step);
    EXPECT_EQ(stops, 1) << "the call's camera pop-up still shows it";
    app_->call().hosts.camera_preview_open = false;
    step(kestrava::app::settings_window_step);
    EXPECT_EQ(stops, 2) << "stopped once the pop-up is gone";
}

// An answer to a settings change has three outcomes: an object replaces the kept settings,
// something else leaves them, and an error raises a toast and reads the settings anew.
TEST_F(SettingsHost, PatchAnswersReplaceTheSettingsOrToastAndRefetch) {
    start();
    answer("us:settings", json::parse(R"({"locale":"en-US"})"));
    answer("us:patch", json::value(nullptr));
    step(kestrava::app::settings_window_step);
    // The first star follows the pointer to the stored result, the second takes the value out of
    // it. The second would be invalid on a failed result.
    EXPECT_EQ(**app_->result("us:settings"), json::parse(R"({"locale":"en-US"})")) << "a non-object answer is dropped";

    answer("us:patch", json::parse(R"({"locale":"de"})"));
    step(kestrava::app::settings_window_step);
    EXPECT_EQ(**app_->result("us:settings"), json::parse(R"({"locale":"de"})"));

    // Empties the queue, so the list below holds only what the refusal causes.
    sent();
    answer("us:patch", refused("Too many changes."));
    step(kestrava::app::settings_window_step);
    EXPECT_TRUE(toasted("Couldn't save that setting: Too many changes."));
    // The cache is changed before the answer arrives, so after a refusal it holds a value the
    // account never took. Reading the settings again puts the true one back.
    EXPECT_EQ(sent_paths(), (std::vector<std::string>{"us:settings /users/@me/settings"}));

    // A refused synced write follows the same course, but what is read again is the synced message
    // and not the plain settings.
    answer("us:proto", refused("Nope."));
    step(kestrava::app::settings_window_step);
    EXPECT_TRUE(toasted("Couldn't save that setting: Nope."));
    EXPECT_EQ(sent_paths(), (std::vector<std::string>{"us:proto-get /users/@me/settings-proto/1"}));
}

TEST_F(SettingsHost, ProtoReadAppliesOnlyAValidMessage) {
    start();
    discord::settings_proto::RawSettings raw;
    // Setting a field returns the encoded message as text, which is then used below as the
    // service's answer. This gives a valid message without a fixed string in the test.
    const auto encoded = raw.set(discord::settings_proto::SettingPath::sticker_animation,
                                 {discord::settings_proto::SettingValue::WrappedU32{1}});
    ASSERT_TRUE(encoded);
    // The four forms fail at different places: a number instead of text, text that does not
    // decode, an object without the member, and an array instead of an object. They come before
    // the good answer, while raw_settings() is still null, so null afterwards proves that none was
    // applied.
    for (const char* bad : {R"({"settings":5})", R"({"settings":"***"})", R"({})", "[]"}) {
        answer("us:proto-get", json::parse(bad));
        step(kestrava::app::settings_window_step);
        EXPECT_EQ(app_->raw_settings(), nullptr) << bad;
    }
    answer("us:proto-get", json::value{{"settings", *encoded}});
    step(kestrava::app::settings_window_step);
    // An ASSERT and not an EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(app_->raw_settings(), nullptr);
    EXPECT_EQ(app_->raw_settings()->uint(discord::settings_proto::SettingPath::sticker_animation), 1u);
}

// Tests of this layer change the language, the sticker mode and the emoji switch, which belong to
// the process and not to the App. The destructor sets them back, otherwise a later test in the
// same run would begin with them.
class SettingsLayer : public SettingsHost {
public:
    SettingsLayer() { start(); }
    ~SettingsLayer() override {
        kestrava::i18n::set_language("en-US");
        kestrava::prefs::ANIMATE_STICKERS = 0;
        kestrava::ui::animation::set_animate_emoji(true);
    }
};

// A locale change acts in three places at once: the window's language, the backend's own copy
// through SetAccountLocale, and the account through the patch. The command for the backend comes
// first, so it is already handled when the patch itself goes out.
TEST_F(SettingsLayer, LocaleTextSwitchesLanguageAndHeaderBeforeTheAnswer) {
    answer("us:settings", json::parse(R"({"locale":"en-US","animate_emoji":true})"));
    settings::set_account_setting(*host(), "locale", json::value("fr"));
    EXPECT_EQ(kestrava::i18n::current_language_code(), std::optional<std::string_view>("fr"));
    auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(std::get<Command::SetAccountLocale>(commands[0].value).locale, "fr");
    const auto& patch = std::get<Command::Request>(commands[1].value);
    EXPECT_EQ(patch.key, "us:patch");
    EXPECT_EQ(patch.method, HttpMethod::patch);
    EXPECT_EQ(*patch.body, json::parse(R"({"locale":"fr"})"));
    EXPECT_EQ(settings::account_setting_value(*host(), "locale"), json::value("fr")) << "the cache changes at once";

    // A value that is not text still takes the general path of a patch. The language code stays
    // "fr", and one command instead of two shows that SetAccountLocale was left out.
    settings::set_account_setting(*host(), "locale", json::value(7));
    EXPECT_EQ(kestrava::i18n::current_language_code(), std::optional<std::string_view>("fr"));
    commands = sent();
    ASSERT_EQ(commands.size(), 1u) << "a number is sent, but switches nothing";
    EXPECT_EQ(*std::get<Command::Request>(commands[0].value).body, json::parse(R"({"locale":7})"));
}

// The two readers treat null differently. user_setting_bool wants a bool and falls back for null,
// text or an absent result; account_setting_value returns what is there, so a null member is a
// JSON null, while nullopt means there is nothing to read.
TEST_F(SettingsLayer, ReadersFallBackWithoutABoolOrWithoutSettings) {
    EXPECT_EQ(settings::account_setting_value(*host(), "locale"), std::nullopt);
    answer("us:settings", json::parse(R"({"a":null,"b":false,"c":"yes"})"));
    EXPECT_TRUE(settings::user_setting_bool(*host(), "a", true)) << "null gives the default";
    EXPECT_FALSE(settings::user_setting_bool(*host(), "b", true));
    EXPECT_TRUE(settings::user_setting_bool(*host(), "c", true));
    EXPECT_EQ(settings::account_setting_value(*host(), "a"), json::value(nullptr));
    // A stored error counts like no settings at all. The fallback here is false, the opposite of
    // the earlier ones, so a reader that simply returned true would be caught.
    answer("us:settings", refused());
    EXPECT_FALSE(settings::user_setting_bool(*host(), "b", false));
}

TEST_F(SettingsLayer, StickerModeFromTheAccountUntilSyncedSettingsArrive) {
    struct Case {
        const char* settings;
        std::uint8_t mode;
    };
    // Starting from mode 1: 5 is clamped to 2; 1.5 and a text leave it.
    for (const auto& c : {Case{R"({"animate_stickers":5})", 2}, Case{R"({"animate_stickers":1.5})", 1},
                          Case{R"({"animate_stickers":"2"})", 1}, Case{R"({})", 1}, Case{R"({"animate_stickers":0})", 0}}) {
        // Both copies are set back before each case, since the answer writes the process-wide
        // value and the preference alike, and the cases that expect 1 rest on finding it there.
        kestrava::prefs::ANIMATE_STICKERS = 1;
        app_->prefs().animate_stickers = 1;
        // No step is needed: the sticker mode is taken over as the answer is stored, so it can be
        // read on the next line.
        answer("us:settings", json::parse(c.settings));
        EXPECT_EQ(kestrava::prefs::ANIMATE_STICKERS.load(), c.mode) << c.settings;
        EXPECT_EQ(app_->prefs().animate_stickers, c.mode) << c.settings;
    }
    // Synced settings win, even against the account; an absent field is 0.
    discord::settings_proto::UserSettings synced;
    // The message is empty, so its sticker mode reads as 0. The account then says 2 and the mode
    // must still be 0, which shows that the plain setting has lost its say once a synced message
    // exists.
    app_->apply_user_settings(synced, false);
    answer("us:settings", json::parse(R"({"animate_stickers":2})"));
    EXPECT_EQ(kestrava::prefs::ANIMATE_STICKERS.load(), 0);
    settings::set_synced_setting(*host(), discord::settings_proto::SettingPath::sticker_animation,
                                 {discord::settings_proto::SettingValue::WrappedU32{1}});
    // The write changes the App's copy of the synced settings, and this call carries the new value
    // over to the process-wide mode, without waiting for the service.
    settings::sync_animation_settings(*host());
    EXPECT_EQ(kestrava::prefs::ANIMATE_STICKERS.load(), 1);
    const auto requests = sent_requests();
    ASSERT_FALSE(requests.empty());
    // The last request is the one looked at, as others may stand before it. A synced write has its
    // own key, and its body carries the encoded message as text.
    EXPECT_EQ(requests.back().key, "us:proto");
    EXPECT_EQ(requests.back().path, "/users/@me/settings-proto/1");
    EXPECT_TRUE(requests.back().body->as_object().at("settings").is_string());
}

// Without a loaded message there is nothing for the change to be made in. The write is given up
// with a toast and is not kept for later. Only the start of the text is compared, because the
// reason follows it.
TEST_F(SettingsLayer, SyncedWritesWithoutSyncedSettingsAreToasted) {
    settings::set_synced_setting(*host(), discord::settings_proto::SettingPath::spam_filter,
                                 {discord::settings_proto::SettingValue::U64{2}});
    EXPECT_TRUE(sent_requests().empty());
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_TRUE(app_->toasts()[0].text.starts_with("Couldn't change that setting: "));
}

// Three states have to stay apart: true, false and not known. Settings that are not loaded, an
// unknown name and a "consented" that is not a bool all give nullopt, not false, so a page can't
// take an unread consent for a refusal.
TEST_F(SettingsLayer, ConsentsFlipInTheCacheAndPostTheGrantOrRevoke) {
    EXPECT_EQ(settings::consent_value(*host(), "usage_statistics"), std::nullopt) << "not loaded";
    answer("us:consent", json::parse(R"({"usage_statistics":{"consented":true},"personalization":{"consented":"yes"}})"));
    EXPECT_EQ(settings::consent_value(*host(), "usage_statistics"), true);
    EXPECT_EQ(settings::consent_value(*host(), "personalization"), std::nullopt) << "not a bool";
    EXPECT_EQ(settings::consent_value(*host(), "other"), std::nullopt);

    // Two changes follow each other without an answer between them. Both are posted, in order, and
    // the second doesn't wait for the first.
    settings::set_consent(*host(), "usage_statistics", false);
    EXPECT_EQ(settings::consent_value(*host(), "usage_statistics"), false) << "the cache changes at once";
    settings::set_consent(*host(), "usage_statistics", true);
    const auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].key, "us:consent-post");
    EXPECT_EQ(requests[0].method, HttpMethod::post);
    EXPECT_EQ(requests[0].path, "/users/@me/consent");
    // Both lists are in the body each time, the unused one empty. The name moves from "revoke" to
    // "grant" with the new value.
    EXPECT_EQ(*requests[0].body, json::parse(R"({"grant":[],"revoke":["usage_statistics"]})"));
    EXPECT_EQ(*requests[1].body, json::parse(R"({"grant":["usage_statistics"],"revoke":[]})"));
}

// The result is the position in the list, not the stored value: 2 is the second choice and gives
// 1. An unknown value such as 9 gives 0, which is always a valid position here as the list is not
// empty.
TEST(SettingsLayerChoices, AValueOutsideTheChoicesSelectsTheFirst) {
    const std::array<settings::SyncedChoice, 3> choices{{{3, "a"}, {2, "b"}, {1, "c"}}};
    EXPECT_EQ(settings::synced_choice_index(2, choices), 1u);
    EXPECT_EQ(settings::synced_choice_index(1, choices), 2u);
    EXPECT_EQ(settings::synced_choice_index(9, choices), 0u);
}

// One string holds the armed row, so arming a row disarms the one before it without a pass over
// the rows. The confirmed id is written only when the clicked row is the armed one.
TEST(ConnectedAppsPage, DeauthoriseArmsOneRowAtATimeAndTheSecondClickConfirms) {
    std::string pending;
    std::optional<std::string> confirmed;
    settings::deauthorise_click(pending, "A", confirmed);
    EXPECT_EQ(pending, "A");
    settings::deauthorise_click(pending, "B", confirmed);
    EXPECT_EQ(pending, "B") << "the arming moves to B; A reads Deauthorise again";
    EXPECT_FALSE(confirmed);
    settings::deauthorise_click(pending, "B", confirmed);
    EXPECT_EQ(confirmed, "B");
    confirmed.reset();
    pending.clear();
    // Empty text means that nothing is armed, and a token without an id has an empty id too, as
    // the next test shows. Compared plainly the two would be equal and a first click would
    // confirm; the empty id is therefore ruled out.
    settings::deauthorise_click(pending, "", confirmed);
    EXPECT_FALSE(confirmed) << "nothing armed confirms nothing";
}

// Every entry gives a card, even one that is not an object, so the cards keep the answer's count
// and order. Parts that can't be read are replaced one by one: the scope 5 is left out, and an
// absent name becomes "Unknown app".
TEST(ConnectedAppsPage, TokensBecomeCards) {
    const auto apps = settings::authorised_apps(json::parse(R"([
        {"id": "7", "scopes": ["identify", 5, "guilds"], "application": {"name": "Crab Bot", "description": "Pinches."}},
        {"id": "8", "scopes": []},
        "not an object"])"));
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].token_id, "7");
    EXPECT_EQ(apps[0].name, "Crab Bot");
    EXPECT_EQ(apps[0].description, "Pinches.");
    EXPECT_EQ(apps[0].scopes, (std::vector<std::string>{"identify", "guilds"}));
    EXPECT_EQ(apps[1].name, "Unknown app");
    EXPECT_EQ(apps[2].token_id, "");
    EXPECT_EQ(apps[2].name, "Unknown app");
}

TEST(AccountPage, EmailMasking) {
    struct Case {
        std::string_view email;
        bool revealed, streamer;
        std::string_view shown;
        bool offers_reveal;  // Reveal or Hide beside the value
    };
    // The part before the first @ is masked with one star per character, not per byte: "é" takes
    // two bytes in UTF-8 but gives one star, and "a@b@c" gives "*@b@c". Streamer mode outweighs a
    // reveal and also takes the button away. An address without an @ is shown as it is, with
    // nothing to reveal.
    const Case cases[] = {
        {"abc@x.io", false, false, "***@x.io", true},     {"abc@x.io", true, false, "abc@x.io", true},
        {"é@x.io", false, false, "*@x.io", true},          {"a@b@c", false, false, "*@b@c", true},
        {"no-at-sign", false, false, "no-at-sign", false}, {"abc@x.io", true, true, "***@x.io", false},
        {"", false, false, "None", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::displayed_email(c.email, c.revealed, c.streamer), c.shown) << c.email;
        EXPECT_EQ(settings::email_maskable(c.email, c.streamer), c.offers_reveal) << c.email;
    }
}

TEST(AccountPage, DoneButtonsAndTheRequestsTheyMake) {
    settings::AccountEdit edit;
    struct Case {
        AccountDialog dialog;
        std::string new_value, password, confirm;
        bool enabled;
    };
    // A username counts after trimming, so three spaces are no name. A new password needs eight
    // characters: 1234567 has seven and fails although both fields agree. The current password is
    // required in all three dialogs.
    const Case cases[] = {
        {AccountDialog::username, "  Crab_Builder ", "pw", "", true},
        {AccountDialog::username, "   ", "pw", "", false},
        {AccountDialog::username, "crab", "", "", false},
        {AccountDialog::email, "me@x.io", "pw", "", true},
        {AccountDialog::email, "no at", "pw", "", false},
        {AccountDialog::password, "1234567", "old", "1234567", false},
        {AccountDialog::password, "12345678", "old", "12345678", true},
        {AccountDialog::password, "12345678", "old", "12345679", false},
        {AccountDialog::password, "12345678", "", "12345678", false},
    };
    for (const auto& c : cases) {
        edit.new_value = c.new_value;
        edit.password = c.password;
        edit.confirm = c.confirm;
        EXPECT_EQ(settings::done_enabled(edit, c.dialog, false), c.enabled) << c.new_value;
        // The last argument says that a request is on its way. It outweighs all the fields, so a
        // second click can't send the change twice.
        EXPECT_FALSE(settings::done_enabled(edit, c.dialog, true)) << "never while in flight";
    }
    // The username is trimmed and put in lower case for the request, while the password keeps its
    // spaces, as they may be part of it.
    edit.new_value = "  Crab_Builder ";
    edit.password = " pw ";
    auto request = settings::change_request(edit, AccountDialog::username);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, HttpMethod::patch);
    EXPECT_EQ(request->path, "/users/@me");
    EXPECT_EQ(*request->body, json::parse(R"({"username":"crab_builder","password":" pw "})"));
    // An email is trimmed too, but its case is left alone. The token member is always in this
    // body, as null.
    edit.new_value = " me@x.io ";
    EXPECT_EQ(*settings::change_request(edit, AccountDialog::email)->body,
              json::parse(R"({"email":"me@x.io","email_token":null,"password":" pw "})"));
    // The new password goes out exactly as typed, with its last space. The confirmation still
    // holds "12345678" from the cases above, so change_request does not compare the two:
    // done_enabled has to be asked first.
    edit.new_value = "new pass ";
    EXPECT_EQ(*settings::change_request(edit, AccountDialog::password)->body,
              json::parse(R"({"password":" pw ","new_password":"new pass "})"));
}

// Runs the account changes through the same functions as the dialogs, but without a frame. The
// edit lives in the settings window and edit() returns a reference to it, so tests and code under
// test work on one state.
class AccountChanges : public SettingsHost {
public:
    AccountChanges() { start(); }
    settings::AccountEdit& edit() { return app_->settings_window().account; }
    void submit(AccountDialog dialog) {
        // The dialog is toggled before the fields are filled, as opening one throws away what was
        // typed. In the other order the request would be built from empty fields.
        settings::toggle_dialog(edit(), dialog);
        edit().new_value = "12345678";
        edit().confirm = "12345678";
        edit().password = "current";
        settings::submit_change(*host(), edit(), *settings::change_request(edit(), dialog));
    }
    // Stores the answer, then takes it out again and hands it to the handler. Taking it removes it
    // from the App, so the next answer is not confused with this one.
    void deliver_answer(kestrava::app::RequestResult result) {
        answer(std::string(settings::kAccountKey), std::move(result));
        settings::handle_account_answer(*host(), edit(), *app_->take_result(settings::kAccountKey));
    }
    // Reading empties the whole command queue. Commands of other kinds are dropped on the way, so
    // a test that needs those has to call sent() instead.
    std::vector<Command::FinishMfa> finishes() {
        std::vector<Command::FinishMfa> out;
        for (auto& command : sent())
            if (auto* finish = std::get_if<Command::FinishMfa>(&command.value)) out.push_back(std::move(*finish));
        return out;
    }
};

// A change is sent again from the stored request, not from the fields, so every attempt has the
// same method, path and body. A second-factor answer is added beside it and leaves the request
// itself as it was.
TEST_F(AccountChanges, EverySendRepeatsTheSameRequestAndTheLastCarriesTheAnswer) {
    submit(AccountDialog::password);
    settings::send_account_request(*host(), edit(), std::nullopt);
    edit().mfa = settings::MfaChallenge{.ticket = "t1", .methods = {"totp"}};
    edit().mfa_method = "totp";
    // The code is typed with a space, as authenticator apps often show it. It goes out as
    // "123456".
    edit().mfa_code = "123 456";
    settings::confirm_mfa(*host(), edit());
    const auto sends = finishes();
    ASSERT_EQ(sends.size(), 3u);
    for (const auto& send : sends) {
        EXPECT_EQ(send.key, "us:acct");
        EXPECT_EQ(send.method, HttpMethod::patch);
        EXPECT_EQ(send.path, "/users/@me");
        EXPECT_EQ(*send.body, json::parse(R"({"password":"current","new_password":"12345678"})"));
    }
    // The first two sends carry no answer, because nullopt was passed. The ticket binds the third
    // to its challenge.
    EXPECT_FALSE(sends[0].mfa || sends[1].mfa);
    ASSERT_TRUE(sends[2].mfa);
    EXPECT_EQ(sends[2].mfa->ticket, "t1");
    EXPECT_EQ(sends[2].mfa->mfa_type, "totp");
    EXPECT_EQ(sends[2].mfa->data, "123456");
    // None of the three has been answered, so the key still counts as in flight.
    EXPECT_TRUE(app_->in_flight("us:acct"));

    settings::AccountEdit nothing;
    settings::send_account_request(*host(), nothing, std::nullopt);
    EXPECT_TRUE(finishes().empty()) << "no stored request, nothing sent";
}

TEST_F(AccountChanges, AnExtensionMethodIsSentByItsName) {
    // The stored request is filled in by hand, since no dialog makes one with such a method.
    // PROPPATCH comes from WebDAV and shows that the method travels as a name.
    edit().last_request = settings::AccountRequest{.method = backend::RequestMethod::named("PROPPATCH"),
                                                   .path = "/users/@me/x",
                                                   .body = std::nullopt,
                                                   .kind = settings::AccountChangeKind::username};
    settings::send_account_request(*host(), edit(), std::nullopt);
    const auto sends = finishes();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].method.name(), "PROPPATCH");
    EXPECT_EQ(sends[0].path, "/users/@me/x");
}

TEST_F(AccountChanges, ChallengesKeepOnlyMethodsThisProgramCanAnswer) {
    struct Case {
        const char* methods;
        std::vector<std::string> kept;
    };
    // Of the offered types "password" and "totp" are kept, in the order of the answer, and entries
    // that aren't objects with a text type are passed over. With none left there is no challenge
    // to show, so an error takes its place.
    const Case cases[] = {
        {R"([{"type":"webauthn"},{"type":"sms"}])", {}},
        {R"([{"type":"webauthn"},{"type":"totp"}])", {"totp"}},
        {R"([{"type":"password"},{"type":"totp"},"x",{"type":7}])", {"password", "totp"}},
    };
    for (const auto& c : cases) {
        submit(AccountDialog::username);
        // A challenge arrives as a successful answer with an "__mfa" member, so the handler has to
        // look for it before it treats the answer as a finished change.
        deliver_answer(json::parse(std::string(R"({"__mfa":{"ticket":"tk","methods":)") + c.methods + "}}"));
        if (c.kept.empty()) {
            EXPECT_FALSE(edit().mfa) << c.methods;
            ASSERT_TRUE(edit().error) << c.methods;
            EXPECT_EQ(*edit().error, "Discord wants a security key or a texted code for this, which Kestrava can't "
                                     "do: make this change on discord.com.");
        } else {
            ASSERT_TRUE(edit().mfa) << c.methods;
            EXPECT_EQ(edit().mfa->methods, c.kept);
            EXPECT_EQ(edit().mfa->ticket, "tk");
            // The first kept method is chosen beforehand, so there is a valid choice before anyone
            // picks one.
            EXPECT_EQ(edit().mfa_method, c.kept.front());
            EXPECT_FALSE(edit().error);
        }
        EXPECT_EQ(edit().pending, settings::AccountChangeKind::username) << "pending stays";
    }
    // The last case above left no error, so the one found here comes from this answer. The 7 where
    // an object belongs is read as a challenge without methods, not as a success.
    deliver_answer(json::parse(R"({"__mfa":7})"));
    EXPECT_TRUE(edit().error) << "a challenge without methods gives the fixed message";
}

TEST_F(AccountChanges, SuccessesToastWipeTheEditAndKeepANewToken) {
    submit(AccountDialog::password);
    // Takes away the command of the submit, so that the next reading holds nothing but what the
    // answer causes.
    sent();
    deliver_answer(json::parse(R"({"token":"new-token"})"));
    EXPECT_TRUE(toasted("Password changed."));
    EXPECT_TRUE(edit().password.empty());
    EXPECT_FALSE(edit().last_request) << "the stored request with its passwords goes";
    EXPECT_EQ(edit().open, AccountDialog::none);
    // A changed password brings a new token, which has to reach the backend. Otherwise it would go
    // on with the old one.
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::SetToken>(commands[0].value).token, "new-token");

    submit(AccountDialog::password);
    sent();
    deliver_answer(json::parse(R"({"id":"1"})"));
    EXPECT_TRUE(sent().empty()) << "no token: the login stays";

    submit(AccountDialog::username);
    deliver_answer(json::parse(R"({"id":"5","username":"newname"})"));
    EXPECT_TRUE(toasted("Username changed."));
    // The answer's user record replaces the App's own, so the account page shows the new name
    // without another read.
    ASSERT_TRUE(app_->store().me);
    EXPECT_EQ(app_->store().me->username, "newname");
    EXPECT_EQ(settings::account_fields(*host()).username, "newname");
}

// What is kept after a refusal differs by field: the one-time code is cleared, while the dialog
// and the password remain for another try. Closing the window then wipes them all.
TEST_F(AccountChanges, AnErrorStaysInTheDialogAndAClosedWindowForgetsThePasswords) {
    submit(AccountDialog::email);
    edit().mfa_code = "typed";
    deliver_answer(refused("Password does not match."));
    EXPECT_EQ(edit().error, std::optional<std::string>("Password does not match."));
    EXPECT_TRUE(edit().mfa_code.empty());
    EXPECT_EQ(edit().open, AccountDialog::email);
    EXPECT_EQ(edit().password, "current");
    // No step follows: close_settings itself wipes the edit, so the passwords do not wait in
    // memory for another frame.
    settings::close_settings(app_->settings_window());
    EXPECT_TRUE(edit().password.empty());
    EXPECT_FALSE(edit().last_request);
    EXPECT_EQ(edit().open, AccountDialog::none);
}

TEST_F(AccountChanges, AnEndedBackendGivesAnErrorInsteadOfAnEndlessSpinner) {
    submit(AccountDialog::username);
    sent();
    // With the queue closed the command can't be delivered and no answer will ever come. The send
    // has to store a failed result under the key itself, which also ends the in-flight state.
    commands_->close();
    settings::send_account_request(*host(), edit(), std::nullopt);
    EXPECT_FALSE(app_->in_flight("us:acct"));
    const auto* stored = app_->result("us:acct");
    ASSERT_NE(stored, nullptr);
    // The star gives the stored result, and that result tested as a bool is false when it holds an
    // error.
    EXPECT_FALSE(*stored);
}

TEST_F(AccountChanges, ClosingADialogInFlightDropsItsLaterAnswer) {
    submit(AccountDialog::username);
    // Toggling the open dialog closes it. The request can't be called back, so its answer still
    // arrives and must find no pending change to finish: no toast is raised.
    settings::toggle_dialog(edit(), AccountDialog::username);
    EXPECT_EQ(edit().open, AccountDialog::none);
    deliver_answer(json::parse(R"({"id":"5","username":"late"})"));
    EXPECT_TRUE(app_->toasts().empty());
    settings::toggle_dialog(edit(), AccountDialog::username);
    edit().new_value = "typed";
    settings::toggle_dialog(edit(), AccountDialog::email);
    EXPECT_EQ(edit().open, AccountDialog::email);
    EXPECT_TRUE(edit().new_value.empty()) << "opening another dialog throws the typed text away";
}

// Blankness is judged after trimming, but a name that passes is returned untrimmed. The pronouns
// are returned trimmed, since empty text there means that no dot is drawn.
TEST(ProfilesPage, ThePreviewShowsTheNameAsTypedOrTheUserName) {
    EXPECT_EQ(settings::preview_name("  Ana", "ana_b"), "  Ana") << "leading spaces stay";
    EXPECT_EQ(settings::preview_name("   ", "ana_b"), "ana_b");
    // U+3000 is the ideographic space. A trim that knows only ASCII blanks would take it for a
    // name.
    EXPECT_EQ(settings::preview_name("\u3000\t", "ana_b"), "ana_b") << "Unicode white space";
    EXPECT_EQ(settings::preview_name("", "ana_b"), "ana_b");
    EXPECT_EQ(settings::shown_pronouns("  she/her "), "she/her");
    EXPECT_EQ(settings::shown_pronouns(" \u00a0 "), "") << "blanks show no dot";
}

// The three texts of an edit, without theme colours.
settings::ProfileEdit profile_texts(std::string name, std::string pronouns, std::string bio) {
    // Two edits made here have the same colour fields, so a comparison between them finds
    // differences in the texts alone.
    return {.global_name = std::move(name), .pronouns = std::move(pronouns), .bio = std::move(bio),
            .theme_colors = std::nullopt, .two_colours = false};
}

// The name and the rest of the profile belong to two requests, and the name's comes first when
// both are due. A blank name becomes null, which removes it, and another is trimmed; pronouns and
// bio go out as typed, and together even if one of them changed.
TEST(ProfilesPage, SavesSendOnlyWhatChanged) {
    const settings::ProfileEdit saved = profile_texts("Crab", "they", "hi");
    struct Case {
        settings::ProfileEdit edited;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {saved, {}},
        {profile_texts("   ", "they", "hi"), {R"(us:me-patch {"global_name":null})"}},
        {profile_texts(" New ", "they", "hi"), {R"(us:me-patch {"global_name":"New"})"}},
        {profile_texts("Crab", "they", " hello "),
         {R"(us:profile-patch {"pronouns":"they","bio":" hello "})"}},
        {profile_texts("", " ", "hi"),
         {R"(us:me-patch {"global_name":null})", R"(us:profile-patch {"pronouns":" ","bio":"hi"})"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        for (const auto& save : settings::profile_saves(c.edited, saved))
            shown.push_back(std::string(save.key) + " " + json::serialize(save.body));
        EXPECT_EQ(shown, c.sent);
    }
}

TEST(ProfilesPage, ThemeColoursGoOutOnlyWhenPickedOtherThanSaved) {
    using Colours = std::optional<std::array<std::uint32_t, 2>>;
    const auto edit = [](Colours colours) {
        return settings::ProfileEdit{.global_name = "Crab", .pronouns = "they", .bio = "hi", .theme_colors = colours,
                                     .two_colours = true};
    };
    // Colours are compared as a pair. Equal pairs, or none on both sides, give no request at all;
    // a change in the second colour alone sends both.
    struct Case {
        Colours saved, edited;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {Colours{{1, 2}}, Colours{{1, 2}}, {}},
        {Colours{{1, 2}}, Colours{{1, 3}}, {R"(us:profile-patch {"theme_colors":[1,3]})"}},
        {std::nullopt, Colours{{7, 7}}, {R"(us:profile-patch {"theme_colors":[7,7]})"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        for (const auto& save : settings::profile_saves(edit(c.edited), edit(c.saved)))
            shown.push_back(std::string(save.key) + " " + json::serialize(save.body));
        EXPECT_EQ(shown, c.sent);
    }
    // Texts and colours changed together share one body. Without a text change the pronouns and
    // the bio stay out of it, as the cases above show.
    auto bio_too = edit(Colours{{1, 3}});
    bio_too.bio = "new";
    ASSERT_EQ(settings::profile_saves(bio_too, edit(Colours{{1, 2}})).size(), 1u) << "one request for the profile";
    EXPECT_EQ(json::serialize(settings::profile_saves(bio_too, edit(Colours{{1, 2}})).front().body),
              R"({"pronouns":"they","bio":"new","theme_colors":[1,3]})");
}

// The bio may stand in two places, the profile's own data and the user record. The first that
// isn't blank wins, so "  " gives way to "record bio", but a winning text keeps its spaces.
TEST(ProfilesPage, SavedTextsComeFromTheFirstProfileWithContent) {
    discord::model::User me;
    me.username = "crab";
    me.global_name = "Crab";
    discord::model::UserProfile profile;
    profile.user.bio = "record bio";
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->bio = "  ";
    profile.user_profile->pronouns = " she ";
    const auto saved = settings::saved_profile(me, &profile);
    EXPECT_EQ(saved.global_name, "Crab");
    EXPECT_EQ(saved.pronouns, " she ") << "taken untrimmed";
    EXPECT_EQ(saved.bio, "record bio") << "a blank bio is passed over";
    EXPECT_FALSE(saved.theme_colors) << "no theme colours";

    // One stored colour fills both places, and two_colours remembers that there was just one. Of
    // three colours the first two are taken.
    profile.user_profile->theme_colors = std::vector<std::uint32_t>{0x123456};
    const auto one = settings::saved_profile(me, &profile);
    EXPECT_EQ(one.theme_colors, (std::array<std::uint32_t, 2>{0x123456, 0x123456}));
    EXPECT_FALSE(one.two_colours);
    profile.user_profile->theme_colors = std::vector<std::uint32_t>{0x123456, 0xABCDEF, 0x1};
    const auto two = settings::saved_profile(me, &profile);
    EXPECT_EQ(two.theme_colors, (std::array<std::uint32_t, 2>{0x123456, 0xABCDEF}));
    EXPECT_TRUE(two.two_colours);
}

// What a person typed stays until every save of "Save Changes" went through:
// a refused display name is still there after the profile's save succeeds,
// whichever answers first, and an avatar's upload leaves unsaved typing alone.
TEST_F(SettingsHost, ProfileEditsStayUntilEverySaveOfTheirRoundSucceeded) {
    const json::value saved_user = json::parse(R"({"id":"5","username":"crab","global_name":"New"})");
    struct Answer {
        const char* key;
        bool ok;
    };
    struct Case {
        const char* what;
        std::vector<const char*> sent;
        // The order of the answers is part of the case: the second and third cases differ in
        // nothing else, and both must keep the typed texts.
        std::vector<Answer> answers;  // one frame each, in order
        bool edit_kept;
    };
    const Case cases[] = {
        {"both succeed", {"us:me-patch", "us:profile-patch"}, {{"us:me-patch", true}, {"us:profile-patch", true}}, false},
        {"the name refused first", {"us:me-patch", "us:profile-patch"},
         {{"us:me-patch", false}, {"us:profile-patch", true}}, true},
        {"the profile saved before the name's refusal", {"us:me-patch", "us:profile-patch"},
         {{"us:profile-patch", true}, {"us:me-patch", false}}, true},
        {"the avatar while typing", {"us:avatar"}, {{"us:avatar", true}}, true},
    };
    for (const Case& c : cases) {
        // Each case starts a fresh App. The check of the refusal toast depends on it, as the last
        // case expects none after two cases that raised one. The window reference is taken after
        // this call for the same reason.
        start();
        app_->store().me = *discord::model::User::deserialize_value_ref(saved_user);
        auto& window = app_->settings_window();
        window.profile_edit = profile_texts("New", "they", "typed");
        window.profile_save_refused = false;
        // The requests are started together before the first answer, so that after one answer the
        // other is still in flight and the round can't yet be called finished.
        for (const char* key : c.sent) host()->start_request(key, HttpMethod::patch, "/users/@me", json::object{});
        for (const Answer& a : c.answers) {
            if (a.ok) answer(a.key, saved_user);
            else answer(a.key, refused());
            // Called once per answer, as a frame would. The outcome of an early answer has to be
            // remembered until the last one, because the edit is dropped only at the end of a
            // round without a refusal.
            settings::take_profile_save_answers(*host());
        }
        ASSERT_EQ(window.profile_edit.has_value(), c.edit_kept) << c.what;
        if (c.edit_kept) {
            EXPECT_EQ(window.profile_edit->bio, "typed") << c.what;
        }
        // Every case has at least one answer that succeeds, and that one is reported even if its
        // partner was refused.
        EXPECT_TRUE(toasted("Profile saved.")) << c.what;
        EXPECT_EQ(toasted("Couldn't save your profile: Discord refused that."),
                  std::ranges::any_of(c.answers, [](const Answer& a) { return !a.ok; }))
            << c.what;
    }
}

TEST_F(SettingsHost, AnOversizedGifIsRefusedWithoutARequest) {
    start();
    const auto path = std::filesystem::temp_directory_path() / "kestrava-settings-big.gif";
    {
        std::ofstream out(path, std::ios::binary);
        out << "GIF89a";
        // The limit is 4096 × 1024 = 4,194,304 bytes. The six bytes of the signature and these
        // 4,194,305 zeros make 4,194,311. The signature is what marks the file as a GIF; no
        // picture is needed behind it.
        out << std::string(4'194'305, '\0');
    }
    sent();
    settings::upload_avatar(*host(), path);
    // The file can go at once, since the toast is expected without a step: the refusal is decided
    // inside upload_avatar.
    std::filesystem::remove(path);
    EXPECT_TRUE(sent_requests().empty());
    EXPECT_TRUE(toasted("Animated GIFs must be under 4096 KB."));
}

// The page names the language the window is drawn in: the account's while
// the window follows it, else the window's own (before READY, or a READY that
// names none, as the demo's).
TEST_F(SettingsHost, TheLanguageShownIsTheOneTheWindowIsDrawnIn) {
    struct Case {
        const char* window;
        const char* settings;
        const char* shown;
    };
    start();
    // In the second case the window is drawn in Brazilian Portuguese and the account says "en-US":
    // the window's language is shown. In the third the account's "pt-PT" is one the window follows
    // in its "pt-BR" text, so the account's code is named. A code the page does not list appears
    // as the code itself, and a locale of 7 counts as none.
    for (const auto& c : {Case{"pt-BR", R"({"theme":"dark"})", "Português do Brasil"},
                          Case{"pt-BR", R"({"locale":"en-US"})", "Português do Brasil"},
                          Case{"pt-BR", R"({"locale":"pt-PT"})", "pt-PT"},
                          Case{"de", R"({"locale":"de"})", "Deutsch"},
                          Case{"en-US", R"({"locale":7})", "English, USA"},
                          Case{"xx", R"({"locale":"xx"})", "xx"},
                          Case{"xx", R"({})", "English, USA"}}) {
        kestrava::i18n::set_language(c.window);
        answer("us:settings", json::parse(c.settings));
        EXPECT_EQ(settings::language_display(settings::shown_locale(*host())), c.shown)
            << "window " << c.window << ", settings " << c.settings;
    }
    // The language belongs to the process and this fixture does not restore it, so the test does
    // so itself.
    kestrava::i18n::set_language("en-US");
}

TEST_F(SettingsHost, LanguageChoicesSendOnlyAChangeFromTheShownOne) {
    start();
    kestrava::i18n::set_language("pt-BR");
    answer("us:settings", json::parse(R"({"locale":"en-US"})"));
    // The choice is compared with the language shown, not with the account's. Here the account
    // holds "en-US" and the window shows "pt-BR", so picking "pt-BR" is no change, while "en-US"
    // below is sent although the account already has it.
    settings::choose_language(*host(), "pt-BR");
    EXPECT_TRUE(sent().empty()) << "picking the language shown sends nothing";
    settings::choose_language(*host(), "en-US");
    EXPECT_EQ(kestrava::i18n::current_language_code(), "en-US") << "the window follows at once";
    EXPECT_EQ(settings::shown_locale(*host()), "en-US");
    EXPECT_EQ(sent_requests().size(), 1u);
    // "pt-PT" is shown as a bare code with no row of its own. Choosing the "pt-BR" row has to
    // count as a change, although the window draws both in the same language.
    answer("us:settings", json::parse(R"({"locale":"pt-PT"})"));
    kestrava::i18n::set_language("pt-PT");
    settings::choose_language(*host(), "pt-BR");
    EXPECT_EQ(settings::shown_locale(*host()), "pt-BR");
    EXPECT_EQ(sent_requests().size(), 1u) << "a listed row replaces a code the page doesn't list";
    kestrava::i18n::set_language("en-US");
}

TEST_F(SettingsHost, ChoosingTheSameClockTwiceWritesThePreferencesOnce) {
    const auto dir = std::filesystem::temp_directory_path() / "kestrava-settings-clock";
    // Clears what an earlier, broken-off run may have left, so that the file found below was
    // written by this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    kestrava::AppOptions options;
    options.data_dir = dir;
    start(options);
    const auto file = dir / "prefs.json";
    settings::choose_hour24(*host(), !app_->prefs().hour24);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Deleting the file turns it into a detector: if the second choice wrote the preferences
    // again, it would be back. Comparing contents would not show a write of the same values.
    std::filesystem::remove(file);
    settings::choose_hour24(*host(), app_->prefs().hour24);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the second click changes nothing";
    std::filesystem::remove_all(dir);
}

class AppearancePage : public kestrava::testing::AppHarness {
public:
    void SetUp() override {
        start();
        // Starting may leave a theme due. Clearing the flag here means that installed() reports
        // what the test itself caused.
        app_->css_theme().due = false;
    }
    std::unique_ptr<settings::Host> host() { return kestrava::app::settings_host(*app_); }
    // The base and colour theme when a theme is due to be installed, then not due.
    std::string installed() {
        // Reads the flag and clears it in one go, so a second call gives "none due" unless another
        // theme was picked. After the bar, "-" means no colour theme is set, which differs from
        // the stored word "none".
        if (!std::exchange(app_->css_theme().due, false)) return "none due";
        return app_->plugins().theme.base + "|" + app_->prefs().theme_color.value_or("-");
    }
};

// A swatch sets the base, turns off following the device and sets the colour theme to "none". The
// dark theme is remembered apart from the base, so a dark swatch changes both and the light one
// changes the base alone.
TEST_F(AppearancePage, SwatchesKeepTheDarkThemeAndInstallTheirThemeAtOnce) {
    app_->prefs().theme_dark = "onyx";
    app_->prefs().theme_color = "preset:4";
    app_->prefs().theme_follow_device = true;
    settings::pick_base_theme(*host(), "light");
    EXPECT_EQ(app_->prefs().theme_dark, "onyx") << "the light swatch leaves the dark theme";
    EXPECT_EQ(app_->prefs().theme_color, "none");
    EXPECT_FALSE(app_->prefs().theme_follow_device);
    EXPECT_EQ(host()->base_theme(), "light");
    EXPECT_EQ(installed(), "light|none");

    for (const char* name : {"ash", "dark", "onyx"}) {
        settings::pick_base_theme(*host(), name);
        EXPECT_EQ(app_->prefs().theme_dark, name);
        EXPECT_EQ(installed(), std::string(name) + "|none");
    }
    EXPECT_TRUE(sent_requests().empty()) << "no account setting while the settings aren't loaded";
}

TEST_F(AppearancePage, SyncedThemeUsesTheServicesNames) {
    answer("us:settings", json::parse(R"({"theme":"darker"})"));
    struct Case {
        const char* base;
        const char* service;
    };
    // The names are shifted against each other: the service's "dark" is this program's "ash", and
    // this program's "dark" is "darker" there. Sending the base name unchanged would pick a valid
    // but wrong theme. Each pick sends exactly one request.
    for (const auto& c : {Case{"light", "light"}, Case{"ash", "dark"}, Case{"dark", "darker"}, Case{"onyx", "midnight"}}) {
        settings::pick_base_theme(*host(), c.base);
        const auto requests = sent_requests();
        ASSERT_EQ(requests.size(), 1u) << c.base;
        EXPECT_EQ(requests[0].path, "/users/@me/settings");
        EXPECT_EQ(*requests[0].body, json::object({{"theme", c.service}})) << c.base;
    }
    app_->prefs().sync_theme = false;
    settings::pick_base_theme(*host(), "ash");
    EXPECT_TRUE(sent_requests().empty()) << "not synced";
}

TEST_F(AppearancePage, FollowingTheDeviceKeepsALightBaseOutOfTheDarkTheme) {
    app_->prefs().theme_dark = "ash";
    // Following the device needs a dark theme for the dark hours. The current base is taken for it
    // when it is dark; "light" can't serve, so "ash" stays.
    host()->set_base_theme("light");
    settings::set_follow_device(*host(), true);
    EXPECT_EQ(app_->prefs().theme_dark, "ash");
    host()->set_base_theme("onyx");
    settings::set_follow_device(*host(), true);
    EXPECT_EQ(app_->prefs().theme_dark, "onyx");
    EXPECT_EQ(installed(), "none due") << "the frame loop follows the device, not the switch";
}

TEST_F(AppearancePage, ColourThemesReplaceTheValueAndInstall) {
    app_->prefs().theme_dark = "dark";
    host()->set_base_theme("dark");
    settings::pick_colour_theme(*host(), "preset:17");
    EXPECT_EQ(installed(), "dark|preset:17");
    // Picking no colour theme empties the preference, shown as "-", and the theme is still
    // installed again, as the old colours have to go.
    settings::pick_colour_theme(*host(), std::nullopt);
    EXPECT_EQ(app_->prefs().theme_color, std::nullopt);
    EXPECT_EQ(installed(), "dark|-");
}

TEST(AppearanceRules, TheAccountsGradientFromItsPresetOrItsColours) {
    discord::settings_proto::UserSettings synced;
    EXPECT_EQ(settings::account_gradient(nullptr), std::nullopt);
    EXPECT_EQ(settings::account_gradient(&synced), std::nullopt) << "neither preset nor colours";
    // The unreadable text is dropped before the stops are placed, so two colours remain and stand
    // at 0 and 1.
    synced.colors = {"#ff0000", "not a colour", "#0000ff"};
    synced.angle = 90;
    synced.preset = 24;
    const auto custom = settings::account_gradient(&synced);
    ASSERT_TRUE(custom) << "preset 24 falls back to the custom colours";
    ASSERT_EQ(custom->stops.size(), 2u) << "the unreadable colour is skipped";
    EXPECT_EQ(custom->stops[0].colour, kestrava::style::Colour::from_rgb(255, 0, 0));
    EXPECT_FLOAT_EQ(custom->stops[0].position, 0);
    EXPECT_FLOAT_EQ(custom->stops[1].position, 1);
    EXPECT_FLOAT_EQ(custom->angle, 90);
    // The colours and the angle of 90 are still set, but a known preset outweighs them: the angle
    // becomes 135 and the four stops are the preset's own.
    synced.preset = 23;
    const auto hexagon = settings::account_gradient(&synced);
    ASSERT_TRUE(hexagon);
    EXPECT_FLOAT_EQ(hexagon->angle, 135);
    ASSERT_EQ(hexagon->stops.size(), 4u);
    EXPECT_EQ(hexagon->stops[1].colour, kestrava::style::Colour::from_rgb(0xAF, 0x01, 0xF3));
    EXPECT_FLOAT_EQ(hexagon->stops[1].position, 0.3333f);
    // Stops placed at i / (n − 1) have no answer for n = 1, so a single colour is put at both
    // ends. With no colours there are no stops either.
    const std::vector<kestrava::style::Colour> one{kestrava::style::Colour::from_rgb(1, 2, 3)};
    const auto single = settings::evenly_spaced(one, 0);
    ASSERT_EQ(single.stops.size(), 2u) << "a single colour at both ends";
    EXPECT_FLOAT_EQ(single.stops[0].position, 0);
    EXPECT_FLOAT_EQ(single.stops[1].position, 1);
    EXPECT_EQ(single.stops[1].colour, one[0]);
    EXPECT_TRUE(settings::evenly_spaced({}, 0).stops.empty()) << "no colour, no stop";
}

TEST(AppearanceRules, EveryPresetShownOnceInItsOrder) {
    std::vector<bool> seen(kestrava::style::kClientThemePresetCount);
    // An id that comes twice finds its own mark. The ASSERT stops the test before an id past the
    // table could be used as an index.
    for (const auto id : settings::kPresetDisplayOrder) {
        ASSERT_LT(id, seen.size());
        EXPECT_FALSE(seen[id]) << id;
        seen[id] = true;
    }
    // The number is a place in the display order, and the id found there is looked up in the
    // preset table. These two fix the order itself, which the loop leaves open.
    EXPECT_EQ(kestrava::style::client_theme_preset(settings::kPresetDisplayOrder[16])->name, "Retro Storm");
    EXPECT_EQ(kestrava::style::client_theme_preset(settings::kPresetDisplayOrder[22])->name, "Memory Lane");
}

TEST(AppearanceRules, ZoomPercentHeldToHalfAndDouble) {
    struct Case {
        float percent, zoom;
    };
    // 40 and 260 lie outside the range and are held to its ends, 50 and 200 percent. Between them
    // the zoom is the percent over 100.
    for (const auto& c : {Case{50, 0.5f}, Case{40, 0.5f}, Case{150, 1.5f}, Case{200, 2.0f}, Case{260, 2.0f}})
        EXPECT_FLOAT_EQ(settings::zoom_from_percent(c.percent), c.zoom) << c.percent;
}

// The track runs from 50 to 200 percent, so a place on it is 50 + held × 150: a third gives 100,
// 0.45 gives 117.5 and two thirds give 150. The caller keeps the dragged value between frames and
// passes no place when the slider is not held.
TEST(AppearanceRules, AZoomDragAppliesOnceWhenLetGo) {
    int dragging = 0;
    std::vector<int> applied;
    // From 100 % to 150 %: held along the track, then let go, then idle frames.
    for (const std::optional<float> held : {std::optional(1 / 3.0f), std::optional(0.45f), std::optional(2 / 3.0f),
                                           std::optional<float>(), std::optional<float>(), std::optional<float>()}) {
        // The second argument is the zoom in force: 100 at first, then the one applied. Three idle
        // frames follow, and only the first may apply; a slide that forgot to end its drag would
        // add 150 again.
        const auto slide = settings::zoom_slide(dragging, applied.empty() ? 100 : applied.back(), held);
        if (held) {
            EXPECT_FALSE(slide.apply) << "nothing applies while dragged";
        }
        if (slide.apply) applied.push_back(*slide.apply);
    }
    EXPECT_EQ(applied, std::vector<int>{150});
    // −0.5 would give −25 percent and is held to 50. That value is kept for the next frame, in
    // which the release applies it.
    EXPECT_EQ(settings::zoom_slide(dragging, 100, -0.5f).shown, 50) << "held to the track's start";
    EXPECT_EQ(settings::zoom_slide(dragging, 100, std::nullopt).apply, 50);
    // Dragged to a third, which is 100 percent, and let go with 100 in force: there is nothing to
    // apply.
    settings::zoom_slide(dragging, 100, 1 / 3.0f);
    EXPECT_EQ(settings::zoom_slide(dragging, 100, std::nullopt).apply, std::nullopt) << "let go where it was";
}

TEST(AppearanceRules, ThePreviewTypesOneLetterEvery85MsThenRests) {
    constexpr std::size_t n = settings::kPreviewText.size();
    ASSERT_EQ(n, 38u);
    // The cycle is 38 letters × 0.085 s = 3.23 s of typing and 2 s of rest.
    EXPECT_DOUBLE_EQ(settings::preview_cycle(n), 5.23);
    struct Case {
        double now;
        std::size_t shown;
    };
    // The count is the whole number of 85 ms steps in the current cycle plus one, at most 38. At
    // 0.086 one step is over, which gives 2; at 3.2 there are 37, which gives 38; at 5.2 the text
    // rests. 5.231 is 0.001 into the next cycle and gives 1 again. The 1e-6 keeps rounding from
    // putting the last case just short of two whole steps.
    for (const auto& c : {Case{0, 1}, Case{0.084, 1}, Case{0.086, 2}, Case{3.2, 38}, Case{5.2, 38}, Case{5.231, 1},
                          Case{5.23 + 0.17 + 1e-6, 3}})
        EXPECT_EQ(settings::preview_shown(n, c.now), c.shown) << c.now;
}

}  // namespace

namespace {

// Four entries with different gaps: a full one, one with a platform alone, one without an id hash,
// and one with nothing but the hash. The third can't be logged out, as the request names a device
// by its hash.
constexpr std::string_view kTwoSessions = R"({"user_sessions":[
    {"id_hash":"aaa","approx_last_used_time":"2026-12-01T10:00:00+00:00",
     "client_info":{"os":"Windows","platform":"Discord Client","location":"Lisbon, Portugal"}},
    {"id_hash":"bbb","client_info":{"platform":"Firefox"}},
    {"client_info":{"os":"Linux"}},
    {"id_hash":"ccc"}]})";

// The name joins the system and the platform with a dot between them. With one of them absent the
// other stands alone without the dot, and with neither the name is empty but the row remains.
TEST(AccountDevices, SessionsReadTheirNamesAndALoggedOutOneIsRemoved) {
    const auto sessions = settings::login_sessions(json::parse(kTwoSessions));
    ASSERT_EQ(sessions.size(), 3u) << "an entry without an id hash is not a row";
    EXPECT_EQ(sessions[0].name, "Windows · Discord Client");
    EXPECT_EQ(sessions[0].location, "Lisbon, Portugal");
    EXPECT_EQ(sessions[1].name, "Firefox");
    EXPECT_EQ(sessions[2].name, "");
    EXPECT_TRUE(settings::login_sessions(json::parse(R"({"user_sessions":7})")).empty());

    // The function edits the stored JSON in place, so the list is read again afterwards. The
    // unknown hash comes first, while the value can still be compared with the untouched text.
    json::value stored = json::parse(kTwoSessions);
    settings::remove_logged_out_session(stored, "zzz");
    EXPECT_EQ(stored, json::parse(kTwoSessions)) << "no matching hash leaves the list as it was";
    settings::remove_logged_out_session(stored, "bbb");
    const auto left = settings::login_sessions(stored);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id_hash, "aaa");
    EXPECT_EQ(left[1].id_hash, "ccc");

    const auto request = settings::session_logout_request("aaa");
    EXPECT_EQ(request.method, HttpMethod::post);
    EXPECT_EQ(request.path, "/auth/sessions/logout");
    // The hash goes into a list even for a single device.
    EXPECT_EQ(*request.body, json::parse(R"({"session_id_hashes":["aaa"]})"));
    EXPECT_EQ(request.kind, settings::AccountChangeKind::session_logout);
}

TEST_F(AccountChanges, LoggingOutADeviceRemovesItFromTheListAfterTheAnswer) {
    // Puts the list where the page would have loaded it. The handler changes this stored result
    // after the logout, so without it there would be nothing to remove the row from.
    app_->replace_result(std::string(settings::kSessionsKey), json::parse(kTwoSessions));
    const auto sessions = settings::login_sessions(json::parse(kTwoSessions));
    settings::toggle_session_dialog(edit(), sessions[0]);
    EXPECT_EQ(edit().open, AccountDialog::session_logout);
    EXPECT_EQ(edit().session_name, "Windows · Discord Client");
    // Rows share one dialog kind, so whether a click closes or moves it is decided by the hash:
    // another row's hash keeps it open and replaces the target.
    settings::toggle_session_dialog(edit(), sessions[1]);
    EXPECT_EQ(edit().session_id_hash, "bbb") << "another row's Log Out moves the dialog";
    settings::submit_change(*host(), edit(), settings::session_logout_request(edit().session_id_hash));
    const auto sends = finishes();
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].path, "/auth/sessions/logout");

    // A null is a successful answer here, since a logout returns nothing to read. The row to
    // remove is known from the hash kept in the edit, so it must not be wiped before the list is
    // changed.
    deliver_answer(json::value(nullptr));
    EXPECT_TRUE(toasted("That device was logged out."));
    EXPECT_EQ(edit().open, AccountDialog::none);
    const auto* stored = app_->result(settings::kSessionsKey);
    // Checks both levels, the pointer and the result in it, as the line below dereferences both.
    ASSERT_TRUE(stored && stored->has_value());
    const auto left = settings::login_sessions(**stored);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id_hash, "aaa");
    EXPECT_EQ(left[1].id_hash, "ccc");

    settings::toggle_session_dialog(edit(), left[0]);
    settings::toggle_session_dialog(edit(), left[0]);
    EXPECT_EQ(edit().open, AccountDialog::none) << "the same row's Cancel closes it";
}

}  // namespace
