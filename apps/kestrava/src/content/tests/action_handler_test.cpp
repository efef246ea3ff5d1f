/*
 * Drives the message action handler against a fake host that records requests, commands, toasts
 * and named calls instead of performing them. A test fills the host's store, passes actions to
 * handle_message_action, then reads what was recorded together with the state left in
 * host.actions_. That state links one action to the next: a pending interaction, an open select,
 * an armed confirmation, the votes before a change, or the edit in progress. The order of actions
 * within a test therefore matters, while a new host starts each test afresh. Time moves only where
 * a test changes host.now_ or passes a later instant.
 */
#include "content/action_handler.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "content/interaction.hpp"
#include "content/tests/fake_action_host.hpp"
#include "util/json_text.hpp"

namespace kestrava::content {
namespace {

using testing::FakeActionHost;
using namespace std::chrono_literals;

// Every id differs, so a body or path that mixes up two of them fails the comparison.
const Id kChannel{10};
const Id kGuild{20};
const Id kMessage{30};
const Id kBot{40};

// Sorted keys make the text independent of the order in which the handler inserted them, so whole
// bodies can be compared as strings. A request without a body gives an empty string, not a failed
// dereference.
std::string body_text(const std::optional<boost::json::value>& body) {
    return body ? util::json::to_text(*body, {.sort_keys = true}) : "";
}

// Builds a press on the fixture's message. Left without values, it yields a data object with just
// component_type and custom_id; a select passes its values and type 3.
ChatAction::Interact press(std::string custom_id, std::optional<std::vector<std::string>> values = std::nullopt,
                           std::uint8_t type = 2) {
    return {std::move(custom_id), std::move(values), kChannel, kMessage, type};
}

// Provides a connected session and one message from an application. The author (99) and the
// application (40) differ on purpose, so the application_id in a body shows which of the two was
// used.
class Interactions : public ::testing::Test {
protected:
    void SetUp() override {
        host.store_.session_id = "sess";
        host.add_channel(kChannel, kGuild);
        auto& message = host.add_message(kChannel, kMessage);
        message.author.id = Id{99};
        message.application_id = kBot;
        // Comes back as message_flags in the expected body, which proves that the flags are read
        // from the stored message.
        message.flags = 64;
    }
    FakeActionHost host;
};

TEST_F(Interactions, APressSendsTheBodyAndWaits) {
    handle_message_action(host, {press("btn")});
    ASSERT_EQ(host.requests.size(), 1u);
    const auto& sent = host.requests[0];
    // The first nonce the fake host hands out. The same text must appear in the request key and in
    // the body, because dispatches are matched by the body's nonce and failed requests by the key.
    const std::string nonce = "nonce1";
    EXPECT_EQ(sent.key, "interact:" + nonce);
    EXPECT_EQ(sent.method, backend::HttpMethod::post);
    EXPECT_EQ(sent.path, "/interactions");
    // The keys are in alphabetical order to match body_text. The outer type 3 belongs to the
    // interaction, while component_type 2 comes from the press.
    EXPECT_EQ(body_text(sent.body),
              R"({"application_id":"40","channel_id":"10","data":{"component_type":2,"custom_id":"btn"},)"
              R"("guild_id":"20","message_flags":64,"message_id":"30","nonce":")" +
                  nonce + R"(","session_id":"sess","type":3})");
    // ASSERT, not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(host.actions_.pending_interaction);
    EXPECT_EQ(host.actions_.pending_interaction->custom_id, "btn");

    // A second press while one is pending is ignored, and closes an open select.
    host.actions_.open_select = OpenSelect{kMessage, "menu"};
    // The custom id differs from the pending one, so it is the waiting interaction that blocks the
    // press, not a repeat of the same button.
    handle_message_action(host, {press("other")});
    EXPECT_EQ(host.requests.size(), 1u);
    EXPECT_FALSE(host.actions_.open_select);
}

