// The login page's frame upkeep without a web engine: when a page is opened,
// what its queues carry into the frame, and parking then destroying it on
// the first frame more than 4 s later (the clock is the test's).
#include <gtest/gtest.h>

#include "login/login_page.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::login::LoginPage;
using kestrava::login_view::LoginView;

constexpr kestrava::webview::Rect kRect{0, 40, 800, 600};

struct Pages {
    int opened = 0;
    bool fail = false;
    LoginPage::Opener opener() {
        return [this](kestrava::webview::Rect) -> std::expected<LoginView, std::string> {
            ++opened;
            if (fail) return std::unexpected(std::string("Couldn't open Discord's login page: no display"));
            return LoginView{};
        };
    }
};

LoginPage::FrameInput signed_out(LoginPage::Instant now, bool demo = true) {
    return {.now = now, .signed_in_view = false, .demo = demo, .rect = kRect, .pixels_per_point = 1};
}

LoginPage::FrameInput signed_in(LoginPage::Instant now) {
    return {.now = now, .signed_in_view = true, .demo = true, .rect = std::nullopt, .pixels_per_point = 1};
}

TEST(LoginPage, OpensOnlyInDemoModeOverAPublishedRectangle) {
    const LoginPage::Instant t0{};
    Pages pages;
    LoginPage page;
    page.frame(signed_out(t0, false), pages.opener());
    auto no_rect = signed_out(t0);
    no_rect.rect.reset();
    page.frame(no_rect, pages.opener());
    EXPECT_EQ(pages.opened, 0);
    EXPECT_FALSE(page.live());

    page.frame(signed_out(t0), pages.opener());
    page.frame(signed_out(t0), pages.opener());
    EXPECT_EQ(pages.opened, 1);
    EXPECT_TRUE(page.live());
}

TEST(LoginPage, AFailedOpenIsTriedAgainNextFrame) {
    Pages pages{.fail = true};
    LoginPage page;
    page.frame(signed_out({}), pages.opener());
    page.frame(signed_out({}), pages.opener());
    EXPECT_EQ(pages.opened, 2);
    EXPECT_FALSE(page.live());
}

TEST(LoginPage, TheFrameTakesLinksInOrderTheLastNoteAndTheTokenAfterTheNotes) {
    const LoginPage::Instant t0{};
    Pages pages;
    LoginPage page;
    page.frame(signed_out(t0), pages.opener());
    auto& queues = *page.queues();
    queues.links.push("https://one.example/");
    queues.links.push("https://two.example/");
    for (const char* note : {"first", "second", "third"}) queues.notes.push(note);
    queues.tokens.push("the-token-of-the-page");

    const auto outcome = page.frame(signed_out(t0), pages.opener());
    EXPECT_EQ(outcome.links, (std::vector<std::string>{"https://one.example/", "https://two.example/"}));
    EXPECT_EQ(outcome.note, "third");
    EXPECT_EQ(outcome.token, "the-token-of-the-page");
    EXPECT_EQ(outcome.repaint_after, kestrava::login::kParkedPageRepaint);
    EXPECT_FALSE(page.live());
    EXPECT_TRUE(page.parked());
}

TEST(LoginPage, AParkedPageIsDestroyedOnTheFirstFrameMoreThanFourSecondsLater) {
    const LoginPage::Instant t0{};
    Pages pages;
    LoginPage page;
    page.frame(signed_out(t0), pages.opener());
    // Signed in some other way: the page is parked on the next frame.
    const auto parked = page.frame(signed_in(t0 + 1s), pages.opener());
    EXPECT_EQ(parked.repaint_after, kestrava::login::kParkedPageRepaint);
    ASSERT_TRUE(page.parked());

    page.frame(signed_in(t0 + 5s), pages.opener());
    EXPECT_TRUE(page.parked()) << "exactly 4 s does not count";
    const auto later = page.frame(signed_in(t0 + 5s + 1ns), pages.opener());
    EXPECT_FALSE(page.parked());
    EXPECT_FALSE(later.repaint_after);
}

TEST(LoginPage, ANewPageAfterParkingGetsNewQueues) {
    const LoginPage::Instant t0{};
    Pages pages;
    LoginPage page;
    page.frame(signed_out(t0), pages.opener());
    auto* first = page.queues();
    page.frame(signed_in(t0), pages.opener());
    page.frame(signed_out(t0 + 1s), pages.opener());
    ASSERT_TRUE(page.live());
    EXPECT_NE(page.queues(), first);
    EXPECT_TRUE(page.parked());
    EXPECT_EQ(pages.opened, 2);
}

}  // namespace

namespace {

TEST(LoginScript, EveryPlaceholderIsFilledAndTheOriginStaysInsideItsString) {
    const std::string capability = std::string(64, 'a') + ":";
    const auto script = kestrava::login_view::login_script(capability, R"(https://x.example"+alert(1)+")", "x.example");
    EXPECT_EQ(script.find("__KESTRAVA_"), std::string::npos);
    EXPECT_NE(script.find("var CAP = \"" + capability + "\";"), std::string::npos);
    EXPECT_NE(script.find(R"(var ORIGIN = "https://x.example\"+alert(1)+\"";)"), std::string::npos);
    EXPECT_NE(script.find(R"(var GATEWAY_DOMAIN = "x.example";)"), std::string::npos);
}

TEST(LoginScript, WebOriginOfABase) {
    using kestrava::login_view::web_origin;
    EXPECT_EQ(web_origin("https://Discord.com"), "https://discord.com");
    EXPECT_EQ(web_origin("HTTP://127.0.0.1:8787/"), "http://127.0.0.1:8787");
    EXPECT_EQ(web_origin("ftp://example.com"), std::nullopt);
    EXPECT_EQ(web_origin("not a url"), std::nullopt);
    EXPECT_EQ(kestrava::login_view::gateway_domain("discord.com"), "discord.gg");
    EXPECT_EQ(kestrava::login_view::gateway_domain("chat.example"), "chat.example");
}

TEST(LoginPage, ARefusedPageIsClosedSaysWhyAndIsNotOpenedAgainUntilASignIn) {
    const LoginPage::Instant t0{};
    Pages pages;
    LoginPage page;
    page.frame(signed_out(t0), pages.opener());
    ASSERT_TRUE(page.live());
    page.queues()->links.push("https://help.example/");
    page.queues()->refused.push("http://127.0.0.1:8787/login?x=1");

    const auto outcome = page.frame(signed_out(t0 + 1s), pages.opener());
    EXPECT_FALSE(page.live());
    EXPECT_TRUE(page.parked()) << "hidden, blanked, destroyed later";
    EXPECT_EQ(outcome.links, std::vector<std::string>{"https://help.example/"});
    ASSERT_TRUE(outcome.note);
    EXPECT_NE(outcome.note->find("http://127.0.0.1:8787 "), std::string::npos) << *outcome.note;
    EXPECT_EQ(outcome.note->find("x=1"), std::string::npos);
    EXPECT_EQ(outcome.repaint_after, kestrava::login::kParkedPageRepaint);

    // The screen stays without a page: no view each frame.
    page.frame(signed_out(t0 + 2s), pages.opener());
    page.frame(signed_out(t0 + 6s), pages.opener());
    EXPECT_EQ(pages.opened, 1);
    EXPECT_FALSE(page.parked());

    // Once somebody signed in and out again, the page is tried again.
    page.frame(signed_in(t0 + 7s), pages.opener());
    page.frame(signed_out(t0 + 8s), pages.opener());
    EXPECT_EQ(pages.opened, 2);
    EXPECT_TRUE(page.live());
}

}  // namespace
