// The invite dialog drawn in headless frames and clicked: a friend's Invite
// and the link's Copy act only on a ready link, and "Copied" shows for one
// second after the last copy with a repaint asked every 0.2 seconds.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "nav/invite.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "nav/tests/nav_fixture.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::nav {
namespace {

using namespace std::chrono_literals;

// Runs draw_server_dialogs in headless ImGui frames and finds its buttons by the exact colour of
// their vertices, since there is no screen to look at. The fixture keeps the store and the panel
// state across frames; a frame returns the actions asked for in it and the vertices it drew. A
// test sets the dialog's fields, draws, takes a box from the vertices, clicks its centre and then
// checks both the actions and the changed dialog. Time passes by the seconds given to a frame, so
// nothing sleeps.
constexpr Id kFriend{7};

// A rectangle drawn this frame in one exact colour.
struct Box {
    // The box starts inside out, so the first point replaces both corners. A box that received no
    // point keeps min above max, which is how found() knows that the colour was not drawn.
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    bool found() const { return min.x <= max.x; }
    ImVec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// The outcome of one frame. It starts empty for each frame, so an action seen here was asked for
// in that frame and is not left over from an earlier one.
struct Drawn {
    NavActions actions;
    std::vector<ImDrawVert> vertices;
    // One box around all shapes of the colour. Two buttons sharing a fill would merge and the
    // centre could fall between them, so this suits a colour used once; otherwise pick a box from
    // all_of.
    Box of(Color32 colour) const {
        const auto boxes = all_of(colour);
        Box box;
        for (const Box& b : boxes) {
            box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y)};
            box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y)};
        }
        return box;
    }
    // The shapes filled in one colour, top to bottom: runs of its vertices
    // (an anti-aliased fill puts a fringe vertex between two of its own).
    std::vector<Box> all_of(Color32 colour) const {
        std::vector<Box> boxes;
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // The fringe vertices of an anti-aliased fill carry the same colour with zero alpha,
            // so the exact comparison skips them.
            if (vertices[i].col != col(colour)) continue;
            // Matches at indices 10, 12 and 14 stay in one shape, as the steps are 2; a next match
            // at 17 is 3 away and starts another.
            if (!last || i - *last > 2) boxes.emplace_back();
            last = i;
            Box& box = boxes.back();
            const ImVec2 p = vertices[i].pos;
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
        // Sorting by the upper edge makes the indices follow the layout on screen, whatever order
        // the shapes were drawn in.
        std::ranges::sort(boxes, {}, [](const Box& b) { return b.min.y; });
        return boxes;
    }
};

class InviteDialogView : public ::testing::Test {
protected:
    InviteDialogView() {
        test::add_guild(store_, 5, "S");
        test::add_channel(store_, 5, 50, 0, std::nullopt);
        // The dialog offers friends to invite, so the store needs a relationship of the friend
        // type before there is an Invite button to click.
        discord::model::Relationship relationship;
        relationship.id = kFriend;
        relationship.type = discord::model::RelationshipType::friend_;
        relationship.user = test::user(kFriend.get(), "carl");
        store_.relationships.emplace(relationship.id, relationship);
        // The dialog is placed in the state directly instead of being opened through a menu.
        // Fields other than the channel keep their defaults, and the tests set what they need.
        InviteDialog dialog;
        dialog.channel = Id(50);
        state_.invite_dialog = std::move(dialog);
        // The dialog takes its height and leaves its opening passes behind.
        for (int i = 0; i < 4; ++i) frame();
    }

