// The user registry client against the fake service.

#include <gtest/gtest.h>

#include <cstdlib>

#include <boost/json.hpp>

#include "backend/registry_tasks.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
namespace registry = kestrava::backend::registry;
namespace json = boost::json;
using test_support::HttpReply;

// Points the registry at the fake service for one test.
class ScopedRegistry {
public:
    // The environment belongs to the whole process, so two of these must not overlap. setenv
    // copies the text, so the string may go away afterwards. The destructor removes the variable
    // and does not bring back an earlier value.
    explicit ScopedRegistry(const std::string& url) { ::setenv("KESTRAVA_REGISTRY_URL", url.c_str(), 1); }
    ~ScopedRegistry() { ::unsetenv("KESTRAVA_REGISTRY_URL"); }
};

// Builds the registry's answer: each user is given as JSON text, normally a first-seen and
// last-seen pair, and is filed under the hashed key, not the id.
std::string users_answer(const std::vector<std::pair<std::uint64_t, std::string>>& users, std::uint64_t now) {
    json::object map;
    for (const auto& [id, pair] : users) map[registry::user_key(id)] = json::parse(pair);
    return json::serialize(json::object{{"users", std::move(map)}, {"now", now}});
}

TEST(Registry, TheKeyIsTheHashOfThePrefixedId) {
    // printf 'kestrava-user:1' | sha256sum
    EXPECT_EQ(registry::user_key(1), "c7f7914ae6967a0198c3923a47e639ec54ed6e1c74b31d7c756427b993ec8d5f");
    EXPECT_EQ(registry::user_key(1).size(), 64u);
}

