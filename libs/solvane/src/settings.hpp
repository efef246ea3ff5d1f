#pragma once
// A plugin's settings: the schema it declares (what each setting is, its
// default and how the plugins page edits it) and the values the user stored.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace solvane::settings {

// A stored value, in this order: Bool, Number (finite), Text. A choice is
// stored as the Text of its option's value.
using SettingValue = std::variant<bool, double, std::string>;

struct BoolSetting {
    bool default_value = false;
};

struct TextSetting {
    bool multiline = false;  // a list of lines, edited in a field of several rows
    std::string_view default_value;
    std::string_view placeholder;  // the empty field's hint; may be empty
};

struct NumberSetting {
    double default_value = 0, min = 0, max = 0;
};

struct ChoiceOption {
    std::string_view value;
    std::string_view label;
};

struct ChoiceSetting {
    std::string_view default_value;  // the value of one option
    std::vector<ChoiceOption> options;  // in display order
};

// The kind of a setting, in this order: Bool, Text, Number, Choice.
using SettingKind = std::variant<BoolSetting, TextSetting, NumberSetting, ChoiceSetting>;

// The value a kind gives when nothing is stored: Bool, Text, Number, and the
// Text of a choice's default value.
SettingValue default_value(const SettingKind& kind);

// One schema entry; its texts are the plugin's constant texts.
struct Setting {
    SettingKind kind;
    std::string_view key;
    std::string_view label;
    std::string_view description;
};

// A plugin's settings in the order of their editors.
using Schema = std::vector<Setting>;

// The text form of a value: "true"/"false", a number in its shortest decimal
// form without exponent (7, 2.5, 0.1), or the text itself.
std::string setting_value_text(const SettingValue& value);

struct PluginSettings {
    Schema schema;
    // Not checked against the schema: unknown keys are kept and saved again.
    std::map<std::string, SettingValue, std::less<>> values;

    // The stored value, else the schema's default, else Bool false.
    SettingValue get(std::string_view key) const;
    // get() as text.
    std::string text(std::string_view key) const;
    // Stores the value, replacing one of any kind.
    void set(std::string_view key, SettingValue value);
    // A boolean setting counts as on only when its value is Bool true.
    bool on(std::string_view key) const;

    friend bool operator==(const PluginSettings& a, const PluginSettings& b) { return a.values == b.values; }
};

}  // namespace solvane::settings
