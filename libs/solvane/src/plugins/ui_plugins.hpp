#pragma once
// The plugins that only hold settings the interface reads while it draws,
// and the two functions the interface shows their results with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::ui_plugins {

struct ShownNames {
    std::string primary;
    std::optional<std::string> secondary;
    friend bool operator==(const ShownNames&, const ShownNames&) = default;
};

// The names a message's author shows under ShowMeYourName's mode ("user-nick",
// "nick-user", "user"; any other text reads as "user-nick"): only `shown` when
// the username is empty or equal to it without ASCII case.
ShownNames shown_names(std::string_view mode, std::string_view shown, std::string_view username);

// Time in a call: 1:02:03 / 2:03 as a stopwatch, 1h 2m 3s / 2m 3s / 3s in words.
std::string call_time(std::uint64_t seconds, bool words);

class ShowMeYourName final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};

class TypingIndicator final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};

class CallTimer final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
};

}  // namespace solvane::plugins::ui_plugins
