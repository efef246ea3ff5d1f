#include "hosts/connection_commands.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "connections/providers.hpp"
#include "discord/model/connected_account.hpp"
#include "i18n/i18n.hpp"
#include "picker/text_rules.hpp"
#include "util/utf8.hpp"

namespace kestrava::hosts {
namespace {

namespace json = boost::json;

// The command words of a type after the type itself.
std::vector<std::string_view> command_words(std::string_view type) {
    static constexpr std::pair<std::string_view, std::array<std::string_view, 2>> kAliases[] = {
        {"youtube", {"yt", ""}},        {"playstation", {"psn", ""}},  {"battlenet", {"bnet", ""}},
        {"twitter", {"x", ""}},         {"epicgames", {"fortnite", ""}}, {"leagueoflegends", {"league", "lol"}},
        {"riotgames", {"riot", "valorant"}},
    };
    std::vector<std::string_view> words{type};
    for (const auto& [key, aliases] : kAliases)
        if (key == type)
            for (const std::string_view alias : aliases)
                if (!alias.empty()) words.push_back(alias);
    return words;
}

bool has_white_space(std::string_view text) {
    for (std::size_t at = 0; at < text.size();)
        if (util::is_white_space(util::utf8_next(text, at))) return true;
    return false;
}

std::vector<discord::model::ConnectedAccount> accounts_of(const AnswerView& connections) {
    std::vector<discord::model::ConnectedAccount> out;
    if (!connections.present || connections.error || !connections.value || !connections.value->is_array()) return out;
    for (const json::value& element : connections.value->get_array()) {
        auto account = discord::model::ConnectedAccount::deserialize_value_ref(element);
        if (!account || account->type.empty() || has_white_space(account->type) ||
            util::trim_white_space(account->name).empty())
            continue;
        out.push_back(std::move(*account));
    }
    return out;
}

struct Row {
    std::vector<std::string> words;
    std::optional<std::string> insert;
    std::string description;
};

// (name, link) of each element of the answer that is a list starting with two
// texts, in order; nothing unless the answer is a list.
std::vector<std::pair<std::string_view, std::string_view>> playlist_pairs(const json::value* answer) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    if (!answer || !answer->is_array()) return pairs;
    for (const json::value& element : answer->get_array()) {
        const auto* pair = element.if_array();
        if (!pair || pair->size() < 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string()) continue;
        pairs.emplace_back((*pair)[0].get_string(), (*pair)[1].get_string());
    }
    return pairs;
}

// The playlist rows of a Spotify account, by the playlists answer.
std::vector<Row> playlist_rows(const AnswerView& playlists) {
    const auto note = [](std::string text) { return std::vector<Row>{{{"playlist"}, std::nullopt, std::move(text)}}; };
    if (!playlists.present) return note(std::string(i18n::tr("Loading your playlists…")));
    if (playlists.error)
        return note(i18n::tr_args("Couldn't load your playlists: {error}", {{"error", *playlists.error}}));
    std::vector<Row> rows;
    for (const auto& [name, link] : playlist_pairs(playlists.value))
        rows.push_back({{"playlist", std::string(name)}, std::string(link), std::string(i18n::tr("A link to this playlist"))});
    if (rows.empty()) return note(std::string(i18n::tr("No public playlists on your Spotify profile")));
    return rows;
}

}  // namespace

std::vector<CommandEntry> share_items(const AnswerView& connections, const AnswerView& playlists) {
    std::vector<CommandEntry> entries;
    for (const auto& account : accounts_of(connections)) {
        const std::string platform = connections::provider_name(account.type);
        std::vector<Row> rows{{{"username"},
                               account.name,
                               i18n::tr_args("Your {platform} username: {name}",
                                             {{"platform", platform}, {"name", account.name}})}};
        if (const auto link = account.link())
            rows.push_back({{"profile"}, *link, i18n::tr_args("A link to your {platform} profile", {{"platform", platform}})});
        if (account.type == "spotify")
            for (auto& row : playlist_rows(playlists)) rows.push_back(std::move(row));
        const auto words = command_words(account.type);
        for (std::size_t i = 0; i < words.size(); ++i)
            for (const Row& row : rows)
                entries.push_back({platform, row.words,
                                   json::object{{"name", words[i]},
                                                {"connection", account.type},
                                                {"insert", row.insert ? json::value(*row.insert) : json::value(nullptr)},
                                                {"alias", i > 0}},
                                   std::nullopt, row.description});
    }
    return entries;
}

bool has_spotify_account(const AnswerView& connections) {
    return std::ranges::any_of(accounts_of(connections), [](const auto& account) { return account.type == "spotify"; });
}

bool asks_for_playlists(std::string_view text) {
    constexpr std::string_view kCommand = "/spotify";
    const std::string lowered = ui::expression::lower_unicode(text);
    return lowered.starts_with(kCommand) || (lowered.size() >= 3 && kCommand.starts_with(lowered));
}

}  // namespace kestrava::hosts