TEST_F(Interactions, ASelectCarriesItsValuesAndAMessageWithoutApplicationUsesItsAuthor) {
    // With no application id on the message, the body falls back to the author's id, 99.
    host.store_.message(kChannel, kMessage)->application_id.reset();
    host.store_.channels.erase(kChannel);  // unknown channel: guild_id null
    handle_message_action(host, {press("menu", std::vector<std::string>{"a", "b"}, 3)});
    ASSERT_EQ(host.requests.size(), 1u);
    // Parsed back so that single fields can be checked without spelling out the whole body.
    const auto body = boost::json::parse(body_text(host.requests[0].body)).as_object();
    EXPECT_EQ(body.at("application_id"), "99");
    EXPECT_TRUE(body.at("guild_id").is_null());
    // Passing values adds both type and values to data. Object comparison in Boost.JSON ignores
    // key order, so only the content counts.
    EXPECT_EQ(body.at("data"), boost::json::parse(R"({"component_type":3,"custom_id":"menu","type":3,"values":["a","b"]})"));
}

TEST_F(Interactions, NothingIsSentWithoutASessionOrAMessage) {
    // Message 999 is not in the store. The press is dropped silently, with neither a request nor a
    // toast.
    handle_message_action(host, {ChatAction::Interact{"x", std::nullopt, kChannel, Id{999}, 2}});
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(host.toasts.empty());

    // The message exists this time, so the missing session alone stops the press, and the user is
    // told.
    host.store_.session_id.reset();
    handle_message_action(host, {press("x")});
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(host.toasts, (std::vector<testing::Toast>{{"Not connected yet, try again in a moment.", true}}));
    // A pending interaction left behind here would make later presses be ignored although nothing
    // was sent.
    EXPECT_FALSE(host.actions_.pending_interaction);
}

TEST_F(Interactions, HowAPressEnds) {
    // Starts a press and returns a copy of its nonce. Each round below must end the previous
    // interaction first: with one still pending, the press would be ignored and the old nonce
    // returned.
    const auto start = [&] {
        host.requests.clear();
        handle_message_action(host, {press("btn")});
        return host.actions_.pending_interaction->nonce;
    };

    // Success by dispatch.
    auto nonce = start();
    // The nonce ties the dispatch to the waiting press; success clears it and leaves no failure
    // mark.
    interaction_dispatch(host, "INTERACTION_SUCCESS", boost::json::object{{"nonce", nonce}});
    EXPECT_FALSE(host.actions_.pending_interaction);
    EXPECT_FALSE(host.actions_.failed_interaction);

    // Failure by dispatch marks the message; a failure matching nothing tells the user.
    nonce = start();
    interaction_dispatch(host, "INTERACTION_FAILURE", boost::json::object{{"nonce", nonce}});
    EXPECT_EQ(host.actions_.failed_interaction, kMessage);
    EXPECT_TRUE(host.toasts.empty());
    // Nothing is pending by now and the nonce is unknown, so there is no message to mark and a
    // toast is shown instead.
    interaction_dispatch(host, "INTERACTION_FAILURE", boost::json::object{{"nonce", "nothing"}});
    EXPECT_EQ(host.toasts, (std::vector<testing::Toast>{{"The application did not respond.", true}}));

    // A new press clears the mark; a failed request ends it.
    nonce = start();
    EXPECT_FALSE(host.actions_.failed_interaction);
    // Takes the full request key, prefix included, as it was given when the request was sent.
    interaction_request_failed(host, "interact:" + nonce);
    EXPECT_FALSE(host.actions_.pending_interaction);
    EXPECT_EQ(host.actions_.failed_interaction, kMessage);

    // Fifteen seconds of silence are allowed; more is a failure.
    start();
    // The press was made at this instant, so the limit is counted from here: at 15.000 s the
    // interaction still waits, at 15.001 s it has failed.
    const auto started = host.now_;
    expire_interaction(host.actions_, started + 15s);
    EXPECT_TRUE(host.actions_.pending_interaction);
    expire_interaction(host.actions_, started + 15s + 1ms);
    EXPECT_FALSE(host.actions_.pending_interaction);
    EXPECT_EQ(host.actions_.failed_interaction, kMessage);
}

