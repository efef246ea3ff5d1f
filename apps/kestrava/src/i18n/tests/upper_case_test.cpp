#include <gtest/gtest.h>

#include <utility>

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

TEST(FirstLetterUpper, OpensALineWithACapital) {
    const std::pair<const char*, const char*> cases[]{
        {"lunes a las 10:28", "Lunes a las 10:28"},
        {"ávila", "Ávila"},           // two bytes, and the accent stays
        {"понедельник, 10:28", "Понедельник, 10:28"},
        {"ǆungla", "ǅungla"},         // a digraph's title form, not its capital
        {"Montag", "Montag"},
        {"10:28", "10:28"},
        {"月曜日", "月曜日"},
        {"", ""},
        {"\xff" "abc", "\xff" "abc"},  // not UTF-8: kept
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(kestrava::i18n::first_letter_upper(text), want) << text;
}
