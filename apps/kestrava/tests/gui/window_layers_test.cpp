// What stands in front in the real window over the demo's #general, as a
// person meets it: a pop-up opened from a dialog or window lies over it and
// takes the click; Escape closes only the menu or drop-down in front; a click
// on the current channel leaves a server page. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app.hpp"
#include "person_walk.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace window_layers_walk {

using kestrava::App;
using window_test::area_rect;
using window_test::centre_of;
using window_test::kGeneral;
using window_test::steps_of;
using WalkStep = window_test::WalkStep;

// The settings window on the demo's 1280 × 800 screen starts at (40, 40); the gear of the account panel.
constexpr SDL_Point kSettingsGear{345, 763};
constexpr SDL_Point kSettingsSearch{40 + 17 + 110, 40 + 12 + 56 + 8 + 20};
constexpr SDL_Point kSettingsFirstEntry{40 + 13 + 110, 40 + 120 + 8 + 17 + 6 + 18};

// Whether a drop-down's list stands open (shown: past the frame that only measures it).
bool dropdown_list_open(bool shown = false) {
    return std::ranges::any_of(GImGui->Windows, [shown](const ImGuiWindow* w) {
        return w->Active && !(shown && w->Hidden) && std::string_view(w->Name).starts_with("##dropdown");
    });
}

// The window in front at `p` as the pointer finds it: the last shown one in
// display order that holds it, a child region counting as its window.
std::string front_root_at(ImVec2 p) {
    for (int i = GImGui->Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* w = GImGui->Windows[i];
        if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_ChildWindow)) continue;
        if (p.x >= w->Pos.x && p.y >= w->Pos.y && p.x < w->Pos.x + w->Size.x && p.y < w->Pos.y + w->Size.y) return w->Name;
    }
    return {};
}

// Whether the channel shows a message made of what the test typed.
bool typed_text_sent(const App& app, std::string_view typed) {
    const auto list = app.store().messages.find(kGeneral);
    if (list == app.store().messages.end()) return false;
    return std::ranges::any_of(list->second.messages,
                               [&](const auto& message) { return message.content.find(typed) != std::string::npos; });
}

struct LayersWalker : window_test::Walker {
    std::optional<ImVec4> area(const char* name) const { return area_rect(name); }
    // `name` is the window in front at the middle of the area `name`.
    bool in_front(const char* name) const {
        const auto rect = area(name);
        if (!rect) return false;
        const SDL_Point middle = centre_of(*rect);
        return front_root_at({static_cast<float>(middle.x), static_cast<float>(middle.y)}) == name;
    }
    WalkStep type(std::string text, std::string sight, std::function<bool()> until) {
        return {std::move(sight), [text] { window_test::person().type(text); }, std::move(until)};
    }
    WalkStep enter() {
        return {"Enter pressed",
                [] {
                    window_test::person().key(SDLK_RETURN);
                },
                [] { return !window_test::typing_queued(); }};
    }
    std::vector<WalkStep> open_settings() {
        return {move_to("the settings gear", [] { return std::optional(kSettingsGear); }),
                click("the settings window", [this] { return app->settings_window().settings_open && still(); })};
    }
    // The settings page found by searching the sidebar for `search`.
    std::vector<WalkStep> settings_page(std::string search, std::string title) {
        return {move_to("the settings search", [] { return std::optional(kSettingsSearch); }),
                click("the search field", [] { return true; }),
                type(search, "the search's results", [this] { return still(); }),
                move_to("the first result", [] { return std::optional(kSettingsFirstEntry); }),
                click("the page " + title, [this, title] { return shows_in_area("user_settings_window", title); })};
    }
    // The settings' Request Log switch, on the Experimental page, to the log over the settings.
    std::vector<WalkStep> open_request_log() {
        return steps_of(open_settings(), settings_page("experimental", "Request Log"),
                        move_to("the Request Log switch",
                                [this]() -> std::optional<SDL_Point> {
                                    const auto row = texts.find("Request Log", area_rect("user_settings_window"));
                                    if (!row) return std::nullopt;
                                    return SDL_Point{1086, static_cast<int>((row->y + row->w) / 2)};
                                }),
                        click("the request log", [this] { return app->integrations().request_log.open && still(); }));
    }
    std::vector<WalkStep> open_poll() {
        return {move_to("the composer's +", [this] { return window_test::composer_plus(*window).x > 0
                                                               ? std::optional(window_test::composer_plus(*window))
                                                               : std::nullopt; }),
                click("the + menu", [this] { return area("composer_plus_menu") && still(); }),
                move_to("Create Poll", text_in("Create Poll", "composer_plus_menu")),
                click("the poll dialog", [this] { return app->conversation_dialogs().poll && shows_in_area("poll_dialog", "Answers"); })};
    }
};

