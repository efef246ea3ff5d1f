#pragma once
// The server boost page's host: the answers it takes in, its model kept in
// the guild pages' state, the perk and Boost requests, and its dialogs.

#include <optional>
#include <string_view>

#include "app/panel_slots.hpp"
#include "discord/model/id.hpp"
#include "pages/boost_dialogs.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

struct FrameSteps;

// The page for one frame in the main area.
void boost_page(App& app, const PanelFrame& frame, discord::model::Id guild);
// The open boost dialog, closed when its page is no longer shown.
void boost_dialog_step(App& app, const FrameSteps& frame);

// What the dialogs show of the server; none without a model or a known server.
std::optional<pages::boosts::BoostGuildSummary> boost_guild_summary(App& app, discord::model::Id guild);
void enable_perk(App& app, discord::model::Id guild, std::string_view sku);
void disable_perk(App& app, discord::model::Id guild, std::string_view sku);
void configure_perk(App& app, discord::model::Id guild, std::string_view sku);
void open_apply_dialog(App& app, discord::model::Id guild);
// Opens a dialog on the boost page of the server.
void open_boost_dialog(App& app, discord::model::Id guild, pages::boosts::BoostDialog dialog);

}  // namespace kestrava::app
