// The server's feature switches: the edit of the array and the activity
// alerts on community and other servers.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "server_settings/server_features.hpp"

namespace {

namespace ss = kestrava::server_settings;
namespace json = boost::json;

// The second argument adds and the third removes. Adding B and removing C from A, B, C, 7, B drops
// C, both Bs and the number, then appends one B: A, B. With nothing to edit the server's own
// double B stays, as only edited names are touched.
TEST(ServerFeatures, AnEditDropsTheNamedAndAppendsTheAdded) {
    const auto server = json::parse(R"({"features":["A","B","C",7,"B"]})");
    EXPECT_EQ(json::value(ss::edit_features(server, {"B"}, {"C"})), json::parse(R"(["A","B"])"))
        << "no name twice through add, and no non-text kept";
    EXPECT_EQ(json::value(ss::edit_features(server, {}, {})), json::parse(R"(["A","B","C","B"])"));
    EXPECT_EQ(json::value(ss::edit_features(json::parse(R"({"features":"A"})"), {"X"}, {})), json::parse(R"(["X"])"))
        << "a mistyped array counts as empty";
}

// The kind of server decides which name counts. With COMMUNITY, alerts are on unless
// RAID_ALERTS_DISABLED is present; without it, they are on only if NON_COMMUNITY_RAID_ALERTS is.
// The toggle edits just the name for that kind, so the last row keeps the other one.
TEST(ServerFeatures, ActivityAlertsByServerKind) {
    struct Case {
        const char* server;
        bool enabled;
        // The whole array to send, not the difference. Order matters in the comparison: a name set
        // again moves to the end, as in the fourth row.
        const char* switched_on;
        const char* switched_off;
    };
    const Case cases[] = {
        {R"({})", false, R"(["NON_COMMUNITY_RAID_ALERTS"])", R"([])"},
        {R"({"features":["NEWS","NON_COMMUNITY_RAID_ALERTS"]})", true, R"(["NEWS","NON_COMMUNITY_RAID_ALERTS"])",
         R"(["NEWS"])"},
        {R"({"features":["COMMUNITY"]})", true, R"(["COMMUNITY"])", R"(["COMMUNITY","RAID_ALERTS_DISABLED"])"},
        {R"({"features":["RAID_ALERTS_DISABLED","COMMUNITY"]})", false, R"(["COMMUNITY"])",
         R"(["COMMUNITY","RAID_ALERTS_DISABLED"])"},
        {R"({"features":["COMMUNITY","NON_COMMUNITY_RAID_ALERTS"]})", true, R"(["COMMUNITY","NON_COMMUNITY_RAID_ALERTS"])",
         R"(["COMMUNITY","NON_COMMUNITY_RAID_ALERTS","RAID_ALERTS_DISABLED"])"},
    };
    for (const Case& c : cases) {
        const auto server = json::parse(c.server);
        EXPECT_EQ(ss::raid_alerts_enabled(server), c.enabled) << c.server;
        // The flag is the wanted state, not a flip, so asking for the state already held must also
        // give a correct array.
        EXPECT_EQ(json::value(ss::raid_alert_toggle(server, true)), json::parse(c.switched_on)) << c.server;
        EXPECT_EQ(json::value(ss::raid_alert_toggle(server, false)), json::parse(c.switched_off)) << c.server;
    }
}

}  // namespace