void walk(const char* folder, const std::function<std::vector<WalkStep>(LayersWalker&)>& plan) {
    window_test::walk_in_general<LayersWalker>(folder, plan);
}

// The emoji button of the poll's last answer, left of its field's hint.
std::function<std::optional<SDL_Point>()> last_answer_emoji(LayersWalker& w) {
    return [&w]() -> std::optional<SDL_Point> {
        const auto dialog = area_rect("poll_dialog");
        const auto hint = dialog ? w.texts.find("Type your answer", dialog) : std::nullopt;
        if (!hint) return std::nullopt;
        return SDL_Point{static_cast<int>(hint->x - 8 - 12), static_cast<int>((hint->y + hint->w) / 2)};
    };
}

// The poll dialog's emoji picker, the full profile's More menu and the request
// log switched on in the settings each open over what opened them, in front
// at their middle, and take the click made in them.
TEST(WindowLayers, APopUpOpenedFromADialogOrWindowLiesOverItAndTakesTheClick) {
    bool picker_in_front = false, menu_in_front = false, log_in_front = false, editor_in_front = false,
         settings_kept = false;
    walk("kestrava-layers-popups", [&](LayersWalker& w) {
        return steps_of(
            w.open_poll(),
            w.picture("kestrava-layers-poll-dialog"),
            w.move_to("the last answer's emoji button", last_answer_emoji(w)),
            w.click("the emoji picker", [&w] { return w.app->conversation_dialogs().poll_emoji && w.still(); }),
            w.picture("kestrava-layers-poll-emoji"),
            WalkStep{"the picker over the poll", [] {}, [&] { return picker_in_front = w.in_front("##poll_emoji"); }},
            // The first emoji of the picker's first section.
            w.move_to("the picker's first emoji",
                      [] {
                          const auto picker = area_rect("##poll_emoji");
                          return picker ? std::optional(SDL_Point{static_cast<int>(picker->x + 80), static_cast<int>(picker->y + 132)})
                                        : std::nullopt;
                      }),
            w.click("an emoji on the last answer",
                    [&w] {
                        const auto& poll = w.app->conversation_dialogs().poll;
                        return poll && !std::holds_alternative<std::monostate>(poll->answers.back().emoji) &&
                               !w.app->conversation_dialogs().poll_emoji && w.still();
                    }),
            w.picture("kestrava-layers-poll-answer-emoji"),
            w.escape("the poll closed", [&w] { return !w.app->conversation_dialogs().poll && w.still(); }),

            w.open_full_profile("Marlow"),
            w.move_to("the full profile's More", w.full_profile_square("Message")),
            w.click("its menu", [&w] {
                const auto menu = w.area("##profile_more");
                return w.app->profiles().menu && menu && menu->x > 0 && w.still();
            }),
            w.picture("kestrava-layers-full-profile-more"),
            WalkStep{"the menu over the full profile", [] {}, [&] { return menu_in_front = w.in_front("##profile_more"); }},
            w.move_to("Share Profile", w.text_in("Share Profile", "##profile_more")),
            w.click("the share dialog", [&w] { return w.app->switcher().forward && !w.app->profiles().menu && w.still(); }),
            w.escape("the share dialog closed", [&w] { return !w.app->switcher().forward && w.still(); }),
            w.escape("the full profile closed", [&w] { return !w.app->profile_data().full_profile && w.still(); }),

            w.open_request_log(),
            w.picture("kestrava-layers-request-log"),
            WalkStep{"the log over the settings", [] {}, [&] { return log_in_front = w.in_front("##request_log"); }},
            w.move_to("the log's filter", w.text_in("Filter by method, path or status", "##request_log")),
            w.click("the filter field", [] { return true; }),
            w.type("POST", "the typed filter", [&w] { return w.app->integrations().request_log.filter == "POST"; }),
            w.picture("kestrava-layers-request-log-filter"),
            // The log, pressed in last, has Escape: it closes, the settings behind it stay.
            w.escape("the log closed", [&w] { return !w.app->integrations().request_log.open && w.still(); }),
            WalkStep{"the settings still open", [] {}, [&] { return settings_kept = w.app->settings_window().settings_open; }},
            w.escape("the settings closed", [&w] { return !w.app->settings_window().settings_open && w.still(); }),

            // The account menu's Edit Custom Status: the editor opens in front and the menu goes.
            w.move_to("my name in the account panel", [] { return std::optional(SDL_Point{70, 762}); }),
            w.click("the account menu", [&w] { return w.app->account_menus().menu && w.still() && w.texts.shows("Edit Custom Status"); }),
            w.picture("kestrava-layers-account-menu"),
            w.click_on("Edit Custom Status", "the custom status editor",
                       [&w] { return w.app->account_menus().status_editor && w.area("custom_status_editor") && w.still(); }),
            w.picture("kestrava-layers-custom-status"),
            WalkStep{"the account menu closed", [] {}, [&w] { return !w.app->account_menus().menu; }},
            WalkStep{"the editor in front", [] {}, [&] { return editor_in_front = w.in_front("custom_status_editor"); }});
    });
    EXPECT_TRUE(picker_in_front) << "the emoji picker lies over the poll dialog";
    EXPECT_TRUE(editor_in_front) << "the custom status editor stands in front, the account menu gone";
    EXPECT_TRUE(menu_in_front) << "the More menu lies over the full profile";
    EXPECT_TRUE(log_in_front) << "the request log lies over the settings window";
    EXPECT_TRUE(settings_kept) << "Escape with the log's filter holding the caret leaves the settings open";
}

