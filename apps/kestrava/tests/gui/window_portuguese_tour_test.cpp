// A tour of the window in Portuguese, German, Japanese and Russian, each
// language a case of its own, over what the demo can show: every page of the
// server and channel settings, the expression picker's tabs, a search with a
// filter it cannot read, the schedule dialog and the captcha dialog's
// failure; the profile windows, the pop-out's menu and a friend's full
// profile with its friend menu, the server's dialogs and pages (members,
// boosts, shop), a channel's notification menu and the call views; and the
// call panel of a call through the real backend to the fake voice server,
// with its statistics, tooltips, a rejoin and the end's toast. Every key looked up
// without a translation, every key drawn untranslated, every replacement
// glyph, every capital of ASCII only, every date in English words and every
// text drawn beyond its box or cut without "…" fails the case, named with its
// scene.
// Pictures land in the working directory.
//
// A case costs up to 16 CPU seconds in the sanitised build: it signs in once
// and draws 20 to 60 scenes, each until it settles, with a picture. A case per
// scene would pay the sign-in and the window's start (about 2 CPU seconds)
// again for each.

#include <gtest/gtest.h>

#include <SDL.h>
#include <date/date.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/json/parse.hpp>

#include "account_menu/host.hpp"
#include "app/app.hpp"
#include "app/call_hosts.hpp"
#include "app/expression_host.hpp"
#include "app/navigation_panels.hpp"
#include "app/member_menu_step.hpp"
#include "app/profile_steps.hpp"
#include "app/server_settings_host.hpp"
#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language_codes.hpp"
#include "member_menu/moderation.hpp"
#include "nav/menu_action.hpp"
#include "nav/server_dialogs.hpp"
#include "pages/search_results.hpp"
#include "server_settings/pages.hpp"
#include "settings/host.hpp"
#include "server_settings/window_loop.hpp"
#include "window/window.hpp"
#include "drawn_faults.hpp"
#include "overflow_watch.hpp"
#include "portuguese_watch.hpp"
#include "real_backend_window.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::kGeneral;

