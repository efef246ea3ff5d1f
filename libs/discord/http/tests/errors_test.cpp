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

TEST(Errors, FormErrorsReadAsTheFieldsOwnMessage) {
    const auto wrong_password = api_error(400, R"({"message": "Invalid Form Body", "code": 50035, "errors": {
        "password": {"_errors": [{"code": "INVALID_LOGIN", "message": "Password is wrong."}]},
        "login": {"_errors": [{"code": "INVALID_LOGIN", "message": "Login or password is invalid."}]}}})");
    EXPECT_EQ(wrong_password.code, 50035u);
    EXPECT_EQ(wrong_password.fields(),
              (std::vector<FieldError>{{"login", "INVALID_LOGIN", "Login or password is invalid."},
                                       {"password", "INVALID_LOGIN", "Password is wrong."}}));
    EXPECT_EQ(wrong_password.user_text(), "Login or password is invalid.");

    // Without field errors the user reads the display text.
    const auto missing = api_error(403, R"({"message": "Missing Access", "code": 50001})");
    EXPECT_TRUE(missing.fields().empty());
    EXPECT_EQ(missing.user_text(), "Discord returned 403: Missing Access");
    const auto html = api_error(502, "<html>bad gateway</html>");
    EXPECT_TRUE(html.body.is_null());
    EXPECT_EQ(html.user_text(), "Discord returned 502: <html>bad gateway</html>");
}

TEST(Errors, CaptchaChallengeIsReadFromTheBody) {
    const auto refused = api_error(400, R"({"captcha_key": ["x"], "captcha_sitekey": "k", "captcha_service": "turnstile",
        "captcha_rqdata": "d", "captcha_session_id": "s"})");
    ASSERT_TRUE(refused.captcha);
    EXPECT_EQ(*refused.captcha, (CaptchaChallenge{"turnstile", "k", "d", std::nullopt, "s"}));

    const auto plain = CaptchaChallenge::from_body(parse(R"({"captcha_sitekey": "a-Z_09", "captcha_service": 7})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->service, "hcaptcha");
    EXPECT_EQ(plain->sitekey, "a-Z_09");

    for (const std::string& body : std::vector<std::string>{
             R"({"message": "Missing Access"})",
             R"({"captcha_key": ["x"]})",
             R"({"captcha_sitekey": ""})",
             R"({"captcha_sitekey": ")" + std::string(65, 'k') + R"("})",
             R"({"captcha_sitekey": "k"});alert(1);//"})",
             R"({"captcha_sitekey": "k k"})",
             R"({"captcha_sitekey": "k", "captcha_service": "recaptcha"})",
             R"(["captcha_sitekey", "k"])",
         }) {
        boost::system::error_code invalid;
        EXPECT_FALSE(CaptchaChallenge::from_body(parse(body, invalid))) << body;
        EXPECT_FALSE(api_error(400, body).captcha) << body;
    }
    // A text that merely holds a challenge is no challenge.
    EXPECT_FALSE(api_error(400, R"(refused: {"captcha_sitekey": "k"})").captcha);
}

}  // namespace
