// The backend against the fake service: connect, message tasks, keyed
// requests, reconnects and the end of the loop.

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "backend/message_tasks.hpp"
#include "backend_harness.hpp"
#include "discord/http/tests/multipart_reader.hpp"
#include "discord/http/tests/test_runtime.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using backend::GatewayEvent;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

const std::string kMessage = R"({"id":"100","channel_id":"5","content":"hi","nonce":"n1","author":{"id":"1","username":"a"}})";

template <class E>
const E& as(const std::optional<backend::TaggedEvent>& event) {
    return std::get<E>(event->event.value);
}

TEST(Backend, ConnectYieldsConnectingConnectedAndReadyUnderTheLoginsSession) {
    BackendRun run;
    auto connection = run.connect_ready(7, "tok-7");
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.identify);
    EXPECT_EQ(run.identify->at("d").at("token"), "tok-7");

    auto connecting = run.next_gateway<GatewayEvent::Connecting>();
    auto connected = run.next_gateway<GatewayEvent::Connected>();
    auto ready = run.next_gateway<GatewayEvent::Dispatch>();
    ASSERT_TRUE(connecting && connected && ready);
    for (const auto* event : {&*connecting, &*connected, &*ready}) EXPECT_EQ(event->session_id, 7u);
    EXPECT_EQ(std::get<GatewayEvent::Dispatch>(as<Event::Gateway>(ready).event.value).name, "READY");
    EXPECT_GE(run.repaint->immediate(), 3);
    EXPECT_EQ(run.repaint->delayed(), 0);
}

TEST(Backend, SentMessageComesBackAsMessageCreate) {
    BackendRun run;
    auto connection = run.connect_ready(1);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<GatewayEvent::Dispatch>());
    run.http.on("POST", "/api/v9/channels/5/messages", [&](const test_support::HttpRequestSeen& request) {
        // The service announces the new message on the gateway, then answers.
        connection->send_dispatch("MESSAGE_CREATE", json::parse(kMessage), 2);
        EXPECT_EQ(json::parse(request.body).at("nonce"), "n1");
        return HttpReply::json(200, kMessage);
    });
    discord::model::MessageSend message;
    message.content = "hi";
    message.nonce = "n1";
    message.channel_id = Id(5);
    run.send({Command::SendMessage{message}});

    auto created = run.next_gateway<GatewayEvent::Dispatch>();
    ASSERT_TRUE(created);
    const auto& dispatch = std::get<GatewayEvent::Dispatch>(as<Event::Gateway>(created).event.value);
    EXPECT_EQ(dispatch.name, "MESSAGE_CREATE");
    EXPECT_EQ(dispatch.data->at("nonce"), "n1");
    EXPECT_EQ(run.repaint->delayed(), 1) << "frequent dispatches repaint after 100 ms";
    EXPECT_FALSE(run.next_of<Event::SendFailed>(200ms));
}