// Follows the confirmation through arming, re-arming, expiry and success. Flags start at 2 so that
// the final value shows the new bit being added to the old ones: 2 | 4 = 6.
TEST(SuppressEmbeds, TwoClicksOnTheSameMessageWithinFiveSeconds) {
    FakeActionHost host;
    host.add_message(kChannel, kMessage).flags = 2;
    const ChatAction::SuppressEmbeds click{kChannel, kMessage};

    handle_message_action(host, {click});
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(host.toasts.size(), 1u);

    // Another message re-arms for that one; after 5 s the first click counts again as a first.
    handle_message_action(host, {ChatAction::SuppressEmbeds{kChannel, Id{31}}});
    // The click on message 31 took over the confirmation, so this counts as a first click on
    // message 30 and only arms it again.
    handle_message_action(host, {click});
    EXPECT_TRUE(host.requests.empty());
    // Exactly five seconds is already too late. The click that follows sends nothing but starts a
    // new window, in which 4999 ms is still in time.
    host.now_ += 5s;
    handle_message_action(host, {click});
    EXPECT_TRUE(host.requests.empty());

    host.now_ += 4999ms;
    handle_message_action(host, {click});
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].key, "suppress_embeds");
    EXPECT_EQ(host.requests[0].method, backend::HttpMethod::patch);
    EXPECT_EQ(host.requests[0].path, "/channels/10/messages/30");
    EXPECT_EQ(body_text(host.requests[0].body), R"({"flags":6})");
    // The confirmation is used up by the request, so a further click would have to arm it again.
    EXPECT_FALSE(host.actions_.suppress_confirmation);

    // With Shift held one click is enough; an unknown message has flags 0.
    host.shift = true;
    // Message 77 is not in the store, so the flags sent are 0 | 4 = 4.
    handle_message_action(host, {ChatAction::SuppressEmbeds{kChannel, Id{77}}});
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(body_text(host.requests[1].body), R"({"flags":4})");
}

// Replaces votes for answers 1 and 3 with one for answer 2. Only answers whose state changes move:
// 1 goes from 4 to 3, 2 from 1 to 2, and 3 from 2 to 1.
TEST(VotePoll, AChangedVoteUpdatesTheLocalCopyAndSendsTheNewSelection) {
    FakeActionHost host;
    auto& message = host.add_message(kChannel, kMessage);
    discord::model::Poll poll;
    poll.results = discord::model::PollResults{false, {{1, 4, true}, {2, 1, false}, {3, 2, true}}};
    message.poll = poll;

    handle_message_action(host, {ChatAction::VotePoll{{2}, kChannel, kMessage}});
    // Refers to the vector inside the store, so count_of sees the effect of later votes without
    // fetching it again.
    const auto& counts = host.store_.message(kChannel, kMessage)->poll->results->answer_counts;
    // An id without a count gives zero and not voted, so a lost entry shows up as a failed
    // comparison.
    const auto count_of = [&](std::uint32_t id) {
        for (const auto& c : counts) {
            if (c.id == id) return std::pair{c.count, c.me_voted};
        }
        return std::pair{0u, false};
    };
    EXPECT_EQ(count_of(1), std::pair(3u, false));
    EXPECT_EQ(count_of(2), std::pair(2u, true));
    EXPECT_EQ(count_of(3), std::pair(1u, false));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].key, "poll:vote:30") << "one key per message";
    EXPECT_EQ(host.requests[0].method, backend::HttpMethod::put);
    EXPECT_EQ(host.requests[0].path, "/channels/10/polls/30/answers/@me");
    // Answer ids are sent as strings, although the action carries them as numbers.
    EXPECT_EQ(body_text(host.requests[0].body), R"({"answer_ids":["2"]})");

    // An empty selection removes the vote.
    handle_message_action(host, {ChatAction::VotePoll{{}, kChannel, kMessage}});
    EXPECT_EQ(body_text(host.requests[1].body), R"({"answer_ids":[]})");
    EXPECT_EQ(count_of(2), std::pair(1u, false));

    // The votes before the last one are kept until its answer, to put back on failure.
    const auto undo = host.actions_.votes_before.find(kMessage);
    ASSERT_NE(undo, host.actions_.votes_before.end());
    EXPECT_EQ(undo->second.votes, (std::vector<std::uint32_t>{2}));
    set_my_votes(*host.store_.message(kChannel, kMessage)->poll, undo->second.votes);
    EXPECT_EQ(count_of(2), std::pair(2u, true));
}

