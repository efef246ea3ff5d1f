#pragma once
// An English key written as a literal in the code: its hash is computed by the
// compiler, so a lookup at run time costs no hashing.

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <string_view>

#include "i18n/language_codes.hpp"

namespace kestrava::i18n {

class Key {
public:
    template <std::size_t N>
    consteval Key(const char (&literal)[N]) : text_(literal, N - 1), hash_(key_hash(text_)) {}

    // A key made in a constant expression from text that is not a literal.
    explicit consteval Key(std::string_view text) : text_(text), hash_(key_hash(text)) {}

    constexpr std::string_view text() const { return text_; }
    constexpr std::uint64_t hash() const { return hash_; }

private:
    std::string_view text_;
    std::uint64_t hash_;
};

// A key known only at run time (a text kept in a state and translated when shown).
template <class T>
concept RuntimeKey = std::convertible_to<const T&, std::string_view> && !std::is_array_v<T>;

}  // namespace kestrava::i18n
