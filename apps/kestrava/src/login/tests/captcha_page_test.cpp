// The captcha view's challenge, widget script, answer channel and navigation filter.
#include <gtest/gtest.h>

#include "login/captcha_page.hpp"
#include "login/login_page_messages.hpp"

namespace {

using namespace kestrava::captcha_view;
using discord::http::CaptchaChallenge;

// The challenge is read out of an error's text, which may have a status line before the JSON. Text
// with no JSON, an unknown service or an unsuitable sitekey gives nullopt.
TEST(CaptchaPage, ChallengeFromAnErrorAnswersText) {
    const auto challenge = challenge_from_text(
        R"(HTTP/1.1 400 {"captcha_key": ["captcha-required"], "captcha_sitekey": "a-b_9", "captcha_rqtoken": "rq", "captcha_session_id": "s"})");
    ASSERT_TRUE(challenge);
    // The text names no service, so hcaptcha is the default; a named service has to be a known
    // one, as turnstile is and other is not.
    EXPECT_EQ(challenge->service, "hcaptcha");
    EXPECT_EQ(challenge->sitekey, "a-b_9");
    EXPECT_EQ(challenge->rqtoken, "rq");
    EXPECT_EQ(challenge->session_id, "s");
    EXPECT_EQ(challenge_from_text(R"(no json here)"), std::nullopt);
    EXPECT_EQ(challenge_from_text(R"({"captcha_sitekey": "k", "captcha_service": "turnstile"})")->service, "turnstile");
    EXPECT_EQ(challenge_from_text(R"({"captcha_sitekey": "k", "captcha_service": "other"})"), std::nullopt);
    // A quote inside the sitekey refuses the whole challenge, as the sitekey ends up inside a
    // script.
    EXPECT_EQ(challenge_from_text(R"({"captcha_sitekey": "k\"x"})"), std::nullopt);
    // The pieces join into a well-formed object whose sitekey is 65 characters long, so it is the
    // length that is refused here and not the JSON.
    EXPECT_EQ(challenge_from_text(R"({"captcha_sitekey": )" + std::string(1, '"') + std::string(65, 'k') + "\"}"),
              std::nullopt);
}

TEST(CaptchaPage, WidgetScriptCarriesTheSitekeyRqdataAndCapability) {
    CaptchaChallenge hcaptcha;
    hcaptcha.service = "hcaptcha";
    hcaptcha.sitekey = "site-1";
    // The quote and the backslash each need escaping to stay inside the script's string literal:
    // a"b\c has to appear as a\"b\\c.
    hcaptcha.rqdata = R"(a"b\c)";
    const auto script = widget_script(hcaptcha, "cap:");
    EXPECT_NE(script.find(R"(sitekey:"site-1")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"(var rq="a\"b\\c")"), std::string::npos) << script;
    EXPECT_NE(script.find(R"(postMessage("cap:"+t))"), std::string::npos) << script;
    // Without rqdata the script must say null, which differs from an empty string.
    hcaptcha.rqdata.reset();
    EXPECT_NE(widget_script(hcaptcha, "cap:").find("var rq=null"), std::string::npos);
    CaptchaChallenge turnstile;
    turnstile.service = "turnstile";
    turnstile.sitekey = "k";
    EXPECT_NE(widget_script(turnstile, "cap:").find("resets<3"), std::string::npos);
    EXPECT_EQ(provider_script_url(turnstile),
              "https://challenges.cloudflare.com/turnstile/v0/api.js?onload=__kestravaCaptcha&render=explicit");
}

// An answer counts when the page is https on the expected host, the message starts with this
// channel's capability and its size is within the limit. poll gives Pending until such a message
// has arrived.
TEST(CaptchaPage, AnswersComeOnlyFromTheServicesPageWithTheCapability) {
    const auto capability = kestrava::login_view::make_capability();
    AnswerChannel channel(capability, "discord.com");
    EXPECT_TRUE(std::holds_alternative<AnswerChannel::Pending>(channel.poll("hCaptcha")));

    // Four messages with one thing wrong in each: plain http, a host that merely starts with
    // discord.com, another capability, and a message longer than kMaxAnswerBytes once the prefix
    // is counted. None of them may change the state.
    channel.on_ipc(capability + "tok", "http://discord.com/robots.txt");
    channel.on_ipc(capability + "tok", "https://discord.com.evil.example/");
    channel.on_ipc(kestrava::login_view::make_capability() + "tok", "https://discord.com/robots.txt");
    channel.on_ipc(capability + std::string(kMaxAnswerBytes, 'x'), "https://discord.com/robots.txt");
    EXPECT_TRUE(std::holds_alternative<AnswerChannel::Pending>(channel.poll("hCaptcha")));

    // A user name in the page's address does not matter here.
    channel.on_ipc(capability + "!blocked-not", "https://user@DISCORD.com/robots.txt");
    // Only the exact text !blocked reports a failed script, so !blocked-not is an ordinary token.
    // The upper-case host shows that hosts compare without regard to case.
    EXPECT_EQ(std::get<AnswerChannel::Solved>(channel.poll("hCaptcha")).token, "!blocked-not");
    channel.on_ipc(capability + "!blocked", "https://discord.com/robots.txt");
    // The name given to poll is used for the error text alone; the message itself carries no
    // provider name.
    EXPECT_EQ(std::get<AnswerChannel::Failed>(channel.poll("Cloudflare Turnstile")).message,
              "Cloudflare Turnstile's script could not be loaded");
}

// Subdomains pass for hcaptcha.com, as js.hcaptcha.com shows, but Cloudflare's challenge host has
// to match exactly, so x.challenges.cloudflare.com is stopped.
TEST(CaptchaPage, NavigationFilter) {
    for (const char* allowed : {"https://discord.com/robots.txt", "https://hcaptcha.com/", "https://js.hcaptcha.com/1/api.js",
                                "https://challenges.cloudflare.com/turnstile", "about:blank"})
        EXPECT_TRUE(on_navigation(allowed, "discord.com")) << allowed;
    for (const char* stopped : {"https://x.challenges.cloudflare.com/", "http://discord.com/", "https://example.com/",
                                "mailto:a@b.c"})
        EXPECT_FALSE(on_navigation(stopped, "discord.com")) << stopped;
}

}  // namespace
