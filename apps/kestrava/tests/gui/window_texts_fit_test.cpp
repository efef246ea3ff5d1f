// Texts that long translations cut, each place reached as a person reaches it
// in Portuguese and in Russian, a case for each: the server menu, the server
// settings' page list and its members table, the user settings' sidebar and
// the Voice & Video sounds; the pinned messages, the Zovar card and the
// message requests' header beside a request's preview. At each place the
// check the language tours use finds nothing drawn beyond its box or cut
// without "…", and nothing a person reads there is cut with "…" either.
//
// A case costs up to 10 CPU seconds in the sanitised build: one window walks
// through all its places, each until it settles, with a picture.

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app.hpp"
#include "app/store_pages.hpp"
#include "discord/model/message.hpp"
#include "drawn_texts.hpp"
#include "home/home_state.hpp"
#include "hosts/conversation_dialogs.hpp"
#include "i18n/i18n.hpp"
#include "nav/panels.hpp"
#include "overflow_watch.hpp"
#include "person_walk.hpp"
#include "settings/settings_state.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using window_test::DrawnTexts;
using window_test::Walker;
using window_test::WalkStep;

// The text a key reads as in the window's language.
std::string shown_as(std::string_view key) { return std::string(kestrava::i18n::tr_runtime(key)); }

bool lies_inside(const ImVec4& r, const ImVec4& area) {
    return r.x >= area.x - 1 && r.y >= area.y - 1 && r.z <= area.z + 1 && r.w <= area.w + 1;
}

// What the walk saw drawn since the place it is at opened: every text at
// every place it was drawn, the latest first when looked for. A part at rest
// is replayed without drawing its texts again, so what it drew when it
// opened is kept.
class Sights {
public:
    void note() {
        ++frame_;
        for (const auto& drawn : DrawnTexts::so_far())
            seen_[{drawn.text, static_cast<int>(drawn.rect.x), static_cast<int>(drawn.rect.y)}] = {drawn, frame_};
    }
    void forget() {
        seen_.clear();
        window_test::OverflowWatch::faults();
    }
    const DrawnTexts::Drawn* find(std::string_view text, std::optional<ImVec4> within = std::nullopt) const {
        return latest([&](const DrawnTexts::Drawn& d) { return d.text == text && (!within || lies_inside(d.rect, *within)); });
    }
    const DrawnTexts::Drawn* starting(std::string_view start, const ImVec4& within) const {
        return latest([&](const DrawnTexts::Drawn& d) { return d.text.starts_with(start) && lies_inside(d.rect, within); });
    }
    // The texts inside `area` cut to fit: their glyphs end in "…".
    std::string cut_in(const ImVec4& area) const {
        std::string out;
        for (const auto& [place, seen] : seen_)
            if (lies_inside(seen.drawn.rect, area) && cut(seen.drawn)) out += "\"" + seen.drawn.text + "\" cut with \"…\"\n";
        return out;
    }
    // A text laid out cut (its glyphs end in a "…" its text lacks), or cut
    // before it was laid out (it ends in "…" where no text that reads so is shown).
    static bool cut(const DrawnTexts::Drawn& drawn) {
        if (drawn.glyphs.empty() || drawn.glyphs.back() != U'\u2026') return false;
        return !drawn.text.ends_with("\u2026") || drawn.text != shown_as("Loading…");
    }

private:
    struct Place {
        std::string text;
        int x, y;
        auto operator<=>(const Place&) const = default;
    };
    struct Seen {
        DrawnTexts::Drawn drawn;
        long frame = 0;
    };
    template <class Match>
    const DrawnTexts::Drawn* latest(Match match) const {
        const Seen* best = nullptr;
        for (const auto& [place, seen] : seen_)
            if (match(seen.drawn) && (!best || seen.frame > best->frame)) best = &seen;
        return best ? &best->drawn : nullptr;
    }
    std::map<Place, Seen> seen_;
    long frame_ = 0;
};

// A walk through the demo in `language`, with what it finds at each place it looks.
struct FitWalk {
    Walker& w;
    Sights& sights;
    std::string& findings;

    static SDL_Point centre(const DrawnTexts::Drawn& d) { return window_test::centre_of(d.rect); }

