#pragma once
// The info of a built-in plugin: its title is its name, its credits the project's.

#include <optional>
#include <string_view>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins {

inline constexpr std::string_view kAuthor = "Kestrava";

// A plugin of our own.
inline PluginInfo own_plugin(std::string_view name, std::string_view description, bool on = false) {
    return {.name = name, .title = name, .description = description, .authors = {kAuthor}, .port_of = std::nullopt,
            .enabled_by_default = on};
}

// A port of the same-named plugin of another client mod.
inline PluginInfo ported(std::string_view name, std::string_view description, bool on = false) {
    auto info = own_plugin(name, description, on);
    info.port_of = name;
    return info;
}

}  // namespace solvane::plugins
