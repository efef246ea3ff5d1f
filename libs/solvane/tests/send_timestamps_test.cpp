#include "solvane/src/plugins/send_timestamps.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/zone_env.hpp"
#include "text_plugin_fixture.hpp"
#include "util/wall_clock.hpp"

namespace solvane::plugins::send_timestamps {
namespace {

using std::chrono::system_clock;

// Berlin's clocks go forward on 2026-03-29 at 02:00 and back on 2026-10-25 at 03:00.
const date::time_zone& berlin() { return *date::locate_zone("Europe/Berlin"); }

system_clock::time_point local(int y, unsigned m, unsigned d, int hour, int minute) {
    const auto at = date::local_days(date::year(y) / m / d) + std::chrono::hours(hour) + std::chrono::minutes(minute);
    return berlin().to_sys(at, date::choose::earliest);
}

TEST(SendTimestamps, TimesBecomeTheNextMomentOfThatLocalTime) {
    struct Case {
        system_clock::time_point now;
        std::string_view text;
        std::string_view result;
    };
    const auto summer_17 = local(2026, 6, 10, 17, 0);
    const auto summer_19 = local(2026, 6, 10, 19, 0);
    const Case cases[] = {
        {summer_17, "at `18:30`", "at <t:1781109000:t>"},
        {summer_19, "at `18:30`", "at <t:1781195400:t>"},  // passed: tomorrow
        {summer_17, "`6:30 PM` `6:30PM` `6:30 pm`", "<t:1781109000:t> <t:1781109000:t> <t:1781109000:t>"},
        {summer_17, "`12:15 AM`", "<t:1781129700:t>"},  // 00:15, tomorrow
        {summer_17, "`12:15 PM`", "<t:1781172900:t>"},
        {summer_17, "`18:30 `", "<t:1781109000:t>"},
        {local(2026, 6, 10, 18, 30), "`18:30`", "<t:1781109000:t>"},  // now has not passed
        // Across a change of the clocks the offset of the time itself counts.
        {local(2026, 3, 29, 1, 0), "`18:30`", "<t:1774801800:t>"},
        {local(2026, 10, 25, 0, 30), "`18:30`", "<t:1792949400:t>"},
        {local(2026, 10, 25, 0, 30), "`02:30`", "<t:1792888200:t>"},  // twice that night: the earlier
        {local(2026, 3, 29, 1, 0), "`02:30`", "`02:30`"},  // skipped that night
        {local(2026, 3, 28, 23, 0), "`24:00`", "<t:1774738800:t>"},  // the coming midnight
        {summer_17, "```18:30```", "``<t:1781109000:t>``"},
        {summer_17, "`0:30 AM` `13:00 PM` `24:30` `25:00` `18:60`", "`0:30 AM` `13:00 PM` `24:30` `25:00` `18:60`"},
        {summer_17, "`7:5` ` 18:30` 18:30 `18:30", "`7:5` ` 18:30` 18:30 `18:30"},
    };
    for (const auto& c : cases) EXPECT_EQ(replace_times(c.text, c.now, berlin()), c.result) << c.text;
}

// The process's TZ for one test, and the wall clock fixed at one instant.
class LocalClock {
public:
    LocalClock(const char* zone, std::chrono::seconds now) : zone_(zone) {
        util::wall_clock::set([now] { return system_clock::time_point(now); });
    }
    ~LocalClock() { util::wall_clock::set(nullptr); }

private:
    test_support::ZoneEnv zone_;
};

TEST(SendTimestampsPlugin, RewritesSentMessagesInTheLocalZoneWhileItsSettingIsOn) {
    const LocalClock clock(":Europe/Berlin", std::chrono::seconds(1774742400));  // 2026-03-29 01:00 in Berlin
    testing::PluginUnderTest<SendTimestamps> plugin;
    EXPECT_EQ(testing::sent(plugin, "meet `18:30`, not `02:30`"), "meet <t:1774801800:t>, not `02:30`");
    EXPECT_EQ(testing::edited(plugin, "meet `18:30`"), "meet `18:30`");  // edits are never converted

    testing::PluginUnderTest<SendTimestamps> off;
    off.set("replaceMessageContents", false);
    EXPECT_EQ(testing::sent(off, "meet `18:30`"), "meet `18:30`");
    testing::PluginUnderTest<SendTimestamps> text_on;
    text_on.set("replaceMessageContents", "true");
    EXPECT_EQ(testing::sent(text_on, "meet `18:30`"), "meet `18:30`");
}

}  // namespace
}  // namespace solvane::plugins::send_timestamps
