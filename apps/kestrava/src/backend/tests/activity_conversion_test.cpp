// A local program's activity as the gateway takes it, the Spotify activity,
// and the order the presence shows activities in.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "backend/activity_tasks.hpp"
#include "backend/presence_state.hpp"
#include "backend/spotify_presence.hpp"
#include "util/json_text.hpp"

namespace {

namespace backend = kestrava::backend;
namespace json = boost::json;
using discord::model::Id;

std::string converted(std::string_view activity) {
    const backend::ImageLookup lookup{{"logo", "555"}, {"https://img/x.png", "mp:external/x"}};
    return util::json::to_text(backend::presence_activity(json::parse(activity), Id(7), "Game", lookup),
                               {.sort_keys = true});
}

TEST(PresenceActivity, ConvertsAProgramsActivity) {
    struct Case {
        std::string_view activity;
        std::string_view sent;
    };
    const Case cases[] = {
        {R"({"type":1})", R"({"application_id":"7","name":"Game","type":0})"},
        {R"({"type":3,"name":"mine","emoji":{},"created_at":5,"sync_id":"s"})",
         R"({"application_id":"7","name":"Game","type":3})"},
        {R"({"details":"d","state":null,"party":{"id":"p"},"instance":true})",
         R"({"application_id":"7","details":"d","flags":1,"instance":true,"name":"Game","party":{"id":"p"},"type":0})"},
        {R"({"instance":false})", R"({"application_id":"7","instance":false,"name":"Game","type":0})"},
        // Seconds are made milliseconds; milliseconds stay; a fraction rounds after.
        {R"({"timestamps":{"start":1700000000,"end":1700000000000}})",
         R"({"application_id":"7","name":"Game","timestamps":{"end":1700000000000,"start":1700000000000},"type":0})"},
        {R"({"timestamps":{"start":1700000000.0006}})",
         R"({"application_id":"7","name":"Game","timestamps":{"start":1700000000001},"type":0})"},
        {R"({"timestamps":{"start":"1700000000"}})", R"({"application_id":"7","name":"Game","type":0})"},
        {R"({"timestamps":{"start":1e300}})",
         R"({"application_id":"7","name":"Game","timestamps":{"start":9223372036854775807},"type":0})"},
        // Images: an asset name through the map, "mp:" and digits as they are, others dropped.
        {R"({"assets":{"large_image":"logo","small_image":"https://img/x.png","large_text":"L","other":"o"}})",
         R"({"application_id":"7","assets":{"large_image":"555","large_text":"L","small_image":"mp:external/x"},)"
         R"("name":"Game","type":0})"},
        {R"({"assets":{"large_image":"unknown","small_image":"mp:a/b"}})",
         R"({"application_id":"7","assets":{"small_image":"mp:a/b"},"name":"Game","type":0})"},
        {R"({"assets":{"large_image":"","small_image":"12345","small_text":5}})",
         R"({"application_id":"7","assets":{"small_image":"12345"},"name":"Game","type":0})"},
        // Buttons: the first two, and only with as many addresses as labels.
        {R"({"buttons":[{"label":"a","url":"https://a"},{"label":"b","url":"https://b"},{"label":"c","url":"https://c"}]})",
         R"({"application_id":"7","buttons":["a","b"],"metadata":{"button_urls":["https://a","https://b"]},)"
         R"("name":"Game","type":0})"},
        {R"({"buttons":[{"label":"a"}]})", R"({"application_id":"7","name":"Game","type":0})"},
    };
    for (const auto& c : cases) EXPECT_EQ(converted(c.activity), c.sent) << c.activity;
}

TEST(SpotifyActivity, NothingUnlessATrackIsPlaying) {
    const char* kBase = R"({"is_playing":true,"item":{"id":"t","name":"Song","duration_ms":1000,
        "album":{"images":[{"url":"https://i.scdn.co/image/"}]}}})";
    auto playing = json::parse(kBase);
    auto shown = backend::spotify_activity(playing, 9, 5000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->at("assets"), json::object()) << "an image address ending in / gives no image";
    EXPECT_FALSE(shown->as_object().contains("state")) << "no artist names";
    EXPECT_EQ(shown->at("timestamps"), json::parse(R"({"start":5000,"end":6000})"));
    for (std::string_view change : {R"({"is_playing":false})", R"({"currently_playing_type":"episode"})"}) {
        auto changed = playing;
        const auto parsed = json::parse(change);
        for (const auto& [key, value] : parsed.as_object()) changed.as_object()[key] = value;
        EXPECT_FALSE(backend::spotify_activity(changed, 9, 5000)) << change;
    }
    auto without_duration = playing;
    without_duration.at("item").as_object().erase("duration_ms");
    EXPECT_FALSE(backend::spotify_activity(without_duration, 9, 5000));
    playing.as_object()["progress_ms"] = 6000;
    EXPECT_EQ(backend::spotify_activity(playing, 9, 5000)->at("timestamps").at("start"), 0);
}

std::vector<std::string> names_after_order(std::string_view list) {
    const auto parsed = json::parse(list);
    std::vector<json::value> activities(parsed.as_array().begin(), parsed.as_array().end());
    std::vector<std::string> names;
    for (const auto& activity : backend::presence::ordered_activities(std::move(activities)))
        names.emplace_back(activity.at("name").as_string());
    return names;
}

TEST(PresenceOrder, OneGameStaysAndTheListIsSortedByRank) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(names_after_order(R"([{"name":"custom","type":4},{"name":"game","type":0},{"name":"spotify","type":2}])"),
              (Names{"custom", "game", "spotify"}))
        << "one game: the order is kept";
    EXPECT_EQ(names_after_order(R"([{"name":"new","type":0,"created_at":9},{"name":"rich","type":0,"details":"d"}])"),
              Names{"rich"});
    EXPECT_EQ(names_after_order(R"([{"name":"old","type":0,"details":"d","created_at":1},
                                    {"name":"new","type":0,"state":"s","created_at":2}])"),
              Names{"new"});
    EXPECT_EQ(names_after_order(R"([{"name":"watching","type":3},{"name":"g1","type":0},{"name":"g2","type":0},
                                    {"name":"competing","type":5},{"name":"custom","type":4}])"),
              (Names{"custom", "competing", "g1", "watching"}));
}

TEST(PresencePayload, UnknownUntilTheSettingsAndNothingWhileInvisible) {
    backend::PresenceState presence;
    const auto identify = presence.reset(0);
    EXPECT_EQ(util::json::to_text(identify.at("d"), {.sort_keys = true}),
              R"({"activities":[],"afk":false,"since":0,"status":"unknown"})");
    presence.set_games({json::parse(R"({"name":"g","type":0})")});
    EXPECT_EQ(presence.build_update(0).at("d"), identify.at("d")) << "a game changes nothing while unknown";
    presence.set_from_settings("online", std::nullopt, 60);
    EXPECT_EQ(presence.build_update(0).at("d").at("activities").as_array().size(), 1u);
    presence.set_from_settings("invisible", json::parse(R"({"name":"Custom Status","type":4})"), 60);
    presence.set_spotify(json::parse(R"({"name":"Spotify","type":2})"));
    EXPECT_EQ(presence.build_update(0).at("d").at("activities"), json::array());
    EXPECT_EQ(presence.build_update(0).at("d").at("status"), "invisible");
}

}  // namespace