// The watch's checks of a drawn text, each on a text with the fault and a
// near one without.
TEST(DrawnTextFaults, ReplacementsCapitalsOfAsciiOnlyAndEnglishDates) {
    struct Case {
        std::string_view text;
        std::u32string_view glyphs;
        bool replaced;
    };
    for (const auto& c : {Case{"Conteúdo", U"Conte?do", true}, Case{"Conteúdo", U"Conte\uFFFDdo", true},
                          Case{"Como?", U"Como?", false}, Case{"\xC3(", U"\uFFFD(", true},  // bytes that are not UTF-8
                          Case{"Sair?", U"Sair", false}, Case{"ошибка?", U"ошибка?", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(window_test::drawn_with_replacements(c.text, c.glyphs), c.replaced);
    }
    struct Capitals {
        std::string_view text, word;
    };
    for (const auto& c : {Capitals{"CONTEúDO DO CANAL", "CONTEúDO"}, Capitals{"STRAßE", "STRAßE"},
                          Capitals{"CONTEÚDO", ""}, Capitals{"Conteúdo", ""}, Capitals{"Настройки API", ""},
                          Capitals{"КАНАЛЫ", ""}, Capitals{"テキストチャンネル", ""}, Capitals{"LIVE — ao vivo", ""},
                          Capitals{"API доступ", ""}, Capitals{"EDIT ROLE — ÉQUIPE", ""},
                          Capitals{"Hồ sơ máy chủ", ""}, Capitals{"ÁREA DE CONTEúDO", "CONTEúDO"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(window_test::capitals_of_ascii_only(c.text), c.word);
    }
    struct Dates {
        std::string_view text, date;
    };
    for (const auto& c : {Dates{"Jan 1, 2015", "Jan 1, 2015"}, Dates{"Desde Sep 15, 2023 •", "Sep 15, 2023"},
                          Dates{"Member since 15 Sept 2023", "15 Sept 2023"}, Dates{"2015年1月1日", ""},
                          Dates{"1 янв. 2015 г.", ""}, Dates{"1 de jan de 2015", ""}, Dates{"Janeiro 1, 2015", ""},
                          Dates{"May 12", ""}, Dates{"Dec 3, 20", ""}, Dates{"Septimus 4 2020", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(window_test::english_date(c.text), c.date);
    }
}

// One thing the tour shows: `step` is called each frame from 0 until it says
// the scene is ready; the picture is taken once the layers stand still, then
// `close` runs.
struct TourScene {
    std::string name;
    std::function<bool(Window&, App&, int)> step;
    std::function<void(App&)> close = [](App&) {};
};

// Frames a scene may take to get ready before the tour gives up on it.
constexpr int kTourSceneFrames = 600;

// What a tour showed: how many scenes, the names of those that never got
// ready, and what the watch noted.
struct TourResult {
    std::size_t scenes = 0, shown = 0;
    std::vector<std::string> not_shown;
    std::string english;
    std::string overflow;  // texts drawn beyond their box or cut without "…", by scene
};

// Runs the demo's #general through the scenes `make` gives once the demo's
// world is in, in Portuguese, or scene by scene in each of `languages` in turn.
TourResult tour(const std::string& folder, const std::function<std::vector<TourScene>(App&)>& make,
                const std::vector<std::string>& languages = {"pt-BR"}) {
    TourResult result;
    window_test::LanguageWatch watch(languages.front());
    window_test::OverflowWatch overflow;
    std::vector<TourScene> scenes;
    std::size_t scene = 0;
    int at = 0;
    window_test::run_in_channel(folder.c_str(), kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            kestrava::i18n::set_language(languages.front());  // after READY, which brings the account's own
            scenes = make(app);
            result.scenes = scenes.size();
        }
        if (frame < 4) return true;
        // What a scene's frames noted, the frame after its picture included,
        // read in the scene's language.
        if (at == 0 && scene > 0)
            if (const auto noted = window_test::LanguageWatch::english(); !noted.empty())
                result.english += scenes[scene - 1].name + ":\n" + noted;
        if (at == 0 && scene > 0)
            if (const auto noted = window_test::OverflowWatch::faults(); !noted.empty())
                result.overflow += scenes[scene - 1].name + ":\n" + noted;
        if (scene == scenes.size()) return false;
        if (at == 0 && languages.size() > 1) {
            const std::string& language = languages[scene % languages.size()];
            kestrava::i18n::set_language(language);
            window_test::LanguageWatch::watch(language);
        }
        const bool ready = scenes[scene].step(window, app, at++);
        if (!ready && at < kTourSceneFrames) return true;
        if (ready && !window_test::layers_still(window)) return true;
        if (ready) {
            window_test::write_png(window, folder + "-" + std::to_string(scene) + "-" + scenes[scene].name + ".png");
            ++result.shown;
        } else {
            result.not_shown.push_back(scenes[scene].name);
        }
        window_test::LanguageWatch::check_fonts(window);
        scenes[scene].close(app);
        at = 0;
        ++scene;
        return true;
    });
    result.english += watch.english();
    result.overflow += window_test::OverflowWatch::faults();
    return result;
}

void expect_every_scene_translated(const TourResult& result) {
    EXPECT_EQ(result.shown, result.scenes) << "scenes shown";
    EXPECT_TRUE(result.not_shown.empty()) << [&] {
        std::string names;
        for (const auto& name : result.not_shown) names += name + " ";
        return "never ready: " + names;
    }();
    EXPECT_TRUE(result.english.empty()) << "shown in English:\n" << result.english;
    EXPECT_TRUE(result.overflow.empty()) << "drawn beyond their box or cut without \"…\":\n" << result.overflow;
}

// A scene per page of the settings window of a server or channel, as its sidebar lists them.
void add_settings_pages(std::vector<TourScene>& scenes, const std::string& prefix, const std::vector<kestrava::server_settings::Page>& pages,
                        const std::function<void(App&)>& open) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto page = pages[i];
        scenes.push_back({prefix + "-" + std::to_string(page),
                          [=](Window&, App& app, int frame) {
                              if (frame == 0 && i == 0) open(app);
                              auto& draft = app.server_settings().draft;
                              if (frame == 0 && draft) draft->page = page;
                              // Pages that ask for data show it some frames later.
                              return frame >= 20 && draft && draft->page == page;
                          },
                          [=](App& app) {
                              if (i + 1 == pages.size()) kestrava::server_settings::close_window(app.server_settings());
                          }});
    }
}

// Every page of the server's and #general's settings, counting them.
std::function<std::vector<TourScene>(App&)> settings_pages(std::size_t& server_pages, std::size_t& channel_pages) {
    namespace ss = kestrava::server_settings;
    return [&](App& app) {
        const Id guild = *app.store().channels.at(kGeneral).guild_id;
        const auto server = ss::visible_pages(app.store(), ss::TargetKind::server, guild);
        const auto channel = ss::visible_pages(app.store(), ss::TargetKind::channel, kGeneral);
        server_pages = server.size();
        channel_pages = channel.size();
        std::vector<TourScene> scenes;
        add_settings_pages(scenes, "server", server, [guild](App& a) { kestrava::app::open_server_settings(a, guild); });
        add_settings_pages(scenes, "channel", channel, [](App& a) { kestrava::app::open_channel_settings(a, kGeneral); });
        return scenes;
    };
}

// The tour's languages: a case each, named by the language.
class WindowTour : public testing::TestWithParam<std::string> {
protected:
    const std::string& language() const { return GetParam(); }
    // The pictures' names: "kestrava-ja-tour-<what>".
    std::string folder(const std::string& what) const {
        std::string code = language();
        std::ranges::transform(code, code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "kestrava-" + code + "-tour-" + what;
    }
    TourResult tour_in_language(const std::string& what, const std::function<std::vector<TourScene>(App&)>& make) const {
        return tour(folder(what), make, {language()});
    }
};

INSTANTIATE_TEST_SUITE_P(Languages, WindowTour, testing::Values("pt-BR", "de", "ja", "ru"), [](const auto& info) {
    std::string name = info.param;
    std::ranges::replace(name, '-', '_');
    return name;
});

TEST_P(WindowTour, ServerAndChannelSettingsPages) {
    std::size_t server_pages = 0, channel_pages = 0;
    const auto result = tour_in_language("settings", settings_pages(server_pages, channel_pages));
    EXPECT_GT(server_pages, 10u) << "the owner sees the server's pages";
    EXPECT_GT(channel_pages, 1u);
    expect_every_scene_translated(result);
}

// The same pages twice over, each in the next language with a file: every
// language shows some pages, none of them any English. About 21 CPU seconds
// sanitised: it is the switch from language to language in one window that
// is tested, so the pages stay one case.
TEST(WindowLanguageTour, SettingsPagesEachInTheNextLanguage) {
    std::vector<std::string> languages;
    for (const auto code : kestrava::i18n::kLanguageCodes)
        if (!code.starts_with("en-")) languages.emplace_back(code);
    std::size_t server_pages = 0, channel_pages = 0;
    const auto pages = settings_pages(server_pages, channel_pages);
    const auto twice = [&](App& app) {  // the pages twice over: more scenes than languages
        auto scenes = pages(app);
        for (auto& scene : pages(app)) scenes.push_back(std::move(scene));
        return scenes;
    };
    const auto result = tour("kestrava-language-tour-settings", twice, languages);
    EXPECT_GE(2 * (server_pages + channel_pages), languages.size()) << "a page for every language";
    expect_every_scene_translated(result);
}

TEST_P(WindowTour, PickerTabsSearchErrorScheduleAndCaptcha) {
    using kestrava::ui::expression::PickerTab;
    SDL_Point search{};
    expect_every_scene_translated(tour_in_language("picker-search-schedule-captcha", [&](App&) {
        std::vector<TourScene> scenes;
        for (const auto& [tab, name] : {std::pair{PickerTab::Emoji, "picker-emoji"}, std::pair{PickerTab::Gifs, "picker-gifs"},
                                        std::pair{PickerTab::Stickers, "picker-stickers"}})
            scenes.push_back({name,
                              [tab](Window& window, App& app, int frame) {
                                  int width = 0, height = 0;
                                  SDL_GetWindowSize(window.sdl(), &width, &height);
                                  if (frame == 0)
                                      kestrava::app::open_expression_picker(app, kGeneral, tab, static_cast<float>(width - 16),
                                                                            static_cast<float>(height - 72));
                                  return frame >= 30 && app.expressions().pickers().picker.has_value();
                              },
                              [](App& app) { app.expressions().pickers().picker.reset(); }});
        // The header's search box, a date it cannot read, Enter: the error shows under the box.
        scenes.push_back({"search-bad-date",
                          [&](Window& window, App& app, int frame) {
                              if (frame == 0) {
                                  const auto header = window_test::panel_rect("channel_header");
                                  if (!header) return false;
                                  search = {static_cast<int>(header->z - 8 - 122), static_cast<int>((header->y + header->w) / 2)};
                                  SDL_WarpMouseInWindow(window.sdl(), search.x, search.y);
                              }
                              if (frame == 3) window_test::person().click({search.x, search.y});
                              if (frame == 6) window_test::person().type("before:soon");
                              if (frame == 10) {
                                  window_test::person().key(SDLK_RETURN);
                              }
                              const auto& searched = app.guild_pages().message_search;
                              return frame >= 20 && searched && searched->error;
                          },
                          [](App& app) { app.guild_pages().message_search.reset(); }});
        scenes.push_back({"schedule-dialog",
                          [](Window&, App& app, int frame) {
                              if (frame == 0) {
                                  const auto now = date::floor<std::chrono::seconds>(std::chrono::system_clock::now());
                                  app.conversation_dialogs().open_custom_schedule(kGeneral,
                                                                                  date::local_seconds(now.time_since_epoch()));
                              }
                              return frame >= 20 && app.conversation_dialogs().schedule.has_value();
                          },
                          [](App& app) { app.conversation_dialogs().schedule.reset(); }});
        // The captcha a friend request asks for, whose page could not load its script.
        scenes.push_back({"captcha-failed",
                          [](Window&, App& app, int frame) {
                              auto& flow = app.captcha().flow;
                              if (frame == 0) {
                                  discord::http::CaptchaChallenge challenge;
                                  challenge.service = "turnstile";
                                  challenge.sitekey = "k";
                                  kestrava::backend::Event event{kestrava::backend::Event::AddFriendCaptcha{"ana", challenge}};
                                  if (!flow.take(event)) return false;
                                  flow.error = kestrava::i18n::tr_args("{service}'s script could not be loaded",
                                                                       {{"service", flow.service_name()}});
                              }
                              return frame >= 20 && flow.open();
                          },
                          [](App& app) { app.captcha().flow.cancel([](kestrava::backend::Id, std::string_view) {}); }});
        return scenes;
    }));
}

// Counted texts as each language writes them: a word sent once, three and
// five times in #general, then searched for from the header's box; the
// results' title takes the form of the language's rule for 1, 3 and 5.
class WindowCountsTour : public testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Languages, WindowCountsTour, testing::Values("pt-BR", "ru", "pl", "ja"), [](const auto& info) {
    std::string name = info.param;
    std::ranges::replace(name, '-', '_');
    return name;
});

TEST_P(WindowCountsTour, SearchResultsCountedInTheLanguage) {
    const std::map<std::string, std::vector<std::string>> want{
        {"pt-BR", {"1 resultado", "3 resultados", "5 resultados"}},
        {"ru", {"1 результат", "3 результата", "5 результатов"}},
        {"pl", {"1 wynik", "3 wyniki", "5 wyników"}},
        {"ja", {"1件の結果", "3件の結果", "5件の結果"}}};
    static constexpr SDL_Point kComposer{700, 752};
    std::vector<std::string> titles;
    SDL_Point search{};
    // The messages of #general that read the word and the service has taken (echoed back).
    const auto echoed = [](const App& app) {
        const auto list = app.store().messages.find(kGeneral);
        if (list == app.store().messages.end()) return std::size_t{0};
        return static_cast<std::size_t>(std::ranges::count_if(list->second.messages, [](const auto& message) {
            return message.content == "kestrel" && !message.pending;
        }));
    };
    const auto searched = [&](std::size_t sends, std::uint64_t total) {
        return [&titles, &search, &echoed, sends, total, held = window_test::HeldScript(),
                awaits = window_test::Awaits()](Window& window, App& app, int shown) mutable {
            const int frame = held.frame(shown);
            // The word sent `sends` times, a message each, as a person types it.
            const int sent_by = 12 * static_cast<int>(sends);
            for (std::size_t i = 0; i < sends; ++i) {
                const int at = 12 * static_cast<int>(i);
                if (frame == at) SDL_WarpMouseInWindow(window.sdl(), kComposer.x, kComposer.y);
                if (frame == at + 2) window_test::person().click({kComposer.x, kComposer.y});
                if (frame == at + 5) window_test::person().type("kestrel");
                if (frame == at + 8) {
                    window_test::person().key(SDLK_RETURN);
                }
            }
            // The header's search box, once the service has taken every message sent (the
            // search reads what it holds): what the box held replaced by the word, then Enter.
            if (frame == sent_by + 2) {
                if (!held.wait(awaits, echoed(app) == total, "the messages sent, echoed by the service")) return false;
                const auto header = window_test::panel_rect("channel_header");
                if (!header) return false;
                search = {static_cast<int>(header->z - 8 - 122), static_cast<int>((header->y + header->w) / 2)};
                SDL_WarpMouseInWindow(window.sdl(), search.x, search.y);
            }
            if (frame == sent_by + 5) window_test::person().click({search.x, search.y});
            if (frame == sent_by + 8) {
                window_test::person().key(SDLK_a, KMOD_CTRL);
            }
            if (frame == sent_by + 10) window_test::person().type("kestrel");
            if (frame == sent_by + 13) {
                window_test::person().key(SDLK_RETURN);
            }
            const auto& search_state = app.guild_pages().message_search;
            const bool ready = frame > sent_by + 13 && search_state && search_state->results &&
                               search_state->results->total == total;
            if (ready && frame > sent_by + 30) {
                titles.push_back(kestrava::pages::search_results_title(*search_state));
                return true;
            }
            return false;
        };
    };
    const auto close = [](App& app) { app.guild_pages().message_search.reset(); };
    // The server's card, as a click on its tag beside a name opens it: the
    // demo server's 1024 members grouped and counted in the language.
    const std::map<std::string, std::string> members{
        {"pt-BR", "1.024 membros"}, {"ru", "1\u00A0024 участника"}, {"pl", "1024 członków"}, {"ja", "1,024人のメンバー"}};
    const auto server_card = [](Window&, App& app, int frame) {
        const Id guild = *app.store().channels.at(kGeneral).guild_id;
        if (frame == 0) app.overlays().toggle_guild_profile(guild, {900, 200}, app.frames(), app.commands());
        const auto& profiles = app.overlays().guild_profiles;
        const auto loaded = profiles.find(guild);
        return frame >= 20 && app.overlays().guild_profile_popup && loaded != profiles.end() && loaded->second;
    };
    // The same card as a small server's would show it: the service answering
    // 1, 3 and 5 members, the card counting them in the language's forms.
    const auto small_server_card = [&](std::uint64_t count) {
        return [&server_card, count, set_at = std::optional<int>()](Window& window, App& app, int frame) mutable {
            if (!server_card(window, app, frame)) return false;
            auto& loaded = app.overlays().guild_profiles.at(*app.store().channels.at(kGeneral).guild_id);
            loaded->member_count = count;
            loaded->online_count = 1;
            // Ready once a frame has drawn the card with the new count.
            if (!set_at) set_at = frame;
            return frame > *set_at + 2;
        };
    };
    const auto close_card = [](App& app) { app.overlays().guild_profile_popup.reset(); };
    // The card over a reaction pill of the last message sent, the pointer
    // resting on the pill: the demo's three reactors named as the language
    // joins a list. The demo reacts to each message 1.5 s after taking it, and
    // its chatter may post below the messages sent: the pill is looked for once
    // every message sent has its reaction and no layer moves, and again each
    // frame until the card shows, the pointer following it where it moved.
    const auto reacted = [](const App& app) {
        const auto& messages = app.store().messages.at(kGeneral).messages;
        return std::ranges::count_if(messages, [](const auto& message) {
                   return message.content == "kestrel" && !message.pending && !message.reactions.empty();
               }) == 5;
    };
    const auto reactors_card = [&reacted, pill = std::optional<SDL_Point>(), found_at = 0](Window& window, App& app,
                                                                                            int frame) mutable {
        const bool card = std::ranges::any_of(GImGui->Windows, [](const ImGuiWindow* w) {
            return w->Active && !w->Hidden && std::string_view(w->Name).starts_with("reactors_tip");
        });
        if (!card) {
            if (!reacted(app) || !window_test::layers_still(window)) return false;
            // The pill's fill over the chat's background, found from the composer upwards;
            // not a hovered row's, which goes on left and right of it.
            const auto image = window.read_pixels();
            const auto fill = [&](int x, int y) {
                const auto p = image.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
                return std::abs(p[0] - 41) <= 2 && std::abs(p[1] - 38) <= 2 && std::abs(p[2] - 35) <= 2;
            };
            std::optional<SDL_Point> found;
            for (int y = 740; y >= 380 && !found; --y)
                if (fill(450, y) && fill(470, y) && fill(490, y) && !fill(440, y) && !fill(500, y))
                    found = SDL_Point{460, y - 8};
            if (found && (!pill || found->y != pill->y)) {
                pill = found;
                SDL_WarpMouseInWindow(window.sdl(), pill->x, pill->y);
                found_at = frame;
            }
        }
        return card && pill && frame >= found_at + 30;
    };
    const auto result = tour("kestrava-" + GetParam() + "-counts-tour", [&](App&) {
        return std::vector<TourScene>{{"search-1", searched(1, 1), close},
                                      {"search-3", searched(2, 3), close},
                                      {"search-5", searched(2, 5), close},
                                      {"server-card", server_card, close_card},
                                      {"server-card-1", small_server_card(1), close_card},
                                      {"server-card-3", small_server_card(3), close_card},
                                      {"server-card-5", small_server_card(5), close_card},
                                      {"reactors-card", reactors_card, [](App&) { window_test::nudge(); }}};
    }, {GetParam()});
    expect_every_scene_translated(result);
    EXPECT_EQ(titles, want.at(GetParam()));
    const std::map<std::string, std::vector<std::string>> small{
        {"pt-BR", {"1 membro", "3 membros", "5 membros"}},
        {"ru", {"1 участник", "3 участника", "5 участников"}},
        {"pl", {"1 członek", "3 członków", "5 członków"}},
        {"ja", {"1人のメンバー", "3人のメンバー", "5人のメンバー"}}};
    kestrava::i18n::set_language(GetParam());
    EXPECT_EQ(kestrava::i18n::tr_count("{n} Members", "n", 1024), members.at(GetParam()));
    std::vector<std::string> counted;
    for (const std::uint64_t n : {1, 3, 5}) counted.push_back(kestrava::i18n::tr_count("{n} Members", "n", n));
    EXPECT_EQ(counted, small.at(GetParam()));
    kestrava::i18n::set_language("");
}

// The text of a translated message before its first placeholder.
std::string before_placeholder(kestrava::i18n::Key key) {
    const std::string_view text = kestrava::i18n::tr(key);
    return std::string(text.substr(0, text.find('{')));
}

TEST_P(WindowTour, CallPanelOverTheFakeVoiceServer) {
    test_support::FakeVoiceServer voice_server;  // on 127.0.0.1, as the service is
    auto ready = boost::json::parse(R"({
      "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
      "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                  "channels": [{"id": "200", "type": 0, "name": "general", "position": 0},
                               {"id": "300", "type": 2, "name": "Lounge", "position": 1, "bitrate": 64000}]}]})");
    window_test::RealBackendScene scene(folder("call"), {std::move(ready), 100, 200});
    window_test::LanguageWatch watch(language());
    enum class Stage { join, connected, stats, disconnect_tip, rejoining, rejoined, ended, done };
    Stage stage = Stage::join;
    int stage_at = 0;
    std::vector<std::string> pictures;
    std::optional<ImVec4> dock;
    std::optional<window_test::VoiceJoinAnswers> answers;
    std::string last_toast;
    const auto point_at = [](Window& window, float x, float y, bool click) {
        SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
        if (click) window_test::person().click({static_cast<int>(x), static_cast<int>(y)});
    };
    scene.run([&](Window& window, App& app, int frame) {
        const auto next = [&](Stage s, const char* picture) {
            const std::string name = folder("call-") + picture + ".png";
            window_test::write_png(window, name);
            window_test::LanguageWatch::check_fonts(window);
            pictures.push_back(name);
            stage = s;
            stage_at = frame;
        };
        const auto& call = app.voice_call().current;
        const bool connected = call && call->connected;
        const int in_stage = frame - stage_at;
        switch (stage) {
        case Stage::join:
            if (frame == 1) {
                    kestrava::i18n::set_language(language());
                answers.emplace(scene.gateway_connection(), voice_server.ws_url(), "100", "300");
                kestrava::call::join_voice(app, Id(300));
            }
            if (!connected || !(dock = window_test::area_rect("##user_area")) || in_stage < 30) return true;
            if (!window_test::layers_still(window)) return true;
            point_at(window, dock->x + 6 + 40, dock->y + 6 + 12, false);  // the state line: its ping tooltip
            next(Stage::connected, "connected");
            return true;
        case Stage::connected:
            if (in_stage < 40 || !window_test::layers_still(window)) return true;
            point_at(window, dock->x + 6 + 40, dock->y + 6 + 12, true);  // opens the statistics
            next(Stage::stats, "ping-tooltip");
            return true;
        case Stage::stats:
            if (in_stage < 40 || !window_test::layers_still(window) || !call || !call->stats_open) return in_stage < 300;
            window_test::person().key(SDLK_ESCAPE);
            point_at(window, dock->z - 6 - 18, dock->y + 6 + 22, false);  // Disconnect, hovered
            next(Stage::disconnect_tip, "statistics");
            return true;
        case Stage::disconnect_tip:
            if (in_stage < 40 || !window_test::layers_still(window)) return true;
            SDL_WarpMouseInWindow(window.sdl(), 900, 300);
            voice_server.close(0, 4006);  // a session the server no longer knows: the call rejoins
            next(Stage::rejoining, "disconnect-tooltip");
            return true;
        case Stage::rejoining:
            if (!call || !call->pending_rejoin) return in_stage < 600;
            next(Stage::rejoined, "rejoining");
            return true;
        case Stage::rejoined:
            if (!connected || !voice_server.wait_for_connections(2, std::chrono::milliseconds(0))) return in_stage < 1200;
            voice_server.close(1, 4004);  // a token the server refuses: the call ends with the reason
            next(Stage::ended, "rejoined");
            return true;
        case Stage::ended:
            if (call || app.toasts().empty() || in_stage < 20 || !window_test::layers_still(window)) return in_stage < 600;
            last_toast = app.toasts().back().text;
            next(Stage::done, "ended");
            return false;
        case Stage::done: return false;
        }
        return false;
    });
    answers.reset();
    EXPECT_EQ(stage, Stage::done) << "the call went through every stage; pictures: " << pictures.size();
    kestrava::i18n::set_language(language());
    const std::string rejoin_failed = before_placeholder("Couldn't reconnect to voice: {why}"),
                      join_failed = before_placeholder("Couldn't join voice: {why}");
    EXPECT_TRUE(last_toast.starts_with(rejoin_failed) || last_toast.starts_with(join_failed)) << last_toast;
    const std::string english = watch.english();
    EXPECT_TRUE(english.empty()) << "shown in English:\n" << english;
}

