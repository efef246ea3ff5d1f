// Input as a person makes it, through the real window loop: typing reaches
// whichever text field holds the keyboard (the quick switcher's, the
// reaction picker's search), not only the composer; and a press and release
// that arrive in one batch of events click in the next frame, drawn at once.
// Pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "chat/message_decorations.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/context.hpp"
#include "window/repaint_signal.hpp"
#include "window/run_window.hpp"
#include "window/theme.hpp"
#include "window/window.hpp"
#include "window/window_loop.hpp"
#include "manual_demo_window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;

using window_test::area_rect;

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

// The window tests' fixed clock: a frame moves it by its step, a wait that
// times out by the timeout it waited, a wait that an event ends not at all.
TEST(WindowInput, TheFixedClockMovesByFramesAndByWaitsThatTimeOut) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const auto timing = kestrava::window::stepped_timing(16ms);
    const auto start = timing.now();
    EXPECT_EQ(timing.next_frame(), std::chrono::steady_clock::duration(16ms));
    EXPECT_EQ(timing.now() - start, 16ms);
    SDL_Event event{};
    EXPECT_FALSE(timing.wait(event, 5ms)) << "nothing queued";
    EXPECT_EQ(timing.now() - start, 21ms);
    window_test::nudge();
    EXPECT_TRUE(timing.wait(event, 1000ms));
    EXPECT_EQ(event.type, static_cast<Uint32>(SDL_MOUSEMOTION));
    EXPECT_EQ(timing.now() - start, 21ms) << "a wait an event ended moves nothing";
    timing.next_frame();
    EXPECT_EQ(timing.now() - start, 37ms);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The person's hand as the toolkit sees it, frame by frame: a click holds