// Escape with a drop-down of the settings window, or the full profile's More
// menu, open: only the drop-down or the menu closes; the next Escape closes the window.
TEST(WindowLayers, EscapeClosesOnlyTheMenuOrDropDownInFront) {
    walk("kestrava-layers-escape", [&](LayersWalker& w) {
        const auto settings_open = [&w] { return w.app->settings_window().settings_open; };
        return steps_of(
            w.open_settings(),
            w.settings_page("voice", "Voice & Video"),
            w.picture("kestrava-layers-voice-video"),
            w.move_to("the Microphone drop-down",
                      [&w]() -> std::optional<SDL_Point> {
                          const auto label = w.texts.find("Microphone", area_rect("user_settings_window"));
                          if (!label) return std::nullopt;
                          return SDL_Point{static_cast<int>(label->x + 60), static_cast<int>(label->w + 8 + 20)};
                      }),
            w.click("the devices' list", [&w] { return dropdown_list_open(true) && w.still(); }),
            w.picture("kestrava-layers-microphone-list"),
            w.escape("the list closed", [&w] { return !dropdown_list_open() && w.still(); }),
            WalkStep{"the settings window still open", [] {}, [settings_open] { return settings_open(); }},
            w.escape("the settings window closed", [&w, settings_open] { return !settings_open() && w.still(); }),

            w.open_full_profile("Marlow"),
            w.move_to("the full profile's More", w.full_profile_square("Message")),
            w.click("its menu", [&w] { return w.app->profiles().menu && w.still(); }),
            w.escape("the menu closed", [&w] { return !w.app->profiles().menu && w.still(); }),
            WalkStep{"the full profile still open", [] {}, [&w] { return w.app->profile_data().full_profile.has_value(); }},
            w.escape("the full profile closed", [&w] { return !w.app->profile_data().full_profile && w.still(); }));
    });
}