    // The place named `what` as it settled: the area's texts that must be
    // there are whole, nothing is cut there, and the watch noted nothing.
    WalkStep look(std::string what, std::function<std::optional<ImVec4>()> area, std::vector<std::string> whole) {
        return {"a look at " + what, [] {},
                [this, what, area, whole] {
                    const auto rect = area();
                    if (!rect) {
                        findings += what + ": not shown\n";
                        return true;
                    }
                    for (const auto& text : whole)
                        if (const auto* drawn = sights.find(text, rect); !drawn || Sights::cut(*drawn))
                            findings += what + ": \"" + text + "\" not drawn whole there\n";
                    if (const auto cut = sights.cut_in(*rect); !cut.empty()) findings += what + ":\n" + cut;
                    if (const auto noted = window_test::OverflowWatch::faults(); !noted.empty())
                        findings += what + ", drawn beyond their box or cut without \"…\":\n" + noted;
                    return true;
                }};
    }
    // The pointer onto a text seen inside `area` (all the window without one), then a click.
    std::vector<WalkStep> click_text(std::string text, std::function<std::optional<ImVec4>()> area, std::string sight,
                                     std::function<bool()> until) {
        return {{"the pointer on " + text,
                 [this, text, area] {
                     const auto rect = area ? area() : std::nullopt;
                     if (const auto* found = sights.find(text, rect)) w.pointer.move_to(centre(*found));
                 },
                 [] { return true; }},
                {std::move(sight),
                 [this] {
                     sights.forget();
                     w.pointer.click();
                 },
                 std::move(until)}};
    }
    // The pointer onto `p`, then a click there.
    std::vector<WalkStep> click_at(std::string what, SDL_Point p, std::string sight, std::function<bool()> until) {
        return {w.move_to(std::move(what), [p] { return std::optional(p); }),
                {std::move(sight),
                 [this] {
                     sights.forget();
                     w.pointer.click();
                 },
                 std::move(until)}};
    }
    WalkStep wait(std::string what, std::function<bool()> until) { return {std::move(what), [] {}, std::move(until)}; }
};

std::function<std::optional<ImVec4>()> area_named(const char* name) {
    return [name] { return window_test::area_rect(name); };
}
std::optional<ImVec4> inner_rect(std::optional<ImVec4> rect, float margin) {
    if (rect) *rect = {rect->x + margin, rect->y, rect->z - margin, rect->w};
    return rect;
}
std::function<std::optional<ImVec4>()> panel_named(const char* name) {
    return [name] { return window_test::panel_rect(name); };
}

// The case's language: its pictures' names start "kestrava-<code>-fit-".
class TextsFit : public testing::TestWithParam<std::string> {
protected:
    std::string picture(const std::string& what) const {
        std::string code = GetParam();
        std::ranges::transform(code, code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "kestrava-" + code + "-fit-" + what;
    }
    // Walks the demo's #general in the case's language, noting what each frame drew.
    std::string walk(const char* folder, const std::function<std::vector<WalkStep>(FitWalk&)>& plan) const {
        window_test::OverflowWatch overflow;
        Sights sights;
        std::string findings;
        std::unique_ptr<FitWalk> fit;
        window_test::walk_in_general<Walker>(
            folder,
            [&](Walker& w) {
                kestrava::i18n::set_language(GetParam());  // after READY, which brings the account's own
                fit = std::make_unique<FitWalk>(FitWalk{w, sights, findings});
                return plan(*fit);
            },
            [&](App&) { sights.note(); });
        kestrava::i18n::set_language("en-US");
        return findings;
    }
};

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit, testing::Values("pt-BR", "ru"), [](const auto& info) {
    std::string name = info.param;
    std::ranges::replace(name, '-', '_');
    return name;
});

