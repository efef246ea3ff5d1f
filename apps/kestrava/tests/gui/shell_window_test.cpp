// The shell over the demo world under a virtual X server, driven with SDL
// events as a person makes them: the title bar's buttons against the window
// manager's hit test, Ctrl+/ and typing, a reload that keeps the unsent text,
// the rail's Read All, the NSFW tag and a menu entry with a second line.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/navigation_panels.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language_codes.hpp"
#include "nav/channel_menu.hpp"
#include "nav/context_menu.hpp"
#include "nav/favourites.hpp"
#include "nav/mutes.hpp"
#include "ui/buttons.hpp"
#include "ui/context.hpp"
#include "ui/text.hpp"
#include "util/wall_clock.hpp"
#include "window/shell_layout.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "overflow_watch.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::write_png;

using window_test::kGeneral;

bool some_server_unread(const kestrava::Store& store) {
    for (const auto& [id, guild] : store.guilds)
        if (!store.is_guild_muted(id) && store.guild_has_unread(id)) return true;
    return false;
}

// Distinct colours in a block of the picture (points scaled to pixels).
std::size_t colours_in(const Window& window, float x0, float y0, float x1, float y1) {
    const auto image = window.read_pixels();
    const float scale = window.pixels_per_point();
    std::set<std::uint32_t> seen;
    for (auto y = static_cast<std::size_t>(y0 * scale); y < static_cast<std::size_t>(y1 * scale); ++y)
        for (auto x = static_cast<std::size_t>(x0 * scale); x < static_cast<std::size_t>(x1 * scale); ++x) {
            const auto p = image.pixel(x, y);
            seen.insert(p[0] | (p[1] << 8) | (p[2] << 16));
        }
    return seen.size();
}

// The title bar's right end holds buttons: a press there is a click, not a
// window move, while the rest of the strip still drags the window. Ctrl+/
// opens the shortcuts sheet, which holds the keyboard until Ctrl+/ closes it;
// then typing reaches the composer; Ctrl+R reloads and the text is still there.
TEST(ShellWindow, TitleBarButtonsTakeTheirPressTheShortcutsSheetHoldsTheKeyboardAndReloadKeepsTheText) {
    bool inbox_is_a_button = false, strip_drags = false, inbox_opened = false, typed = false;
    bool reloaded = false, kept = false, sheet_opened = false, sheet_closed = false, sheet_held_typing = false;
    std::uint64_t session = 0;
    int inbox_x = 0, inbox_y = 16, reloaded_at = 0;
    window_test::run_in_channel("kestrava-shell-title", kGeneral, [&](Window& window, App& app, int frame) {
        const int width = static_cast<int>(ImGui::GetIO().DisplaySize.x);
        const float scale = window.pixels_per_point();
        if (frame == 3) {
            inbox_x = width - 22 - 32;  // the inbox button's centre, 32 left of Help's (22 from the edge)
            const auto at = [&](int x, int y) {
                return window.hit_test_at(static_cast<int>(static_cast<float>(x) * scale),
                                          static_cast<int>(static_cast<float>(y) * scale));
            };
            inbox_is_a_button = at(inbox_x, inbox_y) == SDL_HITTEST_NORMAL;
            strip_drags = at(width / 2, 16) == SDL_HITTEST_DRAGGABLE;
            SDL_WarpMouseInWindow(window.sdl(), inbox_x, inbox_y);
        }
        if (frame == 4) window_test::person().click({inbox_x, inbox_y});
        if (frame == 6) {
            inbox_opened = app.conversation_dialogs().mentions.has_value();
            write_png(window, "kestrava-shell-title-inbox.png");
            app.conversation_dialogs().mentions.reset();
            app.chat().message_actions.composer_focus = true;
        }
        if (frame == 8) {
            window_test::person().key(SDLK_SLASH, KMOD_LCTRL);
            window_test::key(SDLK_LCTRL, false);
            SDL_SetModState(KMOD_NONE);
        }
        if (frame == 9) {
            sheet_opened = app.shortcuts_open();
            window_test::person().type("z");
        }
        if (frame == 10) {
            sheet_held_typing = app.chat().message_actions.drafts[kGeneral].empty();
            window_test::person().key(SDLK_SLASH, KMOD_LCTRL);
            window_test::key(SDLK_LCTRL, false);
            SDL_SetModState(KMOD_NONE);
        }
        if (frame == 12) sheet_closed = !app.shortcuts_open();
        if (frame == 13) window_test::person().type("half a thought");
        if (frame > 13 && frame < 60 && !typed) {
            typed = app.chat().message_actions.drafts[kGeneral] == "half a thought";
            if (!typed) return true;
            session = app.backend_session();
            window_test::person().key(SDLK_r, KMOD_LCTRL);
            window_test::key(SDLK_LCTRL, false);
        }
        if (!typed) return frame < 60;
        if (!reloaded) {
            const auto list = app.store().messages.find(kGeneral);
            reloaded = app.backend_session() > session && app.connection() == kestrava::ConnectionState::connected &&
                       list != app.store().messages.end() && list->second.loaded;
            if (reloaded) {
                kept = app.chat().message_actions.drafts[kGeneral] == "half a thought";
                reloaded_at = frame;
            }
            // The reconnection takes its own time, however fast frames come: the run's deadline bounds it.
            return true;
        }
        // A few frames for the history to show.
        if (frame < reloaded_at + 20) return true;
        write_png(window, "kestrava-shell-reloaded.png");
        return false;
    });
    EXPECT_TRUE(inbox_is_a_button) << "the inbox button is not drag area";
    EXPECT_TRUE(strip_drags) << "the title's middle still moves the window";
    EXPECT_TRUE(inbox_opened) << "the press opened the inbox";
    EXPECT_TRUE(sheet_opened) << "Ctrl+/ opens the shortcuts sheet";
    EXPECT_TRUE(sheet_held_typing) << "keys under the open sheet do not reach the composer";
    EXPECT_TRUE(sheet_closed) << "a second Ctrl+/ closes the sheet";
    EXPECT_TRUE(typed) << "after the sheet closed the typing reached the composer";
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(kept) << "the unsent text survived the reload";
}

