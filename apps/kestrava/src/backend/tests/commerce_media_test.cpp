// Status save, commerce, sounds, game information and GIFs against the fake service.

#include <gtest/gtest.h>

#include <atomic>

#include "backend/commerce_tasks.hpp"
#include "backend/media_tasks.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

HttpReply delayed(HttpReply reply, std::chrono::milliseconds delay) {
    reply.delay = delay;
    return reply;
}

TEST(LoadQuests, AsksQuestsAndBalanceTogetherAndDropsAFailedBalance) {
    TaskRun run;
    std::atomic<bool> overlapped{false};
    auto answer = [&](HttpReply reply) {
        return [&, reply](const auto&) {
            // The later of the two requests arrives while the earlier is still unanswered.
            if (run.http.requests().size() == 2 && !run.http.wait_for_replies(1, std::chrono::milliseconds(0)))
                overlapped = true;
            return delayed(reply, std::chrono::milliseconds(500));
        };
    };
    run.http.on("GET", "/api/v9/quests/@me", answer(HttpReply::json(200, R"({"quests":[]})")));
    run.http.on("GET", "/api/v9/users/@me/virtual-currency/balance", answer(HttpReply::json(500, R"({"message":"x"})")));
    auto events = run.run(backend::load_quests_task(run.context()));
    const auto& loaded = only<Event::QuestsLoaded>(events);
    ASSERT_TRUE(loaded.result);
    EXPECT_FALSE(loaded.result->second);
    EXPECT_TRUE(overlapped);
}