// The server's menu from its name, its settings from the menu, the Members
// page from their list; then the user settings from the account panel's
// gear, and Voice & Video at its Sounds, where each row's switch stands
// beside its Preview link; last the user settings again in the narrowest
// window, where an entry too long for the sidebar takes two rows.
TEST_P(TextsFit, SidebarsMenusAndTheMembersTable) {
    std::optional<bool> knob_beside;
    const auto nav = area_named("##ss_nav");
    const auto content = area_named("##ss_content");
    const auto user_settings = area_named("user_settings_window");
    const std::string findings = walk(picture("settings").c_str(), [&](FitWalk& f) {
        Walker& w = f.w;
        return window_test::steps_of(
            f.click_at("the server's name", {150, 56}, "the server menu",
                       [&] { return w.app->nav_panels().header_menu && window_test::area_rect("guild_header_menu") && w.still(); }),
            f.look("the server menu", area_named("guild_header_menu"), {shown_as("Hide Muted Channels"), shown_as("Server Settings")}),
            w.picture(picture("server-menu")),
            f.click_text(shown_as("Server Settings"), area_named("guild_header_menu"), "the server's settings",
                         [&] { return w.app->server_settings().open() && w.still() && f.sights.find(shown_as("Members"), nav()); }),
            f.look("the server settings' page list", nav, {shown_as("Safety Setup"), shown_as("Members")}),
            f.click_text(shown_as("Members"), nav, "the members table",
                         [&] { return w.still() && content() && f.sights.find("Sorrel", content()); }),
            f.look("the members table", content,
                   {shown_as("MEMBER SINCE"), shown_as("JOINED DISCORD"), shown_as("JOIN METHOD"), shown_as("ROLES")}),
            w.picture(picture("members")),
            w.escape("the server settings closed", [&] { return !w.app->server_settings().open() && w.still(); }),
            f.click_at("the account panel's gear", {345, 763}, "the user settings",
                       [&] { return w.app->settings_window().settings_open && w.still() && f.sights.find(shown_as("Account")); }),
            f.look("the user settings' sidebar", user_settings,
                   {shown_as("Accessibility"), shown_as("Activity Privacy"), shown_as("Connected Apps")}),
            w.picture(picture("user-settings")),
            f.click_text(shown_as("Voice & Video"), user_settings, "the Voice & Video page", [&] {
                return w.app->settings_window().settings_page == kestrava::settings::UserSettingsPage::voice_video &&
                       w.still() && f.sights.find(shown_as("Sounds"), user_settings());
            }),
            f.click_text(shown_as("Sounds"), user_settings, "the sounds' rows",
                         [&] { return w.still() && f.sights.find(shown_as("Preview"), user_settings()); }),
            f.look("the sounds", user_settings, {shown_as("Preview")}),
            w.picture(picture("sounds")),
            // The switch's white knob stands left of the row's Preview link, not under it.
            f.wait("the switch beside a Preview link", [&] {
                const auto* link = f.sights.find(shown_as("Preview"), user_settings());
                if (!link) return false;
                const SDL_Point middle = window_test::centre_of(link->rect);
                const int left = static_cast<int>(link->rect.x);
                knob_beside = window_test::pixels_near(w.window->read_pixels(), left - 60, left, middle.y - 3, middle.y + 4,
                                                       {255, 255, 255}, 20) > 20;
                return true;
            }),
            // In the narrowest window the sidebar leaves the page its room: a longer entry takes two rows.
            w.escape("the user settings closed", [&] { return !w.app->settings_window().settings_open && w.still(); }),
            f.wait("the narrowest window",
                   [&] {
                       SDL_SetWindowSize(w.window->sdl(), 940, 800);
                       return ImGui::GetIO().DisplaySize.x == 940 && w.still();
                   }),
            f.click_at("the account panel's gear", {345, 763}, "the user settings in the narrow window",
                       [&] { return w.app->settings_window().settings_open && w.still() && f.sights.find(shown_as("Account")); }),
            // Back at the first page, whose few sub-headings leave the sidebar's entries in view.
            f.click_text(shown_as("Account"), user_settings, "the account page", [&] {
                return w.app->settings_window().settings_page == kestrava::settings::UserSettingsPage::account && w.still() &&
                       f.sights.find(shown_as("Connected Apps"), user_settings());
            }),
            f.look("the narrow window's sidebar", user_settings,
                   {shown_as("Accessibility"), shown_as("Activity Privacy"), shown_as("Connected Apps")}),
            w.picture(picture("user-settings-narrow")));
    });
    EXPECT_EQ(findings, "");
    EXPECT_EQ(knob_beside, true) << "the switch's knob stands under the Preview link, or the link was not found";
}

