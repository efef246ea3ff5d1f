// The Portuguese interface shows no English: the demo is driven through its
// menus, dialogs, the composer's "+" menu and scheduled send, its window
// titles and every page of the user settings window with the pt-BR
// catalogue; every key without a Portuguese text and every key drawn
// untranslated is reported. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app.hpp"
#include "chat/spam_warning.hpp"
#include "discord/http/guard.hpp"
#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"
#include "nav/dm_menu.hpp"
#include "nav/panels.hpp"
#include "overlays/overlay_state.hpp"
#include "settings/host.hpp"
#include "settings/page_table.hpp"
#include "ui/context.hpp"
#include "ui/text.hpp"
#include "window/run_window.hpp"
#include "window/shell_layout.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "portuguese_watch.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::area_rect;

using window_test::kGeneral;

// The lowest id of that type: the store's hash map has no order.
std::optional<Id> first_channel_of_type(const App& app, discord::model::ChannelType type) {
    std::optional<Id> lowest;
    for (const auto& [id, channel] : app.store().channels)
        if (channel.type == type && (!lowest || id < *lowest)) lowest = id;
    return lowest;
}

// The labels of a menu's action rows that its rows are too narrow for: a row
// shows its label from 8 points in (36 after an icon) to 8 points before its end.
std::vector<std::string> labels_cut(const std::vector<kestrava::nav::MenuEntry>& entries, float rows_width) {
    std::vector<std::string> cut;
    for (const auto& entry : entries) {
        const auto* action = std::get_if<kestrava::nav::MenuEntry::Action>(&entry.kind);
        if (!action) continue;
        const std::string shown(kestrava::i18n::tr_runtime(action->label));
        const float needs = kestrava::ui::measure(shown, kestrava::ui::family_font("medium", 14)).x +
                            (action->icon ? 36.0f : 8.0f) + 8.0f;
        if (needs > rows_width + 0.5f) cut.push_back(shown);
    }
    return cut;
}

// One thing to show for a few frames: opened, then closed again. Frames before
// it is ready (what it shows has arrived) are not counted.
struct Scene {
    const char* name;
    std::function<void(App&)> open;
    std::function<void(App&)> close;
    std::function<bool(const App&)> ready = [](const App&) { return true; };
};

