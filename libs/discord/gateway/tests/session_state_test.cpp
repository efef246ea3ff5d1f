#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "discord/gateway/session_state.hpp"
#include "log_capture.hpp"
#include "util/json_text.hpp"

namespace gw = discord::gateway;
using namespace std::chrono_literals;

namespace {

boost::json::value payload_of_size(std::size_t bytes, std::uint64_t op = 4) {
    const auto around = util::json::to_text(boost::json::object{{"d", ""}, {"op", op}}, {.sort_keys = true}).size();
    return boost::json::object{{"d", std::string(bytes - around, 'x')}, {"op", op}};
}

TEST(SessionState, BacklogKeepsTheNewest64) {
    gw::SessionState state("tok");
    for (int i = 0; i < 65; ++i) state.queue(boost::json::object{{"op", 4}, {"d", i}});
    ASSERT_EQ(state.backlog.size(), 64u);
    EXPECT_EQ(state.backlog.front().at("d"), 1);
    EXPECT_EQ(state.backlog.back().at("d"), 64);
}

TEST(SessionState, OutgoingRefusesTextsOver4096Bytes) {
    gateway_test::LogCapture log;
    gw::SessionState state("tok");
    const auto exact = state.outgoing(payload_of_size(4096));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 4096u);
    EXPECT_FALSE(state.outgoing(payload_of_size(4097, 14)));
    EXPECT_EQ(state.sent_history.size(), 1u) << "a refused payload is not in the history";
    EXPECT_NE(log.text().find("gateway: not sending op 14: 4097 bytes is over Discord's 4096-byte limit"),
              std::string::npos)
        << log.text();
}

TEST(SessionState, HistoryKeepsTheLastSixWithCharacterHeads) {
    gw::SessionState state("tok");
    for (int i = 0; i < 6; ++i) state.outgoing(boost::json::object{{"op", i}});
    std::string accented;
    for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";  // é, two bytes each
    state.outgoing(boost::json::object{{"d", accented}, {"op", "three"}});

    ASSERT_EQ(state.sent_history.size(), 6u);
    EXPECT_EQ(state.sent_history.front().op, 1u);
    const auto& last = state.sent_history.back();
    EXPECT_EQ(last.op, 0u) << "a non-integer op is recorded as 0";
    EXPECT_EQ(last.byte_len, 6u + 600 + 15);
    EXPECT_EQ(last.text_head.size(), 6u + 234 * 2) << "240 characters: {\"d\":\" and 234 accents";
}

TEST(PresenceSender, FiveEveryTwentySecondsAndTheNewestHeldOne) {
    gw::PresenceSender sender;
    const gw::Instant t0{};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(sender.update(boost::json::object{{"status", "s" + std::to_string(i)}}, true, t0 + i * 1s)) << i;

    EXPECT_FALSE(sender.update({{"status", "sixth"}}, true, t0 + 5s));
    ASSERT_TRUE(sender.held_back);
    EXPECT_EQ(sender.held_back->at, t0 + 20s) << "held until the first leaves the window";

    EXPECT_FALSE(sender.update({{"status", "seventh"}}, true, t0 + 6s));
    ASSERT_TRUE(sender.held_back);
    EXPECT_EQ(sender.held_back->presence.at("status"), "seventh");

    // The connection's presence timer at the held instant.
    auto held = std::move(*sender.held_back);
    sender.held_back.reset();
    auto sent = sender.next_payload(std::move(held.presence), held.at);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, boost::json::parse(R"({"op":3,"d":{"status":"seventh"}})"));
    EXPECT_FALSE(sender.held_back);
}

TEST(PresenceSender, SendsOnlyChangesAndOnlyWhenAllowed) {
    gw::PresenceSender sender;
    const gw::Instant now{};
    EXPECT_FALSE(sender.update(gw::PresenceSender::default_presence(), true, now)) << "equal to the last sent";
    EXPECT_TRUE(sender.sent_deadlines.empty());

    const boost::json::value idle = {{"status", "idle"}};
    EXPECT_FALSE(sender.update(idle, false, now)) << "not ready: nothing";
    EXPECT_EQ(sender.wanted_presence, idle);
    EXPECT_EQ(sender.last_sent, gw::PresenceSender::default_presence());
    EXPECT_TRUE(sender.update(idle, true, now)) << "compared again once allowed";
    EXPECT_EQ(sender.last_sent, idle);
}

TEST(PresenceSender, WhatIdentifyCarriedCountsAsSentAndAResumeSendsTheLatest) {
    gw::PresenceSender sender;
    const gw::Instant now{};
    const boost::json::value unknown = {{"status", "unknown"}};
    sender.update(unknown, false, now);
    sender.identified();
    EXPECT_EQ(sender.last_sent, unknown);
    EXPECT_TRUE(sender.update(gw::PresenceSender::default_presence(), true, now))
        << "online differs from what IDENTIFY carried";

    const boost::json::value idle = {{"status", "idle"}};
    sender.update(idle, false, now);  // changed while the connection was down
    EXPECT_EQ(sender.resend(now), boost::json::parse(R"({"op":3,"d":{"status":"idle"}})"));
    EXPECT_EQ(sender.last_sent, idle);
}

TEST(PresenceSender, ResendOfAFreshSender) {
    gw::PresenceSender sender;
    EXPECT_EQ(sender.resend(gw::Instant{}),
              boost::json::parse(R"({"op":3,"d":{"activities":[],"afk":false,"since":0,"status":"online"}})"));
}

TEST(SessionState, PresenceLine) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"op":3,"d":{"status":"idle","activities":[{}],"afk":true}})", "gateway: presence sent (idle, 1 activity, afk)"},
        {R"({"op":3,"d":{"activities":[]}})", "gateway: presence sent (?, 0 activities)"},
    };
    for (const auto& [payload, line] : cases) {
        gateway_test::LogCapture log;
        gw::SessionState state("tok");
        EXPECT_TRUE(state.presence_out(boost::json::parse(payload)));
        EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
    }
}

}  // namespace
