#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"

namespace {

using kestrava::i18n::upper_case;

struct UpperCase {
    const char* language;
    const char* text;
    const char* want;
};

TEST(UpperCase, EachLanguageWritesItsOwnCapitals) {
    const UpperCase cases[]{
        {"pt-BR", "Filtros de conteúdo sensível", "FILTROS DE CONTEÚDO SENSÍVEL"},
        {"pt-BR", "Notificações de segurança", "NOTIFICAÇÕES DE SEGURANÇA"},
        {"pt-BR", "Os modelos não copiam:", "OS MODELOS NÃO COPIAM:"},
        {"de", "Straße und Maß", "STRASSE UND MASS"},
        {"de", "Übersicht", "ÜBERSICHT"},
        {"tr", "istanbul", "İSTANBUL"},
        {"tr", "ılık şişe", "ILIK ŞİŞE"},
        {"tr", "Bildirim ayarları", "BİLDİRİM AYARLARI"},
        {"en-US", "istanbul", "ISTANBUL"},
        {"el", "Ρυθμίσεις διακομιστή", "ΡΥΘΜΙΣΕΙΣ ΔΙΑΚΟΜΙΣΤΗ"},
        {"ru", "Настройки сервера", "НАСТРОЙКИ СЕРВЕРА"},
        {"uk", "Ролі та дозволи", "РОЛІ ТА ДОЗВОЛИ"},
        {"bg", "Общ преглед", "ОБЩ ПРЕГЛЕД"},
        {"ja", "フレンド abc", "フレンド ABC"},
        {"", "Overview 2", "OVERVIEW 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(upper_case(c.text, c.language), c.want) << c.language << ": " << c.text;
}

TEST(UpperCase, BytesThatAreNotUtf8AreKept) {
    EXPECT_EQ(upper_case("ab\xff\xc3", "de"), "AB\xff\xc3");
    EXPECT_EQ(upper_case("\xffstraße", "de"), "\xffSTRASSE");
    EXPECT_EQ(upper_case("", "tr"), "");
}

TEST(UpperCase, FollowsTheInterfaceLanguage) {
    const std::string before(kestrava::i18n::current_language_code().value_or(""));
    kestrava::i18n::set_language("tr");
    const std::string turkish = upper_case("bilgi");
    kestrava::i18n::set_language("en-US");
    const std::string english = upper_case("bilgi");
    kestrava::i18n::set_language(before);
    EXPECT_EQ(turkish, "BİLGİ");
    EXPECT_EQ(english, "BILGI");
}

}  // namespace
