// Profiles, DMs and message requests against the fake service.

#include <gtest/gtest.h>

#include "backend/people_tasks.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

// Sixty ids become three requests, for ids 1 to 25, 26 to 50 and 51 to 60, each answered in a
// different way so that one run covers a list, a failure and a body of the wrong shape.
TEST(MessageRequests, AreAskedInChunksOfTwentyFiveInOrder) {
    TaskRun run;
    run.http.on("GET", "/api/v9/users/@me/message-requests/supplemental-data", [](const auto& request) {
        // The ampersand after 26 ties this to the second chunk, where 27 follows. The last chunk
        // is known by 51, its first id.
        if (request.target.find("channel_ids=26&") != std::string::npos)
            return HttpReply::json(500, R"({"message":"oops"})");
        if (request.target.find("channel_ids=51") != std::string::npos)
            return HttpReply::json(200, R"({"not":"a list"})");
        // Two of the four entries survive. The first has "+1" outside and "1" in its message and
        // is expected as Id 1, and the second gives its id as a bare number. An id of "x" or a
        // null preview drops the entry without spoiling the list.
        return HttpReply::json(
            200, R"([{"channel_id":"+1","message_preview":{"id":"9","channel_id":"1","content":"hi","author":{"id":"3","username":"c"}}},
                     {"channel_id":2,"message_preview":{"id":"8","channel_id":"2","content":"yo","author":{"id":"3","username":"c"}}},
                     {"channel_id":"x","message_preview":{}}, {"message_preview":null}])");
    });
    std::vector<Id> ids;
    for (std::uint64_t id = 1; id <= 60; ++id) ids.push_back(Id(id));
    auto events = run.run(backend::load_message_requests_task(run.context(), {ids}));

    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::size_t> chunk_sizes;
    for (const auto& request : requests) {
        const auto query = request.target.substr(request.target.find('?') + 1);
        // Parameters are joined by ampersands, so there is one more parameter than there are
        // ampersands: 24 of them mean 25 ids.
        chunk_sizes.push_back(static_cast<std::size_t>(std::count(query.begin(), query.end(), '&')) + 1);
    }
    EXPECT_EQ(chunk_sizes, (std::vector<std::size_t>{25, 25, 10}));
    EXPECT_TRUE(requests[0].target.ends_with("?channel_ids=1&channel_ids=2&channel_ids=3&channel_ids=4&channel_ids=5&"
                                             "channel_ids=6&channel_ids=7&channel_ids=8&channel_ids=9&channel_ids=10&"
                                             "channel_ids=11&channel_ids=12&channel_ids=13&channel_ids=14&channel_ids=15&"
                                             "channel_ids=16&channel_ids=17&channel_ids=18&channel_ids=19&channel_ids=20&"
                                             "channel_ids=21&channel_ids=22&channel_ids=23&channel_ids=24&channel_ids=25"));

    // The failed middle chunk is only logged; an answer that is not a list is an empty chunk.
    ASSERT_EQ(events.size(), 2u);
    // Events keep the order of the chunks, so the first belongs to ids 1 to 25 and the second to
    // ids 51 to 60. std::get throws if an event is of another kind, which fails the test.
    const auto& first = std::get<Event::MessageRequestsLoaded>(events[0].value);
    ASSERT_EQ(first.previews.size(), 2u);
    EXPECT_EQ(first.previews[0].channel_id, Id(1));
    EXPECT_EQ(first.previews[1].channel_id, Id(2));
    EXPECT_TRUE(std::get<Event::MessageRequestsLoaded>(events[1].value).previews.empty());
}

TEST(MessageRequests, NoIdsSendNothing) {
    TaskRun run;
    EXPECT_TRUE(run.run(backend::load_message_requests_task(run.context(), {})).empty());
    EXPECT_TRUE(run.requests().empty());
}

TEST(MessageRequests, AcceptPutsTheConsentAndDeclineDeletesWithoutBody) {
    TaskRun run;
    run.http.on("PUT", "/api/v9/channels/4/recipients/@me", [](const auto&) { return HttpReply::empty(204); });
    run.http.on("DELETE", "/api/v9/channels/4/recipients/@me",
                [](const auto&) { return HttpReply::json(403, R"({"message":"No"})"); });
    // A successful answer posts no event at all, so whoever sent the command hears back only when
    // it fails.
    EXPECT_TRUE(run.run(backend::answer_message_request_task(run.context(), {Id(4), true})).empty());
    auto declined = run.run(backend::answer_message_request_task(run.context(), {Id(4), false}));
    // A refusal gives two events in a fixed order: the text for the user, then the channel and the
    // answer that failed, so the receiver can tell which request is still open.
    ASSERT_EQ(declined.size(), 2u);
    EXPECT_EQ(std::get<Event::Error>(declined[0].value).text,
              "Couldn't answer the message request: Discord returned 403: No");
    const auto& failed = std::get<Event::MessageRequestAnswerFailed>(declined[1].value);
    EXPECT_EQ(failed.channel_id, Id(4));
    EXPECT_FALSE(failed.accept);
    const auto requests = run.requests();
    EXPECT_EQ(body_of(requests[0]), json::parse(R"({"consent_status":2})"));
    EXPECT_TRUE(requests[1].body.empty());
}

TEST(UserProfile, TagFollowsTheGuildAndTheQueryOnlyNamesOne) {
    // The run is built inside the loop, so requests()[0] is the request of this round and not the
    // one made without a guild.
    for (std::optional<Id> guild : {std::optional<Id>(), std::optional<Id>(Id(6))}) {
        TaskRun run;
        run.http.on("GET", "/api/v9/users/2/profile",
                    [](const auto&) { return HttpReply::json(200, R"({"user":{"id":"2","username":"b"}})"); });
        auto events = run.run(backend::load_user_profile_task(run.context(), {guild, Id(2)}));
        ASSERT_EQ(events.size(), 1u);
        // The event is tagged 1 when a guild was named and 0 when none was.
        EXPECT_EQ(backend::tag(events[0]), guild ? 1 : 0);
        EXPECT_TRUE(std::get<Event::UserProfileLoaded>(events[0].value).result);
        // The leading ampersand means that guild_id must follow another parameter. Without a guild
        // it has to be left out, not sent with a blank value.
        EXPECT_EQ(run.requests()[0].target.find("&guild_id=") != std::string::npos, guild.has_value());
    }
}

TEST(OpenDm, OpensTheChannelOrToastsTheMessage) {
    TaskRun run;
    // The scripted replies are used up in order: the first call opens channel 70 and the second,
    // with the same command, is refused.
    run.http.script("POST", "/api/v9/users/@me/channels",
                    {HttpReply::json(200, R"({"id":"70","type":1,"recipients":[{"id":"2","username":"b"}]})"),
                     HttpReply::json(400, R"({"message":"Cannot send messages to this user","code":50007})")});
    auto opened = run.run(backend::open_dm_task(run.context(), {Id(2)}));
    EXPECT_EQ(only<Event::DmOpened>(opened).channel.id, Id(70));
    auto refused = run.run(backend::open_dm_task(run.context(), {Id(2)}));
    EXPECT_EQ(only<Event::Error>(refused).text, "Couldn't open DM: Discord returned 400: Cannot send messages to this user");
}

}  // namespace
