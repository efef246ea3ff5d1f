// The Spotify presence poll and the game activities against the fake
// service, its Spotify stand-in and an injected clock.

#include <gtest/gtest.h>

#include "backend/activity_tasks.hpp"
#include "backend/presence_task.hpp"
#include "backend/spotify_presence.hpp"
#include "discord/spotify/spotify.hpp"
#include "support/fake_service/spotify_stand_in.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

// The track is 1000 ms into its 200000 ms. Tests that check start and end times work them out from
// these two numbers.
const char* kPlaying = R"({"is_playing":true,"currently_playing_type":"track","progress_ms":1000,
    "item":{"id":"trk","name":"Song","duration_ms":200000,"artists":[{"id":"a1","name":"A"},{"id":"a2","name":"B"}],
            "album":{"id":"alb","name":"Album","images":[{"url":"https://i.scdn.co/image/abc"}]}}})";

// "acct" is the connection id the fixture serves, so counting requests to this path counts token
// fetches.
constexpr std::string_view kAccessToken = "/api/v9/users/@me/connections/spotify/acct/access-token";

// Without a start the whole timestamps object is left out, which is how a missing start differs
// from a start of zero.
json::value activity(std::string_view sync, std::optional<std::uint64_t> start) {
    json::object value{{"sync_id", sync}};
    if (start) value["timestamps"] = json::object{{"start", *start}};
    return value;
}

TEST(SameSpotifyActivity, SameTrackWithinThreeSeconds) {
    using Maybe = std::optional<json::value>;
    EXPECT_TRUE(backend::same_spotify_activity(std::nullopt, std::nullopt));
    EXPECT_FALSE(backend::same_spotify_activity(Maybe(activity("t", 1)), std::nullopt));
    // Starts 2999 ms apart are the same activity and starts 3000 ms apart are not, so the limit
    // itself is outside. The start is worked out anew on each poll and moves a little, hence the
    // allowance.
    EXPECT_TRUE(backend::same_spotify_activity(Maybe(activity("t", 10000)), Maybe(activity("t", 12999))));
    EXPECT_FALSE(backend::same_spotify_activity(Maybe(activity("t", 10000)), Maybe(activity("t", 13000))));
    EXPECT_FALSE(backend::same_spotify_activity(Maybe(activity("t", 10000)), Maybe(activity("u", 10000))));
    // A missing start must not be read as 0, since 0 and 1 would lie within the three seconds and
    // count as equal.
    EXPECT_FALSE(backend::same_spotify_activity(Maybe(activity("t", std::nullopt)), Maybe(activity("t", 1))));
}

TEST(SpotifyActivity, BuildsTheListeningActivity) {
    // The start is the current time less the progress, 50000 - 1000 = 49000, and the end adds the
    // duration, 49000 + 200000 = 249000.
    auto built = backend::spotify_activity(json::parse(kPlaying), 42, 50000);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->at("state"), "A; B");
    // Only the last part of the image address is kept, behind the "spotify:" prefix.
    EXPECT_EQ(built->at("assets").at("large_image"), "spotify:abc");
    EXPECT_EQ(built->at("timestamps"), json::parse(R"({"start":49000,"end":249000})"));
    EXPECT_EQ(built->at("party").at("id"), "spotify:42");
    // Playing is not enough: an item that is not a track builds nothing, and neither does a paused
    // player.
    EXPECT_FALSE(backend::spotify_activity(json::parse(R"({"is_playing":true,"currently_playing_type":"episode"})"), 1, 0));
    EXPECT_FALSE(backend::spotify_activity(json::parse(R"({"is_playing":false})"), 1, 0));
}

class SpotifyPollTest : public ::testing::Test {
protected:
    SpotifyPollTest() {
        // The members exist before this body runs, so the fake service already has an address. The
        // base is set through a free function and outlasts the fixture, which is why the
        // destructor sets it again.
        discord::spotify::set_api_base(run_.http.base_url() + std::string(test_support::kSpotifyApiPrefix));
        test_support::serve_spotify_connection(run_.http, "acct", "sp-token");
    }
    ~SpotifyPollTest() override { discord::spotify::set_api_base(""); }

