// A refused request waits for its captcha: solved, it is sent again with the
// answer; cancelled, it is dropped and its message marked failed.
#include <gtest/gtest.h>

#include "login/captcha_flow.hpp"
#include "login/captcha_host.hpp"

namespace {

using kestrava::backend::Command;
using kestrava::backend::Event;
using kestrava::backend::Id;
using kestrava::login::CaptchaFlow;

// Only the two optional fields vary between the tests; nullopt stands for a refusal that did not
// carry that value, and it has to stay nullopt in the retry.
discord::http::CaptchaChallenge challenge(std::optional<std::string> rqtoken, std::optional<std::string> session) {
    discord::http::CaptchaChallenge c;
    c.service = "hcaptcha";
    c.sitekey = "site";
    c.rqtoken = std::move(rqtoken);
    c.session_id = std::move(session);
    return c;
}

// The event owns the refused message through a unique_ptr, so the flow can send the very same
// content and nonce again. The nonce and channel 50 are also what a cancel reports back.
Event message_captcha(std::optional<std::string> rqtoken, std::optional<std::string> session) {
    auto message = std::make_unique<kestrava::backend::MessageSend>();
    message->content = "oi";
    message->nonce = "123";
    message->channel_id = Id(50);
    return {Event::MessageCaptcha{challenge(std::move(rqtoken), std::move(session)), std::move(message)}};
}

// A failed add-server answer's outcome.
std::unexpected<kestrava::backend::Error> refused(std::string text) {
    kestrava::backend::Error error;
    error.text = std::move(text);
    return std::unexpected(std::move(error));
}

// One flow handles four refusals in turn, and sent grows by one command each time, which is why
// the later checks index it with at(1), at(2) and at(3). Each round has to close the flow before
// the next take.
TEST(CaptchaFlow, SolvedRequestsGoAgainWithTheAnswer) {
    CaptchaFlow flow;
    Event event = message_captcha("rq", "sess");
    // take gets the event by reference and answers whether it was a captcha for this flow; true
    // means the flow is now open and holds the request.
    ASSERT_TRUE(flow.take(event));
    ASSERT_TRUE(flow.open());
    EXPECT_EQ(flow.challenge()->sitekey, "site");
    std::vector<Command> sent;
    // solved passes the rebuilt command to the callback synchronously, so sent can be read on the
    // next lines, and it closes the flow.
    flow.solved("P1_token", [&](Command c) { sent.push_back(std::move(c)); });
    EXPECT_FALSE(flow.open());
    ASSERT_EQ(sent.size(), 1u);
    const auto& message = std::get<Command::SendMessage>(sent[0].value).message;
    EXPECT_EQ(message.content, "oi");
    // The nonce must survive the retry unchanged, since it is what identifies the message when it
    // is later marked failed.
    EXPECT_EQ(message.nonce, "123");
    ASSERT_TRUE(message.captcha);
    EXPECT_EQ(message.captcha->key, "P1_token");
    EXPECT_EQ(message.captcha->rqtoken, "rq");
    EXPECT_EQ(message.captcha->session_id, "sess");

    // The trailing true is the confirm flag of the original change, and the retry has to repeat it
    // along with user 9.
    Event change{Event::FriendCaptcha{challenge(std::nullopt, std::nullopt), Id(9), true}};
    ASSERT_TRUE(flow.take(change));
    flow.solved("t2", [&](Command c) { sent.push_back(std::move(c)); });
    const auto& retry = std::get<Command::RetryFriendChange>(sent.at(1).value);
    EXPECT_EQ(retry.user_id, Id(9));
    EXPECT_TRUE(retry.confirm);
    EXPECT_EQ(retry.captcha.key, "t2");
    // A challenge without an rqtoken gives an answer without one: the value is left out and not
    // replaced by an empty string.
    EXPECT_EQ(retry.captcha.rqtoken, std::nullopt);

    Event add{Event::AddFriendCaptcha{"ana", challenge("r", std::nullopt)}};
    ASSERT_TRUE(flow.take(add));
    flow.solved("t3", [&](Command c) { sent.push_back(std::move(c)); });
    const auto& friend_request = std::get<Command::AddFriend>(sent.at(2).value);
    EXPECT_EQ(friend_request.username, "ana");
    EXPECT_EQ(friend_request.captcha->rqtoken, "r");

    // A server join comes back as it was asked, with the answer.
    kestrava::backend::AddServerRequest join{kestrava::backend::AddServerRequest::Join{"abc", "discord.gg/abc", "s1"}};
    // The result carries three things: the request as it was asked, the challenge and the error.
    // The challenge is what makes it the flow's business, as the same result with nullopt in its
    // place is turned away below.
    Event server{Event::AddServerResult{join, challenge("rq4", "sess4"), refused("no")}};
    ASSERT_TRUE(flow.take(server));
    flow.solved("t4", [&](Command c) { sent.push_back(std::move(c)); });
    const auto& again = std::get<Command::AddServer>(sent.at(3).value);
    const auto& code = std::get<kestrava::backend::AddServerRequest::Join>(again.request.value);
    EXPECT_EQ(code.code, "abc");
    EXPECT_EQ(code.input, "discord.gg/abc");
    EXPECT_EQ(code.gateway_session_id, "s1");
    EXPECT_EQ(again.captcha->key, "t4");
    EXPECT_EQ(again.captcha->rqtoken, "rq4");
    EXPECT_EQ(again.captcha->session_id, "sess4");

    // Answers without a challenge are not the flow's.
    Event joined{Event::AddServerResult{join, std::nullopt, refused("gone")}};
    // False leaves the event to the caller, so a join that failed for another reason can still be
    // reported as an ordinary error.
    EXPECT_FALSE(flow.take(joined));
    Event other{Event::Notice{"hello"}};
    EXPECT_FALSE(flow.take(other));
}

// Covers both ends of a cancel: a message is reported as failed by channel and nonce, while a
// server creation only runs the second callback.
TEST(CaptchaFlow, CancelDropsTheRequestAndFailsItsMessage) {
    CaptchaFlow flow;
    Event event = message_captcha(std::nullopt, std::nullopt);
    ASSERT_TRUE(flow.take(event));
    // Kept to compare with the next challenge's generation, which must be greater even though the
    // two challenges have the same contents.
    const auto first = flow.generation();
    std::vector<std::pair<Id, std::string>> failed;
    // The nonce arrives as a string_view, so it is copied into a string before the callback
    // returns.
    flow.cancel([&](Id channel, std::string_view nonce) { failed.emplace_back(channel, std::string(nonce)); });
    EXPECT_FALSE(flow.open());
    EXPECT_EQ(failed, (std::vector<std::pair<Id, std::string>>{{Id(50), "123"}}));
    std::vector<Command> sent;
    // An answer that arrives after the cancel finds no request waiting and must send nothing.
    flow.solved("late", [&](Command c) { sent.push_back(std::move(c)); });
    EXPECT_TRUE(sent.empty());
    Event again = message_captcha(std::nullopt, std::nullopt);
    flow.take(again);
    EXPECT_GT(flow.generation(), first);

    // A server creation's cancel frees its dialog and fails no message.
    failed.clear();
    int freed = 0;
    Event create{Event::AddServerResult{{kestrava::backend::AddServerRequest::Create{boost::json::object{}}},
                                        challenge(std::nullopt, std::nullopt),
                                        refused("no")}};
    ASSERT_TRUE(flow.take(create));
    // Here the second callback is given as well. It has to run exactly once, and the first must
    // stay silent because a creation has no channel or nonce to report.
    flow.cancel([&](Id channel, std::string_view nonce) { failed.emplace_back(channel, std::string(nonce)); },
                [&] { ++freed; });
    EXPECT_FALSE(flow.open());
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(failed.empty());
}

// The card keeps 40 points of the window's height free until it reaches its cap: 500 gives 460,
// 660 gives exactly 620, and 900 stays at 620.
TEST(CaptchaFlow, DialogCardIs440WideAndAtMost620High) {
    for (const auto& [height, card] : std::vector<std::pair<float, float>>{{500, 460}, {900, 620}, {660, 620}}) {
        const auto layout = kestrava::login::captcha_layout(1000, height);
        EXPECT_FLOAT_EQ(layout.card.max_x - layout.card.min_x, 440) << height;
        EXPECT_FLOAT_EQ(layout.card.max_y - layout.card.min_y, card) << height;
        // With 84 points above the frame and 60 below it, a 460 high card leaves 316 for the
        // challenge and a 620 high one leaves 476.
        EXPECT_FLOAT_EQ(layout.frame.min_y - layout.card.min_y, 84);
        EXPECT_FLOAT_EQ(layout.card.max_y - layout.frame.max_y, 60);
        // The cancel button lines up with the frame's right edge and sits in the 60 point strip
        // under it, 12 above the card's bottom.
        EXPECT_FLOAT_EQ(layout.cancel.max_x, layout.frame.max_x);
        EXPECT_FLOAT_EQ(layout.card.max_y - layout.cancel.max_y, 12);
    }
}

}  // namespace