// The user settings' Voice & Video page, at each of its sections.
TEST_P(WindowTour, VoiceAndVideoSettingsPage) {
    const auto result = tour_in_language("voice-video", [](App&) {
        std::vector<TourScene> scenes;
        for (std::size_t section = 0; section < 6; ++section)
            scenes.push_back({"section-" + std::to_string(section), [section](Window&, App& app, int at) {
                                  if (at == 0)
                                      kestrava::settings::open_settings(app.settings_window(),
                                                                        kestrava::settings::UserSettingsPage::voice_video,
                                                                        section);
                                  return at >= 10;
                              }});
        scenes.back().close = [](App& app) { kestrava::settings::close_settings(app.settings_window()); };
        return scenes;
    });
    expect_every_scene_translated(result);
}

// Every page of the user settings, as its sidebar lists them (Voice & Video
// has its case above).
TEST_P(WindowTour, UserSettingsPages) {
    using kestrava::settings::UserSettingsPage;
    const auto result = tour_in_language("user-settings", [](App&) {
        std::vector<TourScene> scenes;
        for (std::uint8_t page = 0; page <= kestrava::settings::kLastPage; ++page) {
            if (static_cast<UserSettingsPage>(page) == UserSettingsPage::voice_video) continue;
            scenes.push_back({"page-" + std::to_string(page), [page](Window&, App& app, int at) {
                                  if (at == 0)
                                      kestrava::settings::open_settings(app.settings_window(), static_cast<UserSettingsPage>(page));
                                  return at >= 15;  // pages that ask for data show it some frames later
                              }});
        }
        scenes.back().close = [](App& app) { kestrava::settings::close_settings(app.settings_window()); };
        return scenes;
    });
    expect_every_scene_translated(result);
}

