#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "discord/gateway/tests/log_capture.hpp"
#include "i18n/i18n.hpp"
#include "i18n/tests/fixture_catalogue.hpp"

// Counts allocations of this thread while a test asks it to.
namespace {
thread_local bool g_counting = false;
thread_local int g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using i18n_test::FixtureCatalogue;
using i18n_test::language;
using kestrava::i18n::Arg;
using kestrava::i18n::kNoLanguage;

const std::string kPlural = std::string("\x01n\x1Fone\x1E{n} mensagem\x1Fother\x1E{n} mensagens");

FixtureCatalogue sample() {
    return FixtureCatalogue::make({"Cancel", "Save", "{n} messages", "Untranslated"},
                                  {{"pt-BR", {{"Cancel", "Cancelar"}, {"Save", "Salvar"}, {"{n} messages", kPlural}}},
                                   {"de", {{"Cancel", "Abbrechen"}}}});
}

TEST(Catalogue, LookupAndTr) {
    const auto fixture = sample();
    const auto& catalogue = *fixture.catalogue;
    const std::size_t pt = language("pt-BR"), de = language("de");
    EXPECT_EQ(catalogue.tr(kNoLanguage, "Cancel"), "Cancel");
    EXPECT_EQ(catalogue.tr(pt, "Cancel"), "Cancelar");
    EXPECT_EQ(catalogue.tr(de, "Cancel"), "Abbrechen");
    EXPECT_EQ(catalogue.tr(de, "Save"), "Save");           // empty in that pack
    EXPECT_EQ(catalogue.tr(pt, "Untranslated"), "Untranslated");
    EXPECT_EQ(catalogue.tr(pt, "Not a key"), "Not a key");
    EXPECT_EQ(catalogue.tr(pt, "{n} messages"), "{n} mensagens");  // the "other" form, unfilled
    EXPECT_EQ(catalogue.lookup(de, "Save"), std::nullopt);
    EXPECT_EQ(catalogue.lookup(language("ja"), "Cancel"), std::nullopt);  // a pack with only empty strings
    EXPECT_EQ(catalogue.load_table(pt).count, 4u);
}

TEST(Catalogue, APackOneStringShortOrLongIsDamagedAsAWhole) {
    for (const int change : {-1, +1}) {
        const auto fixture = FixtureCatalogue::make(
            {"Cancel", "Save"}, {{"pt-BR", {{"Cancel", "Cancelar"}, {"Save", "Salvar"}}}}, [&](auto& packs) {
                auto& pack = packs[language("pt-BR")];
                if (change < 0) pack.pop_back();  // drops the last NUL
                else pack.push_back('\0');
            });
        const std::size_t pt = language("pt-BR");
        EXPECT_EQ(fixture.catalogue->tr(pt, "Cancel"), "Cancel") << change;
        EXPECT_EQ(fixture.catalogue->tr(pt, "Save"), "Save") << change;
        EXPECT_EQ(fixture.catalogue->load_table(pt).count, 0u);
    }
}

TEST(Catalogue, CorruptDeflateDataShowsEnglish) {
    auto fixture = sample();
    auto& pack = fixture.packs[language("de")];
    pack.resize(pack.size() / 2);  // cut off before the stream's end
    kestrava::i18n::CatalogueData data{fixture.hashes, {}};
    for (std::size_t i = 0; i < fixture.packs.size(); ++i) data.packs[i] = fixture.packs[i];
    const kestrava::i18n::Catalogue cut(data);
    EXPECT_EQ(cut.tr(language("de"), "Cancel"), "Cancel");
    EXPECT_EQ(cut.tr(language("pt-BR"), "Cancel"), "Cancelar");
}

// A damaged pack is reported once, by its language's code, and leaves only that
// language in English: plain and plural texts, however often they are looked up.
TEST(Catalogue, ADamagedPackWarnsOnceAndLeavesItsLanguageInEnglish) {
    const std::string ru_plural = "\x01n\x1Fone\x1E{n} файл\x1Fother\x1E{n} файлов";
    auto fixture = FixtureCatalogue::make(
        {"Cancel", "{n} files"},
        {{"ru", {{"Cancel", "Отмена"}, {"{n} files", ru_plural}}},
         {"de", {{"Cancel", "Abbrechen"}}},
         {"pt-BR", {{"Cancel", "Cancelar"}}}},
        [](auto& packs) { packs[language("ru")].push_back('\0'); });  // one string too many
    auto& de_pack = fixture.packs[language("de")];
    de_pack.resize(de_pack.size() / 2);  // a stream cut short
    kestrava::i18n::CatalogueData data{fixture.hashes, {}};
    for (std::size_t i = 0; i < fixture.packs.size(); ++i) data.packs[i] = fixture.packs[i];
    const kestrava::i18n::Catalogue catalogue(data);

    gateway_test::LogCapture log;
    const std::vector<Arg> three{{"n", 3}}, one{{"n", 1}};
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(catalogue.tr(language("ru"), "Cancel"), "Cancel");
        EXPECT_EQ(catalogue.tr(language("ru"), "{n} files"), "{n} files");
        EXPECT_EQ(kestrava::i18n::translate_args(catalogue, language("ru"), "{n} files", one), "1 files");
        EXPECT_EQ(kestrava::i18n::translate_args(catalogue, language("ru"), "{n} files", three), "3 files");
        EXPECT_EQ(catalogue.tr(language("de"), "Cancel"), "Cancel");
        EXPECT_EQ(catalogue.tr(language("pt-BR"), "Cancel"), "Cancelar");
    }
    const std::string text = log.text();
    auto lines_with = [&](std::string_view message) {
        std::vector<std::string> lines;
        for (std::size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1))
            lines.push_back(text.substr(text.rfind('[', at), at - text.rfind('[', at)));
        return lines;
    };
    for (const char* code : {"ru", "de"}) {
        const auto warned =
            lines_with(std::string("language: the ") + code + " pack is damaged; Kestrava stays in English");
        ASSERT_EQ(warned.size(), 1u) << code << "\n" << text;
        EXPECT_NE(warned[0].find("WARN"), std::string::npos) << warned[0];
        EXPECT_NE(warned[0].find("kestrava::i18n"), std::string::npos) << warned[0];
    }
    EXPECT_EQ(text.find("pt-BR pack"), std::string::npos) << text;
    EXPECT_EQ(catalogue.load_table(language("ru")).count, 0u);
    EXPECT_EQ(catalogue.load_table(language("pt-BR")).count, 2u);
}

