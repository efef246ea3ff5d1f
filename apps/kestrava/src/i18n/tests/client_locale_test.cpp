/*
 * Feeds made-up environments and files to the locale code and checks which languages and which
 * time zone come out. env_of replaces the process environment and TempDir holds the files, so the
 * cases don't depend on the machine's own settings. The last test is one long sequence:
 * init_identity and apply_login_page_env both change what discord::fingerprint reports, and each
 * step starts from what the one before it left, so the steps can't be reordered.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>

#include "discord/fingerprint/fingerprint.hpp"
#include "i18n/client_locale.hpp"

namespace {

namespace fs = std::filesystem;
using kestrava::i18n::Env;

// The lambda owns the map, so the returned Env outlives the caller's argument. A name that is
// absent gives nullopt, while a name set to "" gives an empty string.
Env env_of(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

struct TempDir {
    // The process id and the test name keep runs and tests apart. current_test_info() is null
    // outside a running test, so a TempDir must be created inside a test body.
    fs::path path = fs::temp_directory_path() / ("i18n_locale_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

using Langs = std::vector<std::string>;

TEST(ClientLocale, SystemLanguagesFromTheEnvironment) {
    // A list is split at colons, the codeset and the modifier are dropped, and "_" becomes "-":
    // "sr_RS@latin:POSIX::C" leaves only "sr-RS". An empty LANGUAGE passes the choice on to
    // LC_ALL, which comes before LANG.
    const std::pair<std::map<std::string, std::string>, Langs> cases[]{
        {{{"LANG", "C"}}, {}},
        {{{"LANGUAGE", "de_DE.UTF-8:en_US"}}, {"de-DE", "en-US"}},
        {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "de_DE"}}, {"fr-FR"}},
        {{{"LC_MESSAGES", "sr_RS@latin:POSIX::C"}}, {"sr-RS"}},
        {{{"LANG", "pt_BR.UTF-8"}}, {"pt-BR"}},
        {{}, {}}};
    for (const auto& [values, want] : cases) EXPECT_EQ(kestrava::i18n::system_languages(env_of(values)), want);
}

TEST(ClientLocale, ZoneFromTzThenTheLocaltimeLinkThenTheTimezoneFile) {
    TempDir dir;
    // Neither file exists yet, so this answer can come only from TZ, without its leading colon.
    kestrava::i18n::ZoneSources sources{env_of({{"TZ", ":Europe/Berlin"}}), dir.path / "localtime", dir.path / "timezone"};
    EXPECT_EQ(kestrava::i18n::local_zone_name(sources), "Europe/Berlin");
    // TZ stays at this unknown zone for the rest of the test, so each later answer has to come
    // from a file.
    sources.env = env_of({{"TZ", "Not/AZone"}});
    fs::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", dir.path / "localtime");
    EXPECT_EQ(kestrava::i18n::local_zone_name(sources), "Asia/Tokyo");
    fs::remove(dir.path / "localtime");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    std::ofstream(dir.path / "timezone") << "America/Sao_Paulo\n";
    EXPECT_EQ(kestrava::i18n::local_zone_name(sources), "America/Sao_Paulo");
    fs::remove(dir.path / "timezone");
    EXPECT_EQ(kestrava::i18n::local_zone_name(sources), std::nullopt);
}

TEST(ClientLocale, IdentityLanguagesFromThePcOrTheRememberedPage) {
    TempDir dir;
    // "C" names no language, which leads to the "en-US" checked below.
    kestrava::i18n::ZoneSources sources{env_of({{"LANG", "C"}, {"TZ", "Europe/Lisbon"}}), dir.path / "none", dir.path / "none"};
    kestrava::browser_locale::init_identity(dir.path, sources);
    EXPECT_EQ(discord::fingerprint::languages(), Langs{"en-US"});
    EXPECT_EQ(discord::fingerprint::timezone(), "Europe/Lisbon");

    // The page reports its languages: remembered with the PC's list of now.
    const auto page_env = env_of({{"LANG", "fr_FR.UTF-8"}});
    kestrava::browser_locale::apply_login_page_env(R"({"languages": ["fr-FR", "en"], "zone": "Europe/Paris"})",
                                                   dir.path, page_env);
    EXPECT_EQ(discord::fingerprint::languages(), (Langs{"fr-FR", "en"}));
    EXPECT_EQ(discord::fingerprint::timezone(), "Europe/Paris");
    ASSERT_TRUE(fs::exists(dir.path / "browser-languages.json"));

    sources.env = page_env;
    kestrava::browser_locale::init_identity(dir.path, sources);  // same PC list: the page's languages
    EXPECT_EQ(discord::fingerprint::languages(), (Langs{"fr-FR", "en"}));
    sources.env = env_of({{"LANG", "de_DE.UTF-8"}});
    kestrava::browser_locale::init_identity(dir.path, sources);  // the PC's languages changed: file ignored
    EXPECT_EQ(discord::fingerprint::languages(), Langs{"de-DE"});

    // With the old file gone, its absence after the next call shows that nothing was written.
    fs::remove(dir.path / "browser-languages.json");
    kestrava::browser_locale::apply_login_page_env(R"({"languages": ["de-DE"]})", dir.path, page_env);
    EXPECT_FALSE(fs::exists(dir.path / "browser-languages.json"));  // the same languages: nothing written
    kestrava::browser_locale::apply_login_page_env("not json", dir.path, page_env);
    EXPECT_EQ(discord::fingerprint::languages(), Langs{"de-DE"});
}

}  // namespace