// A person's and a bot's pop-out, my own and a person's full profile at its
// sections, and the bot's full profile.
TEST_P(WindowTour, ProfileWindows) {
    constexpr Id marlow(1001), bot(1004);
    expect_every_scene_translated(tour_in_language("profiles", [&](App&) {
        std::vector<TourScene> scenes;
        for (const auto& [user, name] : {std::pair{marlow, "popout-person"}, std::pair{bot, "popout-bot"}})
            scenes.push_back({name,
                              [user](Window&, App& app, int frame) {
                                  if (frame == 0) kestrava::app::open_user_popout(app, app.store().users.at(user), std::nullopt, {420, 90});
                                  // The demo answers a profile after a real-time delay; the card fills in with it.
                                  return frame >= 20 && app.profiles().popout && app.cached_profile(user, std::nullopt);
                              },
                              [](App& app) { app.profiles().popout.reset(); }});
        scenes.push_back({"popout-more-menu",
                          [=](Window&, App& app, int frame) {
                              const auto& user = app.store().users.at(marlow);
                              if (frame == 0) kestrava::app::open_user_popout(app, user, std::nullopt, {420, 90});
                              if (frame == 20) app.profiles().toggle_menu(user, std::nullopt, {700, 160}, app.frames());
                              return frame >= 40 && app.profiles().menu.has_value();
                          },
                          [](App& app) {
                              app.profiles().menu.reset();
                              app.profiles().popout.reset();
                          }});
        const auto full_profile = [](std::string name, std::function<const discord::model::User&(App&)> user,
                                     std::optional<std::uint8_t> section) {
            return TourScene{std::move(name),
                             [=](Window&, App& app, int frame) {
                                 auto& open = app.profile_data().full_profile;
                                 if (frame == 0 && !open) app.request_profile(user(app), std::nullopt, section.value_or(0));
                                 if (frame == 0 && open && section) open->section = *section;
                                 return frame >= 20 && open && app.cached_profile(user(app).id, std::nullopt);
                             }};
        };
        const auto person = [marlow](App& app) -> const discord::model::User& { return app.store().users.at(marlow); };
        for (const std::uint8_t section : {3, 0, 1, 2})
            scenes.push_back(full_profile("full-profile-" + std::to_string(section), person, section));
        scenes.back().close = [](App& app) { app.profile_data().full_profile.reset(); };
        scenes.push_back(full_profile("full-profile-own", [](App& app) -> const discord::model::User& { return *app.store().me; },
                                      std::nullopt));
        scenes.back().close = [](App& app) { app.profile_data().full_profile.reset(); };
        scenes.push_back(full_profile("full-profile-bot",
                                      [bot](App& app) -> const discord::model::User& { return app.store().users.at(bot); },
                                      std::nullopt));
        scenes.back().close = [](App& app) { app.profile_data().full_profile.reset(); };
        // A friend's full profile with its friend menu, opened by a click on
        // the friend button right of Message in the row under the names: the
        // Message button is 12 points wider than its label on the right, then
        // 8 points before the 32-point friend button.
        const auto clicked_at = std::make_shared<std::optional<int>>();
        const std::string message(kestrava::i18n::tr("Message"));
        window_test::LanguageWatch::watch_place(message);
        scenes.push_back({"full-profile-friend-menu",
                          [=](Window& window, App& app, int frame) {
                              auto& open = app.profile_data().full_profile;
                              if (frame == 0 && !open) app.request_profile(person(app), std::nullopt, 0);
                              const auto column = window_test::panel_rect("##full_profile_column" + marlow.to_string());
                              const auto label = window_test::LanguageWatch::place_of(message);
                              if (frame < 20 || !open || !app.cached_profile(marlow, std::nullopt) || !column || !label ||
                                  label->x < column->x || label->z > column->z)
                                  return false;
                              const SDL_Point button{static_cast<int>(label->z + 12 + 8 + 16),
                                                     static_cast<int>((label->y + label->w) / 2)};
                              if (!*clicked_at) {
                                  SDL_WarpMouseInWindow(window.sdl(), button.x, button.y);
                                  window_test::person().click({button.x, button.y});
                                  *clicked_at = frame;
                                  return false;
                              }
                              // The menu opens under the button.
                              const ImVec2 in_menu{static_cast<float>(button.x) + 6, static_cast<float>(button.y) + 34};
                              return frame >= **clicked_at + 20 && window_test::front_window_at(in_menu).starts_with("##Popup");
                          },
                          [](App& app) {
                              ImGui::ClosePopupToLevel(0, false);
                              app.profile_data().full_profile.reset();
                          }});
        return scenes;
    }));
}

