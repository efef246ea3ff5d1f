// Input as a person makes it, through the real window loop: typing reaches
// whichever text field holds the keyboard (the quick switcher's, the
// reaction picker's search), not only the composer; and a press and release
// that arrive in one batch of events click in the next frame, drawn at once.
// Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <chrono>
#include <optional>
#include <string>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "app/app.hpp"
#include "chat/message_decorations.hpp"
#include "demo/run.hpp"
#include "support/manual_demo_clock.hpp"
#include "ui/context.hpp"
#include "window/repaint_signal.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

constexpr Id kGeneral{12};

// The rectangle an area of the last frame took, if it was drawn.
std::optional<ImVec4> area_rect(const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (!window || !window->Active) return std::nullopt;
    return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
}

// The hover toolbar's "Add Reaction" button over `message`, from the toolbar drawn last frame.
std::optional<ImVec2> add_reaction_button(const App& app, const discord::model::Message& message) {
    const auto bar = area_rect("hover_toolbar");
    if (!bar) return std::nullopt;
    const auto items = kestrava::chat::toolbar_items(app.store(), message);
    std::size_t from_right = 0;
    for (std::size_t i = items.size(); i-- > 0; ++from_right)
        if (items[i].item == kestrava::chat::ToolbarItem::add_reaction) break;
    // Buttons are 32 points wide from 2 points inside the bar; the bar ends 2 points after the last.
    const float right = bar->z - 2 - 32.0f * static_cast<float>(from_right);
    return ImVec2{right - 16, bar->y + 18};
}

TEST(WindowInput, TypingGoesToTheQuickSwitcherAndThePickerSearchAfterTheComposerLetTheKeyboardGo) {
    const auto data_dir = window_test::data_home() / "kestrava-typing";
    const auto bound = std::chrono::steady_clock::now() + 60s;
    int frame = -1;
    int width = 0, height = 0;
    std::string switcher_text, picker_text;
    bool composer_had_keyboard = false, text_input_off_when_nothing_takes_text = false;
    std::optional<ImVec2> toolbar_button;
    kestrava::window::RunHooks hooks;
    hooks.after_frame = [&](Window& window, App& app) {
        window_test::nudge(900, 200);  // keeps frames coming; the pointer stays where it was put
        if (frame < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            window_test::open_channel(app, kGeneral);
            SDL_GetWindowSize(window.sdl(), &width, &height);
            frame = 0;
        }
        const auto list = app.store().messages.find(kGeneral);
        if (frame == 0 && (list == app.store().messages.end() || !list->second.loaded)) return true;
        ++frame;
        // The composer takes the keyboard by itself; a click in the channel list lets it go.
        if (frame == 4) {
            composer_had_keyboard = window.widgets().focused_edit().has_value() && SDL_IsTextInputActive();
            SDL_WarpMouseInWindow(window.sdl(), 150, height - 120);
        }
        if (frame == 8) window_test::click_in_one_batch(150, height - 120);
        if (frame == 12) {
            window_test::key(SDLK_LCTRL, true, KMOD_LCTRL);
            window_test::key(SDLK_k, true, KMOD_LCTRL);
            window_test::key(SDLK_k, false, KMOD_LCTRL);
            window_test::key(SDLK_LCTRL, false);
        }
        if (frame == 16) window_test::type_like_a_person("solv");
        if (frame == 22) {
            if (app.quick_switcher()) switcher_text = *app.quick_switcher();
            window_test::write_png(window, "kestrava-typing-switcher.png");
            window_test::key(SDLK_ESCAPE, true);
            window_test::key(SDLK_ESCAPE, false);
        }
        // Over the newest message its toolbar shows; its "Add Reaction" opens the picker.
        if (frame == 26) {
            text_input_off_when_nothing_takes_text = !app.quick_switcher() && !SDL_IsTextInputActive();
            SDL_WarpMouseInWindow(window.sdl(), 700, height - 110);
        }
        if (frame >= 30 && frame < 60 && !toolbar_button) {
            toolbar_button = add_reaction_button(app, list->second.messages.back());
            if (toolbar_button) {
                SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(toolbar_button->x),
                                      static_cast<int>(toolbar_button->y));
                frame = 60;
            } else if (frame % 3 == 0) {
                SDL_WarpMouseInWindow(window.sdl(), 700, height - 110 - (frame - 30) * 4);
            }
        }
        if (frame == 64)
            window_test::click_in_one_batch(static_cast<int>(toolbar_button->x), static_cast<int>(toolbar_button->y));
        if (frame == 70) window_test::type_like_a_person("cat");
        if (frame == 76) {
            if (const auto& picker = app.message_actions().reaction_picker) picker_text = picker->search;
            window_test::write_png(window, "kestrava-typing-picker.png");
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(composer_had_keyboard) << "the composer holds the keyboard with text input on";
    EXPECT_EQ(switcher_text, "solv") << "the quick switcher's field took the typing";
    EXPECT_TRUE(text_input_off_when_nothing_takes_text) << "with no field to type into, text input is off";
    ASSERT_TRUE(toolbar_button) << "no toolbar over the newest message";
    EXPECT_EQ(picker_text, "cat") << "the reaction picker's search took the typing";
}

// The loop on a clock the test moves: waiting jumps it to the earliest
// repaint instead of sleeping, so a frame drawn at once leaves it standing.
struct InjectedTiming {
    std::shared_ptr<std::chrono::steady_clock::time_point> now =
        std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::hours(1));
    kestrava::window::LoopTiming timing = kestrava::window::manual_timing(now);
};

