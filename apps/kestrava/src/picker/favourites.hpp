#pragma once
// Favourite GIFs in the account's frecency settings: a change is applied at
// once and sent as a patch; the answers of the frecency fetch and of the change
// are applied every frame (an "out_of_date" change is retried once).

#include <functional>
#include <optional>
#include <string>

#include "picker/emoji_frecency.hpp"

namespace kestrava::ui::expression {

using emoji_frecency::kFavouriteKey;
using emoji_frecency::kFrecencyKey;

struct PendingFavouriteGif {
    discord::settings_proto::FavoriteGif gif;
    bool add = false;
    bool retried = false;
};

struct FavouriteGifs {
    std::optional<PendingFavouriteGif> pending;
    std::function<void(std::string text)> error_toast;
};

void toggle_favorite_gif(emoji_frecency::FrecencyState& state, emoji_frecency::FrecencyHost& host, FavouriteGifs& favourites,
                         discord::settings_proto::FavoriteGif gif, bool add, bool retried);

// Once per frame: the frecency fetch's answer first, then the favourite change's.
void apply_favourite_answers(emoji_frecency::FrecencyState& state, emoji_frecency::FrecencyHost& host,
                             FavouriteGifs& favourites);

}  // namespace kestrava::ui::expression
