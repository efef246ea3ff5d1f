/*
 * Checks which entries a message's context menu offers, and in what order, for different messages
 * and rights. Every case builds its inputs with message_menu_inputs, passes them to
 * message_menu_entries and flattens the result through shape into one string, so an entry that is
 * missing, extra or out of place fails the comparison. The label of the pin entry is checked
 * apart, because shape leaves labels out.
 */
#include <gtest/gtest.h>

#include "chat/message_menu_entries.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;
using Code = MessageMenuCode;

// The item codes in order, separators as "|", the reaction row as "R".
std::string shape(const std::vector<MessageMenuEntry>& entries) {
    std::string out;
    for (const auto& e : entries) {
        if (e.kind == MessageMenuEntry::Kind::separator) out += "|";
        else if (e.kind == MessageMenuEntry::Kind::quick_reactions) out += "R";
        else out += std::to_string(static_cast<int>(e.code)) + (e.danger ? "!" : "");
        // The space follows the last entry too, so an expected string must end with one: a danger
        // entry of code 11 gives "11! ".
        out += " ";
    }
    return out;
}

TEST(MessageMenu, EntriesFollowTheMessageAndTheRights) {
    Message mine = message_at(1000, user(1, "me"));
    Message bobs = message_at(1000, user(2, "bob"));
    // Copied from mine, so this case differs from "own, all rights" in a single flag, under the
    // same four arguments.
    Message pending = mine;
    pending.pending = true;
    Message failed = mine;
    failed.failed = true;
    Message pinned_reacted = bobs;
    pinned_reacted.pinned = true;
    pinned_reacted.reactions.emplace_back();
    struct Case {
        const char* what;
        MessageMenuInputs inputs;
        std::string expected;
    };
    const Case cases[] = {
        {"own, all rights", message_menu_inputs(mine, true, true, true, false), "R 1 | 2 3 4 | 5 7 8 9 10 | 11! "},
        {"another's, no rights", message_menu_inputs(bobs, false, false, false, false), "3 4 | 5 8 9 10 "},
        {"another's, moderator", message_menu_inputs(bobs, false, true, true, true), "R 1 | 3 4 | 5 7 8 9 10 | 11! "},
        {"pending own", message_menu_inputs(pending, true, true, true, false), "5 | 11! "},
        {"failed own", message_menu_inputs(failed, true, true, true, false), "5 | 11! "},
        {"pinned with reactions", message_menu_inputs(pinned_reacted, false, false, true, false), "3 4 | 5 6 7 8 9 10 "},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(message_menu_entries(c.inputs)), c.expected) << c.what;
    const auto entries = message_menu_entries(message_menu_inputs(pinned_reacted, false, false, true, false));
    const auto pin = std::ranges::find(entries, Code::pin, &MessageMenuEntry::code);
    // Stops the test if the entry is missing: pin would then be the end iterator, which must not
    // be dereferenced.
    ASSERT_NE(pin, entries.end());
    EXPECT_EQ(pin->label, "Unpin Message");
}

}  // namespace
}  // namespace kestrava::chat
