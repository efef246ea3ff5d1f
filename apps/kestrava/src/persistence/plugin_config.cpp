#include "persistence/plugin_config.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "util/file_io.hpp"

namespace kestrava::plugin_config {

namespace {

namespace json = boost::json;

std::optional<SettingValue> setting_value(const json::value& value) {
    if (value.is_bool()) return value.get_bool();
    if (value.is_number()) return value.to_number<double>();
    if (value.is_string()) return std::string(value.get_string());
    return std::nullopt;
}

std::optional<PluginRecord> plugin_record(const json::value& value) {
    const auto* object = value.if_object();
    if (!object) return std::nullopt;
    const auto* enabled = object->if_contains("enabled");
    if (!enabled || !enabled->is_bool()) return std::nullopt;
    PluginRecord record{.enabled = enabled->get_bool(), .settings = {}};
    if (const auto* settings = object->if_contains("settings")) {
        const auto* values = settings->if_object();
        if (!values) return std::nullopt;
        for (const auto& [key, stored] : *values) {
            auto read = setting_value(stored);
            if (!read) return std::nullopt;
            record.settings.insert_or_assign(std::string(key), std::move(*read));
        }
    }
    return record;
}

bool theme_fits(const json::value& value) {
    const auto* object = value.if_object();
    if (!object) return false;
    if (const auto* source = object->if_contains("source"); source && !source->is_string() && !source->is_null())
        return false;
    for (const char* key : {"quick_css", "base"})
        if (const auto* text = object->if_contains(key); text && !text->is_string()) return false;
    return true;
}

}  // namespace

PluginRecords read(std::string_view text) {
    boost::system::error_code error;
    const json::value root = json::parse(text, error);
    if (error || !root.is_object()) return {};
    const auto& object = root.get_object();
    if (const auto* theme = object.if_contains("theme"); theme && !theme_fits(*theme)) return {};
    PluginRecords records;
    const auto* plugins = object.if_contains("plugins");
    if (!plugins) return records;
    if (!plugins->is_object()) return {};
    for (const auto& [name, value] : plugins->get_object()) {
        auto record = plugin_record(value);
        if (!record) return {};
        records.insert_or_assign(std::string(name), std::move(*record));
    }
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
    if (found == records.end() || !found->second.enabled) return false;
    const auto value = found->second.settings.find(std::string(key));
    if (value == found->second.settings.end()) return false;
    const bool* on = std::get_if<bool>(&value->second);
    return on && *on;
}

}  // namespace kestrava::plugin_config
