// The channel list drawn in a headless frame: only rows meeting the visible part
// are laid out, yet every row keeps the place the whole list gives it —
// scrolled, under a collapsed category and with an opened thread inserted.
// The drop targets the rows leave behind tell where each was drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>

#include "nav/channel_list_model.hpp"
#include "nav/panels.hpp"
#include "nav/tests/nav_fixture.hpp"
#include "style/theme.hpp"
#include "ui/tests/headless_frames.hpp"

namespace kestrava::nav {
namespace {

using discord::model::ChannelType;

constexpr Id kGuild{5};
constexpr Id kFirstCategory{100}, kSecondCategory{200};
constexpr float kCategoryRow = 40;

// Category 100 holds channels 101..160, category 200 holds 201..260; 130 and
// 230 are unread.
Store two_categories() {
    Store store = test::store_with_me();
    test::add_guild(store, kGuild.get(), "Long");
    int position = 0;
    for (const Id category : {kFirstCategory, kSecondCategory}) {
        discord::model::Channel header;
        header.id = category;
        header.type = ChannelType::guild_category;
        header.guild_id = kGuild;
        header.name = "Category " + category.to_string();
        header.position = position++;
        store.channels.emplace(header.id, header);
        store.guilds.at(kGuild).channel_ids.push_back(category);
        for (std::uint64_t i = 1; i <= 60; ++i) {
            const std::uint64_t id = category.get() + i;
            test::add_channel(store, kGuild.get(), id, 50, id % 100 == 30 ? 10 : 50);
            auto& channel = store.channels.at(Id(id));
            channel.parent_id = category;
            channel.position = static_cast<int>(i);
        }
    }
    return store;
}

class ChannelListView : public ::testing::Test {
protected:
    ChannelListView() {
        // The list's area takes its height over the first two frames.
        draw();
        draw();
    }
    // Two frames of the column (a scroll asked for shows in the second); the
    // drop targets of the last by row id.
    std::map<Id, ChannelDropTarget> draw(std::optional<Id> channel = std::nullopt) {
        one_frame(channel);
        return one_frame(channel);
    }
    std::map<Id, ChannelDropTarget> one_frame(std::optional<Id> channel) {
        std::map<Id, ChannelDropTarget> drawn;
        frames_.frame("column", [&] {
            const StoreView view = store_.begin_frame();
            const NavFrame frame = test::frame_over(view, palette_, plugins_, kGuild, channel, collapsed_, speaking_);
            NavActions actions;
            draw_channel_column(frame, state_, actions, {0, 0}, kSize);
            repaint_after_ = actions.repaint_after;
            for (const auto& target : actions.drop_targets) drawn.emplace(target.id, target);
        });
        return drawn;
    }
    std::map<Id, ChannelDropTarget> scrolled_by(float offset) {
        state_.list_scroll = offset;
        return draw();
    }