// The dialogs the server's and channel's menus open, the member menu's
// nickname dialog and the add-server dialog, each closed before the next.
TEST_P(WindowTour, ServerDialogs) {
    using kestrava::nav::MenuAction;
    expect_every_scene_translated(tour_in_language("dialogs", [](App& app) {
        const Id guild = *app.store().channels.at(kGeneral).guild_id;
        const auto dialog = [](std::string name, std::function<void(App&)> open, std::function<bool(App&)> shown) {
            return TourScene{std::move(name),
                             [=](Window&, App& a, int frame) {
                                 if (frame == 0) open(a);
                                 return frame >= 20 && shown(a);
                             },
                             [](App& a) {
                                 auto& panels = a.nav_panels();
                                 panels.invite_dialog.reset();
                                 panels.server_dialog.reset();
                                 panels.guild_dialog.reset();
                                 panels.events_popup.reset();
                                 a.member_menu().mod_dialog.reset();
                                 a.overlays().add_server.reset();
                                 a.overlays().app_directory.reset();
                             }};
        };
        const auto guild_action = [guild](MenuAction::Tag tag) {
            return [=](App& a) { kestrava::app::run_guild_action(a, guild, MenuAction::of(tag)); };
        };
        const auto server_dialog = [](std::size_t index) {
            return [=](App& a) { return a.nav_panels().server_dialog && a.nav_panels().server_dialog->index() == index; };
        };
        const auto guild_dialog_with_record = [guild](App& a) {
            return a.nav_panels().guild_dialog && !a.in_flight("gm:guild:" + guild.to_string());
        };
        std::vector<TourScene> scenes{
            dialog("invite", guild_action(MenuAction::invite), [](App& a) { return a.nav_panels().invite_dialog.has_value(); }),
            dialog("create-channel", guild_action(MenuAction::create_channel), server_dialog(0)),
            dialog("delete-channel",
                   [](App& a) { kestrava::app::run_channel_action(a, kGeneral, MenuAction::of(MenuAction::delete_channel)); },
                   server_dialog(1)),
            dialog("leave-server", guild_action(MenuAction::leave), server_dialog(2)),
            dialog("server-profile", guild_action(MenuAction::edit_server_profile), server_dialog(4)),
            dialog("notification-settings", guild_action(MenuAction::notification_settings),
                   [](App& a) { return a.nav_panels().guild_dialog.has_value(); }),
            dialog("events", guild_action(MenuAction::events), [](App& a) { return a.nav_panels().events_popup.has_value(); }),
            dialog("change-nickname",
                   [guild](App& a) {
                       a.member_menu().mod_dialog = kestrava::member_menu::dialog::Nickname{a.store().users.at(Id(1001)), guild, ""};
                   },
                   [](App& a) { return a.member_menu().mod_dialog.has_value(); }),
            dialog("add-server", [](App& a) { a.overlays().open_add_server(); },
                   [](App& a) { return a.overlays().add_server.has_value(); }),
            dialog("create-category", guild_action(MenuAction::create_category), server_dialog(0)),
            dialog("active-threads", guild_action(MenuAction::active_threads),
                   [](App& a) { return a.nav_panels().guild_dialog.has_value(); }),
            dialog("privacy-settings", guild_action(MenuAction::privacy_settings),
                   [](App& a) { return a.nav_panels().guild_dialog.has_value(); }),
            // These two wait for the server's record they ask for.
            dialog("security-actions", guild_action(MenuAction::security_actions), guild_dialog_with_record),
            dialog("raid-report", guild_action(MenuAction::report_raid), guild_dialog_with_record),
            dialog("app-directory", guild_action(MenuAction::app_directory),
                   [](App& a) { return a.overlays().app_directory.has_value(); }),
        };
        return scenes;
    }));
}