TEST(Registry, BaseAddressRules) {
    struct Case {
        const char* value;
        std::optional<std::string> base;
    };
    // Spaces around the address and slashes at its end are dropped. Plain http is accepted only
    // for this machine. A user name in the address, another scheme, no host or no scheme gives no
    // base at all.
    const std::vector<Case> cases = {
        {" https://reg.example/api// ", "https://reg.example/api"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost/", "http://localhost"},
        {"http://reg.example", std::nullopt},
        {"https://user:pw@reg.example", std::nullopt},
        {"ftp://reg.example", std::nullopt},
        {"https://", std::nullopt},
        {"reg.example", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(registry::clean_base_url(c.value), c.base) << c.value;
}

TEST(Registry, ParsingKeepsOneEntryPerAskedIdAndRefusesAMissingNow) {
    // User 1 has a third number, which is ignored. User 2 has a negative time and user 3 only one
    // number, so neither counts as registered. User 4 is not in the answer.
    const auto answer = json::parse(users_answer({{1, "[10,20,99]"}, {2, "[-1,5]"}, {3, "[7]"}}, 100));
    // The ids are asked out of order on purpose: entries follow the question, which puts user 1 at
    // index 1.
    auto lookup = registry::parse_lookup(answer, {3, 1, 2, 4});
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->now, 100u);
    ASSERT_EQ(lookup->entries.size(), 4u);
    EXPECT_EQ(lookup->entries[1].user_id, 1u);
    EXPECT_TRUE(lookup->entries[1].registered);
    EXPECT_EQ(lookup->entries[1].first_seen, 10u);
    EXPECT_EQ(lookup->entries[1].last_seen, 20u);
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_FALSE(lookup->entries[i].registered) << i;
    // One bad pair costs only its own entry, but a missing "now" or "users" that is not an object
    // refuses the whole answer.
    EXPECT_FALSE(registry::parse_lookup(json::parse(R"({"users":{}})"), {1}));
    EXPECT_FALSE(registry::parse_lookup(json::parse(R"({"users":[],"now":1})"), {1}));
}

TEST(Registry, ALookupAsksInBatchesOf50AndAnswersOnce) {
    TaskRun run;
    ScopedRegistry scoped(run.http.base_url());
    // All three batches get the same answer. Only the first one asked for user 7, so the key must
    // not register anybody else in the other two.
    run.http.on("POST", "/v1/lookup", [](const auto&) { return HttpReply::json(200, users_answer({{7, "[1,2]"}}, 9)); });
    std::vector<std::uint64_t> ids;
    for (std::uint64_t id = 1; id <= 120; ++id) ids.push_back(id);
    auto events = run.run(registry::lookup_task(run.sink(), ids));
    // The batches are merged into one event, in the order of the ids, so user 7 sits at index 6.
    const auto& result = only<backend::Event::RegistryResult>(events);
    ASSERT_EQ(result.entries.size(), 120u);
    EXPECT_TRUE(result.entries[6].registered);
    EXPECT_EQ(result.now, 9u);
    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::vector<std::size_t> sizes = {50, 50, 20};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(body_of(requests[i]).at("keys").as_array().size(), sizes[i]);
    // What travels is the hashed key, not the user id.
    EXPECT_EQ(body_of(requests[0]).at("keys").at(0), json::value(registry::user_key(1)));
    // No token and no client identity travel to the registry.
    for (const auto& [name, value] : requests[0].headers) EXPECT_NE(name, "Authorization");
}

TEST(Registry, AFailedBatchOrAMissingAddressSendsNothing) {
    TaskRun run;
    // No address is set yet at this point, so the lookup ends before a request is made.
    EXPECT_TRUE(run.run(registry::lookup_task(run.sink(), {1})).empty());
    EXPECT_TRUE(run.requests().empty());
    ScopedRegistry scoped(run.http.base_url());
    run.http.on("POST", "/v1/lookup", [](const auto&) { return HttpReply::json(503, "{}"); });
    // A failing registry produces no event, not even an error for the user.
    EXPECT_TRUE(run.run(registry::lookup_task(run.sink(), {1})).empty());
}

TEST(Registry, AnAnswerPast65536BytesIsRefusedEvenAsValidJson) {
    // An answer of exactly the limit is taken, and one byte more is refused.
    for (const std::size_t size : {registry::kAnswerLimit, registry::kAnswerLimit + 1}) {
        TaskRun run;
        ScopedRegistry scoped(run.http.base_url());
        std::string answer = R"({"users":{},"now":7})";
        // Trailing spaces keep the JSON valid at either size, so only the length can be the reason
        // for a refusal.
        answer.resize(size, ' ');
        run.http.on("POST", "/v1/lookup", [answer](const auto&) { return HttpReply::json(200, answer); });
        const auto events = run.run(registry::lookup_task(run.sink(), {1}));
        EXPECT_EQ(events.size(), size == registry::kAnswerLimit ? 1u : 0u) << size << " bytes";
    }
}

TEST(Registry, AWithdrawRepeatsAfterGrowingPausesUntilItSucceeds) {
    TaskRun run;
    ScopedRegistry scoped(run.http.base_url());
    int calls = 0;
    run.http.on("POST", "/v1/bye", [&](const auto&) {
        // The count goes up before it is compared, so calls 1 and 2 fail and call 3 succeeds.
        return ++calls < 3 ? HttpReply::json(500, "{}") : HttpReply::json(200, users_answer({}, 5));
    });
    const auto start = run.clock->now();
    // The false makes this a withdrawal, which goes to /v1/bye. The one event comes after the call
    // that succeeded.
    auto events = run.run(registry::announce_task(run.sink(), 42, false));
    const auto& result = only<backend::Event::RegistryResult>(events);
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].user_id, 42u);
    EXPECT_FALSE(result.entries[0].registered);
    EXPECT_EQ(calls, 3);
    // The pause is 60 s after the first failure and doubles to 120 s after the second, 180 s in
    // all on the harness clock.
    EXPECT_EQ(run.clock->now() - start, std::chrono::seconds(60 + 120));
    // The body holds the hashed key and nothing else.
    EXPECT_EQ(body_of(run.requests()[0]), json::parse(json::serialize(json::object{{"key", registry::user_key(42)}})));
}

}  // namespace
