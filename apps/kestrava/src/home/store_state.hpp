#pragma once
// The store pages' data as loaded (each a StoreLoad), the Quests page's tab,
// the Orbs balance, and the one action a store page yields per frame.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "discord/model/commerce.hpp"

namespace kestrava::home {

struct Loading {};
struct Failed {
    std::string error;
};
template <typename T>
using StoreLoad = std::variant<Loading, T, Failed>;

template <typename T>
const T* loaded(const StoreLoad<T>& load) {
    return std::get_if<T>(&load);
}

struct StoreState {
    StoreLoad<std::vector<discord::commerce::Subscription>> subscriptions;
    StoreLoad<discord::commerce::Shop> shop;
    StoreLoad<std::vector<discord::commerce::Quest>> quests;
    std::optional<std::uint64_t> orb_balance;
    std::uint8_t quests_tab = 0;  // 0 All Quests, 1 Claimed Quests
};

inline constexpr std::uint8_t kZovarTab = 0, kShopTab = 1, kQuestsTab = 2;

namespace store_action {
struct OpenUrl {
    std::string url;
};
struct AcceptQuest {
    std::optional<std::string> traffic_metadata;
    std::uint64_t quest = 0;
};
struct OpenStoreTab {
    std::uint8_t tab = 0;
};
struct SelectQuestsTab {
    std::uint8_t tab = 0;
};
struct RetryStoreTab {
    std::uint8_t tab = 0;
};
struct WatchQuestVideo {
    std::uint64_t quest = 0;
};
}  // namespace store_action

using StoreAction =
    std::variant<std::monostate, store_action::OpenUrl, store_action::AcceptQuest, store_action::OpenStoreTab,
                 store_action::SelectQuestsTab, store_action::RetryStoreTab, store_action::WatchQuestVideo>;

// What opening a store tab asks the backend for; the states it sets to Loading are set here.
struct StoreRequests {
    bool subscriptions = false;
    bool shop = false;
    bool quests = false;
};
StoreRequests open_store_tab(StoreState& state, std::uint8_t tab);
// The tab's data back to Loading.
void forget_store_tab(StoreState& state, std::uint8_t tab);
// "Try again": the tab's data back to Loading, then opened again.
StoreRequests retry_store_tab(StoreState& state, std::uint8_t tab);

// The account has Zovar: the user's premium type, else an active subscription of type 1.
bool has_zovar(std::optional<std::uint8_t> premium_type,
               const StoreLoad<std::vector<discord::commerce::Subscription>>& subscriptions);

}  // namespace kestrava::home