TEST(Catalogue, TrAllocatesNothingOnceThePackIsLoaded) {
    const auto fixture = sample();
    const std::size_t pt = language("pt-BR");
    fixture.catalogue->load_table(pt);
    kestrava::i18n::builtin_catalogue();  // made once, on first use
    g_allocations = 0;
    g_counting = true;
    std::size_t shown = 0;
    for (const char* key : {"Cancel", "Save", "{n} messages", "Untranslated", "Not a key"})
        shown += fixture.catalogue->tr(pt, key).size();
    shown += kestrava::i18n::tr("Cancel").size();
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_GT(shown, 0u);
    g_counting = true;  // the hook does see this thread's allocations
    const auto control = std::make_unique<std::string>(64, 'x');
    g_counting = false;
    EXPECT_GT(g_allocations, 0);
}

TEST(Catalogue, PortugueseCoversEveryKeyTheCodeUses) {
    const auto& table = kestrava::i18n::builtin_catalogue().load_table(language("pt-BR"));
    ASSERT_EQ(table.count, kestrava::i18n::builtin_catalogue().key_count());
    ASSERT_GT(table.count, 0u);
    for (std::size_t i = 0; i < table.count; ++i) EXPECT_FALSE(table.string(i).empty()) << "key " << i;
    EXPECT_EQ(kestrava::i18n::builtin_catalogue().tr(language("pt-BR"), "Yesterday at {time}"), "Ontem às {time}");
}

// A count's text that Portuguese inflects is inflected in both Englishes too,
// so "1 minutes ago" cannot reach an English window.
TEST(Catalogue, EnglishHasTheFormsOfEveryCountedText) {
    const auto& catalogue = kestrava::i18n::builtin_catalogue();
    const auto& portuguese = catalogue.load_table(language("pt-BR"));
    for (const char* code : {"en-US", "en-GB"}) {
        const auto& english = catalogue.load_table(language(code));
        ASSERT_EQ(english.count, portuguese.count) << code;
        for (std::size_t i = 0; i < portuguese.count; ++i) {
            if (!portuguese.string(i).starts_with('\x01')) continue;
            EXPECT_TRUE(english.string(i).starts_with('\x01')) << code << " key " << i << ": " << portuguese.string(i);
        }
        const Arg one[]{{"n", 1}};
        EXPECT_EQ(kestrava::i18n::translate_args(catalogue, language(code), "{n} minutes ago", one), "1 minute ago")
            << code;
    }
}

