#pragma once
// solvane.json: each plugin's enabled state and stored setting values, and the
// user's theme settings. Read once at start; rewritten whole on every change.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "solvane/src/settings.hpp"

namespace solvane {

// The saved theme settings.
struct ThemeConfig {
    std::optional<std::string> source;  // the loaded CSS theme's address or file path; none when no theme
    std::string quick_css;  // the user's own CSS, applied after the theme
    std::string base;  // the built-in base colour theme; empty means "dark"
    friend bool operator==(const ThemeConfig&, const ThemeConfig&) = default;
};

struct PluginConfig {
    bool enabled = false;
    std::map<std::string, settings::SettingValue, std::less<>> settings;
    friend bool operator==(const PluginConfig&, const PluginConfig&) = default;
};

struct ConfigFile {
    std::map<std::string, PluginConfig, std::less<>> plugins;
    ThemeConfig theme;
    friend bool operator==(const ConfigFile&, const ConfigFile&) = default;
};

// The file's text read strictly; none when it does not fit the file's shape
// (a plugin record without "enabled", a null setting, the same key twice in a
// record, in "theme" or at the top level, trailing text).
std::optional<ConfigFile> read_config(std::string_view text);
// The file's text: two-space indentation, records and settings in byte order,
// no line feed at the end.
std::string config_text(const ConfigFile& config);

}  // namespace solvane