// The key is made of message, emoji id (0 for a Unicode emoji), name and limit, so different lists
// do not share one. In the path, a Unicode emoji is percent-encoded byte by byte as UTF-8, and a
// custom one is name:id with the colon encoded as %3A.
TEST(Reactors, KeysAndPaths) {
    struct Case {
        ActionEmoji emoji;
        std::string key;
        std::string path;
    };
    const std::vector<Case> cases = {
        {ActionEmoji{std::nullopt, "👍", false}, "rx:30:0:👍:3", "/channels/10/messages/30/reactions/%F0%9F%91%8D?limit=3&type=0"},
        {ActionEmoji{Id{5}, "pepe", false}, "rx:30:5:pepe:3", "/channels/10/messages/30/reactions/pepe%3A5?limit=3&type=0"},
    };
    for (const auto& c : cases) {
        FakeActionHost host;
        handle_message_action(host, {ChatAction::LoadReactors{c.emoji, kChannel, kMessage, 3}});
        ASSERT_EQ(host.requests.size(), 1u);
        EXPECT_EQ(host.requests[0].key, c.key);
        EXPECT_EQ(host.requests[0].path, c.path);
        EXPECT_EQ(host.requests[0].method, backend::HttpMethod::get);
    }
}

TEST(FriendRequests, TheThirdUserGetsTheCautionAndARepeatSendsNothing) {
    FakeActionHost host;
    // Five actions name four different users. The repeated 2 sends no command, and the caution
    // appears once in the whole run, not again for the fourth user.
    for (std::uint64_t user : {1, 2, 2, 3, 4}) handle_message_action(host, {ChatAction::SendFriendRequest{Id{user}, true}});
    EXPECT_EQ(host.commands.size(), 4u);
    ASSERT_EQ(host.toasts.size(), 1u);
    EXPECT_EQ(host.toasts[0].text, "Sending friend requests one at a time, so Discord doesn't flag your account.");
    // std::get throws if the command is of another kind, which fails the test as well.
    const auto& change = std::get<backend::Command::FriendChange>(host.commands[0].value);
    EXPECT_EQ(change.location, "DM Channel");
    EXPECT_TRUE(change.add);
}

// Each case opens the message "old", changes the text held in the edit state as typing would, and
// saves. SaveEdit carries no text of its own; it works from that state.
TEST(Edits, SavingDecidesBetweenNothingDeletionAndAnEdit) {
    struct Case {
        std::string typed;
        bool plugins_refuse;
        std::vector<std::string> calls;
        std::size_t commands;
        std::size_t toasts;
    };
    const std::vector<Case> cases = {
        {"old", false, {}, 0, 0},                                // unchanged: nothing sent
        {"  \n ", false, {"delete_message 30 confirm"}, 0, 0},  // blank: a deletion
        {"new", false, {}, 1, 0},                                // an edit
        {"new", true, {}, 0, 1},                                 // a plugin refuses
    };
    for (const auto& c : cases) {
        FakeActionHost host;
        host.add_message(kChannel, kMessage).content = "old";
        host.plugins_refuse = c.plugins_refuse;
        handle_message_action(host, {ChatAction::StartEdit{kChannel, kMessage}});
        ASSERT_TRUE(host.actions_.edit);
        EXPECT_EQ(host.actions_.edit->content, "old");
        host.actions_.edit->content = c.typed;
        handle_message_action(host, {ChatAction::SaveEdit{}});
        // The edit closes in every case, including the one a plugin refuses.
        EXPECT_FALSE(host.actions_.edit) << c.typed;
        // A blank text goes through the host's delete_message with its confirm argument and sends
        // no command from here.
        EXPECT_EQ(host.calls, c.calls) << c.typed;
        EXPECT_EQ(host.commands.size(), c.commands) << c.typed;
        EXPECT_EQ(host.toasts.size(), c.toasts) << c.typed;
    }
}