// The drawing of `text` in the title bar's strip among a frame's.
std::optional<window_test::DrawnTexts::Drawn> drawn_in_title_bar(const std::vector<window_test::DrawnTexts::Drawn>& frame,
                                                                 std::string_view text) {
    std::optional<window_test::DrawnTexts::Drawn> found;
    for (const auto& drawn : frame)
        if (drawn.text == text && drawn.y0 < kestrava::window::kTitleBarHeight) found = drawn;
    return found;
}

bool interface_font(Window& window, const kestrava::ui::FontId& font) {
    kestrava::ui::ContextScope scope(window.widgets());
    return font == kestrava::ui::family_font("medium", 14);
}

// In Japanese and Thai the title bar's title ("Friends", reached through the
// rail's home button) is drawn in the interface's font with its fallbacks,
// every glyph its own. In full screen the window buttons give way to Back and
// Forward, which then start 8 points from the left edge. (Under a virtual X
// server without a window manager the pointer's place is off in full screen,
// so Back's place is read from what was drawn, not clicked.)
TEST(ShellWindow, TheTitleReadsInEveryScriptAndFullScreenMovesTheHistoryButtons) {
    struct Language {
        const char* code;
        std::string friends;
        std::optional<window_test::DrawnTexts::Drawn> drawn = std::nullopt;
        std::string replaced = {};
        bool in_interface_font = false;
    };
    std::vector<Language> languages{{"ja", "フレンド"}, {"th", "เพื่อน"}};
    constexpr int kHomeX = 36, kHomeY = 32 + 24;  // the rail's first tile
    window_test::DrawnTexts texts;
    std::size_t language = 0;
    int phase = 0, since = 0;
    bool home_shown = false;
    std::size_t window_buttons_before = 0, window_buttons_in_full_screen = 1;
    std::optional<float> history_left, back_centre;
    std::size_t logo_pixels = 0;
    const auto close_button_pixels = [](const Window& window) {
        const int scale = static_cast<int>(window.pixels_per_point());
        return window_test::pixels_near(window.read_pixels(), 0, 76 * scale, 0, 32 * scale, {237, 106, 94}, 8);
    };
    window_test::run_in_channel("kestrava-shell-title-scripts", kGeneral, [&](Window& window, App& app, int) {
        ++since;
        const auto next = [&] { ++phase, since = 0; };
        const auto frame_texts = window_test::DrawnTexts::take();
        switch (phase) {
        case 0:  // a click on the home tile
            if (since == 1) SDL_WarpMouseInWindow(window.sdl(), kHomeX, kHomeY);
            window_test::nudge(kHomeX, kHomeY);
            if (since == 4) window_test::person().click({kHomeX, kHomeY});
            if (since > 4 && kestrava::window::window_title(app, kestrava::StoreView(app.store())) == "Friends")
                home_shown = true, next();
            break;
        case 1: {  // each language's title, once the bar drew it
            window_test::nudge(700, 500);
            Language& shown = languages[language];
            if (since == 1) kestrava::i18n::set_language(shown.code);
            const auto drawn = drawn_in_title_bar(frame_texts, shown.friends);
            if (since < 4 || !drawn || !window_test::layers_still(window)) break;
            shown.drawn = drawn;
            shown.replaced = window_test::DrawnTexts::replaced_glyphs(window, *drawn);
            shown.in_interface_font = interface_font(window, drawn->font);
            window_test::write_png(window, std::string("kestrava-shell-title-") + shown.code + ".png");
            if (++language == languages.size()) next();
            since = 0;
            break;
        }
        case 2: {  // a direct message's title with the program's logo before it
            constexpr int kFirstDmX = 200, kFirstDmY = 240;
            if (since == 1) SDL_WarpMouseInWindow(window.sdl(), kFirstDmX, kFirstDmY);
            window_test::nudge(kFirstDmX, kFirstDmY);
            if (since == 4) window_test::person().click({kFirstDmX, kFirstDmY});
            const auto drawn = drawn_in_title_bar(frame_texts, std::string(kestrava::i18n::tr("Direct Messages")));
            if (since < 5 || !drawn || !window_test::layers_still(window)) break;
            // The logo's 16 × 16 box ends 8 before the title.
            const int x1 = static_cast<int>(drawn->x0) - 8;
            logo_pixels = window_test::pixels_near(window.read_pixels(), x1 - 16, x1, 8, 24, {255, 255, 255}, 140);
            window_test::write_png(window, "kestrava-shell-title-logo.png");
            next();
            break;
        }
        case 3:  // full screen, as the window manager grants it
            window_test::nudge(700, 500);
            if (since == 1) {
                window_buttons_before = close_button_pixels(window);
                window.set_fullscreen(true);
            }
            if (const auto rect = window_test::area_rect("##title_history"); rect && rect->x < 76) {
                history_left = rect->x;
                if (const auto* back = window_test::DrawnTexts::find(frame_texts, "\uE72B"))
                    back_centre = (back->x0 + back->x1) / 2;
                if (!window_test::layers_still(window)) break;
                window_buttons_in_full_screen = close_button_pixels(window);
                window_test::write_png(window, "kestrava-shell-title-full-screen.png");
                window.set_fullscreen(false);
                return false;
            }
            break;
        }
        return true;
    }, false);
    kestrava::i18n::set_language("");
    EXPECT_TRUE(home_shown) << "the home tile opens the friends home";
    for (const auto& shown : languages) {
        ASSERT_TRUE(shown.drawn) << shown.code << ": the title bar drew \"" << shown.friends << "\" with the text layer";
        EXPECT_EQ(shown.replaced, "") << shown.code << ": glyphs no face supplies";
        EXPECT_FALSE(shown.drawn->glyphs.empty()) << shown.code;
        EXPECT_TRUE(shown.in_interface_font) << shown.code << ": the title is in the interface's medium 14";
    }
    EXPECT_GT(logo_pixels, 10u) << "the logo before a direct message's title";
    EXPECT_GT(window_buttons_before, 0u) << "the window buttons outside full screen";
    EXPECT_EQ(window_buttons_in_full_screen, 0u) << "no window buttons in full screen";
    EXPECT_EQ(history_left, 8.0f) << "the history buttons start 8 from the left in full screen";
    ASSERT_TRUE(back_centre) << "Back's glyph drawn in full screen";
    EXPECT_NEAR(*back_centre, 8 + 14, 1) << "Back's glyph in the middle of its 28 points from 8";
}

