// The bot card's pieces: tabs that underline only the selected one and keep
// it on a second click, role chips wrapped 6 apart both ways, and the name
// row's bot tag 8 points after the name.
#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/colors.hpp"
#include "ui/palette.hpp"
#include "ui/profile_pieces.hpp"
#include "ui/response.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::ui {
namespace profile_pieces_test {
namespace {

// The three colours differ from one another, because the tests find labels, underlines and tags in
// the draw data by vertex colour alone.
const Color32 kActive = Color32::from_rgb(200, 10, 10), kInactive = Color32::from_rgb(10, 200, 10),
              kAccent = Color32::from_rgb(20, 90, 200);
const ImVec2 kOrigin{40, 30};

// Starts inside out, with min above max, so the first point added sets both corners and a box
// without points reports found() as false.
struct Box {
    ImVec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    bool found() const { return min.x <= max.x; }
    void add(ImVec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
};

class ProfilePieces : public ::testing::Test {
protected:
    // One frame of `build` at kOrigin; the box of `colour`'s vertices whose x lies in [from, to).
    template <typename Build>
    Box frame(Build build, Color32 colour, float from = -1e9f, float to = 1e9f) {
        // The vertices are read in the callback that receives the frame's draw data. Only exact
        // colour matches count, so a blended or faded colour would not be found.
        Box box;
        frames_.frame("profile", [&] {
            ImGui::SetCursorScreenPos(kOrigin);
            build();
        }, 1.0f / 60, [&](const ImDrawData& data) {
            for (int n = 0; n < data.CmdListsCount; ++n)
                for (const ImDrawVert& v : data.CmdLists[n]->VtxBuffer)
                    if (v.col == imgui(colour) && v.pos.x >= from && v.pos.x < to) box.add(v.pos);
        });
        return box;
    }
    // Dear ImGui detects clicks from the button's change between frames, so one frame runs for
    // each state: pointer resting, button down, button up. The pointer stays at `at` afterwards,
    // and later frames see it hovering there.
    void click_at(ImVec2 at, const std::function<void()>& build) {
        frames_.io().MousePos = at;
        frame(build, kActive);
        frames_.io().MouseDown[0] = true;
        frame(build, kActive);
        frames_.io().MouseDown[0] = false;
        frame(build, kActive);
    }

