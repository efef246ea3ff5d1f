#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <boost/json/parse.hpp>

#include "profiles/badge_page.hpp"
#include "profiles/seen_badges.hpp"
#include "util/file_io.hpp"

namespace {

namespace profiles = kestrava::profiles;
using kestrava::EarnableBadge;
using Ids = std::vector<std::uint32_t>;

std::vector<EarnableBadge> owned(std::initializer_list<std::uint32_t> ids, std::set<std::uint32_t> hidden = {}) {
    std::vector<EarnableBadge> badges;
    for (const auto id : ids) {
        EarnableBadge badge;
        badge.badge_id = id;
        badge.owned = true;
        badge.hidden = hidden.contains(id);
        badges.push_back(badge);
    }
    return badges;
}

TEST(BadgePage, RequestsOwnPathForMe) {
    EXPECT_EQ(profiles::badge_request(discord::model::Id(7), discord::model::Id(7)),
              (profiles::BadgeRequest{"badges:7", "/users/@me/badges"}));
    EXPECT_EQ(profiles::badge_request(discord::model::Id(8), discord::model::Id(7)),
              (profiles::BadgeRequest{"badges:8", "/users/8/badges"}));
}

TEST(BadgePage, SaveSendsShownAndHiddenNeverThePinnedOne) {
    const auto badges = owned({22, 5, 7, 9}, {7});
    profiles::BadgesPageState state;
    profiles::take_arrangement(state, badges);
    EXPECT_EQ(state.display_order, (Ids{22, 5, 7, 9}));
    EXPECT_EQ(profiles::save_body(state, badges),
              boost::json::parse(R"({"display_order": [5, 9], "hidden_badges": [7]})").as_object());
    profiles::toggle_hidden(state, 22);  // the pinned badge is never sent, hidden or not
    EXPECT_EQ(profiles::save_body(state, badges),
              boost::json::parse(R"({"display_order": [5, 9], "hidden_badges": [7]})").as_object());
}

TEST(BadgePage, ARefusedSaveKeepsTheArrangement) {
    const auto badges = owned({22, 5, 7, 9});
    profiles::BadgesPageState state;
    profiles::take_arrangement(state, badges);
    profiles::move_to_back(state, 5);
    profiles::toggle_hidden(state, 9);
    state.saving = true;
    profiles::save_answered(state, false);
    EXPECT_EQ(state.display_order, (Ids{22, 7, 9, 5}));
    EXPECT_EQ(state.hidden, (std::set<std::uint32_t>{9}));
    EXPECT_TRUE(state.dirty);
    EXPECT_FALSE(state.saving);
    profiles::save_answered(state, true);
    EXPECT_TRUE(state.display_order.empty());
    EXPECT_FALSE(state.dirty);
}

TEST(BadgePage, MovesKeepThePinnedBadgeFirst) {
    const auto badges = owned({22, 5, 9, 7});
    profiles::BadgesPageState state;
    profiles::take_arrangement(state, badges);
    profiles::move_to_back(state, 5);
    EXPECT_EQ(state.display_order, (Ids{22, 9, 7, 5}));
    EXPECT_TRUE(state.dirty);
    profiles::move_to_front(state, 7);
    EXPECT_EQ(state.display_order, (Ids{22, 7, 9, 5}));
    profiles::drag_finished(state, badges, 99, 7);  // past the end: the last place
    EXPECT_EQ(state.display_order, (Ids{22, 9, 5, 7}));
    profiles::reset_arrangement(state);
    EXPECT_FALSE(state.dirty);
    profiles::take_arrangement(state, badges);
    EXPECT_EQ(state.display_order, (Ids{22, 5, 9, 7})) << "the service's order again";
}

TEST(BadgePage, ADragToItsOwnPlaceChangesNothing) {
    const auto badges = owned({5, 9, 7}, {9});
    profiles::BadgesPageState state;
    profiles::take_arrangement(state, badges);
    profiles::drag_finished(state, badges, 1, 7);
    EXPECT_FALSE(state.dirty);
    EXPECT_EQ(state.display_order, (Ids{5, 7, 9})) << "the hidden ones go last";
    profiles::drag_finished(state, badges, 0, 9);
    EXPECT_EQ(state.display_order, (Ids{5, 7, 9})) << "a hidden badge is not dragged";
}

class SeenBadgesFile : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "seen-badges";
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void write(std::string_view text) { std::ofstream(dir / "badges-seen.json") << text; }
    std::string file() { return util::read_file(dir / "badges-seen.json").value_or("(none)"); }
};

TEST_F(SeenBadgesFile, LoadsOnceMarksTrackedIdsAndWritesSorted) {
    write("[21, 18]");
    kestrava::ui::badges::SeenBadges seen;
    EXPECT_EQ(seen.load(dir), (kestrava::ui::badges::SeenSet{18, 21}));
    seen.mark(dir, 19);
    EXPECT_EQ(file(), "[18,19,21]");
    write("[]");
    seen.mark(dir, 18);
    EXPECT_EQ(file(), "[]") << "an id already seen writes nothing";
    seen.mark(dir, 5);
    EXPECT_EQ(file(), "[]") << "an untracked id writes nothing";
    EXPECT_EQ(seen.load(dir), (kestrava::ui::badges::SeenSet{18, 19, 21})) << "read once";
}