// A moderator of a community server finds its Members entry at the top of
// the channel list, below the banner (whose shade darkens the header); a
// click opens the members page.
TEST(ShellWindow, TheMembersEntryOfACommunityServerOpensItsMembersPage) {
    std::optional<Id> guild;
    std::optional<ondrel::image::ColorImage> before;
    int darker = 0;
    bool page_opened = false, selected_drawn = false;
    window_test::run_in_channel("kestrava-shell-members", kGeneral, [&](Window& window, App& app, int frame) {
        // Body top (32 + 48), the entry 90 below it, 17 to its middle.
        constexpr int kEntryY = 32 + 48 + 90 + 17;
        // The toolkit reads the pointer from the display: it is warped there.
        SDL_WarpMouseInWindow(window.sdl(), 200, frame >= 6 ? kEntryY : 700);
        window_test::nudge(200, frame >= 6 ? kEntryY : 700);
        auto& store = app.store();
        guild = store.channels.at(kGeneral).guild_id;
        if (!guild) return false;
        if (frame == 2) before = window.read_pixels();
        if (frame == 3) {
            auto& record = store.guilds.at(*guild);
            record.features = std::vector<std::string>{"COMMUNITY", "BANNER"};
            record.banner = "a1b2c3";
            if (store.me) record.owner_id = store.me->id;  // an owner holds every permission
        }
        if (frame == 8) {
            write_png(window, "kestrava-shell-members-entry.png");
            // The shade: the header's middle is darker than before.
            const auto after = window.read_pixels();
            const float scale = window.pixels_per_point();
            for (auto x = static_cast<std::size_t>(120 * scale); x < static_cast<std::size_t>(320 * scale); ++x) {
                const auto a = before->pixel(x, static_cast<std::size_t>(40 * scale));
                const auto b = after.pixel(x, static_cast<std::size_t>(40 * scale));
                darker += b[0] + b[1] + b[2] + 6 < a[0] + a[1] + a[2];
            }
        }
        if (frame == 10) window_test::person().click({200, kEntryY});
        if (frame == 14) {
            const auto& page = app.shell_layout().server_page;
            page_opened = page && page->guild == *guild && page->kind == 0;
            write_png(window, "kestrava-shell-members-page.png");
            const auto image = window.read_pixels();
            const auto entry = image.pixel(static_cast<std::size_t>(90 * window.pixels_per_point()),
                                           static_cast<std::size_t>((kEntryY + 10) * window.pixels_per_point()));
            const auto empty = image.pixel(static_cast<std::size_t>(90 * window.pixels_per_point()),
                                           static_cast<std::size_t>(700 * window.pixels_per_point()));
            selected_drawn = entry[0] != empty[0] || entry[1] != empty[1] || entry[2] != empty[2];
            return false;
        }
        return true;
    }, false);
    ASSERT_TRUE(guild);
    EXPECT_GT(darker, 40) << "the header shade lies behind the title";
    EXPECT_TRUE(page_opened) << "a click on Members opens the server's members page";
    EXPECT_TRUE(selected_drawn) << "the entry shows as selected";
}

