#include "solvane/src/plugins/quiet.hpp"

#include <gtest/gtest.h>

#include "plugin_fixture.hpp"
#include "solvane/src/plugins/id_list.hpp"

namespace solvane::plugins {
namespace {

TEST(IdList, CutsAtCommasAndUnicodeWhiteSpace) {
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {" , ,\n", {}},
        {"1,2", {"1", "2"}},
        {"1, 2  3\n4\t,5", {"1", "2", "3", "4", "5"}},
        {"1\u00a02\u30003\u2028" "4", {"1", "2", "3", "4"}},
        {"a-b,+7", {"a-b", "+7"}},
    };
    for (const auto& c : cases) EXPECT_EQ(id_list(c.text), c.pieces) << c.text;
}

TEST(QuietPlugins, OnlyListedChannelsLetTheSignalThrough) {
    const struct {
        const char* list;
        std::uint64_t channel;
        bool allowed;
    } cases[] = {
        {"", 5, false},
        {"5", 5, true},
        {"4,\n 5 ,,6", 5, true},
        {"05", 5, false},
        {"+5", 5, false},
        {"general", 5, false},
        {"55", 5, false},
    };
    for (const auto& c : cases) {
        testing::PluginUnderTest<silent_typing::SilentTyping> typing;
        testing::PluginUnderTest<no_reply_mention::NoReplyMention> mention;
        typing.set("ignoreChannels", std::string(c.list));
        mention.set("ignoreChannels", std::string(c.list));
        EXPECT_EQ(typing.plugin.typing(typing.context(), Id{c.channel}), c.allowed) << c.list;
        EXPECT_EQ(mention.plugin.reply_mention(mention.context(), Id{c.channel}, Id{9}), c.allowed) << c.list;
    }
}

}  // namespace
}  // namespace solvane::plugins
