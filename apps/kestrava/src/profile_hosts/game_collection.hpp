#pragma once
// The Board's game collections: one titled card per game widget of the
// profile, its games as rows (cover, name, comment, tags) for the games in
// rotation and the favourite, as a grid of covers for the others.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/profile.hpp"
#include "profiles/app_infos.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

// One game of a card, with what the application's information tells of it.
struct CollectionGame {
    discord::model::Id id;
    std::string name;                    // empty while unknown
    bool known = false;                  // the application's information has come
    std::optional<std::string> cover;    // the cover's address
    std::optional<std::string> comment;  // trimmed, not empty; favourites only
    std::vector<std::string> tags;       // as labels; favourites only
};

struct CollectionCard {
    std::string title;
    bool rows = false;  // rows with texts, else a grid of covers
    std::vector<CollectionGame> games;
};

// A widget's title: the four known types by name (translated; the favourite
// in British spelling under the account locale "en-GB"), any other type
// turned into words.
std::string collection_title(std::string_view type, std::optional<std::string_view> account_locale);
// "recently_played_games" → "Recently Played Games": split at every
// underscore, each piece's first character upper-cased, joined by spaces.
std::string type_in_words(std::string_view type);
// A tag key as shown: underscores made spaces, the first character upper-cased.
std::string tag_label(std::string_view tag);
// A cover's size in a card's inner width: a quarter of it less the gaps, at
// least 40 wide, 3 : 4 upright.
ImVec2 cover_size(float inner_width);

// The cards of every game widget with games, in the profile's order. A game
// whose information (or cover) has not come is asked for.
std::vector<CollectionCard> collection_cards(const discord::model::UserProfile& profile, const profiles::AppInfos& apps,
                                             std::optional<std::string_view> account_locale);

// The cards at the cursor, `width` wide, 12 apart.
void game_collection(std::span<const CollectionCard> cards, const style::Theme& theme, float width);

}  // namespace kestrava::profile_hosts