    Drawn frame(float seconds = 1.0f / 60) {
        Drawn drawn;
        const auto build = [&] {
            // The view is taken inside the build step, so changes a test made to the store since
            // the last frame are seen.
            const StoreView view = store_.begin_frame();
            const NavFrame frame = test::frame_over(view, palette_, plugins_, Id(5), Id(50));
            draw_server_dialogs(frame, state_, drawn.actions, {});
        };
        // ImGui's draw data is valid only until the next frame begins, so the vertices are copied
        // out here while they can still be read.
        frames_.frame("window", build, seconds, [&](const ImDrawData& data) {
            for (int i = 0; i < data.CmdListsCount; ++i)
                drawn.vertices.insert(drawn.vertices.end(), data.CmdLists[i]->VtxBuffer.begin(),
                                      data.CmdLists[i]->VtxBuffer.end());
        });
        return drawn;
    }
    // Pointer down on the spot, then up: the frame of the release.
    Drawn click(ImVec2 at, float seconds = 1.0f / 60) {
        ImGuiIO& io = frames_.io();
        io.MousePos = at;
        io.MouseDown[0] = true;
        // An ImGui button acts on release, and only if the press began on it, so press and release
        // need a frame each. What this first frame returned is dropped.
        frame();
        io.MouseDown[0] = false;
        // The given time step goes to the release frame; the press frame keeps the default one.
        Drawn drawn = frame(seconds);
        // The pointer is parked in the corner so that later frames draw the clicked button without
        // its hover look, which could change the colour searched for.
        io.MousePos = {1, 1};
        return drawn;
    }
    // Escape down for one frame, then up.
    void escape() {
        ImGuiIO& io = frames_.io();
        // ImGui finds Escape through KeyMap, which names a slot in KeysDown. The slot number
        // itself does not matter as long as both lines use the same one.
        io.KeyMap[ImGuiKey_Escape] = kEscapeIndex;
        io.KeysDown[kEscapeIndex] = true;
        frame();
        // Without a frame with the key up, a second escape() would look like a key still held and
        // not like a new press.
        io.KeysDown[kEscapeIndex] = false;
        frame();
    }
    static constexpr int kEscapeIndex = 41;
    // The colour lookups work only while the dialog is drawn with this theme's accent and
    // input_bg; with another theme the boxes would not be found.
    static const style::Theme& theme() { return style::builtin_themes()[0]; }
    // The fills of the Invite button and of the Copy button in its three looks.
    static Color32 invite_fill() { return at_factor({148, 148, 156, 255}, 0.12f); }
    static Color32 copy_ready() { return theme().accent; }
    static Color32 copy_waiting() { return at_factor(theme().accent, 0.5f); }
    // A fixed colour that does not follow the theme, unlike the other two looks of Copy.
    static Color32 copied() { return opaque_rgb(0x248046); }
    // Dereferences the optional, so it may be called only while the dialog is open. Tests that
    // might have closed it assert that first.
    InviteDialog& dialog() { return *state_.invite_dialog; }

    ui::test::HeadlessFrames frames_{{1000, 900}};
    Store store_ = test::store_with_me();
    ui::Palette palette_ = ui::Palette::dark();
    NavPanelState state_;
    NavPlugins plugins_;
};

TEST_F(InviteDialogView, InviteAndCopyWaitForAReadyLink) {
    // Pending and failed must behave alike: the clicks land on the drawn buttons but change
    // nothing.
    for (const auto link : {InviteDialog::Link::pending, InviteDialog::Link::failed}) {
        dialog().link = link;
        const Drawn before = frame();
        const Box invite = before.of(invite_fill()), copy = before.of(copy_waiting());
        ASSERT_TRUE(invite.found() && copy.found()) << "the friend's button and the halved Copy";
        const Drawn invited = click(invite.centre());
        EXPECT_TRUE(invited.actions.invite.queued.empty());
        EXPECT_FALSE(dialog().invite_status.contains(kFriend.get())) << "the friend stays not invited";
        const Drawn copied_now = click(copy.centre());
        EXPECT_FALSE(dialog().copied_at) << "nothing to copy";
        EXPECT_TRUE(copied_now.of(copy_waiting()).found()) << "Copy keeps its halved colour";
    }
    dialog().link = InviteDialog::Link::ready;
    dialog().link_text = "https://discord.gg/abc";
    const Box invite = frame().of(invite_fill());
    const Drawn invited = click(invite.centre());
    ASSERT_EQ(invited.actions.invite.queued.size(), 1u);
    EXPECT_EQ(invited.actions.invite.queued[0].user, kFriend);
    EXPECT_TRUE(dialog().invite_status.contains(kFriend.get()));
    // The status entry made by the first click is what stops the second. Only a new link clears
    // it, as the Generate test shows.
    EXPECT_TRUE(click(invite.centre()).actions.invite.queued.empty()) << "one invite until the next link";
}