// On the direct-message home a person's row says what they are doing under
// their name and, with its plugin on, on which platforms they are signed in.
TEST(ShellWindow, DirectMessageRowsShowThePresenceLineAndPlatformDots) {
    std::optional<Id> person;
    std::optional<ondrel::image::ColorImage> before;
    int changed = 0;
    window_test::run_in_channel("kestrava-shell-dm-rows", kGeneral, [&](Window& window, App& app, int frame) {
        auto& store = app.store();
        if (frame == 1) app.select_guild(std::nullopt);
        if (frame == 6) {
            before = window.read_pixels();
            for (const Id channel : store.private_channels()) {
                const auto& found = store.channels.at(channel);
                if (found.type == discord::model::ChannelType::dm && !found.recipients.empty() &&
                    store.users.contains(found.recipients.front().id)) {
                    person = found.recipients.front().id;
                    break;
                }
            }
            if (!person) return false;
            kestrava::Presence presence;
            presence.status = "online";
            presence.client_status.desktop = "online";
            presence.client_status.mobile = "idle";
            discord::model::Activity chess;
            chess.name = "Chess";
            presence.activities.push_back(chess);
            store.presences[*person] = presence;
            app.nav_panels().plugins.platform_dots_in_dms = true;
        }
        if (frame == 10) {
            write_png(window, "kestrava-shell-dm-rows.png");
            const auto after = window.read_pixels();
            const float scale = window.pixels_per_point();
            for (auto y = static_cast<std::size_t>(120 * scale); y < static_cast<std::size_t>(700 * scale); ++y)
                for (auto x = static_cast<std::size_t>(130 * scale); x < static_cast<std::size_t>(360 * scale); ++x) {
                    const auto a = before->pixel(x, y), b = after.pixel(x, y);
                    changed += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
                }
            return false;
        }
        return true;
    });
    ASSERT_TRUE(person) << "the demo world has a direct message with a known person";
    EXPECT_GT(changed, 100) << "the row gained its subtitle and dots";
}

