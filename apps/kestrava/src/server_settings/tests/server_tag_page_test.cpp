// The Server Tag page's choices: the text column, the private-profile
// notice, the switch and the previewed tag.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "server_settings/server_tag_page.hpp"

namespace {

namespace ss = kestrava::server_settings;

TEST(ServerTagPage, TheTextColumnFollowsThePage) {
    EXPECT_EQ(ss::tag_text_column(500), 200);
    EXPECT_EQ(ss::tag_text_column(600), 272);
    EXPECT_EQ(ss::tag_text_column(1000), 352);
}

TEST(ServerTagPage, WhichProfilesArePublic) {
    struct Case {
        std::string_view answer;
        bool shown_public;
    };
    const Case cases[] = {{R"({"visibility":1})", true}, {R"({"visibility":3})", true}, {R"({"visibility":2})", false},
                          {R"({})", false}, {R"({"visibility":"1"})", false}, {R"([1])", false}};
    for (const auto& c : cases) {
        const ss::Answer answer = boost::json::parse(c.answer);
        EXPECT_EQ(ss::tag_profile_public(&answer), c.shown_public) << c.answer;
    }
    EXPECT_TRUE(ss::tag_profile_public(nullptr)) << "no answer yet";
}

TEST(ServerTagPage, TheSwitchAndThePreview) {
    ss::TagForm tag;
    ss::toggle_tag(tag);
    EXPECT_TRUE(tag.enabled);
    EXPECT_EQ(tag.badge, 6) << "on without a badge: the leaf";
    EXPECT_EQ(ss::previewed_tag(tag), "WUMP");
    tag.tag = "crab";
    tag.badge = 12;
    EXPECT_EQ(ss::previewed_tag(tag), "crab");
    ss::toggle_tag(tag);
    EXPECT_FALSE(tag.enabled);
    EXPECT_TRUE(tag.tag.empty()) << "off empties the tag";
    ss::toggle_tag(tag);
    EXPECT_EQ(tag.badge, 12) << "the badge held stays";
}

}  // namespace