TEST_F(SeenBadgesFile, MalformedFilesReadEmptyAndAFirstCallWithoutADirectoryCachesEmpty) {
    for (const char* text : {R"({"a":1})", R"([18,"x"])", "[18,"}) {
        write(text);
        kestrava::ui::badges::SeenBadges seen;
        EXPECT_TRUE(seen.load(dir).empty()) << text;
        seen.mark(dir, 20);
        EXPECT_EQ(file(), "[20]") << text;
    }
    write("[18]");
    kestrava::ui::badges::SeenBadges seen;
    EXPECT_TRUE(seen.load(std::nullopt).empty());
    EXPECT_TRUE(seen.load(dir).empty()) << "the file is not read later";
}

}  // namespace

namespace {

using kestrava::profiles::CustomiseReport;
using kestrava::profiles::TileAction;

TEST(BadgePageFlow, BrowsingSelectsTheFirstOwnedThenTheFirstAvailable) {
    auto badges = owned({5, 9});
    profiles::BadgesPageState state;
    EXPECT_EQ(profiles::select_default(state, badges)->badge_id, 5u);
    std::vector<EarnableBadge> none_owned(2);
    none_owned[0].badge_id = 3;
    none_owned[1].badge_id = 4;
    none_owned[1].is_earnable = true;
    profiles::BadgesPageState fresh;
    EXPECT_EQ(profiles::select_default(fresh, none_owned)->badge_id, 4u) << "3 is neither owned nor earnable";
    auto out = profiles::apply_browse(state, {.clicked = 9, .customise = false, .action = std::nullopt, .close = false});
    EXPECT_EQ(state.selected, 9u);
    EXPECT_FALSE(out.leave);
    out = profiles::apply_browse(state, {.clicked = std::nullopt, .customise = false, .action = 14, .close = false});
    EXPECT_TRUE(out.leave);
    EXPECT_EQ(out.go_to, 14u);
}

TEST(BadgePageFlow, MenuActionsAndDropsChangeTheArrangement) {
    const auto badges = owned({22, 5, 9, 7}, {7});
    profiles::BadgesPageState state;
    profiles::open_editor(state);
    profiles::take_arrangement(state, badges);
    CustomiseReport back;
    back.menu_action = {{5, TileAction::back}};
    profiles::apply_customise(state, badges, back);
    EXPECT_EQ(state.display_order, (Ids{22, 9, 7, 5}));
    EXPECT_TRUE(state.dirty);

    profiles::BadgesPageState dragging;
    profiles::take_arrangement(dragging, badges);
    CustomiseReport drop;
    drop.dropped = {{9, 0}};
    profiles::apply_customise(dragging, badges, drop);
    EXPECT_EQ(dragging.display_order, (Ids{22, 9, 5, 7}));
    EXPECT_TRUE(dragging.dirty);

    CustomiseReport pinned;
    pinned.menu_action = {{22, TileAction::toggle_hidden}};
    profiles::BadgesPageState kept;
    profiles::take_arrangement(kept, badges);
    profiles::apply_customise(kept, badges, pinned);
    EXPECT_FALSE(kept.hidden.contains(22)) << "the pinned badge is never hidden";
    EXPECT_FALSE(kept.dirty);
}

TEST(BadgePageFlow, UnsavedChangesHoldThePageAndASaveKeepsThemUntilAccepted) {
    const auto badges = owned({22, 5, 7, 9}, {7});
    profiles::BadgesPageState state;
    profiles::open_editor(state);
    profiles::take_arrangement(state, badges);
    CustomiseReport hide;
    hide.menu_action = {{5, TileAction::toggle_hidden}};
    profiles::apply_customise(state, badges, hide);
    CustomiseReport leave;
    leave.backdrop_clicked = true;
    leave.escape = true;
    EXPECT_FALSE(profiles::apply_customise(state, badges, leave).leave) << "dirty: neither backdrop nor Escape leaves";

    CustomiseReport save;
    save.save = true;
    const auto out = profiles::apply_customise(state, badges, save);
    ASSERT_TRUE(out.save_body);
    EXPECT_EQ(*out.save_body, boost::json::parse(R"({"display_order": [9], "hidden_badges": [5, 7]})").as_object());
    EXPECT_TRUE(state.saving);
    EXPECT_EQ(state.display_order, (Ids{22, 5, 7, 9})) << "kept while the save is on its way";
    EXPECT_FALSE(profiles::apply_customise(state, badges, save).save_body) << "one save at a time";
    profiles::save_answered(state, false);
    EXPECT_TRUE(state.dirty);
    EXPECT_EQ(state.hidden, (std::set<std::uint32_t>{5, 7}));

    CustomiseReport reset;
    reset.reset = true;
    profiles::apply_customise(state, badges, reset);
    EXPECT_FALSE(state.dirty);
    EXPECT_TRUE(profiles::apply_customise(state, badges, leave).leave);
}

}  // namespace
