#pragma once
// The per-frame half of the emoji usage and favourite GIF sync: reaction uses
// are recorded, the usage patch is sent when due, and the answers of the
// sync, the settings fetch and the favourite change are applied in that order.

#include <string>
#include <vector>

#include "picker/emoji_frecency.hpp"
#include "picker/favourites.hpp"

namespace kestrava::hosts {

struct ExpressionSync {
    ui::emoji_frecency::FrecencyState state;
    ui::expression::FavouriteGifs favourites;
};

// Once per frame, over the shell's host: records the reaction uses the frame
// collected, then the sync's answer and scheduler, then the fetch's and the
// favourite change's answers. True when the cached settings may have changed.
bool run_expression_sync(ExpressionSync& sync, ui::emoji_frecency::FrecencyHost& host,
                         const std::vector<std::string>& reaction_keys);

}  // namespace kestrava::hosts