// The server's members, boosts and shop pages, as its menu opens them.
TEST_P(WindowTour, ServerPages) {
    expect_every_scene_translated(tour_in_language("server-pages", [](App& app) {
        const Id guild = *app.store().channels.at(kGeneral).guild_id;
        std::vector<TourScene> scenes;
        for (const auto& [kind, name] : {std::pair{0, "members"}, std::pair{1, "boosts"}, std::pair{2, "shop"}})
            scenes.push_back({name, [guild, kind](Window&, App& a, int frame) {
                                  if (frame == 0) a.request_guild_boost_data(guild, static_cast<std::uint8_t>(kind));
                                  return frame >= 30;
                              }});
        scenes.back().close = [](App& a) { window_test::open_channel(a, kGeneral); };
        return scenes;
    }));
}

// A connected call in `channel` put in place (the demo refuses joins), two minutes in.
void put_connected_call(App& app, std::optional<Id> guild, Id channel) {
    const auto now = app.now();
    auto call = kestrava::call::new_call(guild, channel, now, app.store().session_id);
    call.connected = true;
    call.first_connected_at = call.connected_at = now - std::chrono::seconds(125);
    app.voice_call().current = std::move(call);
    kestrava::call::publish_call(app);
}

void end_put_call(App& app) {
    app.voice_call().current.reset();
    app.call().hosts.watched_streams.clear();
    kestrava::call::publish_call(app);
    window_test::open_channel(app, kGeneral);
}

