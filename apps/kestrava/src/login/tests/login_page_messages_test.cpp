// The login page's message protocol and navigation filter.
#include <gtest/gtest.h>

#include "login/login_page_messages.hpp"

namespace {

using namespace kestrava::login_view;

constexpr const char* kPage = "https://discord.com/login";

template <class Q>
std::vector<std::string> drain(Q& queue) {
    std::vector<std::string> items;
    while (auto item = queue.try_pop()) items.push_back(*item);
    return items;
}

class LoginPageMessages : public ::testing::Test {
protected:
    std::shared_ptr<Queues> queues = std::make_shared<Queues>();
    std::vector<std::string> environments;
    int repaints = 0;
    std::string capability = make_capability();
    MessageHandler handler{capability, "discord.com", queues,
                           Effects{.environment = [this](std::string_view json) { environments.emplace_back(json); },
                                   .repaint = [this] { ++repaints; }}};
};

TEST_F(LoginPageMessages, CapabilityIsFreshHexAndReplacesEveryPlaceholder) {
    ASSERT_EQ(capability.size(), 65u);
    EXPECT_EQ(capability.find_first_not_of("0123456789abcdef"), 64u);
    EXPECT_EQ(capability.back(), ':');
    EXPECT_NE(make_capability(), capability);
    EXPECT_EQ(prepare_script("a __KESTRAVA_LOGIN_CAPABILITY__ b __KESTRAVA_LOGIN_CAPABILITY__", "c:"), "a c: b c:");
    EXPECT_EQ(prepare_script("", "c:"), "");
}

TEST_F(LoginPageMessages, MessageTable) {
    const std::string stale = make_capability();
    struct Case {
        std::string text;
        std::string page;
        std::vector<std::string> tokens, notes, environments;
    };
    const std::string exact = capability + std::string(kMaxMessageBytes - capability.size(), 't');
    const std::vector<Case> cases = {
        {capability + "tok.en", kPage, {"tok.en"}, {}, {}},
        {"note:" + capability + "Conta suspensa", kPage, {}, {"Conta suspensa"}, {}},
        // A note whose rest looks like a token is a note.
        {"note:" + capability + capability + "tok", kPage, {}, {capability + "tok"}, {}},
        {"env:" + capability + R"({"languages":["pt-BR"],"zone":null})", kPage, {}, {},
         {R"({"languages":["pt-BR"],"zone":null})"}},
        {"diag:" + capability + "signed in", kPage, {}, {}, {}},
        // An earlier view's capability, an unknown prefix: dropped.
        {stale + "tok.en", kPage, {}, {}, {}},
        {"diag:" + stale + "x", kPage, {}, {}, {}},
        {"note:" + stale + "x", kPage, {}, {}, {}},
        {"hello", kPage, {}, {}, {}},
        // Only the service's own host over https.
        {capability + "tok", "https://www.discord.com/login", {}, {}, {}},
        {capability + "tok", "http://discord.com/login", {}, {}, {}},
        {capability + "tok", "https://discord.com.evil.example/", {}, {}, {}},
        {capability + "tok", "https://user@discord.com/", {}, {}, {}},
        // 2,200 bytes are read; 2,201 are not.
        {exact, kPage, {exact.substr(capability.size())}, {}, {}},
        {exact + "t", kPage, {}, {}, {}},
    };
    for (const auto& c : cases) {
        handler.on_ipc(c.text, c.page);
        EXPECT_EQ(drain(queues->tokens), c.tokens) << c.text.substr(0, 80) << " from " << c.page;
        EXPECT_EQ(drain(queues->notes), c.notes) << c.text.substr(0, 80);
        EXPECT_EQ(std::exchange(environments, {}), c.environments) << c.text.substr(0, 80);
    }
}

TEST_F(LoginPageMessages, QueuesKeepTheirCapacity) {
    handler.on_ipc(capability + "first", kPage);
    handler.on_ipc(capability + "second", kPage);
    EXPECT_EQ(drain(queues->tokens), std::vector<std::string>{"first"});
    for (int i = 0; i < 20; ++i) handler.on_ipc("note:" + capability + std::to_string(i), kPage);
    EXPECT_EQ(drain(queues->notes).size(), 16u);
    EXPECT_EQ(repaints, 22);
}

TEST_F(LoginPageMessages, NavigationFilter) {
    Effects effects{.repaint = [this] { ++repaints; }};
    struct Case {
        const char* url;
        bool allowed;
        bool to_browser;
        bool refused = false;  // the service's own host, not over https: the page is closed
    };
    const std::vector<Case> cases = {
        {"https://discord.com/login", true, false},
        {"https://hcaptcha.com/x", true, false},
        {"https://newassets.hcaptcha.com/captcha", true, false},
        {"https://nothcaptcha.com/", false, true},
        {"about:blank", true, false},
        {"mailto:help@example.com", false, false},
        {"https://support.example.com/?q=1", false, true},
        {"http://discord.com/login", false, false, true},
        {"http://DISCORD.com:8080/app", false, false, true},
        {"http://discord.com.example/", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_navigation(c.url, "discord.com", *queues, effects), c.allowed) << c.url;
        EXPECT_EQ(drain(queues->links), c.to_browser ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
        EXPECT_EQ(drain(queues->refused), c.refused ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
    }
    on_new_window("https://example.com/help", *queues, effects);
    on_new_window("javascript:alert(1)", *queues, effects);
    EXPECT_EQ(drain(queues->links), std::vector<std::string>{"https://example.com/help"});
}

}  // namespace
