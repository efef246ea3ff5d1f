// The interface's gateway-side commands reach the open session as payloads.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "backend_harness.hpp"
#include "discord/settings_proto/user_settings.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using discord::model::Id;
namespace json = boost::json;

struct GatewayCase {
    const char* name;
    Command command;
    const char* payload;
};

TEST(GatewayCommands, EachReachesTheSessionAsItsPayload) {
    const std::vector<GatewayCase> cases = {
        {"subscribe",
         {Command::SubscribeGuild{Id(10), json::parse(R"({"typing":true,"channels":{"5":[[0,99]]}})")}},
         R"({"op":37,"d":{"subscriptions":{"10":{"typing":true,"channels":{"5":[[0,99]]}}}}})"},
        {"channels",
         {Command::SubscribeChannels{Id(10)}},
         R"({"op":37,"d":{"subscriptions":{"10":{"activities":true,"threads":true,"typing":true}}}})"},
        {"members",
         {Command::RequestGuildMembers{Id(10), {Id(1), Id(2)}}},
         R"({"op":8,"d":{"guild_id":"10","presences":true,"user_ids":["1","2"]}})"},
        {"search",
         {Command::SearchGuildMembers{"al ex", Id(10)}},
         R"({"op":8,"d":{"guild_id":"10","limit":10,"presences":true,"query":"al ex"}})"},
        {"presence",
         {Command::UpdatePresence{json::parse(R"({"status":"dnd","since":0,"activities":[],"afk":false})")}},
         R"({"op":3,"d":{"status":"dnd","since":0,"activities":[],"afk":false}})"},
        {"stream in a server",
         {Command::StreamCreate{.in_guild = true, .guild_id = Id(10), .channel_id = Id(20)}},
         R"({"op":18,"d":{"type":"guild","guild_id":"10","channel_id":"20","preferred_region":null}})"},
        {"stream in a call",
         {Command::StreamCreate{.in_guild = false, .guild_id = Id(10), .channel_id = Id(30)}},
         R"({"op":18,"d":{"type":"call","guild_id":null,"channel_id":"30","preferred_region":null}})"},
        {"watch", {Command::StreamWatch{"guild:10:20:7"}}, R"({"op":20,"d":{"stream_key":"guild:10:20:7"}})"},
        {"end or leave", {Command::StreamDelete{"call:30:7"}}, R"({"op":19,"d":{"stream_key":"call:30:7"}})"},
        {"resume",
         {Command::StreamSetPaused{"guild:10:20:4242", false}},
         R"({"op":22,"d":{"stream_key":"guild:10:20:4242","paused":false}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendRun run;
        auto connection = run.connect_ready(1);
        ASSERT_TRUE(connection);
        ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Dispatch>());
        run.send(Command(c.command));
        auto sent = connection->receive();
        ASSERT_TRUE(sent);
        EXPECT_EQ(*sent, json::parse(c.payload));
    }
}

TEST(GatewayCommands, WithoutAGatewayTheyAreDropped) {
    BackendRun run;
    run.send({Command::SubscribeChannels{Id(10)}});
    run.send({Command::RequestGuildMembers{Id(10), {Id(1)}}});
    auto connection = run.connect_ready(1);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Dispatch>());
    // The first payload after READY is the one sent now, not the earlier ones.
    run.send({Command::SearchGuildMembers{"x", Id(10)}});
    auto sent = connection->receive();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->at("op"), 8);
    EXPECT_EQ(sent->at("d").at("query"), "x");
}

TEST(GatewayCommands, APresenceSetBeforeTheSessionIsWhatItIdentifiesWith) {
    BackendRun run;
    run.send({Command::Connect{std::nullopt, "tok", 1}});
    run.send({Command::UpdatePresence{json::parse(R"({"status":"idle","since":0,"activities":[],"afk":true})")}});
    auto connection = run.gateway.next_connection();
    ASSERT_TRUE(connection);
    connection->send_hello(60000);
    auto identify = connection->receive();
    ASSERT_TRUE(identify);
    EXPECT_EQ(identify->at("d").at("presence").at("status"), "idle");
}

TEST(GatewayCommands, ThePresenceStateIsWhatTheSessionIdentifiesAndResumesWith) {
    BackendRun run;
    run.send({Command::Connect{std::nullopt, "tok", 1}});
    auto connection = run.gateway.next_connection();
    ASSERT_TRUE(connection);
    connection->send_hello(60000);
    auto identify = connection->receive();
    ASSERT_TRUE(identify);
    EXPECT_EQ(identify->at("d").at("presence"),
              json::parse(R"({"status":"unknown","since":0,"activities":[],"afk":false})"))
        << "before the account's settings the status is unknown";
    connection->send_dispatch("READY", json::parse(R"({"v":9,"session_id":"s1","users":[],"guilds":[]})"), 1);
    ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Dispatch>());

    // Online is sent although it is the session's default: IDENTIFY said unknown.
    run.send({Command::UpdatePresence{json::parse(R"({"status":"online"})")}});
    auto online = connection->receive();
    ASSERT_TRUE(online);
    EXPECT_EQ(online->at("d"), json::parse(R"({"status":"online","since":0,"activities":[],"afk":false})"));
    run.send({Command::UpdatePresence{json::parse(R"({"status":"invisible","since":0,"activities":[],"afk":false})")}});
    auto chosen = connection->receive();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->at("d").at("status"), "invisible");

    // After a dropped connection the resumed session shows the same status.
    connection->close(4000);
    auto again = run.gateway.next_connection();
    ASSERT_TRUE(again);
    again->send_hello(60000);
    auto resume = again->receive();
    ASSERT_TRUE(resume);
    EXPECT_EQ(resume->at("op"), 6);
    again->send_dispatch("RESUMED", json::object(), 2);
    auto shown = again->receive();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->at("op"), 3);
    EXPECT_EQ(shown->at("d").at("status"), "invisible");
}

TEST(GatewayCommands, ASavedStatusIsShownAtOnce) {
    BackendRun run;
    auto connection = run.connect_ready(1);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Dispatch>());
    discord::settings_proto::CustomStatus away;
    away.text = "brb";
    away.emoji_name = "☕";
    run.send({Command::SaveStatus{"dnd", away}});
    auto shown = connection->receive();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->at("op"), 3);
    EXPECT_EQ(shown->at("d").at("status"), "dnd");
    const auto& activities = shown->at("d").at("activities").as_array();
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(activities[0].at("type"), 4);
    EXPECT_EQ(activities[0].at("state"), "brb");
    EXPECT_EQ(activities[0].at("emoji").at("name"), "☕");
}

TEST(SetRpcUser, ReplacesTheRecord) {
    auto record = std::make_shared<backend::RpcUserRecord>();
    BackendRun run(record);
    run.send({Command::SetRpcUser{json::parse(R"({"id":"1","username":"a"})")}});
    run.send({Command::SetRpcUser{json::parse(R"({"id":"2","username":"b"})")}});
    ASSERT_TRUE(run.close());
    EXPECT_EQ(record->get(), json::parse(R"({"id":"2","username":"b"})"));
}

}  // namespace
