#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "chat/composer_slash.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

hosts::CommandEntry entry(const char* command, std::vector<std::string> path = {}) {
    return {"Helper", std::move(path), boost::json::parse(command), std::nullopt, {}};
}

TEST(SlashCommand, TextStillAsksForThePopUp) {
    const std::vector<hosts::CommandEntry> entries = {entry(R"({"name": "ban"})", {"user"}),
                                                      entry(R"({"name": "gif"})"),
                                                      entry(R"({"name": "Ärger"})", {"neu"})};
    const std::pair<const char*, bool> cases[] = {
        {"/", true},
        {"/gif", true},
        {"/anything", true},        // a bare word: a name being typed
        {"/ban u", true},           // the beginning of "/ban user"
        {"/BAN USER", true},        // compared lower-cased
        {"/ban user @x", false},    // past every name
        {"/gif cat", false},
        {"/ÄRGER n", true},          // Unicode lower-casing
        {"/gif\n", false},          // a line feed never matches
        {"gif", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(matches_slash_command(text, entries), expected) << text;
    EXPECT_EQ(command_name(entries[0]), "/ban user");
}

TEST(SlashCommand, ChoicesForOptionRows) {
    Store store = world();
    discord::model::Channel category;
    category.id = Id(210);
    category.guild_id = kGuild;
    category.name = "aaa category";
    category.type = discord::model::ChannelType::guild_category;
    store.channels[category.id] = category;
    discord::model::Channel thread = category;
    thread.id = Id(211);
    thread.name = "aaa thread";
    thread.type = discord::model::ChannelType::public_thread;
    store.channels[thread.id] = thread;
    std::vector<std::string> labels;
    for (const auto& item : channel_choices(store, kGuild)) labels.push_back(item.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"general", "lounge"}));  // sorted, no categories or threads
    const auto roles = role_choices(store, kGuild);
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_EQ(roles[1].value, "50");
    EXPECT_EQ(roles[1].label, "mod team");
}

}  // namespace
}  // namespace kestrava::chat
