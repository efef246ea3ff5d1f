// A tour of the Portuguese window over what the demo can show that the other
// Portuguese cases do not open: every page of the server and channel settings,
// the expression picker's tabs, a search with a filter it cannot read, the
// schedule dialog and the captcha dialog's failure; and the call panel of a
// call through the real backend to the fake voice server, with its
// statistics, tooltips, a rejoin and the end's toast. Every key looked up
// without a pt-BR text and every key drawn untranslated fails the case,
// named. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <date/date.h>
#include <imgui/imgui.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/server_settings_host.hpp"
#include "call/voice_call.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language_codes.hpp"
#include "server_settings/pages.hpp"
#include "settings/host.hpp"
#include "server_settings/window_loop.hpp"
#include "window/window.hpp"
#include "portuguese_watch.hpp"
#include "real_backend_window.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using window_test::kGeneral;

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
};

// Runs the demo's #general through the scenes `make` gives once the demo's
// world is in, in Portuguese, or scene by scene in each of `languages` in turn.
TourResult tour(const std::string& folder, const std::function<std::vector<TourScene>(App&)>& make,
                const std::vector<std::string>& languages = {"pt-BR"}) {
    TourResult result;
    window_test::LanguageWatch watch(languages.front());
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
        if (scene == scenes.size()) return false;
        if (at == 0 && languages.size() > 1) {
            const std::string& language = languages[scene % languages.size()];
            if (const auto noted = window_test::LanguageWatch::english(); !noted.empty())
                result.english += scenes[scene - (scene > 0)].name + ":\n" + noted;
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
        scenes[scene].close(app);
        at = 0;
        ++scene;
        return true;
    });
    result.english += watch.english();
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

TEST(WindowPortugueseTour, ServerAndChannelSettingsPages) {
    std::size_t server_pages = 0, channel_pages = 0;
    const auto result = tour("kestrava-pt-br-tour-settings", settings_pages(server_pages, channel_pages));
    EXPECT_GT(server_pages, 10u) << "the owner sees the server's pages";
    EXPECT_GT(channel_pages, 1u);
    expect_every_scene_translated(result);
}

// The same pages twice over, each in the next language with a file: every
// language shows some pages, none of them any English.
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

TEST(WindowPortugueseTour, PickerTabsSearchErrorScheduleAndCaptcha) {
    using kestrava::ui::expression::PickerTab;
    SDL_Point search{};
    expect_every_scene_translated(tour("kestrava-pt-br-tour-dialogs", [&](App&) {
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
                              if (frame == 3) window_test::click_in_one_batch(search.x, search.y);
                              if (frame == 6) window_test::type_like_a_person("before:soon");
                              if (frame == 10) {
                                  window_test::key(SDLK_RETURN, true);
                                  window_test::key(SDLK_RETURN, false);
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

// The gateway's side of voice joins: each voice-state update that names a
// channel is answered with the user's voice state and the fake voice server's
// address, one that names none with the state that left; until stopped.
class VoiceJoinAnswers {
public:
    VoiceJoinAnswers(std::shared_ptr<test_support::GatewayConnection> connection, std::string endpoint)
        : thread_([this, connection = std::move(connection), endpoint = std::move(endpoint)] {
              std::uint64_t seq = 2;
              while (!stop_ && connection) {
                  const auto sent = connection->receive(std::chrono::milliseconds(200));
                  if (!sent || sent->at("op").to_number<int>() != 4) continue;
                  const bool leaves = sent->at("d").at("channel_id").is_null();
                  connection->send_dispatch("VOICE_STATE_UPDATE",
                                            boost::json::object{{"user_id", "4242"}, {"session_id", "s1"}, {"guild_id", "100"},
                                                                {"channel_id", leaves ? boost::json::value(nullptr) : "300"}},
                                            seq++);
                  if (!leaves)
                      connection->send_dispatch(
                          "VOICE_SERVER_UPDATE",
                          boost::json::object{{"guild_id", "100"}, {"token", "voice-token"}, {"endpoint", endpoint}}, seq++);
              }
          }) {}
    ~VoiceJoinAnswers() {
        stop_ = true;
        thread_.join();
    }
    VoiceJoinAnswers(const VoiceJoinAnswers&) = delete;
    VoiceJoinAnswers& operator=(const VoiceJoinAnswers&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(WindowPortugueseTour, CallPanelOverTheFakeVoiceServer) {
    test_support::FakeVoiceServer voice_server;  // on 127.0.0.1, as the service is
    auto ready = boost::json::parse(R"({
      "v": 9, "session_id": "s1", "user": {"id": "4242", "username": "ana"}, "users": [], "merged_members": [[]],
      "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                  "channels": [{"id": "200", "type": 0, "name": "general", "position": 0},
                               {"id": "300", "type": 2, "name": "Lounge", "position": 1, "bitrate": 64000}]}]})");
    window_test::RealBackendScene scene("kestrava-pt-br-tour-call", {std::move(ready), 100, 200});
    window_test::PortugueseWatch watch;
    enum class Stage { join, connected, stats, disconnect_tip, rejoining, rejoined, ended, done };
    Stage stage = Stage::join;
    int stage_at = 0;
    std::vector<std::string> pictures;
    std::optional<ImVec4> dock;
    std::optional<VoiceJoinAnswers> answers;
    std::string last_toast;
    const auto point_at = [](Window& window, float x, float y, bool click) {
        SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
        if (click) window_test::click_in_one_batch(static_cast<int>(x), static_cast<int>(y));
    };
    scene.run([&](Window& window, App& app, int frame) {
        const auto next = [&](Stage s, const char* picture) {
            const std::string name = std::string("kestrava-pt-br-tour-call-") + picture + ".png";
            window_test::write_png(window, name);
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
                kestrava::i18n::set_language("pt-BR");
                answers.emplace(scene.gateway_connection(), voice_server.ws_url());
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
            window_test::key(SDLK_ESCAPE, true);
            window_test::key(SDLK_ESCAPE, false);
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
    EXPECT_TRUE(last_toast.starts_with("Não foi possível")) << last_toast;
    const std::string english = watch.english();
    EXPECT_TRUE(english.empty()) << "shown in English:\n" << english;
}

// The user settings' Voice & Video page, at each of its sections.
TEST(WindowPortugueseTour, VoiceAndVideoSettingsPage) {
    const auto result = tour("kestrava-pt-br-tour-voice-video", [](App&) {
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

}  // namespace
