#pragma once
// The AutoMod page: the server's rules in four cards by trigger type, and the
// form that edits one rule at a time, inline below it.

#include <cstdint>
#include <optional>
#include <vector>

#include "server_settings/automod_rules.hpp"
#include "server_settings/view_parts.hpp"
#include "ui/channel_picker.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::server_settings {

class Host;
struct ServerSettingsState;

// The page's editor per server: the rule being edited and its delete confirmation.
struct AutoModEditor {
    std::optional<AutoModDraft> draft;
    bool confirm_delete = false;
    std::uint64_t drawn_in_pass = 0;
};

std::string automod_key(Id guild);

// The channels a rule may leave out, in the server's channel order: all but threads.
std::vector<ui::ChannelChoice> exempt_channel_choices(const Store& store, Id guild);

// The answers of a save and of a delete, applied to the cached list once.
void on_rule_saved(Host& host, Id guild, AutoModEditor& editor);
void on_rule_deleted(Host& host, Id guild, AutoModEditor& editor);

// A visit closes the editor and fetches the rules again; below the cards the
// sensitive media filter, saved as a change of the server.
void automod_page(const PageView& view, ServerSettingsState& state, std::uint64_t pass);

}  // namespace kestrava::server_settings