TEST(Backend, MessagesSentQuicklyArePostedInOrder) {
    BackendRun run;
    std::vector<std::string> posted;
    run.http.on("POST", "/api/v9/channels/5/messages", [&](const test_support::HttpRequestSeen& request) {
        posted.push_back(std::string(json::parse(request.body).at("nonce").as_string()));
        return HttpReply::json(200, kMessage);
    });
    for (const char* nonce : {"a", "b", "c"}) {
        discord::model::MessageSend message;
        message.nonce = nonce;
        message.channel_id = Id(5);
        run.send({Command::SendMessage{message}});
    }
    ASSERT_TRUE(run.http.wait_for_requests(3));
    ASSERT_TRUE(run.http.wait_for_replies(3));
    EXPECT_EQ(posted, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Backend, CaptchaIsOfferedOnceThenTheSendFails) {
    BackendRun run;
    run.http.on("POST", "/api/v9/channels/5/messages", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(400, R"({"captcha_key":["captcha-required"],"captcha_sitekey":"site","captcha_service":"hcaptcha","captcha_rqtoken":"rq"})");
    });
    discord::model::MessageSend message;
    message.nonce = "n9";
    message.channel_id = Id(5);
    run.send({Command::SendMessage{message}});
    auto captcha = run.next_of<Event::MessageCaptcha>();
    ASSERT_TRUE(captcha);
    const auto& offered = as<Event::MessageCaptcha>(captcha);
    EXPECT_EQ(offered.challenge.sitekey, "site");
    EXPECT_EQ(offered.challenge.rqtoken, "rq");
    EXPECT_EQ(offered.message->nonce, "n9");

    auto solved = *offered.message;
    solved.captcha = discord::model::CaptchaAnswer{"answer", "rq", std::nullopt};
    run.send({Command::SendMessage{solved}});
    auto failed = run.next_of<Event::SendFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(as<Event::SendFailed>(failed).error.text, backend::kCaptchaFailedText);
    EXPECT_EQ(as<Event::SendFailed>(failed).error.kind, backend::ErrorKind::captcha);
    EXPECT_EQ(as<Event::SendFailed>(failed).nonce, "n9");
    const auto requests = run.http.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("X-Captcha-Key"), "answer");

    // Without a captcha in the answer the error text itself comes back.
    run.http.on("POST", "/api/v9/channels/5/messages", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(403, R"({"message":"Missing Access","code":50001})");
    });
    run.send({Command::SendMessage{message}});
    failed = run.next_of<Event::SendFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(as<Event::SendFailed>(failed).error.text, "Discord returned 403: Missing Access");
    EXPECT_EQ(as<Event::SendFailed>(failed).error.kind, backend::ErrorKind::service);
    EXPECT_EQ(as<Event::SendFailed>(failed).error.code, 50001u);
}

TEST(Backend, AcceptedSendWithAnUnreadableAnswerIsNotAFailure) {
    BackendRun run;
    std::vector<HttpReply> replies = {HttpReply::json(200, "ok"), HttpReply::json(200, R"({"id":"not a message"})"),
                                      HttpReply::json(403, R"({"message":"Missing Access","code":50001})")};
    std::size_t next_reply = 0;
    run.http.on("POST", "/api/v9/channels/5/messages",
                [&](const test_support::HttpRequestSeen&) { return replies.at(next_reply++); });
    for (const char* nonce : {"accepted-1", "accepted-2", "refused"}) {
        discord::model::MessageSend message;
        message.nonce = nonce;
        message.channel_id = Id(5);
        run.send({Command::SendMessage{message}});
    }
    // Sends go in order, so a failure of either accepted one would come first.
    auto failed = run.next_of<Event::SendFailed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(as<Event::SendFailed>(failed).nonce, "refused");
}

TEST(Backend, HistoryPageKeepsTheMessagesThatRead) {
    BackendRun run;
    run.http.on("GET", "/api/v9/channels/5/messages", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(200, "[" + kMessage + R"(,{"id":"101","channel_id":"5","author":7},)" +
                                        R"({"id":"102","channel_id":"5","content":"b","author":{"id":"1","username":"a"}}])");
    });
    run.send({Command::LoadMessages{Id(5), std::nullopt}});
    auto loaded = run.next_of<Event::Loaded>();
    ASSERT_TRUE(loaded);
    const auto& page = as<Event::Loaded>(loaded);
    ASSERT_TRUE(page.result.has_value()) << page.result.error();
    ASSERT_EQ(page.result->size(), 2u);
    EXPECT_EQ(page.result->at(0).id, Id(100));
    EXPECT_EQ(page.result->at(1).id, Id(102));
}

TEST(Backend, RefusedLoginReachesTheInterfaceAsAnEvent) {
    BackendRun run;
    auto connection = run.connect_ready(3, "tok-3");
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<GatewayEvent::Connected>());
    run.http.on("GET", "/api/v9/users/@me", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(401, R"({"message":"401: Unauthorized","code":0})");
    });
    run.send({Command::Request{"me", backend::HttpMethod::get, "/users/@me", std::nullopt}});
    auto refused = run.next_of<Event::LoginRefused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->session_id, 3u);
    auto done = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(done);
    EXPECT_EQ(as<Event::RequestDone>(done).result.error().kind, backend::ErrorKind::refused_login);
}

