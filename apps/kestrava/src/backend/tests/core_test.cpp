// The backend's pieces without the network: tags, repaint rules, the event
// queue and the history pacer.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "backend/send_queue.hpp"
#include "backend_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using backend::GatewayEvent;
using discord::model::Id;

TEST(Tags, AreFixedPerVariant) {
    discord::model::MessageSend plain;
    auto reply = plain;
    reply.message_reference = discord::model::OutgoingReference{discord::model::ReferenceType::reply, Id(1), Id(2), std::nullopt};
    auto guild_reply = reply;
    guild_reply.message_reference->guild_id = Id(3);
    EXPECT_EQ(backend::tag({Command::SendMessage{reply}}), 0);
    EXPECT_EQ(backend::tag({Command::SendMessage{guild_reply}}), 1);
    EXPECT_EQ(backend::tag({Command::SendMessage{plain}}), 2);
    EXPECT_EQ(backend::tag({Command::Connect{}}), 3);
    EXPECT_EQ(backend::tag({Command::LoadMessages{}}), 7);
    EXPECT_EQ(backend::tag({Command::Request{}}), 63);
    EXPECT_EQ(backend::tag({Command::StartWatchSession{}}), 80);
    EXPECT_EQ(backend::tag({Command::SetAccountLocale{}}), 81);

    EXPECT_EQ(backend::tag({Event::UserProfileLoaded{std::nullopt, Id(1), std::unexpected(backend::Error::local("x"))}}), 0);
    EXPECT_EQ(backend::tag({Event::UserProfileLoaded{Id(2), Id(1), std::unexpected(backend::Error::local("x"))}}), 1);
    EXPECT_EQ(backend::tag({Event::Gateway{}}), 2);
    EXPECT_EQ(backend::tag({Event::Error{}}), 15);
    EXPECT_EQ(backend::tag({Event::RequestDone{}}), 38);
    EXPECT_EQ(backend::tag({Event::RegistryResult{}}), 46);
    EXPECT_EQ(backend::tag({Event::LoginRefused{}}), 48);
    EXPECT_EQ(backend::tag({Event::LogoutDone{}}), 49);
}

TEST(Repaint, AtOnceLaterOrNotAtAll) {
    using std::chrono::milliseconds;
    const std::vector<std::pair<std::string, std::optional<milliseconds>>> dispatches = {
        {"READY", milliseconds(0)},
        {"RESUMED", milliseconds(0)},
        {"READY_SUPPLEMENTAL", milliseconds(0)},
        {"VOICE_CHANNEL_EFFECT_SEND", milliseconds(0)},
        {"MESSAGE_CREATE", milliseconds(100)},
        {"MESSAGE_REACTION_ADD_MANY", milliseconds(100)},
        {"TYPING_START", milliseconds(100)},
        {"GUILD_MEMBER_LIST_UPDATE", milliseconds(100)},
        {"RELATIONSHIP_UPDATE", milliseconds(100)},
        {"SESSIONS_REPLACE", std::nullopt},
        {"INTERACTION_MODAL_CREATE", std::nullopt},
    };
    for (const auto& [name, delay] : dispatches) {
        Event event{Event::Gateway{{GatewayEvent::Dispatch{name, {}}}}};
        EXPECT_EQ(backend::repaint_delay(event), delay) << name;
    }
    EXPECT_EQ(backend::repaint_delay({Event::Gateway{{GatewayEvent::Reconnecting{"x"}}}}), milliseconds(0));
    EXPECT_EQ(backend::repaint_delay({Event::Notice{"Created."}}), milliseconds(0));
}

TEST(EventSink, TagsWithItsSessionAndDropsOnceTheInterfaceIsGone) {
    auto repaint = std::make_shared<CountingRepaint>();
    auto [sink, receiver] = backend::event_queue(repaint);
    EXPECT_FALSE(receiver.pending());
    sink.send({Event::Notice{"none"}});
    sink.for_session(4).send({Event::Gateway{{GatewayEvent::Dispatch{"SESSIONS_REPLACE", {}}}}});
    auto first = receiver.try_receive();
    EXPECT_TRUE(receiver.pending()) << "the take holds the second event, the queue nothing";
    auto rest = receiver.drain();  // what the last take left, then the queue
    EXPECT_FALSE(receiver.pending());
    ASSERT_TRUE(first);
    ASSERT_EQ(rest.size(), 1u);
    auto* second = &rest.front();
    EXPECT_EQ(first->session_id, std::nullopt);
    EXPECT_EQ(second->session_id, 4u);
    EXPECT_TRUE(backend::is_current_session(*first, 4)) << "an untagged event is kept";
    EXPECT_TRUE(backend::is_current_session(*second, 4));
    EXPECT_FALSE(backend::is_current_session(*second, 5));
    EXPECT_EQ(repaint->immediate(), 1) << "no repaint for a quiet dispatch";
    EXPECT_FALSE(receiver.try_receive());

    { auto gone = std::move(receiver); }
    sink.send({Event::Notice{"late"}});  // dropped, no repaint, no failure
    EXPECT_EQ(repaint->immediate(), 1);
}

TEST(SendQueue, DirectTextPauseIsBetweenOnePointTwoAndOnePointEightSeconds) {
    EXPECT_EQ(backend::direct_text_pause(0.0), discord::http::seconds(1.2));
    EXPECT_EQ(backend::direct_text_pause(0.5), discord::http::seconds(1.5));
    for (int i = 0; i < 100; ++i) {
        const double u = backend::random_unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

}  // namespace
