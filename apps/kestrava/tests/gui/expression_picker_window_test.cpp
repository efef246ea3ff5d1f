// The expression picker and the reaction picker in the real window over the
// demo world: the picker opens over the composer and stays open through its
// first passes, a click on an emoji puts it into the draft and closes the
// picker, Escape closes it, and the reaction picker closes an open picker and
// reacts. The pictures are saved in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <initializer_list>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::ui::expression::PickerTab;
using kestrava::window::Window;

using window_test::kGeneral;


using window_test::button;
using window_test::key;

// A scripted run in #general: `step` is called once per frame with the
// frame's number since the channel's history arrived; false ends the run.
// The count is held at the `pictures` frames until the pop-ups have faded in or out.
template <class Step>
void run_picker_in_general(const char* folder, std::initializer_list<int> pictures, Step step) {
    // One StillPictures lives for the whole run, because the frame count it holds back has to
    // carry over from one call to the next.
    window_test::StillPictures still(pictures);
    window_test::run_in_channel(
        folder, kGeneral,
        [&](Window& window, App& app, int shown) {
            const auto frame = still.frame(window, shown);
            // While the count is held there is no frame number: the step is skipped and true keeps
            // the run going. A false from the step is what ends it.
            return !frame || step(window, app, *frame);
        },
        false);
}

struct Anchor {
    float x = 0, y = 0;
};

// The point the tests hand to the picker as its anchor, 16 in from the right and 72 up from the
// bottom. A window of 1280 by 720 gives 1264, 648.
Anchor composer_corner(Window& window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdl(), &width, &height);
    return {static_cast<float>(width - 16), static_cast<float>(height - 72)};
}

