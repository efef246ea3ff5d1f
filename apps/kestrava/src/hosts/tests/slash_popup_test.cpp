#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "hosts/slash_popup.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::hosts {
namespace {

CommandEntry entry(std::string source, const char* command, std::vector<std::string> path = {}) {
    return {std::move(source), std::move(path), boost::json::parse(command), std::nullopt, {}};
}

std::vector<std::string> names(const std::vector<CommandEntry>& list, std::string_view query) {
    std::vector<std::string> out;
    for (const auto& e : list) {
        if (!command_matches(e, query)) continue;
        std::string name(e.command.at("name").as_string());
        for (const auto& part : e.path) name += " " + part;
        out.push_back(name);
    }
    return out;
}

TEST(SlashPopup, HeightFollowsTheMatchesBetween140And420) {
    const std::pair<std::size_t, float> cases[] = {{0, 140}, {1, 170}, {3, 270}, {6, 420}, {10, 420}};
    for (const auto& [matches, height] : cases) EXPECT_EQ(slash_popup_height(matches), height) << matches;
}

TEST(SlashPopup, SelectionWrapsBothWaysAndStaysZeroWithoutRows) {
    struct Case {
        std::size_t selected;
        std::int32_t delta;
        std::size_t count, expected;
    } cases[] = {{0, -1, 5, 4}, {4, 1, 5, 0}, {2, 0, 5, 2}, {0, -1, 0, 0}, {3, 1, 0, 0}, {7, 0, 3, 1}, {1, -7, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(move_selection(c.selected, c.delta, c.count), c.expected) << c.selected << " " << c.delta;
}

TEST(SlashPopup, BuiltInsComeFirstThenTheIndexesMergeOnceByIdAndPathAndAllFilterByText) {
    i18n::set_language("xx");
    const auto list = slash_entries({entry("Shares", R"({"name": "share", "connection": "github"})", {"profile"})},
                                    {{entry("Server bot", R"({"id": "1", "name": "ban"})"),
                                      entry("Server bot", R"({"id": "2", "name": "role"})", {"add"}),
                                      entry("Server bot", R"({"name": "share"})")},
                                     {entry("My app", R"({"id": "1", "name": "ban"})"),
                                      entry("My app", R"({"id": "2", "name": "role"})", {"remove"}),
                                      entry("My app", R"({"name": "noid"})"),
                                      entry("My app", R"({"id": "9", "name": "sh", "alias": true})"),
                                      entry("My app", R"({"id": "8", "name": "/al", "alias": true})", {"go"})}});

    ASSERT_EQ(list[6].source, "Server bot") << "the server's copy of a shared command stays";
    EXPECT_EQ(names(list, ""), (std::vector<std::string>{"shrug", "tableflip", "unflip", "me", "spoiler",
                                                         "share profile", "ban", "role add", "share", "role remove"}))
        << "the built-ins come first; a second id-less entry of an index is a duplicate, the built-ins are not, nor "
           "do they hide an index's id-less entry; an alias needs a query";
    EXPECT_EQ(names(list, slash_query("//SH")), (std::vector<std::string>{"shrug", "share profile", "share", "sh"}));
    EXPECT_EQ(names(list, slash_query("/role r")), std::vector<std::string>{"role remove"});
    EXPECT_EQ(names(list, slash_query("/al g")), std::vector<std::string>{"/al go"})
        << "an alias's whole name, its path too and without its slashes, is what the query begins";
    EXPECT_TRUE(names(list, slash_query("/go")).empty()) << "an alias is found only from its beginning";
    EXPECT_EQ(names(slash_entries({}, {}), ""),
              (std::vector<std::string>{"shrug", "tableflip", "unflip", "me", "spoiler"}))
        << "without sharing entries or answers";

    const auto builtins = builtin_entries();
    EXPECT_EQ(builtins[0].source, "Built-in");
    {
        // The source is a key the popup shows in the window's language.
        struct English {
            ~English() { i18n::set_language("en-US"); }
        } back_to_english;
        i18n::set_language("pt-BR");
        EXPECT_EQ(i18n::tr_runtime(builtins[0].source), "Integrados");
        const auto* unnamed_app = R"({"application_commands":[{"name":"ping","application_id":"9"}]})";
        const auto answered = index_from_json(boost::json::parse(unnamed_app));
        ASSERT_EQ(answered.size(), 1u);
        i18n::set_language("es-ES");
        EXPECT_EQ(i18n::tr_runtime(answered[0].source), "Aplicación") << "an application without a name";
        EXPECT_EQ(i18n::tr_runtime(builtins[0].source), "Integrados");
    }
    EXPECT_EQ(builtins[0].command.at("description"), "Appends ¯\\_(ツ)_/¯ to your message.");
    EXPECT_FALSE(builtins[0].command.at("options").at(0).at("required").as_bool()) << "shrug";
    EXPECT_TRUE(builtins[3].command.at("options").at(0).at("required").as_bool()) << "me";
}

TEST(SlashPopup, SpotifyPlaylistsAreWantedFromThreeCharactersOn) {
    const std::pair<const char*, bool> cases[] = {{"/s", false},   {"/sp", true},         {"/SPOT", true},
                                                  {"/spx", false}, {"/spotify me", true}, {"spotify", false}};
    for (const auto& [text, wanted] : cases) EXPECT_EQ(wants_spotify_playlists(text), wanted) << text;
}

}  // namespace
}  // namespace kestrava::hosts

namespace kestrava::hosts {
namespace {

TEST(CommandIndex, SubCommandsExpandAndTheApplicationNamesTheSource) {
    const auto answer = boost::json::parse(R"({
        "applications": [{"id": "9", "name": "Helper", "icon": "abc"}, {"id": "8", "name": ""}, {"id": "7", "name": 7, "icon": 5}],
        "application_commands": [
            {"id": "1", "application_id": "9", "name": "ping", "options": [{"type": 3, "name": "target"}]},
            {"id": "2", "application_id": "9", "name": "role", "options": [
                {"type": 1, "name": "add"},
                {"type": 2, "name": "colour", "options": [{"type": 1, "name": "set"}, {"type": 3, "name": "stray"}]}]},
            {"id": "3", "application_id": "8", "name": "orphan"},
            {"id": "5", "application_id": "7", "name": "numbered"},
            {"id": "4", "application_id": "9"},
            "not a command"]})");
    const std::vector<CommandEntry> rows = index_from_json(answer);
    std::vector<std::pair<std::string, std::vector<std::string>>> got;
    for (const auto& row : rows) got.emplace_back(row.source + " " + std::string(row.command.at("name").as_string()), row.path);
    using Rows = std::vector<std::pair<std::string, std::vector<std::string>>>;
    EXPECT_EQ(got, (Rows{{"Helper ping", {}},
                         {"Helper role", {"add"}},
                         {"Helper role", {"colour", "set"}},
                         {"App orphan", {}},
                         {"App numbered", {}}}));
    EXPECT_EQ(rows[0].icon_url, "https://cdn.discordapp.com/app-icons/9/abc.png?size=64");
    EXPECT_EQ(rows[2].icon_url, rows[0].icon_url);
    EXPECT_EQ(rows[3].icon_url, std::nullopt);
    EXPECT_EQ(rows[4].icon_url, std::nullopt) << "a name or icon that is not a text counts as none";
    EXPECT_TRUE(index_from_json(boost::json::parse("[]")).empty());
}

TEST(CommandIndex, OnlyChatInputCommandsAreListedEachDescribedByItsDeepestName) {
    const auto answer = boost::json::parse(R"({
        "applications": [{"id": "9", "name": "Helper"}, {"id": "9", "name": "Shadow", "icon": "x"}],
        "application_commands": [
            {"id": "1", "application_id": "9", "type": 2, "name": "user command"},
            {"id": "2", "application_id": "9", "type": 3, "name": "message command"},
            {"id": "3", "application_id": "9", "type": 1, "name": "typed", "description": "Typed"},
            {"id": "4", "application_id": "7", "name": "untyped", "description": "Untyped"},
            {"id": "5", "application_id": "9", "name": "tag", "description": "Tags", "options": [
                {"type": 2, "name": "group", "description": "Group", "options": [
                    {"type": 1, "name": "one", "description": "First"}, {"type": 1, "name": "two", "description": "Second"}]},
                {"type": 1, "name": "plain", "description": "Plain"},
                {"type": 2, "name": "empty group", "options": []}]}]})");
    const std::vector<CommandEntry> rows = index_from_json(answer);
    struct Row {
        std::string source, name;
        std::vector<std::string> path;
        std::string description;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> got;
    for (const auto& row : rows)
        got.push_back({row.source, std::string(row.command.at("name").as_string()), row.path, row.description});
    EXPECT_EQ(got, (std::vector<Row>{{"Helper", "typed", {}, "Typed"},
                                     {"App", "untyped", {}, "Untyped"},
                                     {"Helper", "tag", {"group", "one"}, "First"},
                                     {"Helper", "tag", {"group", "two"}, "Second"},
                                     {"Helper", "tag", {"plain"}, "Plain"}}))
        << "types 2 and 3 never; the first application of an id names it";
    EXPECT_EQ(rows[0].icon_url, std::nullopt) << "the first application has no icon";
    EXPECT_EQ(rows[1].icon_url, std::nullopt);
}

}  // namespace
}  // namespace kestrava::hosts