// About 10 CPU seconds sanitised: every menu, dialog and title bar the demo
// opens, each for a few frames, in one window.
TEST(WindowPortuguese, MenusDialogsAndTitlesShowNoEnglishKey) {
    const auto guild_of_general = [](App& app) { return *app.store().channels.at(kGeneral).guild_id; };
    const std::vector<Scene> scenes{
        {"message menu",
         [](App& app) {
             const auto& messages = app.store().messages[kGeneral].messages;
             app.chat().message_actions.message_menu =
                 kestrava::content::MessageMenu{kGeneral, messages.back().id, {420, 300}, 0};
         },
         [](App& app) { app.chat().message_actions.message_menu.reset(); }},
        {"server menu",
         [&](App& app) { app.nav_panels().guild_menu = kestrava::nav::OpenMenu{guild_of_general(app), {80, 120}, 0}; },
         [](App& app) { app.nav_panels().guild_menu.reset(); }},
        {"channel menu",
         [](App& app) { app.nav_panels().channel_menu = kestrava::nav::OpenMenu{kGeneral, {120, 200}, 0}; },
         [](App& app) { app.nav_panels().channel_menu.reset(); }},
        {"header menu",
         [&](App& app) { app.nav_panels().header_menu = kestrava::nav::OpenMenu{guild_of_general(app), {72, 0}, 0}; },
         [](App& app) { app.nav_panels().header_menu.reset(); }},
        {"direct-message menu",
         [](App& app) {
             if (const auto dm = first_channel_of_type(app, discord::model::ChannelType::dm))
                 app.nav_panels().dm_menu = kestrava::nav::OpenMenu{*dm, {120, 200}, 0};
         },
         [](App& app) { app.nav_panels().dm_menu.reset(); }},
        {"account menu",
         [](App& app) {
             app.account_menus().menu =
                 kestrava::account_menu::MenuState{.anchor = {16, 740}, .opened_frame = app.frames(), .flags = {}};
         },
         [](App& app) { app.account_menus().menu.reset(); },
         // The own card grows when the demo's answer with the profile arrives.
         [](const App& app) { return app.cached_profile(app.store().me->id, std::nullopt) != nullptr; }},
        {"delete dialog",
         [](App& app) {
             app.conversation_dialogs().message_confirm =
                 kestrava::hosts::MessageConfirm{app.store().messages[kGeneral].messages.back(), false, true};
         },
         [](App& app) { app.conversation_dialogs().message_confirm.reset(); }},
        // Two "too many requests" answers raise a pace warning, worded from its kind where it is drawn.
        {"spam warning",
         [](App&) {
             discord::guard::rate_limited();
             discord::guard::rate_limited();
         },
         [](App& app) { app.chat().spam_warnings.dismiss(discord::guard::Kind::RateLimited); },
         [](const App& app) { return !const_cast<App&>(app).chat().spam_warnings.shown().empty(); }},
        {"poll dialog", [](App& app) { app.conversation_dialogs().poll.emplace(); },
         [](App& app) { app.conversation_dialogs().poll.reset(); }},
        {"manage accounts", [](App& app) { app.account_menus().manage_accounts.open = true; },
         [](App& app) { app.account_menus().manage_accounts.open = false; }},
        {"tag adoption dialog",
         [&](App& app) {
             auto& record = app.store().guilds.at(guild_of_general(app));
             if (!record.features) record.features.emplace();
             record.features->push_back("GUILD_TAGS");
             record.profile = discord::model::GuildTag{"KSTR", std::nullopt};
             app.overlays().tag_adopt = kestrava::overlays::TagAdoptPrompt{.guild_id = record.id, .adopting = false};
         },
         [](App& app) { app.overlays().tag_adopt.reset(); }},
    };
    // Window titles: the place, and its title in Portuguese.
    struct TitleCase {
        const char* name;
        std::function<void(App&)> go;
        std::string title;
    };
    const std::vector<TitleCase> titles{
        {"favourites", [](App& app) { app.select_guild(kestrava::nav::kFavouritesGuild); }, "Favoritos"},
        {"friends", [](App& app) { app.select_guild(std::nullopt); }, "Amigos"},
        {"direct message",
         [](App& app) {
             if (const auto dm = first_channel_of_type(app, discord::model::ChannelType::dm))
                 app.select_channel(std::nullopt, *dm);
         },
         "Mensagens diretas"},
    };
    std::vector<std::pair<std::string, std::string>> wrong_titles;
    std::optional<std::vector<std::string>> dm_labels_cut;
    std::size_t scene = 0, title = 0;
    int plus_x = 0, plus_y = 0, scene_frame = 0;
    std::optional<ImVec4> plus_menu, schedule_menu;
    window_test::PortugueseWatch watch;
    window_test::DrawnTexts drawn;
    std::vector<std::string> schedule_rows;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-pt-br", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) kestrava::i18n::set_language("pt-BR");  // after READY, which brings the account's own
        // The composer's "+" menu, its schedule submenu, the schedule bar and the demo's refusal.
        if (frame == 3) {
            const SDL_Point plus = window_test::composer_plus(window);
            plus_x = plus.x;
            plus_y = plus.y;
            SDL_WarpMouseInWindow(window.sdl(), plus_x, plus_y);
        }
        if (frame == 6) window_test::person().click({plus_x, plus_y});
        if (frame == 10 && (plus_menu = area_rect("composer_plus_menu")))
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(plus_menu->x + 60), static_cast<int>(plus_menu->w - 8 - 18));
        if (frame == 13) drawn.clear();
        if (frame == 16 && schedule_menu)
            for (const auto& row : window_test::DrawnTexts::take())
                if (row.rect.x >= schedule_menu->x && row.rect.z <= schedule_menu->z && row.rect.y >= schedule_menu->y &&
                    row.rect.w <= schedule_menu->w)
                    // A row cut at its end shows "…" for its last glyphs.
                    schedule_rows.push_back(row.text + (!row.glyphs.empty() && row.glyphs.back() == U'\u2026' ? "\u2026" : ""));
        if (frame == 14 && (schedule_menu = area_rect("composer_schedule_menu")))
            SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(schedule_menu->x + 60),
                                  static_cast<int>(schedule_menu->y + 8 + 18));
        if (frame == 17 && schedule_menu)
            window_test::person().click({static_cast<int>(schedule_menu->x + 60), static_cast<int>(schedule_menu->y + 8 + 18)});
        if (frame == 20) SDL_WarpMouseInWindow(window.sdl(), plus_x + 200, plus_y);
        if (frame == 22) window_test::person().type("ate amanha");
        if (frame == 26) {
            window_test::write_png(window, "kestrava-pt-br-schedule.png");
            window_test::person().key(SDLK_RETURN);
        }
        if (frame < 40) return true;
        // Each menu and dialog for six frames.
        if (scene < scenes.size()) {
            if (scene_frame == 0) {
                scenes[scene].open(app);
                scene_frame = 1;
                return true;
            }
            if (!awaits.until(scenes[scene].ready(app), std::string("the ") + scenes[scene].name + " ready"))
                return !awaits.failed();
            if (scene_frame == 6 && !window_test::layers_still(window)) return true;  // and the picture's wait
            if (++scene_frame == 7) {
                std::string picture = std::string("kestrava-pt-br-") + scenes[scene].name + ".png";
                std::ranges::replace(picture, ' ', '-');
                window_test::write_png(window, picture);
                // The longer Portuguese labels of the direct-message menu fit its rows (its frame has 8 points a side).
                if (const auto dm = first_channel_of_type(app, discord::model::ChannelType::dm);
                    dm && std::string_view(scenes[scene].name) == "direct-message menu")
                    if (const auto rect = area_rect("dm_menu"))
                        if (const auto entries = kestrava::nav::dm_menu_entries(app.store(), *dm)) {
                            kestrava::ui::ContextScope fonts(window.widgets());
                            dm_labels_cut = labels_cut(*entries, rect->z - rect->x - 16);
                        }
                scenes[scene].close(app);
                scene_frame = 0;
                ++scene;
            }
            return true;
        }
        if (title < titles.size()) {
            if (scene_frame == 0) titles[title].go(app);
            if (++scene_frame == 3) {
                const auto shown = kestrava::window::window_title(app, kestrava::StoreView(app.store()));
                if (shown != titles[title].title) wrong_titles.emplace_back(titles[title].name, shown);
                scene_frame = 0;
                ++title;
            }
            return true;
        }
        return false;
    });
    EXPECT_TRUE(plus_menu && schedule_menu) << "the \"+\" menu and its schedule submenu opened";
    // The presets ("Segunda-feira às 09:00" is the longest) and "Personalizar...", each whole.
    EXPECT_GE(schedule_rows.size(), 2u);
    for (const auto& row : schedule_rows) EXPECT_FALSE(row.ends_with("\u2026")) << row;
    EXPECT_EQ(scene, scenes.size()) << "every menu and dialog was shown";
    ASSERT_TRUE(dm_labels_cut) << "the direct-message menu was measured";
    EXPECT_TRUE(dm_labels_cut->empty()) << "cut in the direct-message menu: " << [&] {
        std::string out;
        for (const auto& label : *dm_labels_cut) out += "\"" + label + "\" ";
        return out;
    }();
    EXPECT_TRUE(wrong_titles.empty()) << [&] {
        std::string out;
        for (const auto& [name, shown] : wrong_titles) out += name + ": \"" + shown + "\"\n";
        return out;
    }();
    const std::string english = watch.english();
    EXPECT_TRUE(english.empty()) << "shown in English:\n" << english;
}

