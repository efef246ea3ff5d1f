#include "demo/profiles.hpp"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <string_view>

#include "demo/sample_members.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {

namespace {

struct ProfileTexts {
    std::string_view bio;
    std::string_view pronouns;
    std::uint64_t accent_color;
};

constexpr std::uint64_t blurple = 0x5865F2;
// The sample games of the profiles' boards, and their names.
constexpr std::uint64_t sample_game_ids[] = {7001, 7002, 7003, 7004, 7005, 7006};
constexpr std::string_view sample_game_names[] = {"Harbour Chess", "Tide Pool Tactics", "Shell Shock Racing",
                                                  "Crabitat Builder", "Kelp Forest Drift", "Lighthouse Keeper"};
// How long ago every sample member joined the server shown.
constexpr std::uint64_t joined_ago_ms = 34'560'000'000;  // 400 days

ProfileTexts texts_of(std::uint64_t user_id) {
    switch (user_id) {
        case 1000: return {"Trying out **Kestrava** \U0001F980", "they/them", blurple};
        case 1001: return {"I'm Rust's unofficial mascot. Likes: `cargo`, crabs, *memory safety*.", "it/its", 0xE8590C};
        case 1002:
            return {"It looks like you're reading my bio. Would you like help with that? \U0001F4CE", "he/him", 0xFEE75C};
        case 1003: return {"unsafe { be_spiky() }", "they/them", 0xEB459E};
        case 1004: return {"I answer `ping`.", "", 0x57F287};
        default: return {"", "", blurple};
    }
}

boost::json::object widget(std::string_view type, boost::json::array games) {
    return {{"data", boost::json::object{{"type", type}, {"games", std::move(games)}}}};
}

boost::json::object game(std::uint64_t id, std::string_view comment = {}, boost::json::array tags = {}) {
    boost::json::object entry{{"game_id", std::to_string(id)}, {"tags", std::move(tags)}};
    if (!comment.empty()) entry["comment"] = comment;
    return entry;
}

// Marlow's board: a favourite with a comment and tags, the games in
// rotation, and a grid of games they like.
boost::json::array widgets_of(std::uint64_t user_id) {
    if (user_id != 1001) return {};
    return {
        widget("favorite_games", {game(sample_game_ids[0], "Every Sunday with the crew", {"co_op", "relaxing"})}),
        widget("current_games", {game(sample_game_ids[1]), game(sample_game_ids[2])}),
        widget("played_games", {game(sample_game_ids[3]), game(sample_game_ids[4]), game(sample_game_ids[5]),
                                game(sample_game_ids[0])}),
    };
}

// Marlow shows two connected accounts.
boost::json::array connections_of(std::uint64_t user_id) {
    if (user_id != 1001) return {};
    return {
        boost::json::object{{"type", "github"}, {"id", "1001001"}, {"name", "marlow-paints"}, {"verified", true}},
        boost::json::object{{"type", "steam"}, {"id", "76561190000001001"}, {"name", "marlow_paints"}, {"verified", true}},
    };
}

}  // namespace

std::vector<discord::model::AppInfo> sample_games(std::span<const discord::model::Id> ids) {
    std::vector<discord::model::AppInfo> games;
    for (const auto id : ids)
        for (std::size_t i = 0; i < std::size(sample_game_ids); ++i)
            if (id.get() == sample_game_ids[i])
                games.push_back({.id = id, .name = std::string(sample_game_names[i]), .icon = std::nullopt,
                                 .cover_image = std::nullopt, .game_cover = std::nullopt});
    return games;
}

boost::json::object user_profile(std::uint64_t user_id, std::optional<std::uint64_t> guild_id) {
    const ProfileTexts texts = texts_of(user_id);
    boost::json::value member = nullptr;
    if (guild_id) {
        const std::uint64_t now = now_ms();
        const auto joined = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(joined_ago_ms);
        member = boost::json::object{{"roles", member_roles(user_id, *guild_id)}, {"joined_at", format_timestamp(joined)}};
    }
    return boost::json::object{
        {"user", user(user_id)},
        {"user_profile", boost::json::object{{"bio", texts.bio},
                                             {"pronouns", texts.pronouns},
                                             {"accent_color", texts.accent_color}}},
        {"guild_member", std::move(member)},
        {"badges", boost::json::array{}},
        {"mutual_guilds", boost::json::array{boost::json::object{{"id", "10"}}, boost::json::object{{"id", "20"}}}},
        {"widgets", widgets_of(user_id)},
        {"connected_accounts", connections_of(user_id)},
    };
}

}  // namespace kestrava::demo
