#pragma once
// What the boost page keeps between frames: its model with what it was built
// from, the open dialog, the perk change in flight and the level row's offset.

#include <optional>
#include <string>

#include "pages/boost_dialogs.hpp"
#include "pages/boost_model.hpp"

namespace kestrava::pages::boosts {

// The enable or disable request in flight; while it is set no other starts.
struct PendingBoostToggle {
    std::string sku{};
    bool enable = true;
};

struct BoostPageState {
    std::optional<BoostPageModel> boost_page_model{};
    BoostModelKey model_key{};
    std::optional<OpenBoostDialog> dialog{};
    std::optional<PendingBoostToggle> pending_boost_toggle{};
    float boost_levels_view = 0;  // the level row's horizontal offset
};

}  // namespace kestrava::pages::boosts
