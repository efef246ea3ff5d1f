/*
 * Declares three plugins that consist of a catalogue entry and settings, and holds the two
 * functions that format names and call times. shown_names and call_time take what they need as
 * arguments and keep no state. The mode keys offered in ShowMeYourName's settings are the ones
 * shown_names compares with, so the two must change together.
 */
#include "solvane/src/plugins/ui_plugins.hpp"

#include <fmt/format.h>

#include "solvane/src/plugins/catalogue_info.hpp"
#include "solvane/src/text_keys.hpp"
#include "util/ascii.hpp"

namespace solvane::plugins::ui_plugins {

using namespace settings;

ShownNames shown_names(std::string_view mode, std::string_view shown, std::string_view username) {
    // Comes before the modes, so a name is never shown twice: "Anna" with username "anna" gives
    // just "Anna", in the nickname's spelling.
    if (username.empty() || util::lower_ascii(username) == util::lower_ascii(shown)) return {std::string(shown), {}};
    if (mode == "user") return {std::string(username), {}};
    if (mode == "nick-user") return {std::string(shown), std::string(username)};
    // "user-nick" isn't tested for; it and unknown modes end here.
    return {std::string(username), std::string(shown)};
}

std::string call_time(std::uint64_t seconds, bool words) {
    // 3723 seconds give h 1, m 62 % 60 = 2 and s 3. Hours don't wrap into days: 90000 seconds read
    // 25:00:00.
    const auto h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (words) {
        if (seconds >= 3600) return fmt::format("{}h {}m {}s", h, m, s);
        if (seconds >= 60) return fmt::format("{}m {}s", m, s);
        return fmt::format("{}s", s);
    }
    // The leading unit isn't padded but those after it are, so 3723 reads 1:02:03, 123 reads 2:03
    // and 5 reads 0:05.
    if (seconds >= 3600) return fmt::format("{}:{:02}:{:02}", h, m, s);
    return fmt::format("{}:{:02}", m, s);
}

PluginInfo ShowMeYourName::info() const {
    return ported("ShowMeYourName", i18n::marked("Shows people's usernames in chat beside (or instead of) their nicknames."));
}

Schema ShowMeYourName::settings() const {
    // The first text of each option is the stored key and the marked one its label; renaming a key
    // would make saved choices fall back to the default order in shown_names.
    return {{ChoiceSetting{.default_value = "user-nick",
                           .options = {{"user-nick", i18n::marked("Username (Nickname)")},
                                       {"nick-user", i18n::marked("Nickname (Username)")},
                                       {"user", i18n::marked("Username only")}}},
             "mode", i18n::marked("Show"), i18n::marked("Which names a message's author shows.")}};
}

PluginInfo TypingIndicator::info() const {
    return ported("TypingIndicator",
                  i18n::marked("Shows typing dots beside a channel in the channel list while someone is typing in it."));
}

Schema TypingIndicator::settings() const {
    return {{BoolSetting{false}, "includeMutedChannels", i18n::marked("Muted channels too"),
             i18n::marked("Show the dots on channels you've muted.")},
            {BoolSetting{true}, "includeCurrentChannel", i18n::marked("The open channel too"),
             i18n::marked("Show the dots on the channel you're looking at.")}};
}

PluginInfo CallTimer::info() const {
    return ported("CallTimer",
                  i18n::marked("Shows how long you've been in the call, under the channel in the Voice Connected panel."));
}

Schema CallTimer::settings() const {
    return {{ChoiceSetting{.default_value = "stopwatch",
                           .options = {{"stopwatch", i18n::marked("Stopwatch (1:02:03)")},
                                       {"human", i18n::marked("Words (1h 2m 3s)")}}},
             "format", i18n::marked("Format"), i18n::marked("How the time reads.")}};
}

}  // namespace solvane::plugins::ui_plugins
