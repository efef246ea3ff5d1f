#pragma once
// The AutoMod page: the server's rules in four cards by trigger type, and the
// form that edits one rule at a time, inline below it.

#include <optional>

#include "server_settings/automod_rules.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct Host;

// The page's editor per server: the rule being edited and its delete confirmation.
struct AutoModEditor {
    std::optional<AutoModDraft> draft;
    bool confirm_delete = false;
};

std::string automod_key(Id guild);

// The answers of a save and of a delete, applied to the cached list once.
void on_rule_saved(Host& host, Id guild, AutoModEditor& editor);
void on_rule_deleted(Host& host, Id guild, AutoModEditor& editor);

void automod_page(const PageView& view, AutoModEditor& editor);

}  // namespace kestrava::server_settings