// Every page of the user settings window, as its sidebar lists them, and the
// Profiles page its user card opens.
TEST(WindowPortuguese, SettingsPagesShowNoEnglishKey) {
    using kestrava::settings::UserSettingsPage;
    struct Page {
        UserSettingsPage page;
        std::string name;
    };
    std::vector<Page> pages{{UserSettingsPage::profiles, "profiles"}};
    for (const auto& section : kestrava::settings::settings_sections()) {
        if (!kestrava::settings::section_shown(section)) continue;
        for (const auto& entry : section.entries)
            if (kestrava::settings::entry_matches("", entry))
                pages.push_back({entry.page, "page-" + std::to_string(static_cast<int>(entry.page))});
    }
    std::size_t page = 0;
    int page_frame = 0;
    std::vector<std::string> not_open;
    window_test::PortugueseWatch watch;
    window_test::run_in_channel("kestrava-pt-br-settings", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) kestrava::i18n::set_language("pt-BR");
        if (frame < 4) return true;
        if (page == pages.size()) {
            kestrava::settings::close_settings(app.settings_window());
            return false;
        }
        if (page_frame == 0) kestrava::settings::open_settings(app.settings_window(), pages[page].page);
        // Pages that ask for data show it some frames later.
        if (++page_frame < 10 || !window_test::layers_still(window)) return true;
        if (!app.settings_window().settings_open || app.settings_window().settings_page != pages[page].page)
            not_open.push_back(pages[page].name);
        window_test::write_png(window, "kestrava-pt-br-settings-" + std::to_string(page) + "-" + pages[page].name + ".png");
        page_frame = 0;
        ++page;
        return true;
    });
    EXPECT_EQ(page, pages.size()) << "every page was shown";
    EXPECT_TRUE(not_open.empty()) << "pages that did not open: " << not_open.size();
    const std::string english = watch.english();
    EXPECT_TRUE(english.empty()) << "shown in English:\n" << english;
}

}  // namespace