TEST(ExpressionPickerWindow, OpensOverTheComposerAndAClickedEmojiGoesIntoTheDraft) {
    // The flags start at the value that fails, so a run that ends before reaching a frame's check
    // cannot pass. They stand outside the step because the expectations read them after the run.
    bool open_after_first_passes = false, closed_by_escape = false, closed_after_pick = false;
    bool divider_drawn = false, fill_between = false;
    std::string draft;
    Anchor anchor;
    run_picker_in_general("kestrava-picker", {8}, [&](Window& window, App& app, int frame) {
        // A reference to the optional itself, so within a frame it shows what the lines above it
        // have just done, such as opening the picker again.
        auto& picker = app.expressions().pickers().picker;
        if (frame == 2) {
            // Kept outside the step: frame 12 opens the picker at this same point, and frame 14
            // replaces it with the place the picker really took.
            anchor = composer_corner(window);
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, anchor.x, anchor.y);
            // The press that opened it, outside the pop-up, in the same frame.
            button(true, 20, 20);
        }
        if (frame == 3) button(false, 20, 20);
        if (frame == 8) {
            open_after_first_passes = picker.has_value();
            window_test::write_png(window, "kestrava-picker-emoji.png");
            // The line under the search row, 111 below the top; plain fill between the tabs and the search row.
            if (const auto rect = window_test::area_rect("##expression_picker")) {
                // Colours are compared with each other inside one picture, not with fixed values,
                // so the check does not depend on the theme. If the pop-up's area is not found,
                // both flags stay false and the test fails.
                const auto image = window.read_pixels();
                const auto at = [&](float dy) {
                    return image.pixel(static_cast<std::size_t>(rect->x + 100), static_cast<std::size_t>(rect->y + dy));
                };
                // Row 105 is the plain fill just above the line: row 111 has to differ from it,
                // and row 50, higher up, has to match it.
                divider_drawn = at(111) != at(105);
                fill_between = at(50) == at(105);
            }
        }
        if (frame == 9) key(SDLK_ESCAPE, true);
        if (frame == 10) key(SDLK_ESCAPE, false);
        // Typed, so that the caret stands after it.
        if (frame == 11) window_test::person().type("hi");
        if (frame == 12) {
            // Read before the next line opens the picker again, or the effect of Escape would be
            // lost.
            closed_by_escape = !picker;
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, anchor.x, anchor.y);
        }
        // The composer places the picker: its anchor as the step settled it.
        if (frame == 14 && picker) anchor = {picker->anchor_x, picker->anchor_y};
        // The first tile of the first section (Frequently Used).
        const float width = std::min(anchor.x, 498.0f);
        // The floor of 280 is applied last and wins in a low window: an anchor at y 200 gives 184,
        // raised to 280. An anchor at y 648 gives 632, cut to 486.
        const float height = std::max(std::min(anchor.y - 16.0f, 486.0f), 280.0f);
        // Worked out on every frame but used only at 16 and 17, after the anchor has settled. An
        // anchor of 1264, 648 gives a width of 498 and a height of 486, so the click lands at 846,
        // 325.
        const int x = static_cast<int>(anchor.x - width + 80);
        const int y = static_cast<int>(anchor.y - height - 8 + 111 + 60);
        // The pointer arrives one frame ahead of the click, so a frame is drawn with it over the
        // tile before the press.
        if (frame == 16) SDL_WarpMouseInWindow(window.sdl(), x, y);
        if (frame == 17) window_test::person().click({x, y});
        if (frame == 21) {
            // Copied into a string of the test's own, since the app is only at hand inside the
            // step.
            draft = app.chat().message_actions.drafts[kGeneral];
            closed_after_pick = !picker;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(open_after_first_passes) << "the opening press never closes the picker";
    EXPECT_TRUE(divider_drawn) << "a line where the grid begins";
    EXPECT_TRUE(fill_between) << "no line under the tabs";
    EXPECT_TRUE(closed_by_escape);
    EXPECT_EQ(draft, "hi\U0001F44D") << "the first frequently used emoji follows the draft";
    EXPECT_TRUE(closed_after_pick);
}

TEST(ExpressionPickerWindow, CollapsedSectionsAndTheGridsPlaceOutliveClosingThePicker) {
    std::optional<std::uint64_t> collapsed_key;
    bool closed = false, kept_collapsed = false, sections_rebuilt = false;
    // The two start out different, so a run that never reaches frame 18 fails the comparison
    // instead of matching by chance.
    std::size_t active_before = 0, active_after = 1000;
    run_picker_in_general("kestrava-picker-keeps", {18}, [&](Window& window, App& app, int frame) {
        auto& host = app.expressions().pickers();
        const Anchor anchor = composer_corner(window);
        if (frame == 2) kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, anchor.x, anchor.y);
        // The sections are there only once the open picker has built them, and front() needs at
        // least one. The key is copied because the list is expected to be empty after closing.
        if (frame == 6 && !host.emoji_sections.empty()) {
            // The user folded the first section away.
            collapsed_key = host.emoji_sections.front().key;
            // The fold is written straight into the memory without a click on the header, so this
            // test covers what the memory keeps, not the folding gesture.
            host.emoji_memory.collapsed.insert(*collapsed_key);
        }
        // Taken three frames after the fold, so that a change of the active section caused by the
        // fold itself is already in the value compared later.
        if (frame == 9) active_before = host.emoji_memory.active;
        if (frame == 10) key(SDLK_ESCAPE, true);
        if (frame == 11) key(SDLK_ESCAPE, false);
        if (frame == 13) {
            // Both are read while the picker is closed. Opening it below lets the sections be
            // built again, which would hide whether closing had emptied the list.
            closed = !host.picker;
            sections_rebuilt = host.emoji_sections.empty();
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Emoji, anchor.x, anchor.y);
        }
        if (frame == 18) {
            kept_collapsed = collapsed_key && host.emoji_memory.collapsed.contains(*collapsed_key);
            active_after = host.emoji_memory.active;
            window_test::write_png(window, "kestrava-picker-kept-collapsed.png");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(collapsed_key) << "the picker built no sections";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(sections_rebuilt) << "closing kept the built section list";
    EXPECT_TRUE(kept_collapsed) << "the collapsed section opened again after closing the picker";
    EXPECT_EQ(active_after, active_before);
}

TEST(ExpressionPickerWindow, TheReactionPickerClosesThePickerAndReactsToItsMessage) {
    bool picker_closed = false, reacted = false, use_recorded = false;
    window_test::Awaits awaits;
    run_picker_in_general("kestrava-react", {5, 9}, [&](Window& window, App& app, int frame) {
        // back() needs the channel to hold a message. The target and the later search for the
        // reaction both take the newest one, so no other message may arrive in between.
        const auto& messages = app.store().messages[kGeneral].messages;
        const Id target = messages.back().id;
        if (frame == 2) {
            const Anchor anchor = composer_corner(window);
            kestrava::app::open_expression_picker(app, kGeneral, PickerTab::Stickers, anchor.x, anchor.y);
        }
        if (frame == 5) {
            // The picture comes first, because the reaction picker opened next closes the
            // expression picker it shows.
            window_test::write_png(window, "kestrava-picker-stickers.png");
            app.carry_out({kestrava::content::ChatAction{
                kestrava::content::ChatAction::OpenReactionPicker{kGeneral, target, {400, 120}}}});
        }
        if (frame == 9) {
            picker_closed = !app.expressions().pickers().picker;
            window_test::write_png(window, "kestrava-reaction-picker.png");
        }
        // Counted from 400, 120, where frame 5 opens the reaction picker, so the click lands at
        // 480, 253. Move one and the other has to follow.
        const int x = 400 + 80, y = 120 + 69 + 4 + 60;
        if (frame == 10) SDL_WarpMouseInWindow(window.sdl(), x, y);
        if (frame == 11) window_test::person().click({x, y});
        // From here on each frame looks again, since the reaction and its recorded use need not
        // show up on a fixed frame.
        if (frame >= 14) {
            // Once true, a flag stays true: the use still counts if it has left the pending list
            // by the time the reaction appears.
            for (const auto& reaction : messages.back().reactions) reacted = reacted || reaction.me;
            for (const auto& use : app.expressions().sync.state.pending_uses)
                use_recorded = use_recorded || (use.is_reaction && use.key == "thumbsup");
            // Until both are seen the run goes on. If the wait fails, the run ends and the
            // expectations below report which of the two was missing.
            if (!awaits.until(reacted && use_recorded, "my reaction and its use for the ranking"))
                return !awaits.failed();
            return false;
        }
        return true;
    });
    EXPECT_TRUE(picker_closed) << "a reaction picker closes the expression picker";
    EXPECT_TRUE(reacted) << "the picked emoji became my reaction";
    EXPECT_TRUE(use_recorded) << "the reaction counts for the synced reaction ranking";
}

TEST(ExpressionPickerWindow, TheSoundboardOpensAboveItsButtonAndSendsIntoTheCall) {
    std::uint64_t sent_uses = 0;
    bool refused_while_deafened = false, closed_after_call = false;
    // These stand outside the step because host.call, set on frame 2, reads them by reference on
    // later frames. Changing them plays the part of the call's state.
    bool deafened = false, in_call = true;
    int shadow_depth = 0;
    Id server{0};
    run_picker_in_general("kestrava-soundboard", {8}, [&](Window& window, App& app, int frame) -> bool {
        auto& host = app.expressions().pickers();
        if (frame == 2) {
            // Without a server there is nothing to hang the sounds on: the run ends here and the
            // expectations fail on their starting values.
            if (app.store().guild_ids.empty()) return false;
            server = app.store().guild_ids.front();
            host.call = [&]() -> std::optional<kestrava::ui::soundboard::SoundboardCall> {
                if (!in_call) return std::nullopt;
                return kestrava::ui::soundboard::SoundboardCall{
                    .connected = true, .self_deafened = deafened, .channel = 77, .server = server.get()};
            };
            const auto sound = [&](std::uint64_t id, const char* name, const char* emoji) {
                kestrava::ui::soundboard::SoundboardSound s;
                s.sound_id = Id(id);
                s.name = name;
                s.guild_id = server;
                s.emoji_name = emoji;
                return s;
            };
            host.guild_sounds[server.get()] = {sound(901, "Airhorn", "📯"), sound(902, "Cricket", "🦗"),
                                               sound(903, "Drum roll", "🥁"), sound(904, "Tada", "🎉")};
            // Earlier counts would spoil the exact 1 expected for sound 901.
            app.voice_prefs().sound_uses.clear();
            int height = 0, width = 0;
            SDL_GetWindowSize(window.sdl(), &width, &height);
            // The button's rectangle, 32 by 32. Its top, height - 50, is also what the click
            // position and the shadow check below are measured from.
            kestrava::app::open_soundboard(app, 150, static_cast<float>(height - 50), 182, static_cast<float>(height - 18));
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        // The pop-up's left edge stays 8 points inside the window; its bottom is 8 above the button.
        const int x = 8 + 10 + 40, y = height - 50 - 8 - 480 + 10 + 44 + 30 + 16;
        if (frame == 8) {
            window_test::write_png(window, "kestrava-soundboard.png");
            // The pop-up's shadow darkens the chat just below its bottom edge (x 8 to 508), not beyond it.
            const auto image = window.read_pixels();
            const int below = height - 50 - 8 + 4;
            // Column 480 lies under the pop-up and column 530 is 22 past its right edge. A darker
            // shadow makes the difference positive: 60 beside it and 50 under it give 10.
            shadow_depth = static_cast<int>(image.pixel(530, below)[0]) - static_cast<int>(image.pixel(480, below)[0]);
        }
        // In a window 720 high the button's top is 670, the pop-up reaches from 182 to 662, and
        // the click lands at 58, 282.
        if (frame == 9) SDL_WarpMouseInWindow(window.sdl(), x, y);
        if (frame == 10) window_test::person().click({x, y});
        if (frame == 13) {
            // The count is taken before deafening, so it covers the first click alone. The second
            // click, on the same tile, is judged by its toast.
            sent_uses = app.voice_prefs().sound_uses[901];
            deafened = true;
        }
        if (frame == 14) window_test::person().click({x, y});
        if (frame == 17) {
            for (const auto& toast : app.toasts())
                refused_while_deafened = refused_while_deafened || toast.text.find("deafened") != std::string::npos;
            // From now on host.call returns nothing, and the pop-up has two frames to notice and
            // close.
            in_call = false;
        }
        if (frame == 19) {
            closed_after_call = !host.soundboard;
            return false;
        }
        return true;
    });
    EXPECT_GE(shadow_depth, 4) << "the pop-up casts its shadow below it";
    EXPECT_EQ(sent_uses, 1u) << "a click on a tile sends its sound and counts it";
    EXPECT_TRUE(refused_while_deafened);
    EXPECT_TRUE(closed_after_call) << "the pop-up closes when the call ends";
}

}  // namespace
