// The Emoji page's rules: slots by boost tier, the still and animated lists,
// who may change an emoji, and what a rename may hold and send.

#include "server_settings/tests/settings_fixture.hpp"

#include "server_settings/emoji_page.hpp"

namespace settings_test {
namespace {

TEST(EmojiPage, SlotsByBoostTier) {
    const std::pair<std::int64_t, std::uint32_t> cases[] = {{0, 50}, {1, 100}, {2, 150}, {3, 250}, {4, 50}, {-1, 50}};
    for (const auto& [tier, slots] : cases) EXPECT_EQ(ss::emoji_slots(tier), slots) << tier;
}

TEST(EmojiPage, StillAndAnimatedLists) {
    // GET /guilds/{id}/emojis: emoji objects; "animated" may be missing.
    const auto list = boost::json::parse(R"([{"id":"1","name":"crab","animated":false},{"id":"2","name":"wave","animated":true},
        {"id":"3","name":"shell"},{"id":"4","name":"odd","animated":"true"},{"id":"5","name":"spin","animated":true}])").as_array();
    const auto names = [&](bool animated) {
        std::vector<std::string> out;
        for (const auto* emoji : ss::emojis_by_animation(list, animated)) out.emplace_back(emoji->at("name").as_string());
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"crab", "shell", "odd"})) << "a text \"true\" is not the flag";
    EXPECT_EQ(names(true), (std::vector<std::string>{"wave", "spin"}));
}

TEST(EmojiPage, WhoMayChangeAnEmoji) {
    const auto me = std::optional(Id(kMe));
    const auto other = std::optional(Id(kOwner));
    struct Case {
        const char* name;
        std::uint64_t permissions;
        std::optional<Id> me, uploader;
        bool allowed;
    };
    const Case cases[] = {
        {"manage: anyone's", ss::kPermManageExpressions, me, other, true},
        {"manage: no uploader known", ss::kPermManageExpressions, me, std::nullopt, true},
        {"create: my own", ss::kPermCreateExpressions, me, me, true},
        {"create: someone else's", ss::kPermCreateExpressions, me, other, false},
        {"create: no uploader known", ss::kPermCreateExpressions, me, std::nullopt, false},
        {"create: no own user yet", ss::kPermCreateExpressions, std::nullopt, me, false},
        {"neither", kManageGuild | kManageRoles, me, me, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ss::may_change_expression(c.permissions, c.me, c.uploader), c.allowed) << c.name;
}

TEST(EmojiPage, RenameKeepsOnlyNameCharactersAndSendsRealChanges) {
    EXPECT_EQ(ss::emoji_rename_filtered("my emoji!-é_1"), "myemoji_1");
    EXPECT_EQ(ss::emoji_rename_filtered("crab_2"), "crab_2");
    struct Case {
        std::string typed;
        bool sent;
    };
    const Case cases[] = {{"c", false}, {"crab", false}, {"crab_2", true}, {"cr", true},
                          {std::string(32, 'a'), true}, {std::string(33, 'a'), false}, {"cr ab", false}};
    for (const auto& c : cases) EXPECT_EQ(ss::emoji_rename_sendable(c.typed, "crab"), c.sent) << c.typed;
}

}  // namespace
}  // namespace settings_test
