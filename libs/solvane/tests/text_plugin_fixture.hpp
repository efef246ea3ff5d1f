#pragma once
// A text plugin's two hooks called the way the host calls them; neither
// ever refuses.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "discord/model/message_send.hpp"
#include "plugin_fixture.hpp"

namespace solvane::testing {

template <class P>
discord::model::MessageSend sent(PluginUnderTest<P>& under_test, discord::model::MessageSend message) {
    EXPECT_TRUE(under_test.plugin.before_send(under_test.context(), message));
    return message;
}

template <class P>
std::string sent(PluginUnderTest<P>& under_test, std::string text) {
    discord::model::MessageSend message;
    message.content = std::move(text);
    return sent(under_test, std::move(message)).content;
}

template <class P>
std::string edited(PluginUnderTest<P>& under_test, std::string text) {
    EXPECT_TRUE(under_test.plugin.before_edit(under_test.context(), discord::model::Id(7), text));
    return text;
}

}  // namespace solvane::testing
