/*
 * Builds message menus from a message, its computed rights, the quick reactions, a right-clicked
 * target and plugin actions, and compares the rows as text. The rights are written by hand instead
 * of computed, so the cases can combine rights with states that forbid using them. Later tests
 * look past the labels at icons and at the payload, which message_menu_choice turns back into the
 * row that was clicked.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "hosts/message_menu_view.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Message;

// Flattens the entries so that a whole menu compares in one step: headings start with "# ", an
// emoji row is put in brackets and an entry without a label becomes "---".
std::vector<std::string> labels(const std::vector<nav::MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        if (const auto* heading = std::get_if<nav::MenuEntry::Heading>(&entry.kind))
            out.push_back("# " + heading->text);
        else if (const auto* row = std::get_if<nav::MenuEntry::EmojiRow>(&entry.kind)) {
            std::string joined = "[";
            // The string starts with "[", so a size above 1 means an emoji is already in it and a
            // space is due.
            for (const auto& emoji : row->emoji) joined += (joined.size() > 1 ? " " : "") + emoji;
            out.push_back(joined + "]");
        } else
            out.push_back(entry.label() ? *entry.label() : "---");
    }
    return out;
}

TEST(MessageMenuEntries, RowsFollowTheMessageState) {
    Message plain;
    plain.content = "hello";
    Message pinned_with_reactions = plain;
    pinned_with_reactions.pinned = true;
    pinned_with_reactions.reactions.emplace_back();
    Message pending = plain;
    pending.pending = true;
    const MessageMenuValues own_in_dm{.live = true, .own = true, .can_pin = true, .can_react = true};
    // With reacting off, the case below passes quick reactions anyway and expects neither the
    // emoji row nor Add Reaction.
    const MessageMenuValues other_without_rights{.live = true, .can_react = false};
    const MessageMenuValues moderator{.live = true, .can_pin = true, .can_react = true, .can_manage = true};
    // Pinning and reacting stay allowed here, to show that a message that isn't live loses those
    // rows whatever the rights say.
    const MessageMenuValues own_pending{.live = false, .own = true, .can_pin = true, .can_react = true};
    Message kept_deleted = plain;
    kept_deleted.deleted = true;
    // Own and with the manage right, yet no Delete Message is expected, because the message is
    // already gone. A pending message does keep its Delete Message.
    const MessageMenuValues own_kept{.live = false, .own = true, .can_pin = true, .can_react = true, .can_manage = true};
    const std::vector<std::string> two = {"\xF0\x9F\x91\x8D", "\xE2\x9D\xA4"};
    // Neither a forward nor a poll is edited; a message without text still offers Copy Text.
    Message own_forward = plain;
    // The forward is built with a reference of that type and a snapshot. It is the user's own, so
    // a missing Edit Message can only come from its being a forward.
    own_forward.message_reference.emplace();
    own_forward.message_reference->type = discord::model::ReferenceType::forward;
    own_forward.message_snapshots.emplace_back();
    // Has no content at all, and Copy Text is still expected.
    Message own_poll;
    own_poll.poll = discord::model::Poll{};

    // The expected lists also fix the separators: one stands between groups that have rows, never
    // first, last or doubled. With no quick reactions the emoji row goes and Add Reaction stays.
    // An image with a link gets two groups, image rows and then link rows; a bare link gets only
    // the second.
    struct Case {
        const char* name;
        Message message;
        MessageMenuValues values;
        std::vector<std::string> quick;
        std::optional<MenuTarget> target;
        std::vector<std::string> expected;
    } cases[] = {
        {"own message in a DM", plain, own_in_dm, two, std::nullopt,
         {"[" + two[0] + " " + two[1] + "]", "Add Reaction", "---", "Edit Message", "Reply", "Forward", "---", "Copy Text", "Pin Message",
          "Mark Unread", "Copy Message Link", "Speak Message", "---", "Delete Message", "---", "Copy Message ID"}},
        {"someone else's, no rights", plain, other_without_rights, two, std::nullopt,
         {"Reply", "Forward", "---", "Copy Text", "Mark Unread", "Copy Message Link", "Speak Message", "---", "Copy Message ID"}},
        {"pinned, reacted, moderator", pinned_with_reactions, moderator, {}, std::nullopt,
         {"Add Reaction", "---", "Reply", "Forward", "---", "Copy Text", "View Reactions", "Unpin Message", "Mark Unread",
          "Copy Message Link", "Speak Message", "---", "Delete Message", "---", "Copy Message ID"}},
        {"own forward", own_forward, own_in_dm, {}, std::nullopt,
         {"Add Reaction", "---", "Reply", "Forward", "---", "Copy Text", "Pin Message", "Mark Unread", "Copy Message Link",
          "Speak Message", "---", "Delete Message", "---", "Copy Message ID"}},
        {"own poll without text", own_poll, own_in_dm, {}, std::nullopt,
         {"Add Reaction", "---", "Reply", "Forward", "---", "Copy Text", "Pin Message", "Mark Unread", "Copy Message Link",
          "Speak Message", "---", "Delete Message", "---", "Copy Message ID"}},
        {"own pending message", pending, own_pending, two, std::nullopt,
         {"Copy Text", "---", "Delete Message", "---", "Copy Message ID"}},
        {"own message the service deleted, kept on screen", kept_deleted, own_kept, two, std::nullopt,
         {"Copy Text", "---", "Copy Message ID"}},
        {"a right-clicked link", plain, other_without_rights, {}, MenuTarget{.image_url = {}, .link = "https://example.com/a"},
         {"Reply", "Forward", "---", "Copy Text", "Mark Unread", "Copy Message Link", "Speak Message", "---", "Copy Link", "Open Link", "---",
          "Copy Message ID"}},
        {"a right-clicked image", plain, other_without_rights, {},
         MenuTarget{.image_url = "https://cdn/a.png#spoiler", .link = "https://cdn/a.png"},
         {"Reply", "Forward", "---", "Copy Text", "Mark Unread", "Copy Message Link", "Speak Message", "---", "Copy Image", "Save Image", "---",
          "Copy Link", "Open Link", "---", "Copy Message ID"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels(message_menu_entries(c.message, c.values, c.quick, c.target)), c.expected) << c.name;
}

// Every row shows its glyph; Add Reaction also its arrow at the right end.
TEST(MessageMenuEntries, EveryRowHasItsIcon) {
    Message message;
    message.content = "x";
    // One reaction brings in View Reactions, so that its icon is checked as well.
    message.reactions.emplace_back();
    const auto entries = message_menu_entries(message, {.live = true, .own = true, .can_pin = true, .can_react = true},
                                              {}, MenuTarget{.image_url = "https://cdn/a.png", .link = "https://cdn/a.png"});
    // Only action entries are counted; separators have no icon to check.
    std::size_t rows = 0;
    for (const auto& entry : entries)
        if (const auto* action = std::get_if<nav::MenuEntry::Action>(&entry.kind)) {
            ++rows;
            EXPECT_TRUE(action->icon && !action->icon->empty()) << action->label;
            // An equality, so it fails both when Add Reaction lacks its arrow and when another row
            // has one.
            EXPECT_EQ(action->detail.has_value(), action->label == "Add Reaction") << action->label;
        }
    // Ten rows before Delete Message (Add Reaction, Edit, Reply, Forward, Copy Text, View
    // Reactions, Pin, Mark Unread, Copy Message Link, Speak), then Delete, two image rows, two
    // link rows and Copy Message ID make 16. Without the count, the loop would also pass on an
    // empty menu.
    EXPECT_EQ(rows, 16u) << "all the rows this message offers were looked at";
}

TEST(MessageMenuEntries, PluginActionsComeAfterTheMessageRowsAndNameTheirPlugin) {
    Message message;
    message.content = "x";
    // Plugin and action numbers differ from the rows' positions, so a payload that carried the
    // position would be noticed.
    const std::vector<PluginMenuAction> actions = {{.plugin = 2, .action = 0, .label = "Translate", .danger = false},
                                                   {.plugin = 7, .action = 3, .label = "Hide", .danger = true}};
    const auto entries = message_menu_entries(message, {.live = true}, {}, std::nullopt, actions);
    // Actions of different plugins share one heading and keep the order they were given in.
    EXPECT_EQ(labels(entries), (std::vector<std::string>{"Reply", "Forward", "---", "Copy Text", "Mark Unread",
                                                          "Copy Message Link", "Speak Message", "---", "#   SOLVANE",
                                                          "Translate", "Hide", "---", "Copy Message ID"}));
    // Index 10 is Hide: seven message rows and a separator fill 0 to 7 (one of the seven places is
    // the first separator), the heading is 8 and Translate is 9.
    const auto& hide = std::get<nav::MenuEntry::Action>(entries[10].kind);
    EXPECT_TRUE(hide.danger);
    EXPECT_EQ(hide.icon, std::optional<std::string>("\uEA86")) << "every plugin row has the plugins' icon";
    // The round trip through the payload is what a click does: it must give back plugin 7 and
    // action 3, not the second row.
    const MessageMenuChoice choice = message_menu_choice(hide.payload);
    EXPECT_EQ(choice.row, MessageMenuRow::plugin_action);
    EXPECT_EQ(choice.plugin, 7u);
    EXPECT_EQ(choice.plugin_action, 3u);
}

// Delete stays with the message's own rows: the plugins' rows follow it, and
// the rows of a right-clicked image come after those.
TEST(MessageMenuEntries, DeleteComesBeforeThePluginRowsAndTheImageRowsAfterThem) {
    Message message;
    message.content = "x";
    const std::vector<PluginMenuAction> actions = {{.plugin = 2, .action = 0, .label = "Translate", .danger = false}};
    const auto entries = message_menu_entries(message, {.live = true, .own = true}, {},
                                              MenuTarget{.image_url = "https://cdn/a.png", .link = {}}, actions);
    EXPECT_EQ(labels(entries), (std::vector<std::string>{"Edit Message", "Reply", "Forward", "---", "Copy Text", "Mark Unread",
                                                          "Copy Message Link", "Speak Message", "---", "Delete Message",
                                                          "---", "#   SOLVANE", "Translate", "---", "Copy Image",
                                                          "Save Image", "---", "Copy Message ID"}));
}

TEST(MessageMenuEntries, EachRowCarriesItsChoice) {
    Message message;
    message.content = "x";
    const std::vector<std::string> quick = {"\xF0\x9F\x98\x80"};
    const auto entries = message_menu_entries(
        message, {.live = true, .own = true, .can_pin = true, .can_react = true}, quick, MenuTarget{.image_url = {}, .link = "https://a.b"});
    ASSERT_FALSE(entries.empty());
    const auto* reactions = std::get_if<nav::MenuEntry::EmojiRow>(&entries[0].kind);
    ASSERT_NE(reactions, nullptr) << "the quick reactions come first, as one row";
    // The row has one payload for all its emoji, so a click has to add which one it was. The entry
    // is const, hence the copy.
    nav::MenuAction clicked = reactions->payload;
    clicked.page = quick[0];  // what the menu does with a click on the emoji
    EXPECT_EQ(message_menu_choice(clicked), (MessageMenuChoice{MessageMenuRow::quick_reaction, quick[0]}));
    std::vector<MessageMenuChoice> choices;
    // Skips separators and the emoji row, which makes Add Reaction the first choice although it is
    // the second entry.
    for (const auto& entry : entries)
        if (const auto* action = std::get_if<nav::MenuEntry::Action>(&entry.kind))
            choices.push_back(message_menu_choice(action->payload));
    // Asserted, since the next two lines read the first and last choice.
    ASSERT_GE(choices.size(), 2u);
    EXPECT_EQ(choices[0].row, MessageMenuRow::add_reaction);
    EXPECT_EQ(choices.back().row, MessageMenuRow::copy_id);
    // The choice for Open Link carries no text: the address isn't part of it.
    EXPECT_TRUE(std::ranges::find(choices, MessageMenuChoice{MessageMenuRow::open_link, {}}) != choices.end());
}

}  // namespace
}  // namespace kestrava::hosts