// The demo's voice channel with a call and people in it, a stream there
// asked to be watched (the demo has no stream server: it fails, with its
// toast), a direct call ringing its partner, and a group call ringing me.
TEST_P(WindowTour, CallViews) {
    constexpr Id voice_channel(16), direct(30), group(31);
    expect_every_scene_translated(tour_in_language("call-views", [=](App&) {
        std::vector<TourScene> scenes;
        const auto in_voice_channel = [=](App& app) {
            window_test::open_channel(app, voice_channel);
            put_connected_call(app, app.store().channels.at(voice_channel).guild_id, voice_channel);
            app.store().voice_channel_users[voice_channel] = {Id(1002), Id(1001), app.store().me->id};
            app.store().voice_states[{voice_channel, Id(1001)}].self_stream = true;
        };
        scenes.push_back({"voice-page", [=](Window&, App& app, int frame) {
                              if (frame == 0) in_voice_channel(app);
                              return frame >= 30;
                          }, end_put_call});
        scenes.push_back({"stream-watch-failed", [=](Window&, App& app, int frame) {
                              if (frame == 0) {
                                  in_voice_channel(app);
                                  app.call().hosts.watched_streams.push_back(
                                      {.streamer = 1001,
                                       .channel_id = voice_channel.get(),
                                       .stream_key = "guild:1:16:1001",
                                       .viewer_ids = {app.store().me->id.get(), 1002}});
                              }
                              return frame >= 30;
                          }, end_put_call});
        scenes.push_back({"direct-call-ringing", [=](Window&, App& app, int frame) {
                              if (frame == 0) {
                                  window_test::open_channel(app, direct);
                                  put_connected_call(app, std::nullopt, direct);
                                  app.store().voice_channel_users[direct] = {app.store().me->id};
                                  app.voice_call().set_dm_call(direct, {app.store().channels.at(direct).recipients.front().id});
                              }
                              return frame >= 30;
                          }, [](App& app) {
                              app.voice_call().set_dm_call(Id(30), {});
                              end_put_call(app);
                          }});
        scenes.push_back({"incoming-call",
                          [=](Window&, App& app, int frame) {
                              if (frame == 0) {
                                  app.voice_call().set_dm_call(group, {app.store().me->id});
                                  app.store().voice_channel_users[group] = {Id(1003)};
                              }
                              return frame >= 30 && window_test::area_rect("##incoming_call");
                          }});
        return scenes;
    }));
}