// the button where it pressed over at least two frames and 100 ms of the
// window's clock, a drag moves while held and lets go at its end, and the
// script's next step comes only once the release has been seen.
TEST(WindowInput, ThePersonsClickHoldsTheButtonOverFramesAndADragMovesWhileHeld) {
    struct Seen {
        bool down;
        ImVec2 at;
        kestrava::MonotonicTime when;
    };
    std::vector<Seen> seen;
    std::optional<std::size_t> click_done, drag_done;
    int step = 0;
    const SDL_Point press{900, 300}, from{900, 320}, to{960, 360};
    window_test::Awaits awaits;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        const ImGuiIO& io = ImGui::GetIO();
        seen.push_back({io.MouseDown[ImGuiMouseButton_Left], io.MousePos, app.now()});
        if (window_test::person_acting(window, app)) return true;
        window_test::nudge(900, 200);
        if (!awaits.until(app.store().me && app.connection() == kestrava::ConnectionState::connected, "the demo"))
            return !awaits.failed();
        ++step;
        if (step == 2) window_test::person().click(press);
        if (step == 3) {
            click_done = seen.size();
            window_test::person().drag(from, to, 4);
        }
        if (step == 4) {
            drag_done = seen.size();
            return false;
        }
        return true;
    };
    const auto ended = kestrava::window::run_window(
        {.demo = true, .data_dir = window_test::data_home() / "kestrava-person-hand", .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_TRUE(click_done && drag_done);
    // The frames that saw the click's button held, up to the step after it.
    const auto held_run = [&](std::size_t begin, std::size_t end) {
        std::vector<Seen> run;
        for (std::size_t i = begin; i < end; ++i)
            if (seen[i].down) run.push_back(seen[i]);
        return run;
    };
    const auto click = held_run(0, *click_done);
    ASSERT_GE(click.size(), 2u) << "the button is held over two frames at the least";
    EXPECT_GE(click.back().when - click.front().when, std::chrono::milliseconds(100) - std::chrono::milliseconds(17));
    for (const auto& s : click) EXPECT_EQ(s.at.x, press.x) << "held still where it pressed";
    EXPECT_FALSE(seen[*click_done - 1].down) << "the step after the click sees it let go";
    const auto drag = held_run(*click_done, *drag_done);
    ASSERT_GE(drag.size(), 4u);
    EXPECT_EQ(drag.front().at.x, from.x);
    EXPECT_EQ(drag.back().at.x, to.x);
    EXPECT_EQ(drag.back().at.y, to.y);
    EXPECT_TRUE(std::ranges::any_of(drag, [&](const Seen& s) { return s.at.x > from.x && s.at.x < to.x; }))
        << "the pointer passes between the ends while held";
    EXPECT_FALSE(seen[*drag_done - 1].down);
}

TEST(WindowInput, TypingGoesToTheQuickSwitcherAndThePickerSearchAfterTheComposerLetTheKeyboardGo) {
    std::string switcher_text, picker_text;
    bool composer_had_keyboard = false, text_input_off_when_nothing_takes_text = false, toolbar_under_picker = true;
    std::optional<ImVec2> toolbar_button;
    int found_at = 0;
    window_test::StillPictures still({22});
    window_test::run_in_channel("kestrava-typing", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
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
            if (app.switcher().query) switcher_text = *app.switcher().query;
            window_test::write_png(window, "kestrava-typing-switcher.png");
            window_test::key(SDLK_ESCAPE, true);
            window_test::key(SDLK_ESCAPE, false);
        }
        // Over the newest message its toolbar shows; its "Add Reaction" opens the picker.
        if (frame == 26) {
            text_input_off_when_nothing_takes_text = !app.switcher().query && !SDL_IsTextInputActive();
            SDL_WarpMouseInWindow(window.sdl(), 700, height - 110);
        }
        if (frame >= 30 && !toolbar_button) {
            toolbar_button = add_reaction_button(app, app.store().messages[kGeneral].messages.back());
            if (toolbar_button) {
                found_at = frame;
                SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(toolbar_button->x),
                                      static_cast<int>(toolbar_button->y));
            } else if (frame % 3 == 0) {
                SDL_WarpMouseInWindow(window.sdl(), 700, height - 110 - (frame - 30) * 4);
            }
            return frame < 60;
        }
        if (found_at == 0) return true;
        if (frame == found_at + 4)
            window_test::click_in_one_batch(static_cast<int>(toolbar_button->x), static_cast<int>(toolbar_button->y));
        if (frame == found_at + 10) window_test::type_like_a_person("cat");
        if (frame == found_at + 16) {
            if (const auto& picker = app.chat().message_actions.reaction_picker) picker_text = picker->search;
            toolbar_under_picker = window_test::area_rect("hover_toolbar").has_value();
            window_test::write_png(window, "kestrava-typing-picker.png");
            return false;
        }
        return true;
    });
    EXPECT_TRUE(composer_had_keyboard) << "the composer holds the keyboard with text input on";
    EXPECT_EQ(switcher_text, "solv") << "the quick switcher's field took the typing";
    EXPECT_TRUE(text_input_off_when_nothing_takes_text) << "with no field to type into, text input is off";
    ASSERT_TRUE(toolbar_button) << "no toolbar over the newest message";
    EXPECT_EQ(picker_text, "cat") << "the reaction picker's search took the typing";
    EXPECT_FALSE(toolbar_under_picker) << "the picker opened under the pointer takes it from the message and its toolbar";
}

TEST(WindowInput, APressAndReleaseInOneBatchSwitchesTheChannelInTheNextFrameDrawnAtOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    window_test::ManualDemo demo;
    demo.sign_in();
    auto& app = demo.app;
    auto& injected = demo.injected;
    auto& context = demo.context;
    window_test::open_channel(*app, kGeneral);

    auto window = Window::open({});
    ASSERT_TRUE(window) << window.error();
    kestrava::window::apply_dark_theme();
    // The switched frame shows the channel's loading skeleton: held still for
    // its picture (it shimmers with the clock, which has moved by as many frames
    // as the probing below took).
    kestrava::prefs::REDUCED_MOTION = true;
    // Rows of the channel column tried from the top until a click opens another text channel.
    constexpr int kColumnX = 150;
    int probe_y = 90, frame = 0, clicked_at = 0;
    std::optional<int> row_y;
    std::optional<Id> target;
    std::optional<std::uint64_t> batch_frame, switched_frame;
    std::chrono::steady_clock::time_point batch_now{}, switched_now{};
    {
        kestrava::window::WindowLoop loop(**window, *app, demo.repaint, injected.timing);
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
    kestrava::prefs::REDUCED_MOTION = false;
    window->reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_TRUE(row_y) << "no text channel row found in the column";
    ASSERT_TRUE(switched_frame) << "the click never switched the channel";
    EXPECT_EQ(*switched_frame, *batch_frame + 2) << "the press in one frame, the release in the next";
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(switched_now - batch_now).count(), 0)
        << "the release's frame waited (ms) for something else to happen";
}

}  // namespace
