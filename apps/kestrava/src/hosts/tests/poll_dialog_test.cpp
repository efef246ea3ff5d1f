#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "hosts/conversation_dialogs.hpp"
#include "hosts/poll_dialog.hpp"

namespace kestrava::hosts {
namespace {

using content::PollForm;
using content::PollUnicodeEmoji;

TEST(PollDialog, ABesideClickClosesOnlyAPristineDialog) {
    PollForm empty;
    PollForm emoji_only;
    emoji_only.answers[1].emoji = PollUnicodeEmoji{"\xF0\x9F\x8D\x95"};
    PollForm question;
    question.question = "?";
    struct Case {
        const char* name;
        PollForm form;
        bool posting, emoji_popup, expected;
    } cases[] = {
        {"nothing typed", empty, false, false, true},
        {"only an emoji chosen", emoji_only, false, false, false},
        {"a question typed", question, false, false, false},
        {"posting", empty, true, false, false},
        {"the emoji pop-up open", empty, false, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(poll_pristine(c.form, c.posting, c.emoji_popup), c.expected) << c.name;
}

TEST(PollDialog, PostGoesToTheChannelWithTheTrimmedPoll) {
    PollForm form;
    form.channel_id = discord::model::Id(77);
    form.question = "  Lunch?  ";
    form.answers[0].text = " Pizza ";
    form.answers[1].text = "   ";
    form.answers[1].emoji = PollUnicodeEmoji{"\xF0\x9F\x8D\x95"};
    const auto post = poll_post(form, "123");
    EXPECT_EQ(post.path, "/channels/77/messages");
    const auto& poll = post.body.at("poll").as_object();
    EXPECT_EQ(poll.at("question").at("text"), "Lunch?");
    ASSERT_EQ(poll.at("answers").as_array().size(), 1u) << boost::json::serialize(post.body);
    EXPECT_TRUE(poll.at("duration").is_number());
    EXPECT_EQ(poll.at("layout_type"), 1);
    EXPECT_EQ(post.body.at("nonce"), "123");
}

TEST(PollDialog, CreatePollStartsAFreshPollForTheComposersChannel) {
    ConversationDialogs dialogs;
    dialogs.open_poll(discord::model::Id(12));
    ASSERT_TRUE(dialogs.poll);
    dialogs.poll->question = "Half typed";
    dialogs.poll->answers[0].emoji = PollUnicodeEmoji{"\xF0\x9F\x8D\x95"};
    dialogs.open_poll(discord::model::Id(34));
    ASSERT_TRUE(dialogs.poll);
    EXPECT_EQ(dialogs.poll->channel_id, discord::model::Id(34));
    EXPECT_TRUE(poll_pristine(*dialogs.poll, false, false)) << "the half-typed poll was kept";
    EXPECT_EQ(dialogs.poll->answers.size(), 2u);
    EXPECT_EQ(dialogs.poll->duration_hours, 24u);
    EXPECT_FALSE(dialogs.poll->allow_multiselect);
    EXPECT_EQ(poll_post(*dialogs.poll, "1").path, "/channels/34/messages");
}

}  // namespace
}  // namespace kestrava::hosts
