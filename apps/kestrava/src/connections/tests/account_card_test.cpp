// An account card's switches from the account as the service gave it.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "connections/account_card.hpp"
#include "connections/dialogs.hpp"

namespace kestrava::connections {
namespace {

std::string rows_text(std::string_view type, const char* account, bool details) {
    std::string out;
    for (const auto& row : switch_rows(type, boost::json::parse(account), details))
        out += std::string(row.key) + (row.on ? " on→" : " off→") + boost::json::serialize(row.new_value) + "; ";
    return out;
}

TEST(ConnectionAccountCard, SwitchRows) {
    struct Case {
        std::string_view type;
        const char* account;
        bool details;
        std::string rows;
    };
    const Case cases[] = {
        {"github", R"({"visibility": 1})", false, "visibility on→0; "},
        {"github", R"({"visibility": true})", false, "visibility off→1; "},
        {"github", R"({"visibility": 2, "metadata_visibility": 1, "metadata": {}})", false,
         "visibility off→1; metadata_visibility on→0; "},
        {"github", R"({"metadata_visibility": 1, "metadata": null})", false, "visibility off→1; "},
        {"spotify", R"({"visibility": 1})", false, "visibility on→0; show_activity off→true; "},
        {"spotify", R"({"show_activity": true})", true,
         "visibility off→1; show_activity on→false; metadata_visibility off→1; "},
        {"steam", R"("not an object")", false, "visibility off→1; "},
    };
    for (const auto& c : cases) EXPECT_EQ(rows_text(c.type, c.account, c.details), c.rows) << c.account;
}

TEST(ConnectionDialogs, CopiedLastsTwoSeconds) {
    EXPECT_FALSE(still_copied(std::nullopt, 10));
    EXPECT_TRUE(still_copied(10.0, 11.99));
    EXPECT_FALSE(still_copied(10.0, 12.0));
}

}  // namespace
}  // namespace kestrava::connections