    const ImVec2 kSize{240, 800};
    ui::test::HeadlessFrames frames_{kSize};
    Store store_ = two_categories();
    ui::Palette palette_ = ui::Palette::dark();
    NavPanelState state_;
    std::vector<Id> collapsed_;
    const std::set<std::uint64_t>* speaking_ = nullptr;
    NavPlugins plugins_;
    std::optional<std::chrono::milliseconds> repaint_after_;
    const float row_ = channel_row_height(1);
};

TEST_F(ChannelListView, RowsOutsideTheListAreSkippedYetKeepTheirPlaces) {
    const auto top = draw();
    ASSERT_TRUE(top.contains(kFirstCategory) && top.contains(Id(101)) && top.contains(Id(115)));
    EXPECT_LT(top.size(), 30u);  // a screenful, not 122 rows
    EXPECT_FALSE(top.contains(kSecondCategory));
    EXPECT_LT(top.rbegin()->second.top, kSize.y);
    const float first = top.at(Id(101)).top;
    for (const auto& [id, target] : top) {
        if (target.is_category) continue;
        EXPECT_FLOAT_EQ(target.top, first + static_cast<float>(id.get() - 101) * row_);
    }

    // Scrolled into the middle of the first category and past its end.
    for (const float offset : {1000.0f, 60 * 36.0f}) {
        const auto middle = scrolled_by(offset);
        ASSERT_FALSE(middle.empty()) << offset;
        EXPECT_FALSE(middle.contains(Id(101))) << offset;
        for (const auto& [id, target] : middle) {
            if (target.is_category) continue;
            const float rows_before = static_cast<float>(id.get() % 100) - 1;
            const float expected = id.get() >= kSecondCategory.get()
                                       ? first + 60 * row_ + kCategoryRow + rows_before * row_
                                       : first + rows_before * row_;
            EXPECT_FLOAT_EQ(target.top, expected - offset) << id.get();
        }
        scrolled_by(-offset);
    }
}

TEST_F(ChannelListView, ACollapsedCategoryKeepsOnlyItsUnreadRowAndTheNextMovesUp) {
    collapsed_ = {kFirstCategory};
    const auto drawn = draw();
    ASSERT_TRUE(drawn.contains(Id(130)));
    EXPECT_FALSE(drawn.contains(Id(129)) || drawn.contains(Id(131)));
    ASSERT_TRUE(drawn.contains(kSecondCategory));
    EXPECT_FLOAT_EQ(drawn.at(kSecondCategory).top, drawn.at(Id(130)).bottom + 16);  // the header's top gap
    EXPECT_FLOAT_EQ(drawn.at(Id(201)).top, drawn.at(kSecondCategory).bottom);
}

TEST_F(ChannelListView, AnOpenedThreadMissingFromTheListTakesARowUnderItsChannel) {
    discord::model::Channel thread;
    thread.id = Id(900);
    thread.type = ChannelType::public_thread;
    thread.guild_id = kGuild;
    thread.parent_id = Id(101);
    thread.name = "talk";
    store_.channels.emplace(thread.id, thread);

    const auto without = draw();
    const auto with = draw(Id(900));
    EXPECT_FLOAT_EQ(with.at(Id(101)).top, without.at(Id(101)).top);
    EXPECT_FLOAT_EQ(with.at(Id(102)).top, with.at(Id(101)).bottom + row_);
}

// The bounds of the vertices the last frame drew in the speaking ring's colour.
std::optional<ImVec4> speaking_ring_bounds() {
    const ImU32 green = IM_COL32(76, 181, 155, 255);
    std::optional<ImVec4> bounds;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawVert& vertex : data->CmdLists[i]->VtxBuffer) {
            if (vertex.col != green) continue;
            if (!bounds) bounds = ImVec4{vertex.pos.x, vertex.pos.y, vertex.pos.x, vertex.pos.y};
            bounds->x = std::min(bounds->x, vertex.pos.x);
            bounds->y = std::min(bounds->y, vertex.pos.y);
            bounds->z = std::max(bounds->z, vertex.pos.x);
            bounds->w = std::max(bounds->w, vertex.pos.y);
        }
    return bounds;
}

TEST_F(ChannelListView, OnlyWhoSpeaksInMyCallHasTheRing) {
    // Out of its category, so that it stays at the top while voice sorts after text.
    store_.channels.at(Id(101)).type = ChannelType::guild_voice;
    store_.channels.at(Id(101)).parent_id.reset();
    store_.voice_channel_users[Id(101)] = {Id(2001), Id(2002)};
    store_.note_change(Domains::all());

    draw();
    EXPECT_FALSE(speaking_ring_bounds()) << "no call";
    const std::set<std::uint64_t> someone_else{3000};
    speaking_ = &someone_else;
    draw();
    EXPECT_FALSE(speaking_ring_bounds()) << "a speaker not in this channel";

    const std::set<std::uint64_t> first{2001}, second{2002};
    speaking_ = &first;
    draw();
    const auto ring_first = speaking_ring_bounds();
    speaking_ = &second;
    draw();
    const auto ring_second = speaking_ring_bounds();
    ASSERT_TRUE(ring_first && ring_second);
    // A circle of radius 13 around the 24-point avatar, one person row apart.
    EXPECT_NEAR(ring_first->z - ring_first->x, 28, 2);
    EXPECT_NEAR(ring_first->w - ring_first->y, 28, 2);
    EXPECT_FLOAT_EQ(ring_second->x, ring_first->x);
    EXPECT_NEAR(ring_second->y - ring_first->y, participant_row_height(1), 0.01);
}

// The dots show only with the plugin on, on a muted or the open channel only
// with its setting; while they show, a repaint is asked for when the typing
// runs out.
TEST_F(ChannelListView, TypingDotsFollowTheTypingIndicatorAndItsSettings) {
    store_.typing[Id(101)].push_back({.name = "Ana", .started = MonotonicTime{}, .user_id = Id(2001)});
    store_.note_change(Domains::all());
    struct Case {
        const char* name;
        NavPlugins plugins;
        bool muted, open, shown;
    };
    const NavPlugins on{.typing_dots = true};
    NavPlugins muted_too = on, not_open = on;
    muted_too.typing_dots_when_muted = true;
    not_open.typing_dots_in_open_channel = false;
    for (const Case& c : {Case{"plugin off", {}, false, false, false},
                          Case{"plugin on", on, false, false, true},
                          Case{"muted", on, true, false, false},
                          Case{"muted, with muted channels too", muted_too, true, false, true},
                          Case{"open channel", on, false, true, true},
                          Case{"open channel, not for the open one", not_open, false, true, false}}) {
        plugins_ = c.plugins;
        if (c.muted)
            store_.muted_channels.insert(Id(101));
        else
            store_.muted_channels.clear();
        store_.note_change(Domains::all());
        draw(c.open ? std::optional(Id(101)) : std::nullopt);
        EXPECT_EQ(repaint_after_.has_value(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace kestrava::nav
