#include <gtest/gtest.h>

#include "profile_hosts/more_menu.hpp"
#include "profile_hosts/popout.hpp"

namespace kestrava::profile_hosts {
namespace {

TEST(ProfilePopout, ClosesOnEscapeOrALatePressOutsideWhileNothingOfItsOwnIsOpen) {
    struct Case {
        const char* name;
        bool may_close, escape, outside;
        std::uint64_t frame;
        bool closes;
    };
    const Case cases[] = {
        {"press in the opening frame", true, false, true, 10, false},
        {"press in the next frame", true, false, true, 11, false},
        {"press two frames later", true, false, true, 12, true},
        {"escape at once", true, true, false, 10, true},
        {"menu open: press", false, false, true, 20, false},
        {"menu open: escape", false, true, false, 20, false},
        {"nothing", true, false, false, 20, false},
    };
    for (const auto& c : cases) EXPECT_EQ(popout_closes(c.may_close, c.escape, c.outside, c.frame, 10), c.closes) << c.name;
}

TEST(ProfileMoreMenu, ASubMenuNearTheRightEdgeOpensToTheLeft) {
    const auto right = sub_menu_place(100, 320, 200, 172, 1280);
    EXPECT_EQ(right.pos.x, 316.0f);
    EXPECT_EQ(right.pos.y, 191.0f);
    EXPECT_EQ(right.pivot.x, 0.0f);
    // 1096 + 172 + 16 passes 1280: pivoted at its top-right, inside the menu's left edge.
    const auto left = sub_menu_place(880, 1100, 200, 172, 1280);
    EXPECT_EQ(left.pos.x, 884.0f);
    EXPECT_EQ(left.pivot.x, 1.0f);
}

}  // namespace
}  // namespace kestrava::profile_hosts
