// Search and mentions against the fake service.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "backend/search_tasks.hpp"
#include "support/fake_service/message_search.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;

std::string message(std::string_view id, bool hit = false) {
    return fmt::format(R"({{"id":"{}","channel_id":"5","content":"m{}","author":{{"id":"1","username":"a"}}{}}})", id,
                       id, hit ? R"(,"hit":true)" : "");
}

TEST(SearchTask, PicksTheHitOfEachGroupAndReadsTheTotal) {
    struct Case {
        std::string answer;
        std::uint64_t total;
        std::vector<std::uint64_t> ids;
    };
    const std::vector<Case> cases = {
        {fmt::format(R"({{"total_results":3,"messages":[[{}],[{},{}],[]]}})", message("1"), message("2"),
                     message("3", true)),
         3, {1, 3}},
        {fmt::format(R"({{"messages":[[{}]]}})", message("4")), 0, {4}},
        {fmt::format(R"({{"total_results":-2,"messages":[[{}], {}, [{{"id":"x"}}]]}})", message("5"), message("6")),
         0, {5}},
        {R"({"total_results":7,"messages":null})", 7, {}},
    };
    for (const auto& c : cases) {
        TaskRun run;
        run.http.on("GET", "/api/v9/guilds/9/messages/search",
                    [&](const auto&) { return HttpReply::json(200, c.answer); });
        Command::Search search{Id(9), {}, Id(5), "key-1"};
        search.query.content = "a b";
        auto events = run.run(backend::search_task(run.context(), search));
        const auto& results = only<Event::SearchResults>(events);
        EXPECT_EQ(results.query_key, "key-1");
        ASSERT_TRUE(results.result) << c.answer;
        EXPECT_EQ(results.result->first, c.total) << c.answer;
        std::vector<std::uint64_t> ids;
        for (const auto& hit : results.result->second) ids.push_back(hit.id.get());
        EXPECT_EQ(ids, c.ids) << c.answer;
        ASSERT_EQ(run.requests().size(), 1u);
        EXPECT_TRUE(run.requests()[0].target.starts_with("/api/v9/guilds/9/messages/search?content=a%20b&"))
            << "a guild search never uses the channel path";
    }
}

TEST(SearchTask, WithoutMessagesTheServerIsStillIndexing) {
    TaskRun run;
    run.http.on("GET", "/api/v9/channels/5/messages/search",
                [](const auto&) { return HttpReply::json(202, R"({"documents_indexed":0})"); });
    auto events = run.run(backend::search_task(run.context(), Command::Search{std::nullopt, {}, Id(5), "k"}));
    const auto& results = only<Event::SearchResults>(events);
    ASSERT_FALSE(results.result);
    EXPECT_EQ(results.result.error().text, backend::kStillIndexingText);
}

TEST(SearchTask, AFailedRequestCarriesTheErrorText) {
    TaskRun run;
    run.http.on("GET", "/api/v9/channels/5/messages/search",
                [](const auto&) { return HttpReply::json(403, R"({"message":"Missing Access","code":50001})"); });
    auto events = run.run(backend::search_task(run.context(), Command::Search{std::nullopt, {}, Id(5), "k"}));
    const auto& results = only<Event::SearchResults>(events);
    ASSERT_FALSE(results.result);
    EXPECT_EQ(results.result.error().text, "Discord returned 403: Missing Access");
}

TEST(MentionsTask, ReadsAListAndRefusesAnythingElse) {
    TaskRun run;
    run.http.script("GET", "/api/v9/users/@me/mentions",
                    {HttpReply::json(200, "[" + message("1") + "," + message("2") + "]"),
                     HttpReply::json(200, R"({"message":"not a list"})")});
    auto listed = run.run(backend::mentions_task(run.context()));
    const auto& loaded = only<Event::MentionsLoaded>(listed);
    ASSERT_TRUE(loaded.result);
    EXPECT_EQ(loaded.result->size(), 2u);
    EXPECT_EQ(run.requests()[0].target, "/api/v9/users/@me/mentions?limit=25&roles=true&everyone=true");

    auto refused = run.run(backend::mentions_task(run.context()));
    EXPECT_FALSE(only<Event::MentionsLoaded>(refused).result);
}

}  // namespace

namespace {

// A server's messages for the fake service's search: 3 by user 1 with an
// image, 4 by user 2 with an image, 5 by user 1 without one, 6 by a webhook.
std::vector<boost::json::value> searchable_messages() {
    const auto make = [](int id, int author, bool image, std::string extra = "") {
        return boost::json::parse(fmt::format(
            R"({{"id":"{}","channel_id":"5","content":"hello {}","author":{{"id":"{}","username":"u"}},"attachments":[{}]{}}})",
            id, id, author, image ? R"({"id":"9","url":"https://cdn/a.png","content_type":"image/png"})" : "", extra));
    };
    return {make(3, 1, true), make(4, 2, true), make(5, 1, false), make(6, 3, true, R"(,"webhook_id":"8")")};
}

}  // namespace

TEST(SearchTask, TheFakeServiceAnswersEveryFilterOfTheQuery) {
    const auto messages = searchable_messages();
    const auto ids_for = [&](discord::http::SearchQuery query) {
        TaskRun run;
        run.http.on("GET", "/api/v9/guilds/9/messages/search",
                    [&](const auto& request) { return test_support::search_reply(request, messages); });
        auto events = run.run(backend::search_task(run.context(), Command::Search{Id(9), std::move(query), Id(5), "k"}));
        const auto& results = only<Event::SearchResults>(events);
        std::vector<std::uint64_t> ids;
        if (results.result)
            for (const auto& hit : results.result->second) ids.push_back(hit.id.get());
        return ids;
    };
    discord::http::SearchQuery by_author;
    by_author.author_ids = {Id(1)};
    by_author.has = {"image"};
    EXPECT_EQ(ids_for(by_author), std::vector<std::uint64_t>{3});
    discord::http::SearchQuery bounded;
    bounded.min_id = Id(3);
    bounded.max_id = Id(6);
    bounded.content = "HELLO";
    EXPECT_EQ(ids_for(bounded), (std::vector<std::uint64_t>{5, 4})) << "newest first, bounds exclusive";
    discord::http::SearchQuery webhooks;
    webhooks.author_types = {"webhook"};
    EXPECT_EQ(ids_for(webhooks), std::vector<std::uint64_t>{6});
}