    // Runs one whole poll the way a caller has to: claim the slot first, then run the task, which
    // gives the slot back. A failed ASSERT here leaves only this helper, not the calling test.
    void poll(bool enabled = true) {
        ASSERT_TRUE(backend::claim_spotify_poll(*poll_, false));
        run_.run(backend::spotify_presence_task(run_.client, poll_, presence_, {Id(42), enabled, false}));
        // The task must clear busy on failure replies as well as on success, or the claim of the
        // next poll would be refused.
        EXPECT_FALSE(poll_->busy.load());
    }
    // Whole paths are compared, so a count for the connections list leaves out the access-token
    // path that starts the same way. Each match adds 1 as a converted bool.
    std::size_t count(std::string_view path) const {
        std::size_t found = 0;
        for (const auto& request : run_.requests()) found += request.path == path;
        return found;
    }

    TaskRun run_;
    // The poll state and the presence are kept across the polls of one test, which lets the token
    // and the shown track carry over. GoogleTest builds a new fixture per test, so nothing leaks
    // into the next.
    std::shared_ptr<backend::SpotifyPoll> poll_ = std::make_shared<backend::SpotifyPoll>();
    std::shared_ptr<backend::PresenceState> presence_ = std::make_shared<backend::PresenceState>();
    std::vector<json::value> updates_;
};

TEST_F(SpotifyPollTest, ATrackIsShownOnceAndKeptThroughAFailedPoll) {
    presence_->attach([this](json::value update) { updates_.push_back(std::move(update)); });
    // One reply for each of the four polls below, in order: playing, still playing, a server
    // failure, nothing playing.
    run_.http.script("GET", "/v1/me/player/currently-playing",
                     {HttpReply::json(200, kPlaying), HttpReply::json(200, kPlaying), HttpReply::empty(500),
                      HttpReply::empty(204)});
    poll();
    poll();  // the same track, its start moved by less than 3 s
    ASSERT_EQ(updates_.size(), 1u);
    EXPECT_EQ(updates_[0].at("d").at("activities").as_array().size(), 1u);
    poll();  // 500: the presence stays
    EXPECT_EQ(updates_.size(), 1u);
    // A failed poll says nothing about the player, so the track stays. Only an answer that nothing
    // plays may remove it.
    EXPECT_TRUE(presence_->spotify());
    poll();  // 204: nothing plays
    // The removal is published too, which makes this the second update after the one that showed
    // the track.
    EXPECT_EQ(updates_.size(), 2u);
    EXPECT_FALSE(presence_->spotify());
    EXPECT_EQ(count(kAccessToken), 1u) << "the token is reused";
}

TEST_F(SpotifyPollTest, ANewSignInStartsWithoutTheLastAccountsTrack) {
    run_.http.on("GET", "/v1/me/player/currently-playing", [](const auto&) { return HttpReply::json(200, kPlaying); });
    poll();
    ASSERT_TRUE(presence_->spotify());
    // Taken before the reset, so the last check can ask for growth without fixing how many lookups
    // the first poll made.
    const auto looked_up = count("/api/v9/users/@me/connections");
    // What the backend does on connect; then the new account's settings arrive.
    presence_->reset(1000);
    // The poll state is a separate object that resetting the presence does not touch. Without this
    // call it would go on using the Spotify link of the account before.
    backend::forget_spotify_account(*poll_);
    presence_->set_from_settings("online", std::nullopt, 60);
    // The settings arriving after a reset must not bring the old track back, so the list is empty
    // until the next poll.
    EXPECT_EQ(presence_->build_update(1000).at("d").at("activities"), json::array()) << "the old track is not shown";
    // Attached only now, so the updates counted below come from this point on and not from the
    // first account's poll.
    presence_->attach([this](json::value update) { updates_.push_back(std::move(update)); });
    poll();  // the same track, now the new session's
    ASSERT_EQ(updates_.size(), 1u) << "published again, not taken for the one already shown";
    EXPECT_EQ(updates_[0].at("d").at("activities").as_array().size(), 1u);
    EXPECT_GT(count("/api/v9/users/@me/connections"), looked_up) << "the last account's Spotify link is looked up again";
}

