/*
 * Checks how key events become shell actions, and how a zoom action ends up in the preferences
 * file. The first tests feed hand-built events to the single-event matcher and then to the list
 * version, which removes what it takes and leaves the rest for the widgets. The later ones follow
 * zoom: picking the next step, applying it to preferences and toolkit, then polling the delayed
 * save with instants the test makes up, so nothing sleeps.
 */
#include "shell/shortcuts.hpp"

#include <gtest/gtest.h>

#include "persistence/local_prefs.hpp"
#include "persistence/prefs_globals.hpp"
#include "support/temp_dir.hpp"

namespace kestrava::shell {
namespace {

using namespace std::chrono_literals;
using A = ShortcutAction;

// Ctrl is held unless the fourth argument says otherwise, so key(Key::k) is Ctrl+K and a bare key
// has to spell out all three modifiers, as in key(Key::escape, false, false, false).
InputEvent key(Key k, bool shift = false, bool alt = false, bool ctrl = true) {
    return {.is_key = true, .key = k, .pressed = true, .ctrl = ctrl, .shift = shift, .alt = alt};
}
InputEvent repeated(InputEvent event) {
    event.repeat = true;
    return event;
}
InputEvent released(InputEvent event) {
    event.pressed = false;
    return event;
}

TEST(Shortcuts, KeyTable) {
    struct Case {
        InputEvent event;
        bool active_login;
        bool consumed;
        // An empty action with consumed true means the event is swallowed without effect: a
        // repeated or released Ctrl+K must not reach the widgets, yet must not open the switcher
        // again.
        std::optional<A> action;
    } cases[] = {
        {key(Key::r), true, true, A::reload},
        {key(Key::r, true), true, true, A::reload},
        {key(Key::r), false, false, {}},
        {key(Key::k), true, true, A::quick_switcher},
        {key(Key::k, true), true, false, {}},
        {key(Key::k, false, true), true, false, {}},  // Alt held: reaches the widgets
        {key(Key::k), false, false, {}},              // login screen
        {key(Key::comma), true, true, A::settings},
        {key(Key::slash), true, true, A::shortcuts_overlay},
        {key(Key::question, true), true, true, A::shortcuts_overlay},
        {key(Key::f), true, true, A::focus},
        {key(Key::open_bracket), true, true, A::history_back},
        {key(Key::close_bracket), true, true, A::history_forward},
        {key(Key::close_bracket, true), true, false, {}},
        {key(Key::equals), false, true, A::zoom_in},
        {key(Key::plus, true), false, true, A::zoom_in},
        {key(Key::minus), false, true, A::zoom_out},
        {key(Key::num0), false, true, A::zoom_reset},
        {key(Key::w), false, true, A::close_window},
        {key(Key::w, true), true, false, {}},
        {key(Key::m), true, false, {}},
        {key(Key::m, true), true, true, A::toggle_mute},
        {key(Key::d, true), true, true, A::toggle_deafen},
        {key(Key::k, false, false, false), true, false, {}},  // no Ctrl
        {key(Key::other), true, false, {}},
        {repeated(key(Key::equals)), true, true, A::zoom_in},  // zoom repeats while held
        {repeated(key(Key::minus)), true, true, A::zoom_out},
        {repeated(key(Key::k)), true, true, {}},  // the switcher opens once
        {released(key(Key::k)), true, true, {}},
        {InputEvent{.is_key = false, .ctrl = true}, true, false, {}},
    };
    for (const Case& c : cases) {
        const ShortcutMatch match = match_shortcut(c.event, false, c.active_login);
        SCOPED_TRACE(::testing::Message() << "key " << int(c.event.key) << " shift " << c.event.shift << " alt "
                                        << c.event.alt << " login " << c.active_login);
        EXPECT_EQ(match.consumed, c.consumed);
        EXPECT_EQ(match.action, c.action);
    }
}

TEST(Shortcuts, OverlayTakesEscapeAndPlainArrows) {
    std::vector<InputEvent> events = {
        key(Key::escape, false, false, false),
        released(key(Key::escape, false, false, false)),
        key(Key::arrow_down, false, false, false),
        key(Key::arrow_down, true, false, false),  // with a modifier: stays
        key(Key::k),
        key(Key::k, false, true),
    };
    // Of the six events, Escape down and up, the plain arrow and Ctrl+K are taken; Shift+Down and
    // Ctrl+Alt+K stay, in their old order.
    const TakenShortcuts taken = take_shortcuts(events, true, true);
    EXPECT_TRUE(taken.close_overlay);
    EXPECT_EQ(taken.actions, std::vector<A>{A::quick_switcher});
    // An assert, since the lines below index both remaining events and would read past the end of
    // a shorter vector.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key, Key::arrow_down);
    EXPECT_TRUE(events[0].shift);
    EXPECT_EQ(events[1].key, Key::k);
    EXPECT_TRUE(events[1].alt);

    // With the overlay closed, bare Escape and arrows belong to the widgets, so both stay in the
    // list.
    std::vector<InputEvent> closed = {key(Key::escape, false, false, false), key(Key::arrow_up, false, false, false)};
    EXPECT_FALSE(take_shortcuts(closed, false, true).close_overlay);
    EXPECT_EQ(closed.size(), 2u);
}

// A factor between steps moves to the nearest step in the asked direction, so 0.95 goes to 1.0 and
// 0.6 to 0.67. At 0.5 and 2.0 a further step outwards returns the same value.
TEST(Shortcuts, ZoomSteps) {
    struct Case {
        A action;
        float from;
        float to;
    } cases[] = {
        {A::zoom_in, 0.95f, 1.0f}, {A::zoom_in, 1.0f, 1.1f},  {A::zoom_out, 1.0f, 0.9f},
        {A::zoom_out, 0.5f, 0.5f}, {A::zoom_in, 2.0f, 2.0f},  {A::zoom_in, 0.6f, 0.67f},
        {A::zoom_out, 0.67f, 0.5f}, {A::zoom_reset, 1.75f, 1.0f}, {A::zoom_in, 1.0005f, 1.1f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(next_zoom(c.action, c.from), c.to) << int(c.action) << " " << c.from;
}

// Keeps the factor in a plain field, so a test can set the starting zoom and read back what
// apply_zoom handed over.
struct Toolkit : ui_zoom::ZoomControl {
    float zoom = 1.0f;
    float zoom_factor() const override { return zoom; }
    void set_zoom_factor(float z) override { zoom = z; }
};

TEST(Shortcuts, ZoomAtTheEndsMarksNothing) {
    Toolkit toolkit;
    PendingPrefsSave save;
    LocalPrefs prefs;
    prefs.zoom = 2.0f;
    toolkit.zoom = 2.0f;
    // A step that changes nothing returns false and must not mark the save, or pressing the key at
    // the limit would write an unchanged file.
    EXPECT_FALSE(apply_zoom(A::zoom_in, prefs, toolkit, save, Instant{}));
    prefs.zoom = toolkit.zoom = 0.5f;
    EXPECT_FALSE(apply_zoom(A::zoom_out, prefs, toolkit, save, Instant{}));
    EXPECT_FALSE(save.pending());
}

// Frames at the given instants; the file is written whenever a poll says so.
TEST(Shortcuts, ThreeZoomStepsWithin500msWritePrefsOnce) {
    test_support::TempDir dir;
    LocalPrefs prefs = LocalPrefs::load(dir.path());
    Toolkit toolkit;
    PendingPrefsSave save;
    int writes = 0;
    const Instant t0{10s};
    auto frame = [&](Instant now) {
        const auto poll = save.poll(now);
        if (poll.save_now) {
            LocalPrefs::save(dir.path(), prefs);
            ++writes;
        }
        return poll;
    };

    // Each poll runs before that frame's step, so it finds the previous mark only 150 ms old and
    // writes nothing. The last mark, at 300 ms, puts the write at 300 + 500 = 800 ms.
    for (auto at : {0ms, 150ms, 300ms}) {
        frame(t0 + at);
        ASSERT_TRUE(apply_zoom(A::zoom_in, prefs, toolkit, save, t0 + at));
    }
    EXPECT_FLOAT_EQ(toolkit.zoom, 1.5f);
    const auto early = frame(t0 + 700ms);  // 400 ms after the last step
    EXPECT_FALSE(early.save_now);
    // Of the 500 ms delay 100 ms are left, which is when another frame is needed for the save.
    EXPECT_EQ(early.redraw_in, Duration(100ms));
    EXPECT_FALSE(frame(t0 + 799ms).save_now);
    EXPECT_TRUE(frame(t0 + 800ms).save_now);
    // The save at 800 ms used up the mark, so this much later poll must not write again.
    frame(t0 + 5s);
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(LocalPrefs::load(dir.path()).zoom, 1.5f);
}

TEST(Shortcuts, PendingSaveWaitsWhenTheClockWentBack) {
    PendingPrefsSave save;
    // The elapsed time would be minus one second here. The wait asked for is the full 500 ms, not
    // 1500 ms, and the mark is kept so that the change is not lost.
    save.mark(Instant{10s});
    const auto poll = save.poll(Instant{9s});
    EXPECT_FALSE(poll.save_now);
    EXPECT_EQ(poll.redraw_in, Duration(500ms));
    EXPECT_TRUE(save.pending());
}

}  // namespace
}  // namespace kestrava::shell
