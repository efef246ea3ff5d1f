/*
 * Checks the messages built for a forward or a shared profile, when the dialog closes, and the
 * preview's text and author name. The send tests go through run, which stands in for the nonce
 * source and the plugins and counts what the plugins are offered. The closing and preview tests
 * call their functions directly on plain values, with no window or store.
 */
#include <gtest/gtest.h>

#include "switcher/forward.hpp"

namespace kestrava::switcher {
namespace {

using discord::model::Id;
using discord::model::MessageSend;

// `offered` counts the messages shown to the plugins, which can differ from the number in `sends`.
struct Sent {
    std::vector<MessageSend> sends;
    int offered = 0;
};

// Nonces come out as n1, n2 and so on, so two messages share one only if the code under test
// reuses it. The plugins give the same answer to every message.
Sent run(ForwardRequest request, bool plugins_accept) {
    int nonce = 0;
    Sent out;
    out.sends = forward_sends(
        request, [&] { return "n" + std::to_string(++nonce); },
        [&](MessageSend&) {
            ++out.offered;
            return plugins_accept;
        });
    return out;
}

TEST(ForwardSends, TheForwardGoesFirstWithItsReferenceThenTheTrimmedComment) {
    const auto sent = run({Id(9), std::nullopt, {Id(1), Id(2), Id(3)}, "  look at this \n"}, true);
    ASSERT_EQ(sent.sends.size(), 2u);
    const auto& forward = sent.sends[0];
    EXPECT_EQ(forward.channel_id, Id(9));
    EXPECT_EQ(forward.content, "");
    ASSERT_TRUE(forward.message_reference);
    // The request lists the source as 1, 2, 3 and the reference holds 2, 1, 3: the first two ids
    // change places on the way.
    EXPECT_EQ(*forward.message_reference, (discord::model::OutgoingReference{discord::model::ReferenceType::forward,
                                                                             Id(2), Id(1), Id(3)}));
    EXPECT_EQ(sent.sends[1].content, "look at this");
    EXPECT_EQ(sent.sends[1].channel_id, Id(9));
    EXPECT_FALSE(sent.sends[1].message_reference);
    EXPECT_NE(sent.sends[0].nonce, sent.sends[1].nonce);
}

TEST(ForwardSends, ARefusedCommentStillLetsTheForwardGo) {
    const auto sent = run({Id(9), std::nullopt, {Id(1), Id(2), std::nullopt}, "hi"}, false);
    // Only the comment is offered to the plugins. The forward is not, so a refusal cannot hold it
    // back.
    EXPECT_EQ(sent.offered, 1);
    ASSERT_EQ(sent.sends.size(), 1u);
    ASSERT_TRUE(sent.sends[0].message_reference);
    EXPECT_EQ(sent.sends[0].message_reference->guild_id, std::nullopt);  // the channel is no longer known
}

// The comment is trimmed before it is judged, so blanks alone produce no message and the plugins
// are not asked. With a text to share, the source ids are ignored and the text becomes the
// content.
TEST(ForwardSends, BlankCommentSendsTheForwardAloneAndASharedProfileIsPlainText) {
    const auto blank = run({Id(9), std::nullopt, {Id(1), Id(2), Id(3)}, " \t "}, true);
    EXPECT_EQ(blank.sends.size(), 1u);
    EXPECT_EQ(blank.offered, 0);
    const auto shared = run({Id(9), "https://example.com/users/5", {Id(1), Id(2), Id(3)}, ""}, true);
    ASSERT_EQ(shared.sends.size(), 1u);
    EXPECT_EQ(shared.sends[0].content, "https://example.com/users/5");
    EXPECT_FALSE(shared.sends[0].message_reference);
}

}  // namespace
}  // namespace kestrava::switcher

#include "switcher/forward_body.hpp"
#include "switcher/forward_dialog.hpp"
#include "store/message_author.hpp"

namespace kestrava::switcher {
namespace {

// A stray press must not lose a comment already typed, while Escape and the close control are
// deliberate and close the dialog either way.
TEST(ForwardDialogClosing, AnOutsidePressClosesOnlyWithoutAComment) {
    EXPECT_TRUE(forward_closes({.pressed_outside = true}, false, ""));
    EXPECT_FALSE(forward_closes({.pressed_outside = true}, false, "look at this"));
    EXPECT_TRUE(forward_closes({}, true, "look at this")) << "Escape";
    EXPECT_TRUE(forward_closes({.close = true}, false, "look at this")) << "the close control";
    EXPECT_FALSE(forward_closes({}, false, ""));
}

}  // namespace
}  // namespace kestrava::switcher

#include "i18n/i18n.hpp"

namespace kestrava::switcher {
namespace {

TEST(ForwardPreview, TheFirst200CharactersElseTheAttachmentCountAndTheNicknameFirst) {
    i18n::set_language("xx");
    discord::model::Message message;
    std::string long_text;
    for (int i = 0; i < 250; ++i) long_text += "é";  // two bytes each
    long_text += std::string(250, 'x');
    message.content = long_text;
    // 200 characters of two bytes each are 400 bytes. A cut counted in bytes would stop after 100
    // of them, and an odd one would split a character.
    EXPECT_EQ(forward_preview_text(message), std::string(long_text, 0, 400));

    // The attachment count is used only when there is no text, so the content is emptied first.
    message.content.clear();
    message.attachments.resize(3);
    EXPECT_EQ(forward_preview_text(message), "3 attachment(s)");

    // The names are added from weakest to strongest: user name, then a global name that is not
    // empty, then the nickname. Each step must override the one before.
    message.author.username = "ann";
    EXPECT_EQ(message_author_name(message), "ann");
    message.author.global_name = "";
    EXPECT_EQ(message_author_name(message), "ann");
    message.author.global_name = "Ann Lee";
    EXPECT_EQ(message_author_name(message), "Ann Lee");
    message.member.emplace();
    EXPECT_EQ(message_author_name(message), "Ann Lee") << "member data without a nickname";
    message.member->nick = "Annie";
    EXPECT_EQ(message_author_name(message), "Annie");
}

}  // namespace
}  // namespace kestrava::switcher
