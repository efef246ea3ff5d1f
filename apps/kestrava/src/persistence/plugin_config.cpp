/*
 * Answers whether a plugin or one of its switches is on, from a snapshot of solvane.json taken by
 * load. Every failure on the way, from a missing directory to an unknown key, ends in "off".
 */
#include "persistence/plugin_config.hpp"

#include "solvane/src/config.hpp"
#include "util/file_io.hpp"

namespace kestrava::plugin_config {

PluginRecords read(std::string_view text) {
    // The plugin host's strict reader of the file.
    auto config = solvane::read_config(text);
    if (!config) return {};
    PluginRecords records;
    // The settings are copied into the record, so it does not depend on the parsed config, which
    // ends with this function.
    for (auto& [name, plugin] : config->plugins)
        records.emplace(name, PluginRecord{.enabled = plugin.enabled, .settings = {plugin.settings.begin(), plugin.settings.end()}});
    return records;
}

PluginRecords load(const std::optional<std::filesystem::path>& data_dir) {
    if (!data_dir) return {};
    const auto text = util::read_file(*data_dir / "solvane.json");
    return text ? read(*text) : PluginRecords{};
}

bool enabled(const PluginRecords& records, std::string_view plugin) {
    const auto found = records.find(plugin);
    return found != records.end() && found->second.enabled;
}

bool setting_on(const PluginRecords& records, std::string_view plugin, std::string_view key) {
    const auto found = records.find(plugin);
    // A disabled plugin's settings all count as off, whatever is stored.
    if (found == records.end() || !found->second.enabled) return false;
    const auto value = found->second.settings.find(std::string(key));
    if (value == found->second.settings.end()) return false;
    // get_if gives null for another type, so a setting stored as the text "true" or the number 1
    // is off.
    const bool* on = std::get_if<bool>(&value->second);
    return on && *on;
}

}  // namespace kestrava::plugin_config