TEST_F(SpotifyPollTest, TheTokenLivesFortyFiveMinutesAndA401ForgetsIt) {
    run_.http.on("GET", "/v1/me/player/currently-playing", [](const auto&) { return HttpReply::empty(204); });
    poll();
    // One second short of its lifetime the token is still used. One second later, exactly at the
    // lifetime, it is fetched again, so the limit itself already counts as expired.
    run_.clock->advance(backend::kSpotifyTokenLifetime - std::chrono::seconds(1));
    poll();
    EXPECT_EQ(count(kAccessToken), 1u);
    run_.clock->advance(std::chrono::seconds(1));
    poll();
    EXPECT_EQ(count(kAccessToken), 2u);

    // From here the player answers 401 in place of the 204 registered above.
    run_.http.on("GET", "/v1/me/player/currently-playing", [](const auto&) { return HttpReply::empty(401); });
    // The first of these polls uses the second token and drops it on the 401, and the next has to
    // fetch a third. The clock stands still in between, so expiry can't explain the fetch.
    poll();
    poll();
    // Exactly three also shows that a poll refused with 401 does not fetch a token and try again
    // by itself.
    EXPECT_EQ(count(kAccessToken), 3u) << "after a 401 the token is fetched again";
}

TEST_F(SpotifyPollTest, WithoutSpotifyNothingIsAskedForTenMinutes) {
    // This takes the place of the connection the fixture serves. An account that is linked but has
    // show_activity off is treated like one without Spotify.
    run_.http.on("GET", "/api/v9/users/@me/connections", [](const auto&) {
        return HttpReply::json(200, R"([{"type":"spotify","id":"acct","show_activity":false}])");
    });
    poll();
    run_.clock->advance(backend::kNoSpotifyLifetime - std::chrono::seconds(1));
    poll();
    EXPECT_EQ(count("/api/v9/users/@me/connections"), 1u);
    // With no usable link the poll ends after the connections list, before the player is asked.
    EXPECT_EQ(count("/v1/me/player/currently-playing"), 0u);
    // The clock now stands exactly at the end of the waiting time, which is enough for a new
    // lookup.
    run_.clock->advance(std::chrono::seconds(1));
    poll();
    EXPECT_EQ(count("/api/v9/users/@me/connections"), 2u);
}

TEST_F(SpotifyPollTest, OnePollAtATimeAndDisabledRemovesTheTrack) {
    ASSERT_TRUE(backend::claim_spotify_poll(*poll_, false));
    EXPECT_FALSE(backend::claim_spotify_poll(*poll_, false)) << "a second poll is dropped while one runs";
    // The slot was claimed by hand and no task runs to release it. Left set, it would make the
    // claim inside poll() fail.
    poll_->busy = false;

    run_.http.on("GET", "/v1/me/player/currently-playing", [](const auto&) { return HttpReply::json(200, kPlaying); });
    poll();
    EXPECT_TRUE(presence_->spotify());
    const auto asked = run_.requests().size();
    // A disabled poll still has to run, because it is what takes the shown track away. The
    // unchanged request count shows that it does so without using the network.
    poll(false);
    EXPECT_FALSE(presence_->spotify());
    EXPECT_EQ(run_.requests().size(), asked);
}

TEST(ApplicationId, OnlyDecimalSnowflakes) {
    EXPECT_EQ(backend::application_id_from("1234"), Id(1234));
    // Signs, spaces and trailing letters are refused although many number parsers accept them,
    // since the id becomes part of request paths. The twenty nines are larger than a 64-bit number
    // can hold.
    for (auto text : {"", "12a", "-1", "+1", "1/../2", "99999999999999999999", " 1"})
        EXPECT_FALSE(backend::application_id_from(text)) << text;
}

TEST(NeedsAppAssets, OnlyForAssetNames) {
    // Only a plain name such as "logo" has to be looked up in the application's asset list. Digits
    // are taken as an asset id already, a web address goes another way, and "mp:" marks an image
    // that is already resolved.
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"assets":{"large_image":"1234"}})", false},
        {R"({"assets":{"large_image":"logo"}})", true},
        {R"({"assets":{"small_image":"https://x/y.png"}})", false},
        {R"({"assets":{"large_image":"mp:external/x"}})", false},
        {R"({})", false},
    };
    for (const auto& [text, needed] : cases) EXPECT_EQ(backend::needs_app_assets(json::parse(text)), needed) << text;
}

