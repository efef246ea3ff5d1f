#include <gtest/gtest.h>

#include "switcher/forward.hpp"

namespace kestrava::switcher {
namespace {

using discord::model::Id;
using discord::model::MessageSend;

struct Sent {
    std::vector<MessageSend> sends;
    int offered = 0;
};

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
    EXPECT_EQ(*forward.message_reference, (discord::model::OutgoingReference{discord::model::ReferenceType::forward,
                                                                             Id(2), Id(1), Id(3)}));
    EXPECT_EQ(sent.sends[1].content, "look at this");
    EXPECT_EQ(sent.sends[1].channel_id, Id(9));
    EXPECT_FALSE(sent.sends[1].message_reference);
    EXPECT_NE(sent.sends[0].nonce, sent.sends[1].nonce);
}

TEST(ForwardSends, ARefusedCommentStillLetsTheForwardGo) {
    const auto sent = run({Id(9), std::nullopt, {Id(1), Id(2), std::nullopt}, "hi"}, false);
    EXPECT_EQ(sent.offered, 1);
    ASSERT_EQ(sent.sends.size(), 1u);
    ASSERT_TRUE(sent.sends[0].message_reference);
    EXPECT_EQ(sent.sends[0].message_reference->guild_id, std::nullopt);  // the channel is no longer known
}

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

#include "switcher/forward_dialog.hpp"

namespace kestrava::switcher {
namespace {

TEST(ForwardDialogClosing, AnOutsidePressClosesOnlyWithoutAComment) {
    EXPECT_TRUE(forward_closes({.pressed_outside = true}, false, ""));
    EXPECT_FALSE(forward_closes({.pressed_outside = true}, false, "look at this"));
    EXPECT_TRUE(forward_closes({}, true, "look at this")) << "Escape";
    EXPECT_TRUE(forward_closes({.close = true}, false, "look at this")) << "the close control";
    EXPECT_FALSE(forward_closes({}, false, ""));
}

}  // namespace
}  // namespace kestrava::switcher