// The friends home, a direct and a group conversation, the member menu and
// its moderation dialogs, the custom status editor, the account menu's status
// list, the share dialog and the channel's pinned messages.
TEST_P(WindowTour, HomeMemberMenuAndShellDialogs) {
    namespace mm = kestrava::member_menu;
    constexpr Id marlow(1001), direct(30), group(31);
    expect_every_scene_translated(tour_in_language("home-member-shell", [=](App& app) {
        const Id guild = *app.store().channels.at(kGeneral).guild_id;
        const auto scene = [](std::string name, std::function<void(App&)> open, std::function<bool(App&)> shown,
                              std::function<void(App&)> close) {
            return TourScene{std::move(name),
                             [=](Window&, App& a, int frame) {
                                 if (frame == 0) open(a);
                                 return frame >= 20 && shown(a);
                             },
                             std::move(close)};
        };
        const auto always = [](App&) { return true; };
        const auto nothing = [](App&) {};
        const auto moderation = [&](std::string name, std::function<mm::Dialog(App&)> make) {
            return scene(
                std::move(name), [=](App& a) { a.member_menu().mod_dialog = make(a); },
                [](App& a) { return a.member_menu().mod_dialog.has_value(); }, [](App& a) { a.member_menu().mod_dialog.reset(); });
        };
        const auto user = [=](App& a) { return a.store().users.at(marlow); };
        return std::vector<TourScene>{
            scene("friends-home",
                  [](App& a) {
                      std::erase_if(a.nav_state().last_channel, [](const auto& entry) { return !entry.first; });
                      a.nav_panels().message_requests_page = false;
                      a.select_guild(std::nullopt);
                  },
                  always, nothing),
            scene("direct-conversation", [=](App& a) { window_test::open_channel(a, direct); }, always, nothing),
            scene("group-conversation", [=](App& a) { window_test::open_channel(a, group); }, always,
                  [](App& a) { window_test::open_channel(a, kGeneral); }),
            scene("member-menu", [=](App& a) { kestrava::app::open_member_menu(a, guild, user(a), {420, 140}); },
                  [](App& a) { return a.member_menu().open.has_value(); }, [](App& a) { a.member_menu().open.reset(); }),
            moderation("timeout", [=](App& a) { return mm::dialog::Timeout{.user = user(a), .guild = guild, .reason = {}}; }),
            moderation("kick", [=](App& a) { return mm::dialog::Kick{.user = user(a), .guild = guild, .reason = {}}; }),
            moderation("ban", [=](App& a) { return mm::dialog::Ban{.user = user(a), .guild = guild, .choice = std::nullopt, .other_reason = {}, .list_open = true}; }),
            moderation("prune", [=](App&) { return mm::dialog::Prune{.guild = guild}; }),
            scene("status-editor", [](App& a) { a.account_menus().begin_custom_status_edit(a.store().custom_status); },
                  [](App& a) { return a.account_menus().status_editor.has_value(); },
                  [](App& a) { a.account_menus().status_editor.reset(); }),
            scene("account-status-picker",
                  [](App& a) {
                      kestrava::account_menu::MenuState state;
                      state.anchor = {80.0f, 740.0f};
                      state.opened_frame = a.frames();
                      state.flags.status_open = true;
                      a.account_menus().menu = state;
                  },
                  [](App& a) { return a.account_menus().menu.has_value(); },
                  [](App& a) { a.account_menus().menu.reset(); }),
            scene("share-dialog", [](App& a) { a.switcher().open_share_dialog("https://discord.com/users/1002"); },
                  [](App& a) { return a.switcher().forward.has_value(); }, [](App& a) { a.switcher().forward.reset(); }),
            scene("pins-popup", [](App& a) { a.conversation_dialogs().open_pins_popup(kGeneral, a.commands()); },
                  [](App& a) { return a.conversation_dialogs().pins.has_value(); },
                  [](App& a) { a.conversation_dialogs().pins.reset(); }),
            scene("channel-notification-menu",
                  [](App& a) {
                      kestrava::app::open_user_menu(a, kestrava::hosts::VoiceMenuKind::channel_notifications, kGeneral.get(),
                                                    0, {700, 60, 740, 100}, static_cast<std::uint64_t>(ImGui::GetFrameCount()));
                  },
                  [](App& a) { return a.call().hosts.voice_menu.has_value(); },
                  [](App& a) { a.call().hosts.voice_menu.reset(); }),
        };
    }));
}

}  // namespace
