#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "discord/fingerprint/fingerprint.hpp"
#include "util/base64.hpp"

namespace {

using namespace discord::fingerprint;

// The cells are process-wide: each test sets what it reads.
TEST(Fingerprint, DefaultsAndProperties) {
    EXPECT_EQ(browser_user_agent(),
              "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
              "Version/18.5 Safari/605.1.15");
    ASSERT_TRUE(set_languages({"en-US", "en"}));
    std::string text = boost::json::serialize(properties());
    EXPECT_TRUE(text.starts_with(R"({"browser":"Safari",)"));
    EXPECT_TRUE(text.ends_with(R"("system_locale":"en-US"})"));
    EXPECT_NE(text.find(R"("client_build_number":688682,"client_event_source":null,)"), std::string::npos);
    EXPECT_EQ(properties().size(), 15u);
    EXPECT_EQ(util::base64_decode(super_properties()), text);
    EXPECT_EQ(accept_language(), "en-US,en;q=0.9");
    EXPECT_EQ(discord_locale(), "en-US");

    client_build_number = 1000000;
    EXPECT_EQ(properties().at("client_build_number").as_uint64(), 1000000u);
    client_build_number = 0;

    auto headers = websocket_headers();
    ASSERT_EQ(headers.size(), 5u);
    EXPECT_EQ(headers[1], (std::pair<std::string_view, std::string>{"origin", "https://discord.com"}));
}

TEST(Fingerprint, LanguagesAreCheckedWhole) {
    ASSERT_TRUE(set_languages({"de-DE", "de", "en-US", "en"}));
    EXPECT_EQ(accept_language(), "de-DE,de;q=0.9,en-US;q=0.8,en;q=0.7");
    EXPECT_EQ(system_locale(), "de-DE");
    EXPECT_EQ(discord_locale(), "de");

    std::vector<std::vector<std::string>> refused = {
        {}, std::vector<std::string>(17, "en"), {"e"}, {std::string(36, 'a')}, {"en_US"}, {"en-"},
        {"en--US"}, {"-en"}, {"de-123456789"}, {"zh-H\xc3\xa4nt"}};
    for (const auto& list : refused) EXPECT_FALSE(set_languages(list));
    EXPECT_EQ(system_locale(), "de-DE");

    std::vector<std::string> eleven = {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "i1", "j1", "k1"};
    ASSERT_TRUE(set_languages(eleven));
    EXPECT_TRUE(accept_language().ends_with(",j1;q=0.1,k1;q=0.1"));
}

TEST(Fingerprint, ServiceLocaleBySystemLocale) {
    struct Case {
        const char* system;
        const char* service;
    };
    for (auto c : std::initializer_list<Case>{{"es", "es-ES"},         {"es-MX", "es-419"}, {"es-ES", "es-ES"},
                                              {"nb", "no"},            {"nn", "no"},        {"nb-NO", "en-US"},
                                              {"zh-Hant-TW", "zh-TW"}, {"zh-Hant", "zh-TW"}, {"zh-Hans-CN", "zh-CN"},
                                              {"zh-HK", "zh-CN"},      {"pt", "pt-BR"},     {"PT", "en-US"},
                                              {"id-ID", "en-US"},      {"fr-CA", "fr"},     {"EN-us", "en-US"},
                                              {"en-AU", "en-US"},      {"sv", "sv-SE"}}) {
        ASSERT_TRUE(set_languages({c.system}));
        EXPECT_EQ(discord_locale(), c.service) << c.system;
    }
}

TEST(Fingerprint, TimeZones) {
    EXPECT_TRUE(set_timezone("America/Argentina/Buenos_Aires"));
    EXPECT_TRUE(set_timezone("Etc/GMT+3"));
    for (std::string zone : {std::string(), std::string(65, 'a'), std::string("Europe/Z\xc3\xbcrich"),
                             std::string("UTC ")}) {
        EXPECT_FALSE(set_timezone(zone));
    }
    EXPECT_EQ(discord::fingerprint::timezone(), "Etc/GMT+3");
}

}  // namespace
