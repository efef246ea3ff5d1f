#include "solvane/src/plugins/message_logger.hpp"

#include <gtest/gtest.h>

#include <string>

#include "plugin_fixture.hpp"

namespace solvane::plugins::message_logger {
namespace {

using discord::model::Message;

Message message(std::string content, std::uint64_t author = 10, std::uint64_t channel = 20,
                std::optional<std::uint64_t> guild = std::nullopt) {
    Message m;
    m.id = Id{1};
    m.content = std::move(content);
    m.author.id = Id{author};
    m.channel_id = Id{channel};
    if (guild) m.guild_id = Id{*guild};
    m.timestamp = "2026-01-01T00:00:00Z";
    return m;
}

// The host's way of running an update: a copy before, a copy with the change.
void edit(testing::PluginUnderTest<MessageLogger>& logger, Message& stored, std::string text,
          std::string edited_at) {
    const Message before = stored;
    Message after = stored;
    after.content = std::move(text);
    after.edited_timestamp = std::move(edited_at);
    logger.plugin.message_update(logger.context(), before, after);
    stored = std::move(after);
}

TEST(MessageLogger, ThreeEditsLeaveThreePastEditsOldestFirst) {
    testing::PluginUnderTest<MessageLogger> logger;
    auto stored = message("one");
    edit(logger, stored, "two", "t2");
    edit(logger, stored, "three", "t3");
    edit(logger, stored, "four", "t4");
    ASSERT_EQ(stored.edit_history.size(), 3u);
    EXPECT_EQ(stored.edit_history[0], (discord::model::EditVersion{"one", "2026-01-01T00:00:00Z"}));
    EXPECT_EQ(stored.edit_history[1], (discord::model::EditVersion{"two", "t2"}));
    EXPECT_EQ(stored.edit_history[2], (discord::model::EditVersion{"three", "t3"}));
    EXPECT_TRUE(stored.inline_edits);

    // An update that only adds an embed records nothing.
    Message after = stored;
    after.embeds.emplace_back();
    logger.plugin.message_update(logger.context(), stored, after);
    EXPECT_EQ(after.edit_history.size(), 3u);
}

TEST(MessageLogger, KeepsTheNewestFiftyEdits) {
    testing::PluginUnderTest<MessageLogger> logger;
    auto stored = message("0");
    for (int i = 1; i <= 60; ++i) edit(logger, stored, std::to_string(i), "t");
    ASSERT_EQ(stored.edit_history.size(), kMaxPastEdits);
    EXPECT_EQ(stored.edit_history.front().content, "10");
    EXPECT_EQ(stored.edit_history.back().content, "59");
}

TEST(MessageLogger, InlineEditsFollowsTheSettingOnEveryUpdate) {
    testing::PluginUnderTest<MessageLogger> logger;
    logger.set("inlineEdits", std::string("true")).set("logEdits", false);
    auto stored = message("a");
    stored.inline_edits = true;
    edit(logger, stored, "b", "t");
    EXPECT_FALSE(stored.inline_edits);
    EXPECT_TRUE(stored.edit_history.empty());
}

TEST(MessageLogger, DeletionKeepsTheMessageUnlessTheSettingsSayNo) {
    struct Case {
        const char* what;
        std::function<void(testing::PluginUnderTest<MessageLogger>&, Message&)> setup;
        bool kept;
    };
    const Case cases[] = {
        {"defaults", [](auto&, auto&) {}, true},
        {"logDeletes off", [](auto& l, auto&) { l.set("logDeletes", false); }, false},
        {"pending", [](auto&, auto& m) { m.pending = true; }, false},
        {"bot ignored", [](auto& l, auto& m) { l.set("ignoreBots", true); m.author.bot = true; }, false},
        {"bot kept", [](auto&, auto& m) { m.author.bot = true; }, true},
        {"self ignored", [](auto& l, auto&) { l.set("ignoreSelf", true); l.me = Id{10}; }, false},
        {"self without me", [](auto& l, auto&) { l.set("ignoreSelf", true); }, true},
        {"users listed", [](auto& l, auto&) { l.set("ignoreUsers", std::string("7, 8  10")); }, false},
        {"user with a leading zero", [](auto& l, auto&) { l.set("ignoreUsers", std::string("010")); }, true},
        {"channel listed", [](auto& l, auto&) { l.set("ignoreChannels", std::string("20")); }, false},
        {"guild of a DM", [](auto& l, auto&) { l.set("ignoreGuilds", std::string("0")); }, true},
        {"guild listed", [](auto& l, auto& m) { l.set("ignoreGuilds", std::string("30")); m.guild_id = Id{30}; }, false},
    };
    for (const auto& c : cases) {
        testing::PluginUnderTest<MessageLogger> logger;
        auto m = message("gone");
        c.setup(logger, m);
        EXPECT_EQ(logger.plugin.message_delete(logger.context(), m), c.kept) << c.what;
        EXPECT_EQ(m.deleted, c.kept) << c.what;
    }
}

TEST(MessageLogger, TheDeleteStyleIsFixedAtDeletion) {
    testing::PluginUnderTest<MessageLogger> logger;
    auto text = message("a");
    logger.plugin.message_delete(logger.context(), text);
    EXPECT_FALSE(text.deleted_overlay);
    logger.set("deleteStyle", std::string("overlay"));
    auto overlay = message("b");
    logger.plugin.message_delete(logger.context(), overlay);
    EXPECT_TRUE(overlay.deleted_overlay);
    logger.set("deleteStyle", std::string("Overlay"));
    auto other = message("c");
    logger.plugin.message_delete(logger.context(), other);
    EXPECT_FALSE(other.deleted_overlay);
}

TEST(MessageLogger, ActionsFollowTheMessage) {
    testing::PluginUnderTest<MessageLogger> logger;
    auto m = message("a");
    EXPECT_TRUE(logger.plugin.message_actions(logger.context(), m).empty());
    m.deleted = true;
    m.edit_history.push_back({"old", "t"});
    const auto actions = logger.plugin.message_actions(logger.context(), m);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].label, "Remove deleted message");
    EXPECT_EQ(actions[0].id, "remove");
    EXPECT_TRUE(actions[0].danger);
    EXPECT_EQ(actions[1].id, "clear-history");
    EXPECT_FALSE(actions[1].danger);

    EXPECT_EQ(logger.plugin.run_message_action(logger.context(), "clear-history", m), std::nullopt);
    EXPECT_TRUE(m.edit_history.empty());
    EXPECT_EQ(logger.plugin.message_actions(logger.context(), m).size(), 1u);
    EXPECT_EQ(logger.plugin.run_message_action(logger.context(), "remove", m),
              std::optional<ActionResult>(RemoveMessage{}));
    EXPECT_EQ(logger.plugin.run_message_action(logger.context(), "other", m), std::nullopt);
}

}  // namespace
}  // namespace solvane::plugins::message_logger
