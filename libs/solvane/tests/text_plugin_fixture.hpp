#pragma once
// One text plugin with its settings, called the way the host calls it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "discord/model/message_send.hpp"
#include "solvane/src/plugin.hpp"
#include "solvane/src/settings.hpp"

namespace solvane::testing {

class PluginUnderTest {
public:
    explicit PluginUnderTest(std::unique_ptr<Plugin> plugin,
                             std::map<std::string, settings::SettingValue, std::less<>> values = {}) {
        entry_.info = plugin->info();
        entry_.settings = {.schema = plugin->settings(), .values = std::move(values)};
        entry_.plugin = std::move(plugin);
        entry_.enabled = true;
    }

    // The message after before_send, which never refuses.
    discord::model::MessageSend send(discord::model::MessageSend message) {
        EXPECT_TRUE(entry_.plugin->before_send(context(), message));
        return message;
    }
    std::string send(std::string text) {
        discord::model::MessageSend message;
        message.content = std::move(text);
        return send(std::move(message)).content;
    }
    // The new text after before_edit, which never refuses.
    std::string edit(std::string text) {
        EXPECT_TRUE(entry_.plugin->before_edit(context(), discord::model::Id(7), text));
        return text;
    }

    const Entry& entry() const { return entry_; }

private:
    Context context() const { return {.me = discord::model::Id(1), .entry = entry_}; }

    Entry entry_;
};

}  // namespace solvane::testing