TEST_F(InviteDialogView, CopiedShowsForASecondAfterTheLastCopy) {
    dialog().link = InviteDialog::Link::ready;
    dialog().link_text = "https://discord.gg/abc";
    const Box copy = frame().of(copy_ready());
    ASSERT_TRUE(copy.found());
    const Drawn first = click(copy.centre());
    ASSERT_TRUE(dialog().copied_at);
    EXPECT_EQ(first.actions.repaint_after, std::optional(200ms)) << "five repaints a second at most";
    EXPECT_TRUE(frame(0.5f).of(copied()).found());
    // A second copy half a second in keeps "Copied" for a second from then.
    click(copy.centre());
    // The clock started again at the second copy. Since the first, 0.5 s, the two short frames of
    // the click and 0.8 s have passed, so a label timed from the first copy would be gone by now.
    const Drawn later = frame(0.8f);
    EXPECT_TRUE(later.of(copied()).found()) << "1.3 s after the first copy, 0.8 s after the second";
    EXPECT_EQ(later.actions.repaint_after, std::optional(200ms));
    // 0.8 + 0.3 = 1.1 s since the second copy, just past the one second.
    const Drawn over = frame(0.3f);
    EXPECT_FALSE(over.of(copied()).found());
    EXPECT_TRUE(over.of(copy_ready()).found()) << "back to Copy";
    EXPECT_FALSE(over.actions.repaint_after) << "no repaints once the label is back";
}

TEST_F(InviteDialogView, EscapeUndoesOneLevelAtATime) {
    // Settings and drop-down are both open at the start, so three presses are needed to get out:
    // drop-down, settings, dialog.
    dialog().panel = InviteSettings{};
    dialog().dropdown = 1;
    frame();
    escape();
    ASSERT_TRUE(state_.invite_dialog);
    EXPECT_FALSE(dialog().dropdown) << "the drop-down closes first";
    EXPECT_TRUE(dialog().panel);
    escape();
    ASSERT_TRUE(state_.invite_dialog);
    EXPECT_FALSE(dialog().panel) << "then the settings";
    escape();
    EXPECT_FALSE(state_.invite_dialog) << "then the dialog";
}

TEST_F(InviteDialogView, SettingsPanelDropDownsCancelAndGenerate) {
    dialog().link = InviteDialog::Link::ready;
    dialog().link_text = "https://discord.gg/abc";
    // Kept for comparison: edits live in the panel's own copy, and the applied settings must not
    // change until Generate.
    const InviteSettings applied = dialog().applied;
    const InviteSettings working{.max_age = 43200, .max_uses = 10, .temporary = true};
    dialog().panel = working;
    const Drawn panel = frame();
    // The result is sorted from the top, so index 0 is the expiry button and index 1 the uses
    // button; dropdown holds the same index.
    const auto selects = panel.all_of(theme().input_bg);
    ASSERT_EQ(selects.size(), 2u) << "the expiry and uses buttons";
    click(selects[0].centre());
    EXPECT_EQ(dialog().dropdown, std::optional<std::uint8_t>(0));
    click(selects[1].centre());
    EXPECT_EQ(dialog().dropdown, std::optional<std::uint8_t>(1)) << "the second drop-down takes the first's place";
    // Closed by hand so that the next click meets the panel alone, without an open drop-down.
    dialog().dropdown.reset();

    // A dialog-sized shape shares Cancel's fill: the button is the 40-high one.
    const auto tinted = frame().all_of({19, 18, 17, 31});
    const auto cancel_at = std::ranges::find_if(tinted, [](const Box& b) { return b.max.y - b.min.y < 50; });
    ASSERT_NE(cancel_at, tinted.end());
    const Box cancel = *cancel_at;
    const Drawn cancelled = click(cancel.centre());
    EXPECT_FALSE(cancelled.actions.invite.generate);
    EXPECT_FALSE(dialog().panel);
    EXPECT_EQ(dialog().applied, applied) << "Cancel keeps the applied settings";
    EXPECT_EQ(dialog().link, InviteDialog::Link::ready) << "and the link";

    dialog().panel = working;
    // A friend is marked as invited beforehand, so that the empty map at the end proves that
    // Generate cleared it.
    dialog().invite_status[kFriend.get()] = InviteDialog::Send::sent;
    // The on switch of "temporary" shares Generate's accent: the button is the wider one.
    const auto accented = frame().all_of(theme().accent);
    const auto generate = std::ranges::max_element(accented, {}, [](const Box& b) { return b.max.x - b.min.x; });
    ASSERT_NE(generate, accented.end());
    const Drawn generated = click(generate->centre());
    // Generate hands the edited settings out as an action for the caller and also stores them as
    // applied, closing the panel.
    EXPECT_EQ(generated.actions.invite.generate, std::optional(working));
    EXPECT_FALSE(dialog().panel);
    EXPECT_EQ(dialog().applied, working);
    EXPECT_EQ(dialog().link, InviteDialog::Link::pending) << "a new link is on its way";
    EXPECT_TRUE(dialog().invite_status.empty()) << "and nobody counts as invited";
}

}  // namespace
}  // namespace kestrava::nav