TEST(WindowInput, APressAndReleaseInOneBatchSwitchesTheChannelInTheNextFrameDrawnAtOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    InjectedTiming injected;
    auto repaint = std::make_shared<kestrava::window::RepaintSignal>(injected.timing.now, 0);
    auto [sink, receiver] = kestrava::backend::event_queue(repaint);
    auto commands = std::make_shared<kestrava::backend::CommandQueue>();
    kestrava::AppOptions options;
    options.demo = true;
    options.now = injected.timing.now;
    auto app = std::make_unique<App>(kestrava::backend::CommandSender(commands), std::move(receiver),
                                     std::move(options));
    boost::asio::io_context context;
    auto clock = std::make_shared<test_support::ManualClock>();
    boost::asio::co_spawn(context, kestrava::demo::run(commands, sink, clock), boost::asio::detached);
    struct Headless final : kestrava::FrameHost {
        void request_repaint(std::chrono::milliseconds) override {}
        void lay_out(App&, const kestrava::StoreView&) override {}
        bool had_input() const override { return false; }
        bool minimized() const override { return false; }
    } headless;
    for (int step = 0; step < 20 && !app->store().me; ++step) {
        clock->advance(context, 100ms);
        app->update(headless);
    }
    ASSERT_TRUE(app->store().me) << "no READY";
    window_test::open_channel(*app, kGeneral);

    auto window = Window::open({});
    ASSERT_TRUE(window) << window.error();
    kestrava::window::apply_dark_theme();
    // Rows of the channel column tried from the top until a click opens another text channel.
    constexpr int kColumnX = 150;
    int probe_y = 90, frame = 0, clicked_at = 0;
    std::optional<int> row_y;
    std::optional<Id> target;
    std::optional<std::uint64_t> batch_frame, switched_frame;
    std::chrono::steady_clock::time_point batch_now{}, switched_now{};
    {
        kestrava::window::WindowLoop loop(**window, *app, repaint, injected.timing);
        loop.run([&] {
            ++frame;
            context.poll();
            const auto channel = app->nav_state().channel;
            if (!row_y) {
                if (frame % 8 == 1) SDL_WarpMouseInWindow((*window)->sdl(), kColumnX, probe_y);
                if (frame % 8 == 4) window_test::click_in_one_batch(kColumnX, probe_y);
                if (frame % 8 == 0) {
                    const auto found = channel ? app->store().channels.find(*channel) : app->store().channels.end();
                    if (channel && *channel != kGeneral && found != app->store().channels.end() &&
                        found->second.type == discord::model::ChannelType::guild_text) {
                        row_y = probe_y;
                        target = channel;
                        window_test::open_channel(*app, kGeneral);
                        clicked_at = frame;
                    } else {
                        if (channel != kGeneral) window_test::open_channel(*app, kGeneral);
                        probe_y += 17;
                    }
                }
                window_test::nudge(kColumnX, probe_y);
                return probe_y < 500;
            }
            // The row is known: the pointer rests on it, then one batch holds the press and the release.
            if (frame == clicked_at + 4) {
                window_test::click_in_one_batch(kColumnX, *row_y);
                batch_frame = loop.frames_drawn();
                batch_now = *injected.now;
            } else if (frame < clicked_at + 4) {
                window_test::nudge(kColumnX, *row_y);
            }
            if (batch_frame && !switched_frame && channel == target) {
                switched_frame = loop.frames_drawn();
                switched_now = *injected.now;
                window_test::write_png(**window, "kestrava-click-batch.png");
            }
            return !switched_frame && frame < clicked_at + 40;
        });
    }
    window->reset();
    app.reset();
    context.poll();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_TRUE(row_y) << "no text channel row found in the column";
    ASSERT_TRUE(switched_frame) << "the click never switched the channel";
    EXPECT_EQ(*switched_frame, *batch_frame + 2) << "the press in one frame, the release in the next";
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(switched_now - batch_now).count(), 0)
        << "the release's frame waited (ms) for something else to happen";
}

}  // namespace