TEST(Backend, WrongPasswordReadsAsTheFieldsMessage) {
    BackendRun run;
    run.http.on("POST", "/api/v9/auth/login", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(400, R"({"message":"Invalid Form Body","code":50035,"errors":{)"
                                    R"("login":{"_errors":[{"code":"INVALID_LOGIN","message":"Login or password is invalid."}]},)"
                                    R"("password":{"_errors":[{"code":"INVALID_LOGIN","message":"Login or password is invalid."}]}}})");
    });
    run.send({Command::Request{"login", backend::HttpMethod::post, "/auth/login",
                               json::value{{"login", "ana"}, {"password", "wrong"}}}});
    auto done = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(done);
    const auto& error = as<Event::RequestDone>(done).result.error();
    EXPECT_EQ(error.kind, backend::ErrorKind::service);
    EXPECT_EQ(error.text, "Login or password is invalid.");
    EXPECT_EQ(error.code, 50035u);
    ASSERT_EQ(error.fields.size(), 2u);
    EXPECT_EQ(error.fields[0].path, "login");
    EXPECT_EQ(error.fields[0].code, "INVALID_LOGIN");
}

TEST(Backend, AccountLocaleIsSetByCommand) {
    BackendRun run;
    run.http.on("GET", "/api/v9/users/@me",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, "{}"); });
    run.send({Command::SetAccountLocale{"pt-BR"}});
    run.send({Command::Request{"me", backend::HttpMethod::get, "/users/@me", std::nullopt}});
    ASSERT_TRUE(run.next_of<Event::RequestDone>());
    EXPECT_EQ(run.http.requests().at(0).header("x-discord-locale"), "pt-BR");
}

TEST(Backend, MessagePageLoadsAndOlderPagesArePaced) {
    discord::http::testing::ScopedClock clock;  // sleeps move it at once
    BackendRun run;
    run.http.on("GET", "/api/v9/channels/5/messages",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, "[" + kMessage + "]"); });
    run.send({Command::LoadMessages{Id(5), std::nullopt}});
    auto newest = run.next_of<Event::Loaded>();
    ASSERT_TRUE(newest);
    const auto& page = as<Event::Loaded>(newest);
    ASSERT_TRUE(page.result.has_value()) << page.result.error();
    ASSERT_EQ(page.result->size(), 1u);
    EXPECT_EQ(page.result->front().id, Id(100));
    EXPECT_FALSE(page.before);

    // Four older pages at once: the short bucket lets three go, the fourth waits 2 s.
    for (int i = 0; i < 4; ++i) run.send({Command::LoadMessages{Id(5), Id(100)}});
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(run.next_of<Event::Loaded>());
    const auto sleeps = clock->sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), discord::http::seconds(2.0)), 1);
    const auto requests = run.http.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].target, "/api/v9/channels/5/messages?limit=50");
    EXPECT_EQ(requests[4].target, "/api/v9/channels/5/messages?limit=50&before=100");
}

TEST(Backend, HistoryThatIsNotAListIsAnError) {
    BackendRun run;
    run.http.on("GET", "/api/v9/channels/5/messages",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, R"({"id":"1"})"); });
    run.send({Command::LoadMessages{Id(5), std::nullopt}});
    auto loaded = run.next_of<Event::Loaded>();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(as<Event::Loaded>(loaded).result.has_value());
}

TEST(Backend, PinsComeFromTheNewListOrElseTheOlderOne) {
    BackendRun run;
    run.http.on("GET", "/api/v9/channels/5/messages/pins", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(200, R"({"items":[{"pinned_at":"2026-01-01T00:00:00Z","message":)" + kMessage + "}]}");
    });
    run.http.on("GET", "/api/v9/channels/6/messages/pins",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(404, R"({"message":"Unknown"})"); });
    run.http.on("GET", "/api/v9/channels/6/pins",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, "[" + kMessage + "]"); });

    for (Id channel : {Id(5), Id(6)}) {
        run.send({Command::LoadPins{channel}});
        auto loaded = run.next_of<Event::PinsLoaded>();
        ASSERT_TRUE(loaded);
        const auto& pins = as<Event::PinsLoaded>(loaded);
        EXPECT_EQ(pins.channel_id, channel);
        ASSERT_TRUE(pins.result.has_value()) << pins.result.error();
        ASSERT_EQ(pins.result->size(), 1u);
        EXPECT_EQ(pins.result->front().id, Id(100));
    }
    const auto requests = run.http.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/api/v9/channels/5/messages/pins?limit=50");
    EXPECT_EQ(requests[2].target, "/api/v9/channels/6/pins");
}

