#pragma once
// The plugins' records of solvane.json in the data directory: each plugin's
// enabled state and stored setting values, for the views that look a plugin
// up by name. A file that cannot be used reads as no records.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrava::plugin_config {

using SettingValue = std::variant<bool, double, std::string>;

struct PluginRecord {
    bool enabled = false;
    std::map<std::string, SettingValue> settings;
    bool operator==(const PluginRecord&) const = default;
};

using PluginRecords = std::map<std::string, PluginRecord, std::less<>>;

// The file's text: no records when it is not one JSON object of the file's shape.
PluginRecords read(std::string_view text);
// solvane.json in `data_dir`; no records without a directory or a readable file.
PluginRecords load(const std::optional<std::filesystem::path>& data_dir);

// Whether the plugin has a record and it is switched on.
bool enabled(const PluginRecords& records, std::string_view plugin);
// A setting that counts only when it is the boolean true.
bool setting_on(const PluginRecords& records, std::string_view plugin, std::string_view key);

}  // namespace kestrava::plugin_config