// The audit log's counted phrases take each language's forms past one.
TEST(Catalogue, CountedPhrasesTakeTheLanguagesForms) {
    const auto& catalogue = kestrava::i18n::builtin_catalogue();
    struct Case {
        const char *code, *key;
        int n;
        const char* want;
    };
    const Case cases[]{
        {"ru", "{n} members", 2, "2 участников"},   {"ru", "{n} members", 21, "21 участника"},
        {"ru", "{n} messages", 5, "5 сообщений"},   {"cs", "{n} seconds", 3, "3 sekundy"},
        {"cs", "{n} seconds", 7, "7 sekund"},       {"hr", "{n} days", 2, "2 dana"},
        {"lt", "{n} members", 21, "21 narį"},       {"lt", "{n} members", 12, "12 narių"},
        {"ro", "{n} days", 20, "20 de zile"},       {"ro", "{n} days", 3, "3 zile"},
        {"pl", "{n} minutes", 22, "22 minuty"},     {"uk", "{n} hours", 11, "11 годин"},
        {"en-US", "{n} members", 2, "2 members"},
    };
    for (const auto& [code, key, n, want] : cases) {
        const Arg count[]{{"n", n}};
        EXPECT_EQ(kestrava::i18n::translate_args(catalogue, language(code), key, count), want) << code << " " << n;
    }
}

TEST(Language, CodesResolveByWholeCodeThenBase) {
    const std::pair<const char*, const char*> cases[]{
        {"de_DE.UTF-8", "de"}, {"zh", "zh-CN"}, {"nb-NO", "no"},   {"nn", "no"},    {"en", "en-US"},
        {"EN-gb", "en-GB"},    {"EN-us", "en-US"}, {"fr-CA", "fr"}, {"de_AT", "de"}, {"pt", "pt-BR"},
        {"es-MX", "es-ES"},    {"es-419", "es-419"}, {"zh-TW", "zh-TW"}, {"sv", "sv-SE"}};
    for (const auto& [code, want] : cases) {
        const auto got = kestrava::i18n::resolve_language(code);
        ASSERT_TRUE(got) << code;
        EXPECT_EQ(kestrava::i18n::kLanguageCodes[*got], want) << code;
    }
    for (const char* none : {"xx", "gsw", "sr-Latn", "", "C"})
        EXPECT_EQ(kestrava::i18n::resolve_language(none), std::nullopt) << none;
}

TEST(Language, SetLanguageSwitchesTheProcessLanguage) {
    kestrava::i18n::set_language("pt_BR.UTF-8");
    EXPECT_EQ(kestrava::i18n::current_language_code(), "pt-BR");
    kestrava::i18n::set_language("xx");
    EXPECT_EQ(kestrava::i18n::current_language(), kNoLanguage);
    EXPECT_EQ(kestrava::i18n::current_language_code(), std::nullopt);
    EXPECT_EQ(kestrava::i18n::tr("Cancel"), "Cancel");
}

// A text translated in one context leaves the same English text elsewhere alone.
TEST(Language, AContextualKeyTranslatesOnlyInItsContext) {
    using kestrava::i18n::tr_contextual;
    kestrava::i18n::set_language("pt-BR");
    EXPECT_EQ(tr_contextual("skin tone\x04None"), "Nenhum");
    EXPECT_EQ(kestrava::i18n::tr_runtime("skin tone"), "skin tone") << "the context alone is no key";
    EXPECT_EQ(tr_contextual("Cancel"), kestrava::i18n::tr("Cancel")) << "a plain key is an ordinary key";
    EXPECT_EQ(tr_contextual("nowhere\x04Nothing at all"), "Nothing at all");
    kestrava::i18n::set_language("xx");
    EXPECT_EQ(tr_contextual("skin tone\x04None"), "None");
}

// A failure and the reason the service gave join as each language joins them.
TEST(Language, AFailureAndItsReasonJoinAsTheLanguageJoinsThem) {
    using kestrava::i18n::with_reason;
    const struct {
        std::string_view language, shown;
    } cases[] = {
        {"xx", "Couldn't report the raid: Missing Access"},
        {"ja", "レイドを報告できませんでした：Missing Access"},
        {"fr", "Impossible de signaler le raid : Missing Access"},
    };
    for (const auto& c : cases) {
        kestrava::i18n::set_language(c.language);
        EXPECT_EQ(with_reason("Couldn't report the raid", "Missing Access"), c.shown) << c.language;
    }
    kestrava::i18n::set_language("xx");
}

}  // namespace
