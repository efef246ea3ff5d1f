// The friend-list worker's pacing and stop rules, and the one-shot friend
// tasks, against the fake service with an injected clock.

#include <gtest/gtest.h>

#include "backend/friend_tasks.hpp"
#include "discord/http/calls.hpp"
#include "i18n/i18n.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
using test_support::HttpRequestSeen;
namespace json = boost::json;

const char* kCaptchaBody =
    R"({"captcha_key":["captcha-required"],"captcha_sitekey":"site","captcha_service":"hcaptcha"})";

double seconds(discord::http::Duration duration) { return std::chrono::duration<double>(duration).count(); }

class FriendWorkerTest : public ::testing::Test {
protected:
    void queue(Command command) {
        auto item = backend::friend_queue_item(command, run_.context());
        ASSERT_TRUE(item);
        queue_->push(std::move(*item));
    }
    void relationship(std::uint64_t user, std::function<HttpReply(const HttpRequestSeen&)> handler) {
        const auto path = fmt::format("/api/v9/users/@me/relationships/{}", user);
        run_.http.on("PUT", path, handler);
        run_.http.on("DELETE", path, handler);
    }
    // Runs the worker over what was queued, then the queue's end.
    std::vector<Event> work(double u = 0.5) {
        queue_->close();
        return run_.run(backend::friend_worker(queue_, [u] { return u; }));
    }
    std::vector<double> pauses() {
        std::vector<double> slept;
        for (auto duration : run_.clock->sleeps()) slept.push_back(seconds(duration));
        return slept;
    }
    // The toasts, in the language, of a refused change with one more waiting.
    std::vector<std::string> refusal_with_one_waiting(std::string_view language) {
        relationship(1, [](const auto&) { return HttpReply::json(403, R"({"message":"Forbidden","code":0})"); });
        queue({Command::FriendChange{Id(1), std::nullopt, false}});
        queue({Command::FriendChange{Id(2), std::nullopt, true}});
        kestrava::i18n::set_language(language);
        auto events = work();
        kestrava::i18n::set_language("");
        EXPECT_EQ(all<Event::FriendChangeDone>(events).size(), 2u);
        std::vector<std::string> texts;
        for (const auto* toast : all<Event::Error>(events)) texts.push_back(toast->text);
        return texts;
    }
    template <class E>
    static std::vector<const E*> all(const std::vector<Event>& events) {
        std::vector<const E*> found;
        for (const auto& event : events)
            if (const auto* held = std::get_if<E>(&event.value)) found.push_back(held);
        return found;
    }

    TaskRun run_;
    std::shared_ptr<backend::FriendQueue> queue_ = std::make_shared<backend::FriendQueue>();
};

TEST(FriendChangePause, GrowsWithTheChangesOfTheLastMinute) {
    const std::vector<std::tuple<std::size_t, double, double>> cases = {
        {0, 0.0, 1.5}, {4, 1.0, 2.1}, {5, 0.0, 8.0}, {9, 1.0, 11.2}};
    for (const auto& [recent, u, expected] : cases)
        EXPECT_NEAR(seconds(backend::friend_change_pause(recent, u)), expected, 1e-6) << recent << " " << u;
}

TEST_F(FriendWorkerTest, FirstChangeGoesAtOnceThenPausesGrowAfterFiveInAMinute) {
    for (std::uint64_t user = 1; user <= 7; ++user) {
        relationship(user, [](const auto&) { return HttpReply::empty(204); });
        queue({Command::FriendChange{Id(user), std::nullopt, true}});
    }
    auto events = work(0.5);
    EXPECT_EQ(all<Event::FriendChangeDone>(events).size(), 7u);
    EXPECT_TRUE(all<Event::Error>(events).empty());
    const auto slept = pauses();
    ASSERT_EQ(slept.size(), 6u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(slept[i], 1.8, 1e-6);
    for (int i = 4; i < 6; ++i) EXPECT_NEAR(slept[i], 9.6, 1e-6);
}

TEST_F(FriendWorkerTest, ARateLimitDuringAChangeHoldsTheNextOneThirtySeconds) {
    relationship(1, [](const auto&) {
        discord::http::RATE_LIMITED.fetch_add(1);  // some other request got a 429 meanwhile
        return HttpReply::empty(204);
    });
    relationship(2, [](const auto&) { return HttpReply::empty(204); });
    queue({Command::FriendChange{Id(1), std::nullopt, true}});
    queue({Command::FriendChange{Id(2), std::nullopt, true}});
    work();
    EXPECT_EQ(pauses(), (std::vector<double>{30.0}));
}

TEST_F(FriendWorkerTest, ACaptchaStopsTheQueueAndAnswersEveryQueuedChange) {
    for (std::uint64_t user = 1; user <= 3; ++user)
        relationship(user, [](const auto&) { return HttpReply::json(400, kCaptchaBody); });
    for (std::uint64_t user = 1; user <= 3; ++user) queue({Command::FriendChange{Id(user), std::nullopt, true}});
    auto events = work();
    const auto captchas = all<Event::FriendCaptcha>(events);
    ASSERT_EQ(captchas.size(), 1u);
    EXPECT_EQ(captchas[0]->user_id, Id(1));
    EXPECT_FALSE(captchas[0]->confirm);
    EXPECT_EQ(all<Event::FriendChangeDone>(events).size(), 3u);
    const auto toasts = all<Event::Error>(events);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text,
              "Discord wanted a captcha, so the other 2 friend request changes weren't sent. Try them again later.");
    EXPECT_EQ(run_.requests().size(), 1u);
}