TEST(Backend, DirectTextsOpenTheConversationAndAreSpacedApart) {
    discord::http::testing::ScopedClock clock;  // sleeps move it at once
    BackendRun run;
    run.http.on("POST", "/api/v9/users/@me/channels",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, R"({"id":"7","type":1})"); });
    run.http.on("POST", "/api/v9/channels/7/messages",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, kMessage); });
    for (int i = 0; i < 3; ++i) run.send({Command::SendToUser{std::nullopt, "hello", "n" + std::to_string(i), Id(3)}});
    for (int i = 0; i < 3; ++i) {
        auto sent = run.next_of<Event::SentToUser>();
        ASSERT_TRUE(sent);
        EXPECT_EQ(as<Event::SentToUser>(sent).user_id, Id(3));
        EXPECT_EQ(as<Event::SentToUser>(sent).error, std::nullopt);
    }
    // The first goes at once; each later one waits 1.2 to 1.8 s after the one before.
    const auto sleeps = clock->sleeps();
    ASSERT_EQ(sleeps.size(), 2u);
    for (auto pause : sleeps) {
        EXPECT_GE(pause, discord::http::seconds(1.2));
        EXPECT_LE(pause, discord::http::seconds(1.8));
    }
    const auto requests = run.http.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(json::parse(requests[0].body), json::parse(R"({"recipients":["3"]})"));
    EXPECT_EQ(json::parse(requests[1].body).at("nonce"), "n0");
}

TEST(Backend, EditDeleteReactionAndAcknowledgementReachTheService) {
    BackendRun run;
    run.http.on("PATCH", "/api/v9/channels/5/messages/100",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, kMessage); });
    run.http.on("DELETE", "/api/v9/channels/5/messages/100",
                [](const test_support::HttpRequestSeen&) { return HttpReply::empty(204); });
    run.http.on("PUT", "/api/v9/channels/5/messages/100/reactions/%F0%9F%91%8D/@me",
                [](const test_support::HttpRequestSeen&) { return HttpReply::empty(204); });
    run.http.script("POST", "/api/v9/channels/5/messages/100/ack",
                    {HttpReply::json(200, R"({"token":"t1"})"), HttpReply::json(200, R"({"token":null})")});

    run.send({Command::EditMessage{Id(5), Id(100), "changed"}});
    run.send({Command::DeleteMessage{Id(5), Id(100)}});
    run.send({Command::SetReaction{Id(5), Id(100), discord::model::ReactionEmoji::unicode("\xF0\x9F\x91\x8D"), true}});
    run.send({Command::AckMessage{Id(5), Id(100)}});
    run.send({Command::AckMessage{Id(5), Id(100)}});
    ASSERT_TRUE(run.http.wait_for_replies(5));

    std::vector<std::string> seen;
    std::vector<json::value> ack_bodies;
    for (const auto& request : run.http.requests()) {
        seen.push_back(request.method + " " + request.target);
        if (request.path.ends_with("/ack")) ack_bodies.push_back(json::parse(request.body));
        if (request.method == "PATCH") {
            EXPECT_EQ(json::parse(request.body), json::parse(R"({"content":"changed"})"));
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "DELETE /api/v9/channels/5/messages/100",
                        "PATCH /api/v9/channels/5/messages/100",
                        "POST /api/v9/channels/5/messages/100/ack",
                        "POST /api/v9/channels/5/messages/100/ack",
                        "PUT /api/v9/channels/5/messages/100/reactions/%F0%9F%91%8D/@me",
                    }));
    ASSERT_EQ(ack_bodies.size(), 2u);
    EXPECT_EQ(ack_bodies[0], json::parse(R"({"token":null,"manual":false})"));
    EXPECT_EQ(ack_bodies[1], json::parse(R"({"token":"t1","manual":false})"));
    EXPECT_FALSE(run.next_of<Event::Error>(200ms)) << "successes send no toast";
}