// With their plugins on, the rail shows "Read All" under the home tiles and
// an age-restricted channel carries its tag; a click on Read All marks every
// unread server read.
TEST(ShellWindow, ReadAllOnTheRailMarksEveryServerReadAndTheNsfwTagShows) {
    bool unread_before = false, read_after = false, tag_drawn = false, card_shown = false;
    int button_y = 0;
    int pointer_x = 900, pointer_y = 200;
    std::optional<ondrel::image::ColorImage> before;
    window_test::run_in_channel("kestrava-shell-rail", kGeneral, [&](Window& window, App& app, int frame) {
        window_test::nudge(pointer_x, pointer_y);
        auto& store = app.store();
        if (frame == 3) {
            before = window.read_pixels();
            app.nav_panels().plugins = {.read_all_button = true, .member_count_tooltip = true, .nsfw_tag = true};
        }
        if (frame == 1) {
            store.channels.at(kGeneral).nsfw = true;
            // Another server's channel made unread, so that there is something to read.
            for (auto& [id, channel] : store.channels)
                if (channel.guild_id && channel.guild_id != store.channels.at(kGeneral).guild_id &&
                    channel.last_message_id && channel.type == discord::model::ChannelType::guild_text) {
                    store.read_states[id] = {Id(channel.last_message_id->get() - 1), 0};
                    break;
                }
        }
        if (frame == 4) {
            unread_before = some_server_unread(store);
            write_png(window, "kestrava-shell-rail-read-all.png");
            // The tag sits at the right end of the open channel's row in the list.
            const auto after = window.read_pixels();
            const float scale = window.pixels_per_point();
            for (auto y = static_cast<std::size_t>(90 * scale); y < static_cast<std::size_t>(330 * scale) && !tag_drawn; ++y)
                for (auto x = static_cast<std::size_t>(230 * scale); x < static_cast<std::size_t>(320 * scale); ++x) {
                    const auto a = before->pixel(x, y), b = after.pixel(x, y);
                    if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
                        tag_drawn = true;
                        break;
                    }
                }
            // Under the home tile, the DM tiles with mentions and the Favourites tile.
            int tiles = 1;
            for (const Id id : store.private_channels()) tiles += store.read_state_mentions(id) > 0 ? 1 : 0;
            if (kestrava::nav::favourites_tile(store)) ++tiles;
            button_y = 32 + 48 * tiles + 11;
            SDL_WarpMouseInWindow(window.sdl(), 36, button_y);
            pointer_x = 36;
            pointer_y = button_y;
        }
        if (frame == 5) window_test::person().click({36, button_y});
        if (frame == 8) {
            read_after = !some_server_unread(store);
            write_png(window, "kestrava-shell-rail-after-read-all.png");
            // Then the home tile's hover card.
            pointer_y = 56;
            SDL_WarpMouseInWindow(window.sdl(), pointer_x, pointer_y);
        }
        if (frame == 14) {
            card_shown = window_test::area_rect("##rail_card").has_value();
            write_png(window, "kestrava-shell-rail-card.png");
            return false;
        }
        return true;
    }, false);
    EXPECT_TRUE(unread_before);
    EXPECT_TRUE(read_after) << "Read All at y " << button_y;
    EXPECT_TRUE(tag_drawn);
    EXPECT_TRUE(card_shown) << "the home tile's dark card";
}

