#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "discord/http/errors.hpp"

namespace {

using namespace discord::http;
using boost::json::parse;

TEST(Errors, ErrorMessages) {
    struct Case {
        const char* body;
        const char* message;
    };
    for (auto c : std::initializer_list<Case>{
             {"null", "Discord refused that."},
             {R"("text")", "Discord refused that."},
             {"{}", "Discord refused that."},
             {R"({"message": ""})", ""},
             {R"({"message": "Missing Access", "code": 50001})", "Missing Access"},
             {R"({"message": "M", "errors": {"_errors": [{"message": "A"}, {"code": 1}]}})", "M (A)"},
             {R"({"message": "M", "errors": {"username": {"_errors": [{"message": "U"}]},
                  "email": {"_errors": [{"message": "E"}]}}})",
              "M (email: E; username: U)"},
             {R"({"message": "M", "errors": {"content": {"_errors": [{"message": "A"}]},
                  "embeds": {"0": {"title": {"_errors": [{"message": "B"}]}}}}})",
              "M (content: A; embeds.0.title: B)"},
         }) {
        EXPECT_EQ(error_message(parse(c.body)), c.message) << c.body;
    }
}

TEST(Errors, DisplayTexts) {
    Error refused(refused_login_error());
    ASSERT_TRUE(refused.api());
    EXPECT_EQ(refused.text(), "Discord returned 401: 401: Unauthorized");
    EXPECT_EQ(refused_login_error().debug(), R"(ApiError { status: 401, code: Some(0), message: "401: Unauthorized" })");
    Error plain("couldn't reach Discord (x)");
    EXPECT_FALSE(plain.api());
    EXPECT_EQ(plain.text(), "couldn't reach Discord (x)");
}

}  // namespace
