// Selected messages as text, selection mode by the modifiers, and the copy's
// text and toast.

#include <gtest/gtest.h>

#include "pages/message_selection.hpp"

namespace {

using namespace kestrava;
using discord::model::Id;
using discord::model::Message;

// Sets the id, username, content and attachment URLs and leaves the rest of the message at its
// defaults. The strings are taken by value so that they can be moved into the message.
Message message(std::uint64_t id, std::string author, std::string content, std::vector<std::string> files = {}) {
    Message m;
    m.id = Id(id);
    m.author.username = std::move(author);
    m.content = std::move(content);
    for (auto& url : files) {
        discord::model::Attachment a;
        a.url = std::move(url);
        m.attachments.push_back(std::move(a));
    }
    return m;
}

// The author callback adds "!" to the username, so a "!" in a result proves the name came through
// the callback and not straight from the message. The system_line callback answers for id 4 alone;
// for the others nullopt leaves the message's own text in use.
const chat::SelectedMessageNames kNames{
    .system_line = [](const Message& m, std::string_view who) -> std::optional<std::string> {
        if (m.id.get() != 4) return std::nullopt;
        return std::string(who) + " pinned a message.";
    },
    .author = [](const Message& m) { return m.author.username + "!"; }};

TEST(MessageSelection, CollectsTheSelectedInChannelOrder) {
    const std::vector<Message> channel{message(1, "ann", "hi"), message(2, "bob", "", {"https://a/1.png", "https://a/2.png"}),
                                       message(3, "cy", "look", {"https://a/3.png"}), message(4, "dee", ""),
                                       message(5, "eve", "")};
    // The ids are given in reverse and 99 is not in the channel. The result still follows the
    // channel's order, 99 adds no entry, and message 1 is left out because it was not selected.
    const auto pairs = chat::collect_selected_messages(channel, {Id(5), Id(4), Id(3), Id(2), Id(99)}, kNames);
    // Text comes first and each attachment URL follows on its own line. Message 5 has no text,
    // file or system line, yet it keeps an entry with an empty text.
    const std::vector<chat::SelectedMessageText> expected{
        {"bob!", "https://a/1.png\nhttps://a/2.png"},  // no leading line break
        {"cy!", "look\nhttps://a/3.png"},
        {"dee!", "dee! pinned a message."},
        {"eve!", ""},
    };
    EXPECT_EQ(pairs, expected);
}

TEST(MessageSelection, ModeNeedsCtrlAndShiftWithoutAlt) {
    // The arguments are ctrl, shift and alt in that order. Alt cancels the mode even with both
    // others held.
    EXPECT_TRUE(pages::selection_mode(true, true, false));
    EXPECT_FALSE(pages::selection_mode(true, true, true));
    EXPECT_FALSE(pages::selection_mode(true, false, false));
    EXPECT_FALSE(pages::selection_mode(false, true, false));
}

TEST(MessageSelection, CopyTextAndToast) {
    const std::vector<chat::SelectedMessageText> three{{"ann", "a"}, {"bob", "b"}, {"cy", "c"}};
    // The second argument decides whether names are written. With false they stay out of the text,
    // though the pairs carry them.
    const auto plain = pages::copy_messages_text(three, false);
    EXPECT_EQ(plain.text, "a\nb\nc");
    EXPECT_EQ(plain.toast, "Copied 3 messages");
    // A message with no text still takes its line, so the others keep their places.
    const std::vector<chat::SelectedMessageText> gap{{"ann", ""}, {"bob", "b"}, {"cy", ""}};
    EXPECT_EQ(pages::copy_messages_text(gap, false).text, "\nb\n");
    // A single message checks two things at once: the "name: text" form and the toast's singular.
    const auto named = pages::copy_messages_text(std::span(three).first(1), true);
    EXPECT_EQ(named.text, "ann: a");
    EXPECT_EQ(named.toast, "Copied 1 message");
    // Selected messages the store no longer has: an empty text, and the count 0 says so.
    const auto none = pages::copy_messages_text({}, true);
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(none.toast, "Copied 0 messages");
}

}  // namespace
