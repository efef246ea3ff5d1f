#pragma once
// Lists of ids the user types into a plugin's text setting.

#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "solvane/src/settings.hpp"

namespace solvane::plugins {

// The hint of an empty id-list field.
inline constexpr std::string_view kIdsHint = "123456789012345678, …";

// The pieces of `text` cut at every comma and every Unicode white-space
// character, empty pieces dropped, in order.
std::vector<std::string> id_list(std::string_view text);

// Whether the setting, read as text, lists `id` in decimal (a piece with a
// leading zero or any other character never matches).
bool id_listed(const settings::PluginSettings& settings, std::string_view key, discord::model::Id id);

}  // namespace solvane::plugins
