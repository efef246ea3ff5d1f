#include "solvane/src/plugins/clear_urls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "solvane/src/plugins/clear_urls_rules.hpp"
#include "solvane/src/plugins/web_url.hpp"
#include "text_plugin_fixture.hpp"

namespace solvane::plugins::clear_urls {
namespace {

TEST(ClearUrlsRule, ParsesNamesPrefixesAndDomains) {
    struct Case {
        std::string_view line;
        std::optional<Rule> rule;
    };
    const Case cases[] = {
        {"fbclid", Rule{"fbclid", std::nullopt, false}},
        {"  utm_*\u00A0", Rule{"utm_", std::nullopt, true}},
        {"ref@ Example.COM ", Rule{"ref", "example.com", false}},
        {"pd_rd_*@amazon.*", Rule{"pd_rd_", "amazon.*", true}},
        {"*", Rule{"", std::nullopt, true}},
        {"*@example.com", Rule{"", "example.com", true}},
        {"a*b", Rule{"a*b", std::nullopt, false}},
        {"Ref @x.com", Rule{"Ref ", "x.com", false}},  // the space stays and never matches
        {"// comment", std::nullopt},
        {" \t ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_rule(c.line), c.rule) << c.line;
}

TEST(ClearUrlsRule, BuiltInLinesAreHundredRulesThenTheCustomOnes) {
    const auto builtin = build_rules("");
    ASSERT_EQ(builtin.size(), 100u);
    EXPECT_EQ(builtin.front(), (Rule{"utm_", std::nullopt, true}));
    EXPECT_EQ(std::count_if(builtin.begin(), builtin.end(), [](const Rule& r) { return !r.domain; }), 40);
    const auto with_custom = build_rules("// mine\r\nsid@example.org\r\n\r\n   \nx");
    ASSERT_EQ(with_custom.size(), 102u);
    EXPECT_EQ(with_custom[100], (Rule{"sid", "example.org", false}));
    EXPECT_EQ(with_custom[101], (Rule{"x", std::nullopt, false}));
}

TEST(ClearUrlsRule, HostPatterns) {
    struct Case {
        std::string_view host, pattern;
        bool matches;
    };
    const Case cases[] = {
        {"example.com", "example.com", true},   {"a.b.example.com", "example.com", true},
        {"badexample.com", "example.com", false}, {"example.com.evil", "example.com", false},
        {"amazon.co.uk", "amazon.*", true},     {"smile.amazon.de", "amazon.*", true},
        {"amazonia.com", "amazon.*", false},    {"anything.at.all", "*", true},
        {"sub.example.com", "*.example.com", true}, {"example.com", "*.*.example.com", true},
    };
    for (const auto& c : cases) EXPECT_EQ(host_matches(c.host, c.pattern), c.matches) << c.host << " " << c.pattern;
}

TEST(ClearUrls, RemovesTrackersAndLeavesEverythingElseAsTyped) {
    struct Case {
        std::string_view custom;
        std::string_view text;
        std::string_view result;
    };
    const Case cases[] = {
        {"", "see https://example.com/page?utm_source=x&id=3.", "see https://example.com/page?id=3."},
        {"", "https://example.com/?fbclid=abc", "https://example.com/"},
        {"", "https://Example.com and https://example.com/a?b=1", "https://Example.com and https://example.com/a?b=1"},
        {"", "(https://en.wikipedia.org/wiki/Thing_(word)?utm_medium=x)",
         "(https://en.wikipedia.org/wiki/Thing_(word))"},
        {"", "https://example.com/?a=1&&utm_medium=x", "https://example.com/?a=1&"},
        {"", "https://example.com/?UTM_SOURCE=x", "https://example.com/?UTM_SOURCE=x"},
        {"", "https://example.com/?utm%5Fsource=x&b=2", "https://example.com/?b=2"},
        {"", "https://example.com/?utm+source=x&utm_x+y=z", "https://example.com/?utm+source=x"},
        {"", "<https://example.com/?utm_source=x>", "<https://example.com/>"},
        {"", "https://www.www.youtube.com/watch?v=1&si=abc", "https://www.www.youtube.com/watch?v=1"},
        {"", "https://example.com/watch?v=1&si=abc", "https://example.com/watch?v=1&si=abc"},
        {"", "https://example.com/?utm_source=a!? ok", "https://example.com/!? ok"},
        {"", "https://example.com/?utm_source=a\u00A0next", "https://example.com/\u00A0next"},
        {"", "https://example.com/#frag?utm_source=x", "https://example.com/#frag?utm_source=x"},
        {"", "https://example.com/?utm_source=x#top", "https://example.com/#top"},
        // A changed link comes out in its serialised form.
        {"", "https://EXAMPLE.com:443/a/../b/./c?utm_source=x", "https://example.com/b/c"},
        {"", "http://example.com:8080?gclid=1", "http://example.com:8080/"},
        {"", "https://bücher.example/café?fbclid=1&q=ü", "https://xn--bcher-kva.example/caf%C3%A9?q=%C3%BC"},
        {"", "https://[::1/?utm_source=x", "https://[::1/?utm_source=x"},  // not a link a browser reads
        {"", "https://?utm_source=x", "https://?utm_source=x"},
        {"", "https://www.amazon.co.uk/Kettle/dp/B0ABC/ref=sr_1_1?crid=2X&keywords=kettle&qid=1&sr=8-1",
         "https://www.amazon.co.uk/Kettle/dp/B0ABC?keywords=kettle"},
        {"", "https://amazon.com/ref=nav_logo", "https://amazon.com/"},
        {"", "https://example.com/dp/ref=x", "https://example.com/dp/ref=x"},
        {"*", "https://example.com/a?x=1&y=2 and https://other.org/?q", "https://example.com/a and https://other.org/"},
        {"*", "https://example.com", "https://example.com/"},
        {"*@example.com", "https://sub.example.com/?x=1 https://other.com/?x=1",
         "https://sub.example.com/ https://other.com/?x=1"},
        {"a @example.com", "https://example.com/?a=1", "https://example.com/?a=1"},
        {"", "no links here", "no links here"},
    };
    for (const auto& c : cases) EXPECT_EQ(clean(c.text, build_rules(c.custom)), c.result) << c.text;
}

TEST(ClearUrlsPlugin, CleansSentMessagesAndEditsWhileAllowed) {
    testing::PluginUnderTest<ClearUrls> plugin;
    EXPECT_EQ(testing::sent(plugin, "https://x.com/a/status/1?s=20&t=abc"), "https://x.com/a/status/1");
    EXPECT_EQ(testing::edited(plugin, "https://example.com/?fbclid=1"), "https://example.com/");

    testing::PluginUnderTest<ClearUrls> custom;
    custom.set("customRules", "sid@example.org");
    custom.set("cleanEdits", false);
    EXPECT_EQ(testing::sent(custom, "https://example.org/?sid=1&k=2"), "https://example.org/?k=2");
    EXPECT_EQ(testing::edited(custom, "https://example.org/?sid=1&fbclid=2"), "https://example.org/?sid=1&fbclid=2");
    // Only a stored boolean true allows edits.
    testing::PluginUnderTest<ClearUrls> text_true;
    text_true.set("cleanEdits", "true");
    EXPECT_EQ(testing::edited(text_true, "https://example.com/?fbclid=1"), "https://example.com/?fbclid=1");
}

TEST(WebUrl, ParsesAndSerialisesAsBrowsersDo) {
    struct Case {
        std::string_view text;
        std::optional<std::string_view> serialised;
    };
    const Case cases[] = {
        {"https://example.com", "https://example.com/"},
        {"HTTP://Example.COM:80/", "http://example.com/"},
        {"http://h\\x\\y", "http://h/x/y"},
        {"http:///h//", "http://h//"},
        {"http://h/a/./b/../c/%2e%2E/d", "http://h/a/d"},
        {"http://h/a/..", "http://h/"},
        {"http://h/a/.", "http://h/a/"},
        {"http://h/{a b}`", "http://h/%7Ba%20b%7D%60"},
        {"http://h/?a='b\"", "http://h/?a=%27b%22"},
        {"http://h/#`x y'", "http://h/#%60x%20y'"},
        {"https://user:pa:ss@h/", "https://user:pa%3Ass@h/"},
        {"https://a@b@h/", "https://a%40b@h/"},
        {"https://@h/", "https://h/"},
        {"http://ex%41mple.com/", "http://example.com/"},
        {"http://0x7f.1/", "http://127.0.0.1/"},
        {"http://1.2.65535", "http://1.2.255.255/"},
        {"http://017.0.0.1.", "http://15.0.0.1/"},
        {"http://[0:0:0:0:0:0:0:1]:81/", "http://[::1]:81/"},
        {"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/"},
        {"https://faß.example/", "https://xn--fa-hia.example/"},
        {"http://1.2.3.256/", std::nullopt},
        {"http://h:99999/", std::nullopt},
        {"http://h:8x/", std::nullopt},
        {"http://a b/", std::nullopt},
        {"http://user@/", std::nullopt},
        {"http://[::1/", std::nullopt},
        {"ftp://h/", std::nullopt},
        {"https:", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto url = web_url::parse(c.text);
        EXPECT_EQ(url ? std::optional<std::string>(url->serialize()) : std::nullopt, c.serialised) << c.text;
    }
    EXPECT_EQ(web_url::form_decode("a+b%20c%zz%41%"), "a b c%zzA%");
    EXPECT_EQ(web_url::form_decode("%FF"), "\uFFFD");
}

}  // namespace
}  // namespace solvane::plugins::clear_urls