TEST(Backend, FailedEditAndDeleteBecomeToasts) {
    BackendRun run;
    run.http.script("PATCH", "/api/v9/channels/5/messages/100",
                    {HttpReply::json(200, R"("not a message")"),
                     HttpReply::json(403, R"({"message":"Missing Permissions","code":50013})")});
    run.http.on("DELETE", "/api/v9/channels/5/messages/100", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(403, R"({"message":"Missing Permissions","code":50013})");
    });
    // Accepted, with an answer that isn't a message: the edit happened, no toast.
    run.send({Command::EditMessage{Id(5), Id(100), "changed"}});
    ASSERT_TRUE(run.http.wait_for_replies(1));
    run.send({Command::EditMessage{Id(5), Id(100), "changed again"}});
    auto edit = run.next_of<Event::Error>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(as<Event::Error>(edit).text, "Couldn't edit message: Discord returned 403: Missing Permissions");
    run.send({Command::DeleteMessage{Id(5), Id(100)}});
    auto del = run.next_of<Event::Error>();
    ASSERT_TRUE(del);
    EXPECT_EQ(as<Event::Error>(del).text, "Couldn't delete message: Discord returned 403: Missing Permissions");
}

TEST(Backend, LogoutOfAnotherLoginUsesItsTokenAndLeavesOursAlone) {
    BackendRun run;
    run.http.on("POST", "/api/v9/auth/logout",
                [](const test_support::HttpRequestSeen&) { return HttpReply::empty(204); });
    run.http.on("DELETE", "/api/v9/channels/5/messages/100",
                [](const test_support::HttpRequestSeen&) { return HttpReply::empty(204); });
    run.send({Command::SetToken{"ours"}});
    run.send({Command::LogoutToken{"logout:theirs", "theirs"}});
    auto done = run.next_of<Event::LogoutDone>();
    ASSERT_TRUE(done);
    EXPECT_EQ(as<Event::LogoutDone>(done).reply_key, "logout:theirs");
    EXPECT_EQ(as<Event::LogoutDone>(done).error, std::nullopt);
    EXPECT_EQ(done->session_id, std::nullopt);

    run.send({Command::DeleteMessage{Id(5), Id(100)}});
    ASSERT_TRUE(run.http.wait_for_replies(2));
    const auto requests = run.http.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/v9/auth/logout");
    EXPECT_EQ(requests[0].header("authorization"), "theirs");
    EXPECT_EQ(requests[1].header("authorization"), "ours");
}

TEST(Backend, KeyedRequestAnswersOnceUnderItsKey) {
    BackendRun run;
    run.http.on("GET", "/api/v9/users/@me",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(200, R"({"id":"1"})"); });
    run.http.on("POST", "/api/v9/broken", [](const test_support::HttpRequestSeen&) {
        return HttpReply::json(400, R"({"message":"Invalid Form Body","code":50035})");
    });
    run.send({Command::Request{"us:me", backend::HttpMethod::get, "/users/@me", std::nullopt}});
    run.send({Command::Request{"us:bad", backend::HttpMethod::post, "/broken", json::value{{"a", 1}}}});

    std::map<std::string, backend::Outcome<json::value>> answers;
    for (int i = 0; i < 2; ++i) {
        auto done = run.next_of<Event::RequestDone>();
        ASSERT_TRUE(done);
        const auto& request_done = as<Event::RequestDone>(done);
        EXPECT_TRUE(answers.emplace(request_done.key, request_done.result).second) << "twice: " << request_done.key;
    }
    ASSERT_TRUE(answers.at("us:me").has_value());
    EXPECT_EQ(*answers.at("us:me"), json::parse(R"({"id":"1"})"));
    EXPECT_EQ(answers.at("us:bad").error().text, "Discord returned 400: Invalid Form Body");
    EXPECT_EQ(answers.at("us:bad").error().kind, backend::ErrorKind::service);
    EXPECT_FALSE(run.next_of<Event::RequestDone>(200ms)) << "one answer per request";
}