// The pinned messages from the channel's header; the Zovar page from a
// sticker of another server in #stickers; then the home, its message
// requests and a request's preview beside them.
TEST_P(TextsFit, PinsTheZovarCardAndTheMessageRequestsHeader) {
    const ImVec4 header{380, 32, 1280, 80}, channels{72, 80, 376, 740};
    const std::string findings = walk(picture("home").c_str(), [&](FitWalk& f) {
        Walker& w = f.w;
        return window_test::steps_of(
            f.click_text("\uE718", [header] { return std::optional(header); }, "the pinned messages",
                         [&] {
                             const auto& pins = w.app->conversation_dialogs().pins;
                             return pins && std::holds_alternative<std::vector<discord::model::Message>>(pins->content) &&
                                    window_test::area_rect("pins_popup") && w.still();
                         }),
            f.look("the pinned messages", area_named("pins_popup"), {shown_as("Pinned Messages")}),
            w.picture(picture("pins")),
            w.escape("the pins closed", [&] { return !w.app->conversation_dialogs().pins && w.still(); }),
            f.click_text("stickers", [channels] { return std::optional(channels); }, "#stickers",
                         [&] { return w.still() && f.sights.find("CaughtIn4k"); }),
            f.click_text("CaughtIn4k", {}, "the sticker's pop-out",
                         [&] { return w.still() && f.sights.find(shown_as("Get Zovar"), window_test::area_rect("##sticker_popup")); }),
            f.click_text(shown_as("Get Zovar"), area_named("##sticker_popup"), "the Zovar page", [&] {
                return kestrava::app::store_tab(*w.app) == 0 && w.still() &&
                       f.sights.find(shown_as("Bigger uploads, custom emoji everywhere, HD streaming and more."));
            }),
            f.look("the Zovar card", panel_named("zovar_scroll"),
                   {shown_as("Unleash more fun with Zovar"), shown_as("Bigger uploads, custom emoji everywhere, HD streaming and more."),
                    shown_as("Get Zovar")}),
            f.wait("the card's line left of its button, the perks' titles in their cards",
                   [&] {
                       const auto* line = f.sights.find(shown_as("Bigger uploads, custom emoji everywhere, HD streaming and more."));
                       const auto* button = f.sights.find(shown_as("Get Zovar"));
                       if (line && button && line->rect.z > button->rect.x - 16)
                           f.findings += "the Zovar card's line runs under its button\n";
                       // The first perk's title ends in its card, before the next card's.
                       const auto* first = f.sights.find(shown_as("Custom Emoji Anywhere"));
                       const auto* second = f.sights.find(shown_as("Profile Themes & Banners"));
                       if (!first || !second || first->rect.z + 16 > second->rect.x)
                           f.findings += "the first Zovar perk's title runs under the next card\n";
                       return true;
                   }),
            w.picture(picture("zovar")),
            f.click_at("the home button", {36, 52}, "the home",
                       [&] { return !w.app->place().guild && w.still() && f.sights.find(shown_as("Message Requests")); }),
            f.click_text(shown_as("Message Requests"), [channels] { return std::optional(channels); }, "the message requests",
                         [&] {
                             const auto list = window_test::panel_rect("message_requests_list");
                             return w.app->nav_panels().message_requests_page && w.still() && list &&
                                    f.sights.starting("Pinch the Unsafe", *list);
                         }),
            w.move_to("the request's row",
                      [&]() -> std::optional<SDL_Point> {
                          const auto list = window_test::panel_rect("message_requests_list");
                          const auto* name = list ? f.sights.starting("Pinch the Unsafe", *list) : nullptr;
                          if (!name) return std::nullopt;
                          return FitWalk::centre(*name);
                      }),
            w.click("the request's preview",
                    [&] {
                        f.sights.forget();
                        return w.app->home().selected_message_request && window_test::panel_rect("request_preview_bar");
                    }),
            f.wait("the header beside the preview", [&] { return w.still() && f.sights.find(shown_as("Spam")); }),
            // Inside the header's 16-point margins, where its panel clips what it draws.
            f.look("the message requests' header", [] { return inner_rect(window_test::panel_rect("message_requests_header"), 16); },
                   {shown_as("Message Requests"), shown_as("Requests"), shown_as("Spam")}),
            w.picture(picture("message-requests")));
    });
    EXPECT_EQ(findings, "");
}

}  // namespace
