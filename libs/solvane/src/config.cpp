#include "solvane/src/config.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "discord/model/detail/text_source.hpp"
#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace solvane {

namespace {

using discord::model::detail::Kind;
using discord::model::detail::TextSource;

// Refuses a second member of one key among `keys` (a record's own members);
// other keys are skipped and may repeat.
class SeenKeys {
public:
    SeenKeys(std::initializer_list<std::string_view> keys) {
        for (const auto key : keys) keys_[count_++] = key;
    }
    // False when `key` is one of the record's keys and was met before.
    bool first(std::string_view key) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (keys_[i] != key) continue;
            if (seen_ & (1u << i)) return false;
            seen_ |= 1u << i;
            return true;
        }
        return true;
    }

private:
    std::array<std::string_view, 3> keys_{};
    std::size_t count_ = 0;
    unsigned seen_ = 0;
};

bool read_string(TextSource& s, std::string& out) {
    Kind kind;
    return s.peek(kind) && kind == Kind::string && s.take_string(out);
}

bool read_setting(TextSource& s, settings::SettingValue& out) {
    Kind kind;
    if (!s.peek(kind)) return false;
    switch (kind) {
    case Kind::boolean: out = s.boolean(); return true;
    case Kind::uinteger: out = static_cast<double>(s.uinteger()); return true;
    case Kind::sinteger: out = static_cast<double>(s.sinteger()); return true;
    case Kind::floating: out = s.floating(); return true;
    case Kind::string: {
        std::string text;
        if (!s.take_string(text)) return false;
        out = std::move(text);
        return true;
    }
    default: return false;
    }
}

bool read_plugin(TextSource& s, PluginConfig& out) {
    Kind kind;
    if (!s.peek(kind) || kind != Kind::object) return false;
    SeenKeys seen{"enabled", "settings"};
    bool has_enabled = false;
    const bool ok = s.for_each_member([&](std::string_view key, TextSource& value) {
        if (!seen.first(key)) return false;
        if (key == "enabled") {
            Kind k;
            if (!value.peek(k) || k != Kind::boolean) return false;
            out.enabled = value.boolean();
            has_enabled = true;
            return true;
        }
        if (key == "settings") {
            Kind k;
            if (!value.peek(k) || k != Kind::object) return false;
            return value.for_each_member([&](std::string_view name, TextSource& setting) {
                settings::SettingValue read;
                if (!read_setting(setting, read)) return false;
                out.settings.insert_or_assign(std::string(name), std::move(read));  // the later one wins
                return true;
            });
        }
        return value.skip_unknown();
    });
    return ok && has_enabled;
}

bool read_theme(TextSource& s, ThemeConfig& out) {
    Kind kind;
    if (!s.peek(kind) || kind != Kind::object) return false;
    SeenKeys seen{"source", "quick_css", "base"};
    return s.for_each_member([&](std::string_view key, TextSource& value) {
        if (!seen.first(key)) return false;
        if (key == "source") {
            Kind k;
            if (!value.peek(k)) return false;
            if (k == Kind::null) {
                out.source.reset();
                return true;
            }
            std::string text;
            if (!read_string(value, text)) return false;
            out.source = std::move(text);
            return true;
        }
        if (key == "quick_css") return read_string(value, out.quick_css);
        if (key == "base") return read_string(value, out.base);
        return value.skip_unknown();
    });
}

bool read_file(TextSource& s, ConfigFile& out) {
    Kind kind;
    if (!s.peek(kind) || kind != Kind::object) return false;
    SeenKeys seen{"plugins", "theme"};
    return s.for_each_member([&](std::string_view key, TextSource& value) {
        if (!seen.first(key)) return false;
        if (key == "plugins") {
            Kind k;
            if (!value.peek(k) || k != Kind::object) return false;
            return value.for_each_member([&](std::string_view name, TextSource& record) {
                PluginConfig plugin;
                if (!read_plugin(record, plugin)) return false;
                out.plugins.insert_or_assign(std::string(name), std::move(plugin));
                return true;
            });
        }
        if (key == "theme") return read_theme(value, out.theme);
        return value.skip_unknown();
    });
}

boost::json::value setting_json(const settings::SettingValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* number = std::get_if<double>(&value)) return *number;
    return boost::json::string(std::get<std::string>(value));
}

}  // namespace

std::optional<ConfigFile> read_config(std::string_view text) {
    if (!util::utf8_valid(text)) return std::nullopt;
    TextSource source(text);
    ConfigFile config;
    if (!read_file(source, config) || !source.finish()) return std::nullopt;
    return config;
}

std::string config_text(const ConfigFile& config) {
    boost::json::object plugins;
    for (const auto& [name, plugin] : config.plugins) {
        boost::json::object values;
        for (const auto& [key, value] : plugin.settings) values.emplace(key, setting_json(value));
        boost::json::object record;
        record.emplace("enabled", plugin.enabled);
        record.emplace("settings", std::move(values));
        plugins.emplace(name, std::move(record));
    }
    boost::json::object theme;
    theme.emplace("source", config.theme.source ? boost::json::value(boost::json::string(*config.theme.source))
                                                : boost::json::value(nullptr));
    theme.emplace("quick_css", config.theme.quick_css);
    theme.emplace("base", config.theme.base);
    boost::json::object file;
    file.emplace("plugins", std::move(plugins));
    file.emplace("theme", std::move(theme));
    return util::json::to_text(file, {.pretty = true, .sort_keys = false, .infinity = util::json::Infinity::null});
}

}  // namespace solvane