TEST(Backend, UploadFormPostsTheFieldsThenTheFileAndAnswersUnderItsKey) {
    BackendRun run;
    run.http.on("POST", "/api/v9/guilds/1/stickers",
                [](const test_support::HttpRequestSeen&) { return HttpReply::json(201, R"({"id":"7"})"); });
    const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0, '\r', '\n'};
    run.send({Command::UploadForm{"gs:sticker", "/guilds/1/stickers", {{"name", "wave"}, {"tags", "hi"}},
                                  {"wave.png", bytes, "image/png"}}});
    auto done = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(done);
    const auto& answer = as<Event::RequestDone>(done);
    EXPECT_EQ(answer.key, "gs:sticker");
    ASSERT_TRUE(answer.result.has_value()) << answer.result.error();
    EXPECT_EQ(*answer.result, json::parse(R"({"id":"7"})"));

    const auto seen = run.http.requests().at(0);
    const auto boundary = discord::http::testing::form_boundary(seen.header("content-type").value_or(""));
    ASSERT_TRUE(boundary);
    const auto parts = discord::http::testing::read_form(seen.body, *boundary);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].disposition, R"(form-data; name="name")");
    EXPECT_EQ((*parts)[0].body, "wave");
    EXPECT_EQ((*parts)[1].disposition, R"(form-data; name="tags")");
    EXPECT_EQ((*parts)[2].disposition, R"(form-data; name="file"; filename="wave.png")");
    EXPECT_EQ((*parts)[2].content_type, "image/png");
    EXPECT_EQ((*parts)[2].body, std::string(bytes.begin(), bytes.end()));

    run.send({Command::UploadForm{"gs:bad", "/guilds/1/stickers", {}, {"x.png", bytes, "not a type"}}});
    auto refused = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(as<Event::RequestDone>(refused).key, "gs:bad");
    EXPECT_EQ(as<Event::RequestDone>(refused).result.error(),
              backend::Error::local("the file's type isn't a valid MIME type"));
    EXPECT_EQ(run.http.requests().size(), 1u);
}

TEST(Backend, EventsOfAnOlderLoginKeepTheirSessionId) {
    BackendRun run;
    run.http.on("GET", "/api/v9/slow", [](const test_support::HttpRequestSeen&) {
        auto reply = HttpReply::json(200, "{}");
        reply.delay = 300ms;
        return reply;
    });
    run.send({Command::Connect{std::nullopt, "first", 1}});
    run.send({Command::Request{"slow", backend::HttpMethod::get, "/slow", std::nullopt}});
    ASSERT_TRUE(run.http.wait_for_requests(1));
    run.send({Command::Connect{std::nullopt, "second", 2}});

    auto done = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->session_id, 1u);
    EXPECT_FALSE(backend::is_current_session(*done, 2));
    auto connecting = run.next([](const backend::TaggedEvent& e) { return e.session_id == 2u; });
    ASSERT_TRUE(connecting);
    EXPECT_TRUE(backend::is_current_session(*connecting, 2));
}

TEST(Backend, GatewayDropReconnectsAfterAGrowingWait) {
    discord::http::testing::ScopedClock clock(false);  // waits end only when the test advances
    BackendRun run;
    run.send({Command::Connect{std::nullopt, "tok", 1}});
    std::vector<discord::http::Duration> waits;
    for (std::size_t attempt = 1; attempt <= 4; ++attempt) {
        auto connection = run.gateway.next_connection();
        ASSERT_TRUE(connection) << "attempt " << attempt;
        connection->drop();
        auto reconnecting = run.next_gateway<GatewayEvent::Reconnecting>();
        ASSERT_TRUE(reconnecting) << "attempt " << attempt;
        ASSERT_TRUE(clock->wait_for_sleeps(attempt));
        waits.push_back(clock->sleeps().back());
        EXPECT_EQ(run.gateway.connection_count(), attempt) << "no reconnect before the wait is over";
        clock->advance(waits.back());
    }
    using discord::http::seconds;
    EXPECT_EQ(waits, (std::vector{seconds(1), seconds(2), seconds(4), seconds(8)}));
    EXPECT_TRUE(run.gateway.next_connection()) << "the fifth attempt";
}

TEST(Backend, ClosingTheCommandQueueEndsTheLoopAndTheThread) {
    BackendRun run;
    auto connection = run.connect_ready(1);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<GatewayEvent::Dispatch>());
    EXPECT_TRUE(run.close());
    EXPECT_TRUE(connection->wait_closed()) << "the gateway session ends with the loop";
}

}  // namespace