    test::HeadlessFrames frames_{{600, 300}};
};

// The order is profile nickname, known member's nickname, global name, user name; each step is
// passed over when its value is absent or empty.
TEST(ProfileShownName, ANicknameWinsAndAnEmptyNameCountsAsNone) {
    discord::model::User user;
    user.username = "marlow_crab";
    user.global_name = "Marlow";
    discord::model::User without_global = user;
    without_global.global_name = "";
    // Absent and empty are kept as separate values because both must lead to the next name in the
    // order.
    const std::optional<std::string> none, empty = "", painter = "Marlow (painting)", known = "Captain";
    struct Case {
        const char* name;
        std::optional<std::string> profile_nick, known_nick;
        const discord::model::User* user;
        std::string shown;
    } cases[] = {
        {"the profile's nickname over the global name", painter, known, &user, "Marlow (painting)"},
        {"the known member's nickname without one in the profile", none, known, &user, "Captain"},
        {"an empty nickname counts as none", empty, none, &user, "Marlow"},
        {"no nickname: the global name", none, none, &user, "Marlow"},
        {"an empty global name: the user name", empty, empty, &without_global, "marlow_crab"},
    };
    for (const auto& c : cases) EXPECT_EQ(profile_shown_name(c.profile_nick, c.known_nick, *c.user), c.shown) << c.name;
}

TEST_F(ProfilePieces, OnlyTheSelectedTabIsUnderlinedAndAClickOnItKeepsIt) {
    const std::vector<std::string> labels = {"Bio", "2 Mutual Servers"};
    std::optional<std::size_t> selected = 0;
    std::vector<ImVec4> rects;
    // The tabs do not store the selection: a click is returned, and the caller writes it back for
    // the next frame to draw.
    const auto build = [&] {
        if (const auto clicked = profile_tabs(labels, selected, kActive, kInactive)) selected = clicked;
    };
    // Each tab's box, from its label's ink: the second tab starts 24 after the first's width.
    frames_.io().MousePos = {500, 250};
    // The pointer is parked away from the tabs, so the active colour belongs to the selected tab
    // alone. Its box spans label and underline and ends at 30 + 26 = 56.
    const Box first = frame(build, kActive);
    ASSERT_TRUE(first.found());
    EXPECT_NEAR(first.max.y - kOrigin.y, kProfileTabHeight, 1.0f) << "the underline along the tab's 26-point bottom";
    EXPECT_LT(first.min.y, kOrigin.y + 8) << "the label at the tab's top";
    const Box second = frame(build, kInactive);
    ASSERT_TRUE(second.found()) << "the other tab in the inactive colour";

    // Hovered, the second tab's label lights but gets no underline.
    frames_.io().MousePos = {second.min.x + 4, kOrigin.y + 8};
    frame(build, kActive);
    // Measured on the second frame after the move, once hovering has settled. The left limit keeps
    // out the first tab, which is still selected and drawn in the same colour.
    const Box hovered = frame(build, kActive, second.min.x - 1);
    ASSERT_TRUE(hovered.found());
    EXPECT_LT(hovered.max.y, kOrigin.y + kProfileTabHeight - 4) << "no underline under a hovered tab";

    click_at({first.min.x + 4, kOrigin.y + 8}, build);
    EXPECT_EQ(selected, std::optional<std::size_t>(0)) << "clicking the selected tab keeps it";
    click_at({second.min.x + 4, kOrigin.y + 8}, build);
    EXPECT_EQ(selected, std::optional<std::size_t>(1));
    // Moving the pointer away rules out hovering as the reason for the active colour.
    frames_.io().MousePos = {500, 250};
    const Box moved = frame(build, kActive, second.min.x - 1);
    EXPECT_NEAR(moved.max.y - kOrigin.y, kProfileTabHeight, 1.0f) << "the underline moved to the clicked tab";
}

// The first two chips need 100 + 6 + 100 = 206 of 230 points. The third would end at 312, so it
// starts a line at y = 30 + 24 + 6 = 60.
TEST_F(ProfilePieces, RoleChipsWrapSixPointsApartBothWays) {
    const std::vector<float> widths = {100, 100, 100};
    std::vector<Response> chips(widths.size());
    // Each chip's response is stored by its index for the checks below; the returned box and the
    // colour passed to frame play no part.
    frame([&] {
        profile_roles_wrap(widths, 230, [&](std::size_t i) { chips[i] = allocate({widths[i], 24}, Sense::hover); });
    }, kActive);
    EXPECT_FLOAT_EQ(chips[0].min.x, kOrigin.x);
    EXPECT_FLOAT_EQ(chips[1].min.x, chips[0].max.x + 6) << "side by side while they fit";
    EXPECT_FLOAT_EQ(chips[1].min.y, chips[0].min.y);
    EXPECT_FLOAT_EQ(chips[2].min.x, kOrigin.x) << "100 + 6 + 100 + 6 + 100 passes 230: a new line";
    EXPECT_FLOAT_EQ(chips[2].min.y, chips[0].max.y + 6);
}

TEST_F(ProfilePieces, TheBotTagFollowsTheName8PointsAfterIt) {
    // The accent is the one palette colour given a value, so the tag can be told from the name,
    // which is drawn in kActive.
    Palette palette{};
    palette.accent = kAccent;
    discord::model::User bot;
    bot.username = "helper";
    bot.bot = true;
    // A copy that differs in the bot flag alone, so the missing tag can have no other cause.
    discord::model::User person = bot;
    person.bot = false;
    // frame() collects a single colour, so the same row is drawn twice, once to measure the name
    // and once the tag. The tolerance of 2 leaves room for ink that ends short of the text's
    // advance.
    const Box name = frame([&] { profile_name_row("Helper", bot, palette, kActive); }, kActive);
    const Box tag = frame([&] { profile_name_row("Helper", bot, palette, kActive); }, kAccent);
    ASSERT_TRUE(name.found() && tag.found());
    EXPECT_NEAR(tag.min.x, name.max.x + 8, 2.0f) << "the tag 8 after the name's ink";
    EXPECT_FALSE(frame([&] { profile_name_row("Helper", person, palette, kActive); }, kAccent).found())
        << "a person has no tag";
}

}  // namespace
}  // namespace profile_pieces_test
}  // namespace kestrava::ui