// In every language Read All stays inside the rail: a label wider than the
// rail goes on to a second row instead of being cut at the rail's edges.
TEST(ShellWindow, ReadAllFitsTheRailInEveryLanguage) {
    window_test::DrawnTexts drawn;
    window_test::OverflowWatch overflow;
    std::size_t next = 0;
    std::string label, cut;
    std::vector<std::string> shown;
    window_test::run_in_channel("kestrava-shell-rail-languages", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame < 1) return true;  // the account's own language arrives with READY
        app.nav_panels().plugins = {.read_all_button = true};
        const auto texts = window_test::DrawnTexts::take();
        if (!label.empty() && window_test::DrawnTexts::find(texts, label)) {
            const std::string& language = shown.emplace_back(kestrava::i18n::kLanguageCodes[next - 1]);
            if (language == "fi") write_png(window, "kestrava-shell-rail-read-all-fi.png");
            if (const auto noted = window_test::OverflowWatch::faults(); noted.find('"' + label + '"') != std::string::npos)
                cut += language + ": " + noted;
            label.clear();
        }
        if (!label.empty()) return true;  // waiting for the label in the language set last
        if (next == kestrava::i18n::kLanguageCodes.size()) return false;
        kestrava::i18n::set_language(kestrava::i18n::kLanguageCodes[next++]);
        window_test::OverflowWatch::faults();
        label = std::string(kestrava::i18n::tr("Read All"));
        return true;
    });
    kestrava::i18n::set_language("");
    EXPECT_EQ(shown.size(), kestrava::i18n::kLanguageCodes.size()) << "languages whose label was drawn";
    EXPECT_TRUE(cut.empty()) << cut;
}

// A muted channel's menu: "Unmute Channel" carries "Muted until …" and
// "Notification Settings" its level on a second line.
TEST(ShellWindow, AMenuEntryWithADescriptionIsATwoLineRow) {
    bool opened = false, second_line = false;
    window_test::run_in_channel("kestrava-shell-menu", kGeneral, [&](Window& window, App& app, int frame) {
        auto& store = app.store();
        if (frame == 1) {
            kestrava::nav::mute_channel(store, kGeneral, true, 7200, util::wall_clock::now());
            app.nav_panels().channel_menu = kestrava::nav::OpenMenu{kGeneral, {320, 120}, 0};
            window_test::nudge(900, 700);
        }
        if (frame == 12) {
            const auto rect = window_test::area_rect("channel_menu");
            opened = rect.has_value();
            write_png(window, "kestrava-shell-two-line-menu.png");
            if (!rect) return false;
            const auto entries = kestrava::nav::channel_menu_entries(store, kGeneral, {}, util::wall_clock::now());
            if (!entries) return false;
            float top = rect->y + 8;
            for (const auto& entry : *entries) {
                if (kestrava::nav::has_description(entry)) {
                    // The second line's text lies 36 points below the row's top.
                    second_line = colours_in(window, rect->x + 16, top + 31, rect->x + 120, top + 41) > 2;
                    break;
                }
                if (std::holds_alternative<kestrava::nav::MenuEntry::Separator>(entry.kind))
                    top += 17;
                else if (const auto* action = std::get_if<kestrava::nav::MenuEntry::Action>(&entry.kind))
                    top += kestrava::ui::menu_item_height(action->icon.has_value(), kestrava::ui::Density::normal);
                else
                    top += kestrava::ui::menu_item_height(true, kestrava::ui::Density::normal);
            }
            return false;
        }
        return true;
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(second_line) << "the description is drawn under the label";
}

}  // namespace
