// The direct-message menu's rows and pinning a conversation.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "nav/dm_menu.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.label() ? *entry.label() : "-");
    return out;
}

Store with_conversations() {
    Store store = test::store_with_me();
    discord::model::Channel dm;
    dm.id = Id(31);
    dm.type = discord::model::ChannelType::dm;
    dm.recipients.push_back(test::user(9, "nine"));
    store.channels.emplace(dm.id, dm);
    discord::model::Channel group;
    group.id = Id(32);
    group.type = discord::model::ChannelType::group_dm;
    for (std::uint64_t u = 1; u <= 9; ++u) group.recipients.push_back(test::user(u, "u"));
    store.channels.emplace(group.id, group);
    return store;
}

TEST(DmMenu, RowsForADirectMessageAndAGroup) {
    Store store = with_conversations();
    const auto dm = dm_menu_entries(store, Id(31));
    ASSERT_TRUE(dm);
    EXPECT_EQ(labels(*dm), (std::vector<std::string>{"Mark Unread", "-", "Pin", "-", "Profile", "Call", "Close DM", "-",
                                                     "Copy Channel ID"}));
    EXPECT_FALSE(std::get<MenuEntry::Action>((*dm)[0].kind).enabled);  // no messages: nothing to mark unread

    discord::model::Relationship friend_;
    friend_.id = Id(9);
    friend_.type = discord::model::RelationshipType::friend_;
    friend_.nickname = "";
    store.relationships.emplace(friend_.id, friend_);
    EXPECT_EQ(labels(*dm_menu_entries(store, Id(31)))[6], "Add Friend Nickname");
    store.relationships.at(Id(9)).nickname = "Nine";
    EXPECT_EQ(labels(*dm_menu_entries(store, Id(31)))[6], "Change Friend Nickname");

    // Nine others: no room to invite, still leaving.
    EXPECT_EQ(labels(*dm_menu_entries(store, Id(32))),
              (std::vector<std::string>{"Mark Unread", "-", "Pin", "-", "Call", "-", "Leave Group", "-",
                                        "Copy Channel ID"}));
    EXPECT_FALSE(dm_menu_entries(store, Id(99)));
}

TEST(DmMenu, PinningFlipsTheFlagAndTheSet) {
    Store store = with_conversations();
    store.dm_channel_flags[Id(31)] = 0x1;
    EXPECT_EQ(boost::json::serialize(toggle_dm_pin(store, Id(31))),
              R"({"channel_overrides":{"31":{"flags":2049}}})");
    EXPECT_TRUE(store.pinned_dms.contains(Id(31)));
    EXPECT_EQ(labels(*dm_menu_entries(store, Id(31)))[2], "Unpin");
    EXPECT_EQ(boost::json::serialize(toggle_dm_pin(store, Id(31))), R"({"channel_overrides":{"31":{"flags":1}}})");
    EXPECT_FALSE(store.pinned_dms.contains(Id(31)));
}

}  // namespace
}  // namespace kestrava::nav
