/*
 * Decides what each store tab must fetch when it is opened or retried, and which load state it
 * holds meanwhile. Opening leaves loaded data alone, whereas a retry first drops it, so the
 * opening that follows finds nothing loaded and asks again.
 */
#include "home/store_state.hpp"

#include <algorithm>

namespace kestrava::home {

StoreRequests open_store_tab(StoreState& state, std::uint8_t tab) {
    StoreRequests requests;
    switch (tab) {
    case kZovarTab:
        if (!loaded(state.subscriptions)) {
            state.subscriptions = Loading{};
            requests.subscriptions = true;
        }
        break;
    case kShopTab:
        if (!loaded(state.shop)) {
            state.shop = Loading{};
            requests.shop = true;
            requests.quests = !state.orb_balance;  // the quests answer carries the balance
        }
        break;
    // Asked for on every opening, loaded or not; the state is left as it is, so quests already
    // held are not thrown away.
    case kQuestsTab: requests.quests = true; break;
    default: break;
    }
    return requests;
}

void forget_store_tab(StoreState& state, std::uint8_t tab) {
    switch (tab) {
    case kZovarTab: state.subscriptions = Loading{}; break;
    case kShopTab: state.shop = Loading{}; break;
    case kQuestsTab: state.quests = Loading{}; break;
    default: break;
    }
}

StoreRequests retry_store_tab(StoreState& state, std::uint8_t tab) {
    forget_store_tab(state, tab);
    return open_store_tab(state, tab);
}

bool has_zovar(std::optional<std::uint8_t> premium_type,
               const StoreLoad<std::vector<discord::commerce::Subscription>>& subscriptions) {
    if (premium_type && *premium_type != 0) return true;
    const auto* list = loaded(subscriptions);
    // While the subscriptions are loading or failed the list is null, which counts as no Zovar.
    return list && std::ranges::any_of(*list, [](const auto& s) { return s.type == 1 && s.status == 1; });
}

}  // namespace kestrava::home