// Typing and Enter with the settings window (after a click on an empty part
// of its page), a dialog or a menu in front of #general: none of it reaches
// the composer behind, nothing is sent; once they are gone the composer takes
// the typing again.
TEST(WindowLayers, KeysTypedWithAWindowDialogOrMenuInFrontNeverReachTheComposer) {
    struct Seen {
        std::string where, draft;
        bool sent = false, still_open = false;
    };
    std::vector<Seen> seen;
    std::string draft_after;
    walk("kestrava-layers-keys", [&](LayersWalker& w) {
        const auto draft = [&w] { return w.app->chat().message_actions.drafts[kGeneral]; };
        // Types "qxz", presses Enter, then notes what the composer and the channel hold.
        const auto type_and_enter = [&](std::string where, std::function<bool()> open) {
            return steps_of(w.type("qxz", "the typing " + where, [] { return !window_test::typing_queued(); }),
                            w.enter(),
                            WalkStep{"the keys taken " + where, [] {},
                                     [&, where, open, draft] {
                                         if (!w.still()) return false;
                                         seen.push_back({where, draft(), typed_text_sent(*w.app, "qxz"), open()});
                                         return true;
                                     }});
        };
        const auto settings_open = [&w] { return w.app->settings_window().settings_open; };
        const auto privacy_open = [&w] { return w.app->nav_panels().guild_dialog.has_value(); };
        const auto menu_open = [&w] { return w.app->nav_panels().header_menu.has_value(); };
        return steps_of(
            w.open_settings(),
            w.move_to("an empty part of My Account", [] { return std::optional(SDL_Point{1150, 720}); }),
            w.click("the page clicked", [&w] { return w.still(); }),
            type_and_enter("over the settings", settings_open),
            w.picture("kestrava-layers-keys-settings"),
            w.escape("the settings closed", [&w, settings_open] { return !settings_open() && w.still(); }),

            w.open_header_menu("Privacy Settings"),
            w.click_on("Privacy Settings", "the privacy settings",
                       [&w] { return w.shows_in_area("guild_dialog", "Share my activity"); }),
            type_and_enter("over the privacy settings", privacy_open),
            w.picture("kestrava-layers-keys-dialog"),
            w.escape("the dialog closed", [&w, privacy_open] { return !privacy_open() && w.still(); }),

            w.open_header_menu("Privacy Settings"),
            type_and_enter("over the server's menu", menu_open),
            w.picture("kestrava-layers-keys-menu"),
            w.escape("the menu closed", [&w, menu_open] { return !menu_open() && w.still(); }),

            w.type("abc", "the typing with nothing in front", [draft] { return draft() == "abc"; }),
            WalkStep{"the draft read", [] {}, [&draft_after, draft] { return (draft_after = draft(), true); }});
    });
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.draft, "") << s.where;
        EXPECT_FALSE(s.sent) << s.where;
    }
    EXPECT_TRUE(seen[0].still_open) << "Enter leaves the settings window open";
    EXPECT_EQ(draft_after, "abc") << "the composer takes typing once nothing stands in front";
}