TEST(SetActivity, CompletesNamesAndImagesOnceAndDropsAStaleList) {
    TaskRun run;
    run.http.on("GET", "/api/v9/oauth2/applications/7/rpc", [](const auto&) { return HttpReply::json(200, R"({"name":"Game"})"); });
    run.http.on("GET", "/api/v9/oauth2/applications/7/assets",
                [](const auto&) { return HttpReply::json(200, R"([{"name":"logo","id":"555"}])"); });
    run.http.on("POST", "/api/v9/applications/7/external-assets", [](const auto&) {
        return HttpReply::json(200, R"([{"url":"https://img/x.png","external_asset_path":"external/x"}])");
    });
    auto cache = std::make_shared<backend::RpcActivityCache>();
    auto presence = std::make_shared<backend::PresenceState>();
    // The activity has no name, one image given by asset name and one by web address, so
    // completing it needs all three routes above.
    const auto played = json::parse(R"({"details":"Level 1","assets":{"large_image":"logo","small_image":"https://img/x.png"}})");
    Command::SetActivity command{{{Id(7), played}}};

    // The cache holds the number of the newest command. A task started with 1 while the cache says
    // 2 belongs to an older one, and its list must not be stored.
    cache->generation = 2;
    run.run(backend::set_activity_task(run.client, cache, presence, command, 1));
    EXPECT_TRUE(presence->games().empty()) << "a newer command's list wins";

    run.run(backend::set_activity_task(run.client, cache, presence, command, 2));
    const auto games = presence->games();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].at("name"), "Game");
    EXPECT_EQ(games[0].at("application_id"), "7");
    // "logo" is replaced by its asset id 555, and the web address by "mp:" in front of the path
    // the service returned.
    EXPECT_EQ(games[0].at("assets"), json::parse(R"({"large_image":"555","small_image":"mp:external/x"})"));

    // Counts the name lookup and the external image request over both runs; the asset list is left
    // out. The total has to be two even if the dropped run had already asked.
    std::size_t lookups = 0;
    for (const auto& request : run.requests()) lookups += request.method == "POST" || request.path.ends_with("/rpc");
    EXPECT_EQ(lookups, 2u) << "names and external images are asked once";

    // The number is still 2, so this command counts as current. An outdated one would leave the
    // list as it was.
    run.run(backend::set_activity_task(run.client, cache, presence, {}, 2));
    EXPECT_TRUE(presence->games().empty()) << "an empty list clears the games";
}

}  // namespace