TEST(AcceptQuest, NoticeThenTheQuestsAgain) {
    TaskRun run;
    run.http.on("POST", "/api/v9/quests/12/enroll", [](const auto&) { return HttpReply::json(200, "{}"); });
    run.http.on("GET", "/api/v9/quests/@me", [](const auto&) { return HttpReply::json(200, R"({"quests":[]})"); });
    run.http.on("GET", "/api/v9/users/@me/virtual-currency/balance",
                [](const auto&) { return HttpReply::json(200, R"({"balance":40})"); });
    auto events = run.run(backend::accept_quest_task(run.context(), {Id(12), std::nullopt}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::get<Event::Notice>(events[0].value).text, "Quest accepted.");
    const auto& loaded = std::get<Event::QuestsLoaded>(events[1].value);
    ASSERT_TRUE(loaded.result);
    EXPECT_EQ(loaded.result->second, 40u);
    EXPECT_EQ(body_of(run.requests()[0]),
              json::parse(R"({"is_targeted":false,"location":11,"metadata_raw":null,"metadata_sealed":null,
                              "traffic_metadata_raw":null,"traffic_metadata_sealed":null})"));
}

TEST(SaveStatus, AFailedSettingsReadSendsNoPatch) {
    TaskRun run;
    run.http.on("GET", "/api/v9/users/@me/settings-proto/1",
                [](const auto&) { return HttpReply::json(500, R"({"message":"down"})"); });
    auto events = run.run(backend::save_status_task(run.context(), {"idle", std::nullopt}));
    EXPECT_EQ(only<Event::Error>(events).text, "Couldn't save your status: Discord returned 500: down");
    for (const auto& request : run.requests()) EXPECT_NE(request.method, "PATCH");
}

TEST(SaveStatus, PatchesOverTheStoredDataVersion) {
    TaskRun run;
    run.http.on("GET", "/api/v9/users/@me/settings-proto/1",
                [](const auto&) { return HttpReply::json(200, R"({"settings":""})"); });
    run.http.on("PATCH", "/api/v9/users/@me/settings-proto/1", [](const auto&) { return HttpReply::json(200, "{}"); });
    auto events = run.run(backend::save_status_task(run.context(), {"idle", std::nullopt}));
    EXPECT_TRUE(events.empty());
    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto body = body_of(requests[1]);
    EXPECT_EQ(body.at("required_data_version"), 0);
    EXPECT_TRUE(body.at("settings").is_string());
}

TEST(ShopAndSubscriptions, ReadTheRecordsOrTheReadersError) {
    TaskRun run;
    run.http.on("GET", "/api/v9/collectibles-shop", [](const auto&) { return HttpReply::json(200, "{}"); });
    run.http.on("GET", "/api/v9/users/@me/billing/subscriptions",
                [](const auto&) { return HttpReply::json(200, R"({"message":"odd"})"); });
    auto shop = run.run(backend::load_shop_task(run.context()));
    const auto& loaded = only<Event::ShopLoaded>(shop);
    ASSERT_TRUE(loaded.result);
    EXPECT_TRUE(loaded.result->categories.empty());
    auto subscriptions = run.run(backend::load_subscriptions_task(run.context()));
    EXPECT_FALSE(only<Event::SubscriptionsLoaded>(subscriptions).result);
    EXPECT_EQ(run.requests()[0].target,
              "/api/v9/collectibles-shop?tab=home&include_bundles=true&include_dynamic_blocks=true&"
              "variants_return_style=2&skip_num_categories=0");
}

TEST(LoadSound, PlainDownloadWithoutTokenAndAFailingStatusIsAnError) {
    TaskRun run;
    run.http.on("GET", "/cdn/sound.ogg", [](const auto&) {
        HttpReply reply = HttpReply::empty(200);
        reply.body = std::string("OggS\0\x01", 6);
        return reply;
    });
    const std::string url = run.http.base_url() + "/cdn/sound.ogg";
    auto loaded = run.run(backend::load_sound_task(run.client, run.sink(), {url}));
    const auto& sound = only<Event::SoundLoaded>(loaded);
    EXPECT_EQ(sound.url, url);
    ASSERT_TRUE(sound.result);
    EXPECT_EQ((*sound.result)->size(), 6u);
    EXPECT_FALSE(run.requests()[0].header("Authorization"));

    auto missing = run.run(backend::load_sound_task(run.client, run.sink(), {run.http.base_url() + "/cdn/gone.ogg"}));
    EXPECT_FALSE(only<Event::SoundLoaded>(missing).result);
}

TEST(LoadGameInfo, BatchesOfTwentyMergeTheGameCovers) {
    TaskRun run;
    run.http.on("GET", "/api/v9/applications/public", [](const auto& request) {
        if (request.target.find("application_ids=21&") != std::string::npos)
            return HttpReply::json(500, R"({"message":"down"})");
        return HttpReply::json(200, R"([{"id":"1","name":"One","icon":"i1"}, 7])");
    });
    run.http.on("GET", "/api/v9/games", [](const auto& request) {
        if (request.target.find("game_ids=21&") != std::string::npos) return HttpReply::json(500, R"({"message":"x"})");
        return HttpReply::json(200, R"([{"id":"1","name":"Other","media":{"cover_url":"https://c/1.png"}},
                                       {"id":"2","name":"Two"}, {"id":"x"}])");
    });
    std::vector<Id> ids;
    for (std::uint64_t id = 1; id <= 45; ++id) ids.push_back(Id(id));
    auto events = run.run(backend::load_game_info_task(run.context(), {ids}));

    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 6u);
    for (std::size_t batch = 0; batch < 3; ++batch) {
        const auto& target = requests[batch * 2].target;
        EXPECT_EQ(std::count(target.begin(), target.end(), '='), batch < 2 ? 20 : 5) << target;
    }
    ASSERT_EQ(events.size(), 2u) << "the batch whose calls both failed sends nothing";
    const auto& apps = std::get<Event::GameInfoLoaded>(events[0].value).apps;
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].name, "One");
    EXPECT_EQ(apps[0].icon, "i1");
    EXPECT_EQ(apps[0].game_cover, "https://c/1.png");
    EXPECT_EQ(apps[1].name, "Two");
}

TEST(LoadGifs, SearchesEncodedOrTrendingAndKeepsTheQuery) {
    TaskRun run;
    run.http.on("GET", "/api/v9/gifs/search", [](const auto&) {
        return HttpReply::json(200, R"([{"url":"u","src":"s","width":10,"height":20}, 3])");
    });
    run.http.on("GET", "/api/v9/gifs/trending-gifs", [](const auto&) { return HttpReply::json(200, R"({"x":1})"); });
    auto found = run.run(backend::load_gifs_task(run.context(), {"cat dance-1.~_"}));
    const auto& gifs = only<Event::GifsLoaded>(found);
    EXPECT_EQ(gifs.query, "cat dance-1.~_");
    ASSERT_TRUE(gifs.result);
    EXPECT_EQ(gifs.result->size(), 1u);
    auto trending = run.run(backend::load_gifs_task(run.context(), {std::nullopt}));
    const auto& listed = only<Event::GifsLoaded>(trending);
    ASSERT_TRUE(listed.result);
    EXPECT_TRUE(listed.result->empty());
    const auto requests = run.requests();
    EXPECT_EQ(requests[0].target,
              "/api/v9/gifs/search?q=cat%20dance-1.~_&media_format=mp4&provider=tenor&locale=en-US");
    EXPECT_EQ(requests[1].target, "/api/v9/gifs/trending-gifs?media_format=mp4&provider=tenor&locale=en-US");
}

}  // namespace
