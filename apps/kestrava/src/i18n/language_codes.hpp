#pragma once
// The 32 interface languages of the translation catalogue, and the hash of
// its English keys; shared by the program and the catalogue builder.

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrava::i18n {

inline constexpr std::size_t kLanguageCount = 32;

// The service's own locale codes; a code's position is its language index.
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes{
    "bg", "cs", "da", "de",    "el", "en-GB", "en-US", "es-419", "es-ES", "fi", "fr",    "hi",    "hr",    "hu",    "id",    "it",
    "ja", "ko", "lt", "nl",    "no", "pl",    "pt-BR", "ro",     "ru",    "sv-SE", "th", "tr",    "uk",    "vi",    "zh-CN", "zh-TW"};

// FNV-1a, 64 bits, over the key's bytes.
constexpr std::uint64_t key_hash(std::string_view key) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A plural entry: 0x01, the count's argument name, then per form 0x1F,
// the category, 0x1E and the form's text.
inline constexpr char kPluralMark = '\x01';
inline constexpr char kFormMark = '\x1F';
inline constexpr char kCategoryEnd = '\x1E';

}  // namespace kestrava::i18n
