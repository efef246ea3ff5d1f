// The App Directory's requests as the client sends them, against the fake
// service's directory: a search form-encoded and answered by name, and an
// authorisation accepted for a known app or refused for another.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "backend_harness.hpp"
#include "support/fake_service/app_directory_service.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::GatewayEvent;
using backend::Event;
namespace json = boost::json;

const Event::RequestDone& request_done(const std::optional<backend::TaggedEvent>& event) {
    return std::get<Event::RequestDone>(event->event.value);
}

TEST(AppDirectoryRequests, SearchAndAuthoriseAgainstTheService) {
    BackendRun run;
    auto connection = run.connect_ready(4, "tok-4");
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<GatewayEvent::Connected>());
    test_support::FakeAppDirectory directory;
    directory.apps = {json::parse(R"({"id":"100","name":"Music Bot"})").as_object(),
                      json::parse(R"({"id":"200","name":"Moderator"})").as_object()};
    std::vector<test_support::AcceptedAuthorization> accepted;
    test_support::serve_app_directory(run.http, directory, accepted);

    run.send({Command::Request{"ad:search", backend::HttpMethod::get,
                               "/application-directory-static/search?query=music+b&page=1&page_size=30&locale=en-GB&guild_id=9",
                               std::nullopt}});
    auto found = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(found);
    const auto& search = request_done(found);
    ASSERT_TRUE(search.result) << search.result.error().text;
    const auto& results = search.result->at("results").as_array();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].at("data").at("id"), "100");

    const json::value body{{"permissions", "8"}, {"authorize", true}, {"guild_id", "9"}, {"integration_type", 0}};
    run.send({Command::Request{"ad:authorize", backend::HttpMethod::post,
                               "/oauth2/authorize?client_id=100&scope=bot+applications.commands&integration_type=0", body}});
    auto added = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(added);
    ASSERT_TRUE(request_done(added).result);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].scope, "bot applications.commands");
    EXPECT_EQ(accepted[0].guild_id, "9");
    EXPECT_EQ(accepted[0].permissions, "8");

    run.send({Command::Request{"ad:authorize", backend::HttpMethod::post,
                               "/oauth2/authorize?client_id=999&scope=bot&integration_type=0", body}});
    auto refused = run.next_of<Event::RequestDone>();
    ASSERT_TRUE(refused);
    const auto& outcome = request_done(refused).result;
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().text, "Discord returned 404: Unknown Application");
    EXPECT_EQ(accepted.size(), 1u);
}

}  // namespace