// The second field of each stored reaction says whether the user has reacted. It is true for the
// thumb, which gives a removal, and false for the custom emoji, which gives an addition.
TEST(Reactions, TheUsersOwnReactionIsRemovedOtherwiseAdded) {
    FakeActionHost host;
    auto& message = host.add_message(kChannel, kMessage);
    message.reactions = {{2, true, ActionEmoji{std::nullopt, "👍", false}}, {1, false, ActionEmoji{Id{5}, "x", false}}};
    handle_message_action(host, {ChatAction::ToggleReaction{ActionEmoji{std::nullopt, "👍", false}, kChannel, kMessage}});
    handle_message_action(host, {ChatAction::ToggleReaction{ActionEmoji{Id{5}, "x", false}, kChannel, kMessage}});
    ASSERT_EQ(host.commands.size(), 2u);
    EXPECT_FALSE(std::get<backend::Command::SetReaction>(host.commands[0].value).add);
    EXPECT_TRUE(std::get<backend::Command::SetReaction>(host.commands[1].value).add);
    // The calls of both toggles in order. The custom emoji x does not reach push_frequent_emoji.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"push_frequent_emoji 👍", "record_emoji_use"}));
}

TEST(Greet, SendsTheWaveUnlessInFlightOrATest) {
    FakeActionHost host;
    handle_message_action(host, {ChatAction::Greet{kChannel}});
    // The first request has had no answer, so this one is held back; the key carries the channel
    // id.
    handle_message_action(host, {ChatAction::Greet{kChannel}});
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].key, "greet:10");
    EXPECT_EQ(host.requests[0].path, "/channels/10/greet");
    EXPECT_EQ(body_text(host.requests[0].body), R"({"sticker_ids":["749054660769218631"]})");

    // A separate host, because the greeting still in flight on the first one would also explain an
    // empty request list.
    FakeActionHost test;
    test.actions_.greeting_test = GreetingTest{kChannel, 0};
    handle_message_action(test, {ChatAction::Greet{kChannel}});
    EXPECT_TRUE(test.requests.empty());
    EXPECT_EQ(test.toasts.at(0).text, "Wave (test): nothing sent.");
}

TEST(Navigation, ThreadsAndFirstUnread) {
    FakeActionHost host;
    host.add_channel(kChannel, kGuild);
    handle_message_action(host, {ChatAction::OpenThread{kChannel}});
    // Channel 55 is unknown, so its guild is too: it is requested first and nothing is selected
    // yet, which is why the calls below hold one entry.
    handle_message_action(host, {ChatAction::OpenThread{Id{55}}});
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select_channel 20 10"}));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].key, "open-thread");
    EXPECT_EQ(host.requests[0].path, "/channels/55");

    // The first message after the marker that is not the user's own.
    host.calls.clear();
    // The user's own id is needed to skip their messages. Message 100 is the marker, 101 is the
    // user's own, so the jump goes to 102.
    host.store_.me = discord::model::User{};
    host.store_.me->id = Id{1};
    host.add_message(kChannel, Id{100});
    host.add_message(kChannel, Id{101}).author.id = Id{1};
    host.add_message(kChannel, Id{102});
    host.actions_.new_messages_bar = NewMessagesBar{kChannel, Id{100}, 1};
    handle_message_action(host, {ChatAction::JumpToFirstUnread{kChannel}});
    EXPECT_EQ(host.actions_.new_messages_bar->state, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"jump_to_message 10 102"}));
}

// At most one select is open. Toggling another replaces it, toggling the same one closes it, and a
// toggle without an id closes whichever is open.
TEST(Selects, ToggleAndClose) {
    FakeActionHost host;
    handle_message_action(host, {ChatAction::ToggleSelect{"a", kMessage}});
    EXPECT_EQ(host.actions_.open_select, (OpenSelect{kMessage, "a"}));
    handle_message_action(host, {ChatAction::ToggleSelect{"b", kMessage}});
    EXPECT_EQ(host.actions_.open_select, (OpenSelect{kMessage, "b"}));
    handle_message_action(host, {ChatAction::ToggleSelect{"b", kMessage}});
    EXPECT_FALSE(host.actions_.open_select);
    handle_message_action(host, {ChatAction::ToggleSelect{"a", kMessage}});
    handle_message_action(host, {ChatAction::ToggleSelect{std::nullopt, kMessage}});
    EXPECT_FALSE(host.actions_.open_select);
}

}  // namespace
}  // namespace kestrava::content