namespace {

using backend::kIdleAfterMs;
namespace json = boost::json;

// The three fields of a presence update that idleness changes, in types that compare directly.
struct Shown {
    std::string status;
    std::uint64_t since;
    bool afk;
};

// Reads the state from the update that would be sent, not from private fields. A missing field or
// one of another type throws, which fails the test.
Shown shown(const backend::PresenceState& presence) {
    const auto d = presence.build_update(0).at("d");
    return {std::string(d.at("status").as_string()), d.at("since").to_number<std::uint64_t>(), d.at("afk").as_bool()};
}

TEST(PresenceIdle, IdleAfterTenMinutesAfkAfterTheTimeout) {
    // idle_for_ms is the time since the last activity. The other inputs are what the settings
    // hold, and the last two fields are what the update must say.
    struct Case {
        std::string status;
        std::uint32_t timeout_secs;
        std::uint64_t idle_for_ms;
        std::string sent;
        bool afk;
    };
    // Idle and afk have separate limits. With a 60 s timeout exactly 60 s is not afk yet and 61 s
    // is, while a timeout of 0 is afk at once. Passing the idle limit sets afk even when the
    // timeout is 3600 s. "mobile" turns idle as "online" does, and "dnd" keeps its name.
    const Case cases[] = {
        {"online", 60, 60'000, "online", false},     {"online", 60, 61'000, "online", true},
        {"online", 0, 0, "online", true},            {"online", 3600, kIdleAfterMs, "online", false},
        {"online", 3600, kIdleAfterMs + 1, "idle", true}, {"dnd", 60, kIdleAfterMs + 1, "dnd", true},
        {"mobile", 60, kIdleAfterMs + 1, "idle", true},   {"", 60, 0, "online", false},
    };
    constexpr std::uint64_t kLastActive = 5'000'000;
    for (const auto& c : cases) {
        backend::PresenceState presence;
        std::vector<json::value> sent;
        presence.attach([&](json::value update) { sent.push_back(std::move(update)); });
        presence.set_from_settings(c.status, std::nullopt, c.timeout_secs);
        // Applying the settings may publish an update of its own. Clearing the list makes the
        // count below cover only the tick.
        sent.clear();
        // The first argument is the current time and the second the last activity, so their
        // difference is the idle time of the case.
        const bool away = presence.tick(kLastActive + c.idle_for_ms, kLastActive);
        const auto now = shown(presence);
        EXPECT_EQ(now.status, c.sent) << c.status << " " << c.idle_for_ms;
        EXPECT_EQ(now.afk, c.afk) << c.status << " " << c.idle_for_ms;
        // The limit is strict: exactly kIdleAfterMs is still active. This also holds for "dnd",
        // whose since is set to the last activity although its status does not change.
        const bool idle = c.idle_for_ms > kIdleAfterMs;
        EXPECT_EQ(now.since, idle ? kLastActive : 0u);
        EXPECT_EQ(away, idle || c.afk);
        EXPECT_EQ(sent.size(), (idle || c.afk) ? 1u : 0u) << "a change is sent, no change isn't";
    }
}

TEST(PresenceIdle, ActivityEndsIdlenessAndInvisibleShowsNothing) {
    backend::PresenceState presence;
    presence.set_from_settings("online", json::parse(R"({"type":4,"name":"Custom Status","state":"hi"})"), 60);
    // The idle time is kIdleAfterMs + 10 - 5, five past the limit.
    presence.tick(kIdleAfterMs + 10, 5);
    EXPECT_EQ(shown(presence).status, "idle");
    // The current time and the last activity are equal here, so the idle time is zero and all
    // three fields must go back.
    presence.tick(kIdleAfterMs + 20, kIdleAfterMs + 20);
    const auto back = shown(presence);
    EXPECT_EQ(back.status, "online");
    EXPECT_EQ(back.since, 0u);
    EXPECT_FALSE(back.afk);
    // Going idle and coming back must not lose the custom status.
    EXPECT_EQ(presence.build_update(0).at("d").at("activities").as_array().size(), 1u);
    // The same custom status is given again, so the empty list comes from "invisible" alone.
    presence.set_from_settings("invisible", json::parse(R"({"type":4,"name":"Custom Status","state":"hi"})"), 60);
    EXPECT_EQ(presence.build_update(0).at("d").at("activities"), json::array());
}

TEST(ActivityClock, APointerMovementCountsHalfASecondLater) {
    backend::ActivityClock clock;
    EXPECT_EQ(clock.last_active(100, 5000), 100u) << "nothing yet: the start";
    clock.note_pointer(1000);
    // The movement at 1000 counts from 1500. One millisecond earlier the answer is still the
    // start, and once it counts the time reported is 1500, not 1000.
    EXPECT_EQ(clock.last_active(100, 1499), 100u);
    EXPECT_EQ(clock.last_active(100, 1500), 1500u);
    clock.note_pointer(3000);  // the first movement now counts for good
    // The second movement counts from 3500 and is still pending at 3100, so the settled 1500 is
    // the answer. Had it simply replaced the first, the result would have fallen back to the
    // start.
    EXPECT_EQ(clock.last_active(100, 3100), 1500u);
    clock.note_activity(3200);
    clock.note_activity(3150);  // never backwards
    EXPECT_EQ(clock.last_active(100, 3300), 3200u);
    // The movement noted at 3000 outlives the activity noted in between and takes over once its
    // half second has passed.
    EXPECT_EQ(clock.last_active(100, 3500), 3500u);
}

TEST(ActivityClock, WakesOnlyWhileAwayAndAnOldTicketLeavesTheNewWaker) {
    backend::ActivityClock clock;
    int first = 0, second = 0;
    // There is room for one waker: setting the second replaces the first, and the tickets tell
    // them apart.
    const auto old_ticket = clock.set_waker([&] { ++first; });
    const auto ticket = clock.set_waker([&] { ++second; });
    clock.note_activity(10);
    EXPECT_EQ(second, 0) << "not away";
    // A late cleanup by the former owner must do nothing. If it cleared whatever is set, the count
    // of two below would stay at zero.
    clock.clear_waker(old_ticket);
    clock.set_away(true);
    clock.note_activity(20);
    // A pointer movement wakes at once, although it counts as activity only half a second later.
    clock.note_pointer(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    clock.clear_waker(ticket);
    clock.note_activity(40);
    EXPECT_EQ(second, 2);
}

TEST(PresenceTask, ActivityWhileAwayTicksAtOnce) {
    // The interval never passes here: only the wake-up can tick.
    boost::asio::io_context context;
    backend::ActivityClock activity;
    auto presence = std::make_shared<backend::PresenceState>();
    std::vector<json::value> sent;
    presence->attach([&](json::value update) { sent.push_back(std::move(update)); });
    // The task reads its time from this variable, so idleness takes no real waiting and changes
    // only when the test says so.
    std::uint64_t now = 1'000;
    auto ticker = std::make_shared<backend::PresenceTicker>(context.get_executor());
    bool ended = false;
    boost::asio::co_spawn(context,
                          backend::presence_task(ticker, presence, activity, [&] { return now; }, std::chrono::hours(1)),
                          [&](std::exception_ptr) { ended = true; });
    // Runs the task up to its first wait without blocking. It takes its starting time of 1000
    // here, so now must not move earlier.
    context.poll();
    EXPECT_TRUE(sent.empty());

    now = 1'000 + kIdleAfterMs + 1;
    // Away has to be set before the pointer is noted, because a note wakes the task only while
    // away.
    activity.set_away(true);
    // Noted at now - 400, the movement counts from now + 100. The last activity is thus still the
    // start at 1000, and the idle time is one past the limit.
    activity.note_pointer(now - 400);  // a twitch that doesn't count yet
    // Waits for the first update in steps of 10 ms, for about ten seconds at most, so a missed
    // wake-up fails the test instead of hanging it.
    for (int i = 0; i < 1000 && sent.empty(); ++i) context.run_one_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().at("d").at("status"), "idle");
    EXPECT_EQ(sent.front().at("d").at("since"), 1'000);

    // Stopping is posted to the context that runs the task. The task then has to finish by itself,
    // which the completion handler records.
    boost::asio::post(context, [ticker] { ticker->stop(); });
    context.run_for(std::chrono::seconds(10));
    EXPECT_TRUE(ended);
}

TEST(PresenceTask, ANewCustomStatusEndsOnTimeAndTheInterfaceIsTold) {
    // The interval never passes here: the custom status's end wakes the task.
    boost::asio::io_context context;
    backend::ActivityClock activity;
    auto presence = std::make_shared<backend::PresenceState>();
    std::vector<json::value> sent;
    int expired = 0;
    presence->attach([&](json::value update) { sent.push_back(std::move(update)); });
    // The expiry goes out in two ways, as an update through the attached function and as this call
    // for the interface.
    presence->set_expiry_callback([&] { ++expired; });
    std::uint64_t now = 1'000'000;
    auto ticker = std::make_shared<backend::PresenceTicker>(context.get_executor());
    boost::asio::co_spawn(context,
                          backend::presence_task(ticker, presence, activity, [&] { return now; }, std::chrono::hours(1)),
                          [](std::exception_ptr) {});
    // The task must already be waiting when the status is set, or it would simply see the end when
    // it starts.
    context.poll();

    // Set while the task waits its hour: it re-arms for the end at once.
    presence->set_from_settings(
        "online", json::parse(R"({"type":4,"name":"Custom Status","state":"brb","timestamps":{"end":1000005}})"), 60);
    // The status ends at 1000005, five milliseconds after the current time, so it is still shown.
    EXPECT_EQ(presence->build_update(now).at("d").at("activities").as_array().size(), 1u);
    // The end itself already counts as over. The time is moved before the context runs again, so
    // the woken task finds the end reached.
    now = 1'000'005;
    for (int i = 0; i < 1000 && expired == 0; ++i) context.run_one_for(std::chrono::milliseconds(10));
    EXPECT_EQ(expired, 1);
    // The end is forgotten together with the status, so the task has nothing left to wake for and
    // the call can't come twice.
    EXPECT_FALSE(presence->custom_status_end());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().at("d").at("activities"), json::array());
    EXPECT_FALSE(presence->expire_custom_status(now)) << "nothing left to expire";

    boost::asio::post(context, [ticker] { ticker->stop(); });
    context.run_for(std::chrono::seconds(10));
}

}  // namespace
