#pragma once
// The home view's Zovar, Shop and Quests pages: their data as the backend
// answers it, what opening a tab asks for, the pages drawn and their one
// action carried out.

#include <cstdint>
#include <optional>

#include "app/panel_slots.hpp"
#include "backend/event.hpp"
#include "home/store_state.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// What opening the store tab asks the backend for (the states it resets included).
void request_store_data(App& app, std::uint8_t tab);
// The home view's store page on a tab (0 Zovar, 1 Shop, 2 Quests): no
// server or channel; the Zovar tab loads the subscriptions again.
void open_store_page(App& app, std::uint8_t tab);
// The store page shown, if any.
std::optional<std::uint8_t> store_tab(App& app);

void take_quests_loaded(App& app, backend::Event::QuestsLoaded& loaded);
void take_shop_loaded(App& app, backend::Event::ShopLoaded& loaded);
void take_subscriptions_loaded(App& app, backend::Event::SubscriptionsLoaded& loaded);

void store_page(App& app, const PanelFrame& frame, std::uint8_t tab);
void apply_store_page_action(App& app, const home::StoreAction& action);

}  // namespace kestrava::app
