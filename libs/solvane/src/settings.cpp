#include "solvane/src/settings.hpp"

#include <array>
#include <charconv>
#include <system_error>

#include "util/overloaded.hpp"

namespace solvane::settings {

SettingValue default_value(const SettingKind& kind) {
    return std::visit(util::Overloaded{
                          [](const BoolSetting& s) -> SettingValue { return s.default_value; },
                          [](const TextSetting& s) -> SettingValue { return std::string(s.default_value); },
                          [](const NumberSetting& s) -> SettingValue { return s.default_value; },
                          [](const ChoiceSetting& s) -> SettingValue { return std::string(s.default_value); },
                      },
                      kind);
}

std::string setting_value_text(const SettingValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    // Fixed notation at the shortest precision that reads back the same.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::get<double>(value), std::chars_format::fixed);
    if (error != std::errc{}) return {};
    return std::string(buffer.data(), end);
}

SettingValue PluginSettings::get(std::string_view key) const {
    if (const auto found = values.find(key); found != values.end()) return found->second;
    for (const auto& setting : schema)
        if (setting.key == key) return default_value(setting.kind);
    return false;
}

std::string PluginSettings::text(std::string_view key) const { return setting_value_text(get(key)); }

void PluginSettings::set(std::string_view key, SettingValue value) {
    values.insert_or_assign(std::string(key), std::move(value));
}

bool PluginSettings::on(std::string_view key) const {
    const auto value = get(key);
    const auto* flag = std::get_if<bool>(&value);
    return flag && *flag;
}

}  // namespace solvane::settings
