#pragma once
// One plugin with its entry (schema and stored values) for calling its hooks directly.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "solvane/src/plugin.hpp"

namespace solvane::testing {

template <class P>
struct PluginUnderTest {
    P plugin;
    Entry entry{.settings = {.schema = plugin.settings(), .values = {}}, .error = {}, .info = plugin.info(),
                .plugin = nullptr, .enabled = true};
    std::optional<Id> me;

    Context context() const { return {.me = me, .entry = entry}; }
    PluginUnderTest& set(std::string_view key, settings::SettingValue value) {
        entry.settings.set(key, std::move(value));
        return *this;
    }
};

}  // namespace solvane::testing