// The count picks the plural form of the interface language; the English
// key is not a plural entry, the en-US pack's text is.
TEST_F(FriendWorkerTest, ARefusalWithOneWaitingReadsInTheSingular) {
    const auto toasts = refusal_with_one_waiting("en-US");
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0], "Couldn't update friend: Discord returned 403: Forbidden");
    EXPECT_EQ(toasts[1], "Discord refused the change, so the other friend request change wasn't sent. Try it again later.");
}

TEST_F(FriendWorkerTest, ARefusalReadsInPortuguese) {
    const auto toasts = refusal_with_one_waiting("pt-BR");
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0], "Não foi possível atualizar o amigo: Discord returned 403: Forbidden");
    EXPECT_EQ(toasts[1],
              "O Discord recusou a alteração, então a outra alteração de pedido de amizade não foi enviada. Tente de "
              "novo mais tarde.");
}

TEST_F(FriendWorkerTest, NeedsConfirmAndAnIgnoredCaptchaOnRemoveDoNotStop) {
    relationship(1, [](const auto&) {
        return HttpReply::json(400, R"({"message":"Confirm","code":80013})");
    });
    relationship(2, [](const auto&) { return HttpReply::json(400, kCaptchaBody); });
    relationship(3, [](const auto&) { return HttpReply::empty(204); });
    queue({Command::FriendChange{Id(1), std::nullopt, true}});
    queue({Command::FriendChange{Id(2), std::nullopt, false}});
    queue({Command::FriendChange{Id(3), std::nullopt, true}});
    auto events = work();
    const auto confirm = all<Event::FriendNeedsConfirm>(events);
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(confirm[0]->user_id, Id(1));
    const auto toasts = all<Event::Error>(events);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0]->text.starts_with("Couldn't update friend: ")) << toasts[0]->text;
    EXPECT_TRUE(all<Event::FriendCaptcha>(events).empty());
    EXPECT_EQ(run_.requests().size(), 3u);
}

TEST_F(FriendWorkerTest, ACaptchaRetryRejectedAgainSaysSoAndStops) {
    relationship(1, [](const auto&) { return HttpReply::json(400, kCaptchaBody); });
    queue({Command::RetryFriendChange{Id(1), {"key", std::nullopt, std::nullopt}, true}});
    queue({Command::FriendChange{Id(2), std::nullopt, true}});
    auto events = work();
    const auto toasts = all<Event::Error>(events);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0]->text, "Couldn't add friend: Discord didn't accept the captcha. Try again.");
    const auto requests = run_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("X-Captcha-Key"), "key");
    EXPECT_EQ(body_of(requests[0]), json::parse(R"({"confirm_stranger_request":true})"));
}

TEST_F(FriendWorkerTest, ALocationGivenOnceIsUsedForTheUsersLaterChanges) {
    relationship(1, [](const auto&) { return HttpReply::empty(204); });
    relationship(2, [](const auto&) { return HttpReply::empty(204); });
    queue({Command::FriendChange{Id(1), "User Profile", true}});
    queue({Command::AcceptStrangerRequest{Id(1)}});
    queue({Command::AcceptStrangerRequest{Id(2)}});
    work();
    const auto requests = run_.requests();
    ASSERT_EQ(requests.size(), 3u);
    const auto profile = discord::http::context_header("User Profile").value;
    EXPECT_EQ(requests[0].header("X-Context-Properties"), profile);
    EXPECT_EQ(requests[1].header("X-Context-Properties"), profile);
    EXPECT_EQ(body_of(requests[1]), json::parse(R"({"confirm_stranger_request":true})"));
    EXPECT_EQ(requests[2].header("X-Context-Properties"), discord::http::context_header("Friends").value);
}

TEST(AddFriend, OffersTheCaptchaOnceThenSaysItWasNotAccepted) {
    TaskRun run;
    run.http.script("POST", "/api/v9/users/@me/relationships",
                    {HttpReply::json(400, kCaptchaBody), HttpReply::json(400, kCaptchaBody), HttpReply::empty(204)});
    auto first = run.run(backend::add_friend_task(run.context(), {"someone", std::nullopt}));
    const auto& captcha = only<Event::AddFriendCaptcha>(first);
    EXPECT_EQ(captcha.username, "someone");
    auto rejected = run.run(backend::add_friend_task(run.context(), {"someone", backend::CaptchaSolution{"k", "rq", "s"}}));
    EXPECT_EQ(only<Event::AddFriendResult>(rejected).result.error().text, backend::kCaptchaRejectedText);
    auto sent = run.run(backend::add_friend_task(run.context(), {"someone", std::nullopt}));
    EXPECT_EQ(only<Event::AddFriendResult>(sent).result, "someone");

    const auto requests = run.requests();
    EXPECT_EQ(body_of(requests[0]), json::parse(R"({"discriminator":null,"username":"someone"})"));
    EXPECT_EQ(requests[0].header("X-Context-Properties"), discord::http::context_header("Add Friend").value);
    EXPECT_EQ(requests[1].header("X-Captcha-Session-Id"), "s");
}

TEST(SetIgnored, PutsOrDeletesTheSamePath) {
    for (bool ignore : {true, false}) {
        TaskRun run;
        run.http.on(ignore ? "PUT" : "DELETE", "/api/v9/users/@me/relationships/4/ignore",
                    [](const auto&) { return HttpReply::empty(204); });
        auto events = run.run(backend::set_ignored_task(run.context(), {Id(4), ignore}));
        const auto& result = only<Event::IgnoreResult>(events);
        EXPECT_EQ(result.ignore, ignore);
        EXPECT_FALSE(result.error);
        EXPECT_EQ(run.requests()[0].header("X-Context-Properties"), discord::http::context_header("User Profile").value);
    }
}

}  // namespace
