#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "discord/model/connected_account.hpp"
#include "hosts/connection_commands.hpp"

namespace kestrava::hosts {
namespace {

namespace json = boost::json;

// "/name word word | insert | alias" per entry, for comparing lists at a glance.
std::vector<std::string> shown(const std::vector<CommandEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        const auto& command = entry.command.as_object();
        std::string line = "/" + std::string(command.at("name").as_string());
        for (const auto& word : entry.path) line += " " + word;
        const auto& insert = command.at("insert");
        line += " | " + (insert.is_string() ? std::string(insert.as_string()) : std::string("-"));
        if (command.at("alias").as_bool()) line += " | alias";
        out.push_back(std::move(line));
    }
    return out;
}

AnswerView value(const json::value& v) { return {.present = true, .error = std::nullopt, .value = &v}; }

TEST(ConnectionCommands, EachCommandWordGivesTheUsernameThenTheProfile) {
    const json::value accounts = json::parse(R"([
        {"type": "youtube", "id": "UCabc", "name": "Chan", "verified": true},
        {"type": "", "id": "1", "name": "nobody"},
        {"type": "git hub", "id": "2", "name": "spaced"},
        {"type": "github", "id": "3", "name": "   "},
        {"type": "madeup", "id": "4", "name": "someone"}
    ])");
    const auto entries = share_items(value(accounts), {});
    discord::model::ConnectedAccount youtube;
    youtube.type = "youtube";
    youtube.id = "UCabc";
    youtube.name = "Chan";
    const std::string link = youtube.link().value_or("no link");
    EXPECT_EQ(shown(entries), (std::vector<std::string>{
                                  "/youtube username | Chan",
                                  "/youtube profile | " + link,
                                  "/yt username | Chan | alias",
                                  "/yt profile | " + link + " | alias",
                                  "/madeup username | someone",
                              }));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].source, "YouTube");
    EXPECT_EQ(entries[0].command.at("connection"), "youtube");
    EXPECT_EQ(entries[0].description, "Your YouTube username: Chan");
    for (const auto& entry : entries)
        EXPECT_EQ(entry.command.as_object().size(), 4u) << "name, connection, insert and alias: " << entry.command;
    EXPECT_EQ(entries.back().source, "madeup") << "an unknown type is named by itself";
}

TEST(ConnectionCommands, SpotifyPlaylistsFollowTheirAnswer) {
    const json::value accounts = json::parse(R"([{"type": "spotify", "id": "sp1", "name": "dj"}])");
    const json::value mixed = json::parse(R"([["Launch Mix", "https://open.spotify.com/playlist/a"], "stray",
                                              ["only a name"], [1, "https://x"]])");
    const json::value unusable = json::parse(R"(["stray", [1, 2]])");
    const json::value not_a_list = json::parse(R"({"items": []})");
    const auto playlists = [&](const AnswerView& answer) {
        std::vector<std::string> out;
        for (const auto& entry : share_items(value(accounts), answer))
            if (!entry.path.empty() && entry.path[0] == "playlist")
                out.push_back((entry.path.size() > 1 ? entry.path[1] : std::string("-")) + " | " +
                              entry.description + " | " +
                              (entry.command.at("insert").is_string() ? "insert" : "no insert"));
        return out;
    };
    struct Case {
        const char* name;
        AnswerView answer;
        std::vector<std::string> expected;
    } cases[] = {
        {"still loading", {}, {"- | Loading your playlists… | no insert"}},
        {"failed", {.present = true, .error = "rate limited", .value = nullptr}, {"- | Couldn't load your playlists: rate limited | no insert"}},
        {"one usable among strays", value(mixed), {"Launch Mix | A link to this playlist | insert"}},
        {"none usable", value(unusable), {"- | No public playlists on your Spotify profile | no insert"}},
        {"not a list", value(not_a_list), {"- | No public playlists on your Spotify profile | no insert"}},
    };
    for (const auto& c : cases) EXPECT_EQ(playlists(c.answer), c.expected) << c.name;
    // The username comes first.
    EXPECT_EQ(shown(share_items(value(accounts), {})).front(), "/spotify username | dj");
}

TEST(ConnectionCommands, NoAccountsAnswerMeansNoEntries) {
    const json::value playlists = json::parse(R"([["Mix", "https://open.spotify.com/playlist/a"]])");
    const json::value object = json::parse(R"({"type": "spotify"})");
    EXPECT_TRUE(share_items({}, value(playlists)).empty());
    EXPECT_TRUE(share_items({.present = true, .error = "HTTP 500", .value = nullptr}, value(playlists)).empty());
    EXPECT_TRUE(share_items(value(object), value(playlists)).empty());
}

TEST(ConnectionCommands, PlaylistsAreAskedForWhileSpotifyIsTyped) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"/s", false}, {"/sp", true}, {"/SPOT", true}, {"/spotify", true}, {"/spotify playlist", true},
                 {"/spx", false}, {"/yt", false}};
    for (const auto& c : cases) EXPECT_EQ(asks_for_playlists(c.text), c.expected) << c.text;
    const json::value accounts = json::parse(R"([{"type": "github", "id": "1", "name": "a"},
                                                 {"type": "spotify", "id": "2", "name": "b"}])");
    const json::value github = json::parse(R"([{"type": "github", "id": "1", "name": "a"}])");
    EXPECT_TRUE(has_spotify_account(value(accounts)));
    EXPECT_FALSE(has_spotify_account(value(github)));
    EXPECT_FALSE(has_spotify_account({}));
}

}  // namespace
}  // namespace kestrava::hosts
