// The member list drawn in a headless frame: the counts line, dimmed offline
// rows, the report of how much of the list shows, and rows laid out only
// where they meet the visible part while the list keeps its full height.

#include <gtest/gtest.h>

#include <imgui/imgui.h>

#include "pages/member_panels.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::pages {
namespace {

using discord::model::Id;

constexpr Id kServer{5};

MemberListItem group_item(std::string id, std::uint32_t count) { return {MemberListGroup{std::move(id), count}}; }

MemberListItem member_item(Store& store, std::uint64_t id, std::string status) {
    discord::model::User user;
    user.id = Id(id);
    user.username = "member" + std::to_string(id);
    store.users.emplace(user.id, user);
    MemberListMember member;
    member.user_id = user.id;
    member.presence.status = std::move(status);
    return {discord::model::Box<MemberListMember>(std::move(member))};
}

// Online group with `online` rows, then an offline group with the rest.
MemberList list_of(Store& store, std::size_t online, std::size_t offline, std::uint32_t members) {
    MemberList list;
    list.member_count = members;
    list.online_count = static_cast<std::uint32_t>(online);
    list.items.push_back(group_item("online", static_cast<std::uint32_t>(online)));
    for (std::size_t i = 0; i < online; ++i) list.items.push_back(member_item(store, 100 + i, "online"));
    if (offline > 0) list.items.push_back(group_item("offline", static_cast<std::uint32_t>(offline)));
    for (std::size_t i = 0; i < offline; ++i) list.items.push_back(member_item(store, 5000 + i, "offline"));
    return list;
}

class MemberListView : public ::testing::Test {
protected:
    struct Drawn {
        MemberListReport report;
        float content_height = 0;  // where the list's layout ends, from its top
        std::vector<ImDrawVert> vertices;
    };

    // Two frames (a scroll asked for shows in the second); what the last drew.
    Drawn draw(const MemberList* list, float scroll = 0, bool counts = false) {
        frame(list, scroll, counts);
        return frame(list, scroll, counts);
    }
    Drawn frame(const MemberList* list, float scroll, bool counts) {
        Drawn drawn;
        frames_.frame("members", [&] {
            ImGui::SetScrollY(scroll);
            const float top = ImGui::GetCursorPosY();
            drawn.report = member_list({.store = store_,
                                        .list = list,
                                        .guild = kServer,
                                        .roles = {},
                                        .owner = owner_,
                                        .theme = theme_,
                                        .palette = palette_,
                                        .density = 1,
                                        .show_counts = counts});
            drawn.content_height = ImGui::GetCursorPosY() - top;
            const ImDrawList& out = *ImGui::GetWindowDrawList();
            drawn.vertices.assign(out.VtxBuffer.begin(), out.VtxBuffer.end());
        });
        return drawn;
    }

    static unsigned max_alpha_between(const Drawn& drawn, float y0, float y1) {
        unsigned alpha = 0;
        for (const auto& v : drawn.vertices)
            if (v.pos.y > y0 && v.pos.y < y1) alpha = std::max(alpha, (v.col >> IM_COL32_A_SHIFT) & 0xFFu);
        return alpha;
    }

    const ImVec2 kSize{240, 600};
    ui::test::HeadlessFrames frames_{kSize};
    Store store_;
    std::optional<Id> owner_;
    style::Theme theme_ = style::builtin_themes()[0];
    ui::Palette palette_{};
};

TEST_F(MemberListView, NoListYetReportsNothing) {
    const Drawn drawn = draw(nullptr);
    EXPECT_EQ(drawn.report.shown, 0u);
    EXPECT_FALSE(drawn.report.wants_more);
}

TEST_F(MemberListView, OfflineRowsAreDimmed) {
    const MemberList list = list_of(store_, 1, 1, 2);
    const Drawn drawn = draw(&list);
    // Online heading 42, the online row 44, the offline heading 42, then the offline row.
    const float online_row = 42, offline_row = 42 + 44 + 42;
    EXPECT_GT(max_alpha_between(drawn, online_row + 1, online_row + 43), 200u);
    EXPECT_LE(max_alpha_between(drawn, offline_row + 1, offline_row + 43), 255u * 3 / 10);
}

TEST_F(MemberListView, WantsMoreWhileTheEndShowsOfAShortList) {
    const struct {
        std::size_t online;
        std::uint32_t members;
        float scroll;
        bool wants_more;
    } cases[] = {
        {5, 40, 0, true},       // the whole list shows and it lacks members
        {5, 5, 0, false},       // every member is here
        {100, 400, 0, false},   // the end is far below
        {100, 400, 4000, true}, // scrolled to the end
    };
    for (const auto& c : cases) {
        Store store;
        std::swap(store, store_);
        const MemberList list = list_of(store_, c.online, 0, c.members);
        const Drawn drawn = draw(&list, c.scroll);
        EXPECT_EQ(drawn.report.shown, c.online + 1);
        EXPECT_EQ(drawn.report.wants_more, c.wants_more) << c.online << " of " << c.members << " at " << c.scroll;
    }
}

// Where the vertices of one colour lie: the leftmost x and the rightmost, none when absent.
std::optional<std::pair<float, float>> span_of(const std::vector<ImDrawVert>& vertices, std::uint32_t rgb) {
    const ImU32 colour = IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    std::optional<std::pair<float, float>> span;
    for (const auto& v : vertices)
        if (v.col == colour)
            span = span ? std::pair{std::min(span->first, v.pos.x), std::max(span->second, v.pos.x)}
                        : std::pair{v.pos.x, v.pos.x};
    return span;
}

TEST_F(MemberListView, TheOwnersCrownComesBeforeTheBoosterMark) {
    MemberList list = list_of(store_, 1, 0, 1);
    auto& member = std::get<discord::model::Box<MemberListMember>>(list.items[1].slot);
    member->premium_since = "2024-03-05T10:00:00+00:00";
    owner_ = member->user_id;
    const Drawn drawn = draw(&list);
    const auto crown = span_of(drawn.vertices, 0xCE8100), booster = span_of(drawn.vertices, 0xFF73FA);
    ASSERT_TRUE(crown && booster) << "both marks are painted";
    EXPECT_LT(crown->second, booster->first) << "the crown first";
}

TEST_F(MemberListView, ItemsOffScreenKeepTheirPlace) {
    const MemberList list = list_of(store_, 600, 400, 1000);
    const float full = 42 + 600 * 44 + 42 + 400 * 44 + 36;
    for (const float scroll : {0.0f, 20000.0f}) {
        const Drawn drawn = draw(&list, scroll);
        EXPECT_FLOAT_EQ(drawn.content_height, full) << scroll;
        EXPECT_LT(drawn.vertices.size(), 20000u) << "only the rows on screen are painted";
    }
}

}  // namespace
}  // namespace kestrava::pages
