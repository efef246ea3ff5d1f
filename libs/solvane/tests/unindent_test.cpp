#include "solvane/src/plugins/unindent.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text_plugin_fixture.hpp"

namespace solvane::plugins::unindent {
namespace {

TEST(Unindent, RemovesTheIndentEachBlocksLinesShare) {
    struct Case {
        std::string_view text;
        std::string_view result;
    };
    const Case cases[] = {
        {"    no fence at all", "    no fence at all"},
        {"one ```\n    fence only", "one ```\n    fence only"},
        {"```py\n    def f():\n        return 1\n```", "```py\ndef f():\n    return 1\n```"},
        {"```\n    a\n  b\n```", "```\n  a\nb\n```"},
        {"```\n\tx\n    y\n```", "```\nx\n   y\n```"},  // a tab and a space count one each
        {"```\n  \n \t\n```", "```\n\n\n```"},  // only blank lines: emptied, kept
        {"```   code```", "```code```"},  // no line feed: the whole body is code
        {"```    first\n    second\n```", "```    first\nsecond\n```"},  // the info line stays
        {"```\n  a\n```mid  dle```\n    b\n```", "```\na\n```mid  dle```\nb\n```"},
        {"```\n    a\n  \n    b\n```", "```\na\n\nb\n```"},  // a short blank line does not count
        {"```py\r\n    a\r\n    b\r\n```", "```py\r\na\r\nb\r\n```"},
        {"```\n  a\n\u3000\n  b```", "```\na\n\u3000\nb```"},  // other white space stays on a blank line
        {"text `  inline` ```\n  x\n``` tail ```", "text `  inline` ```\nx\n``` tail ```"},
    };
    for (const auto& c : cases) EXPECT_EQ(unindent(c.text), c.result) << c.text;
}

TEST(UnindentPlugin, RewritesSentMessagesAndEdits) {
    testing::PluginUnderTest<Unindent> plugin;
    EXPECT_TRUE(plugin.entry.settings.schema.empty());
    EXPECT_EQ(testing::sent(plugin, "```js\n    let a;\n    a = 1;\n```"), "```js\nlet a;\na = 1;\n```");
    EXPECT_EQ(testing::edited(plugin, "see:\n```\n\t\tx\n```"), "see:\n```\nx\n```");
}

}  // namespace
}  // namespace solvane::plugins::unindent