// The request log opened from the settings stays over #general once Escape
// closed them (the settings were pressed in last). A press on the log gives it
// the keyboard: what is typed then, and Enter, never reach the composer behind
// and nothing is sent; a press on the conversation gives the composer the typing back.
TEST(WindowLayers, KeysTypedAfterAPressOnTheRequestLogNeverReachTheConversation) {
    std::optional<std::string> draft_over_log;
    bool sent = false, log_kept = false;
    walk("kestrava-layers-request-log-keys", [&](LayersWalker& w) {
        const auto draft = [&w] { return w.app->chat().message_actions.drafts[kGeneral]; };
        const auto log_open = [&w] { return w.app->integrations().request_log.open; };
        return steps_of(
            w.open_request_log(),
            w.escape("the settings closed, the log left open",
                     [&w, log_open] { return !w.app->settings_window().settings_open && log_open() && w.still(); }),
            w.move_to("an empty part of the log's list",
                      [] {
                          const auto log = area_rect("##request_log");
                          return log ? std::optional(SDL_Point{static_cast<int>(log->x + 40), static_cast<int>(log->w - 40)})
                                     : std::nullopt;
                      }),
            w.click("the log pressed", [&w] { return w.still(); }),
            w.type("zqx two", "the typing over the log", [] { return !window_test::typing_queued(); }),
            w.enter(),
            WalkStep{"the keys taken over the log", [] {},
                     [&, draft, log_open] {
                         if (!w.still()) return false;
                         draft_over_log = draft();
                         sent = typed_text_sent(*w.app, "zqx");
                         log_kept = log_open();
                         return true;
                     }},
            w.picture("kestrava-layers-request-log-keys"),
            w.move_to("the conversation under the log", [] { return std::optional(SDL_Point{1150, 690}); }),
            w.click("the conversation pressed", [&w] { return w.still(); }),
            w.type("abc", "the typing in the conversation", [draft] { return draft() == "abc"; }),
            w.picture("kestrava-layers-request-log-keys-composer"));
    });
    EXPECT_EQ(draft_over_log, "") << "typed after the press on the log";
    EXPECT_FALSE(sent) << "Enter after the press on the log";
    EXPECT_TRUE(log_kept);
}

// The request log dragged by its title past the settings window's lower
// edge: a press on its part below the window goes to the log, and the
// settings behind stay open.
TEST(WindowLayers, APressOnTheRequestLogPastTheSettingsEdgeLeavesThemOpen) {
    constexpr float kSettingsBottom = 760;
    bool settings_kept = false;
    walk("kestrava-layers-request-log-moved", [&](LayersWalker& w) {
        return steps_of(
            w.open_request_log(),
            WalkStep{"the log dragged below the settings' edge",
                     [] {
                         if (const auto log = area_rect("##request_log")) {
                             const SDL_Point title{static_cast<int>((log->x + log->z) / 2), static_cast<int>(log->y + 14)};
                             window_test::person().drag(title, {title.x, title.y + 200});
                         }
                     },
                     [&w] {
                         const auto log = area_rect("##request_log");
                         return log && log->w > kSettingsBottom + 20 && w.still();
                     }},
            w.picture("kestrava-layers-request-log-moved"),
            w.move_to("the log below the settings",
                      [] {
                          const auto log = area_rect("##request_log");
                          return log ? std::optional(SDL_Point{static_cast<int>((log->x + log->z) / 2),
                                                               static_cast<int>(kSettingsBottom + 16)})
                                     : std::nullopt;
                      }),
            w.click("the log pressed", [&w] { return w.still(); }),
            WalkStep{"the settings after the press", [] {},
                     [&w, &settings_kept] { return (settings_kept = w.app->settings_window().settings_open, true); }});
    });
    EXPECT_TRUE(settings_kept);
}

// On the Boost page a click on #general, the channel already current, shows
// the channel again.
TEST(WindowLayers, AClickOnTheCurrentChannelLeavesTheServerPage) {
    walk("kestrava-layers-current-channel", [](LayersWalker& w) {
        const ImVec4 channel_list{72, 0, 312, 800};
        return steps_of(
            w.open_header_menu("Server Boost"),
            w.click_on("Server Boost", "the boost page",
                       [&w] { return w.app->shell_layout().server_page && w.still(); }),
            w.picture("kestrava-layers-boost-page"),
            w.click_on("general", "#general again", [&w] { return !w.app->shell_layout().server_page && w.still(); },
                       channel_list),
            w.picture("kestrava-layers-boost-left"));
    });
}

}  // namespace window_layers_walk
