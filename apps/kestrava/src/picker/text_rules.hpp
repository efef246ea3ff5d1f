#pragma once
// Small text rules the picker's lists share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::ui::expression {

// Decimal digits with one optional leading "+", fitting 64 bits ("+7", not "-7" or "+").
std::optional<std::uint64_t> decimal_id(std::string_view text);

// ASCII letters lower-cased, every other byte kept.
std::string lower_ascii(std::string_view text);

// Unicode lower-casing (the root locale).
std::string lower_unicode(std::string_view text);

// Whether `text`, lower-cased, contains the (lower-case) query.
bool contains_lower(std::string_view text, std::string_view query);

// A 64-bit hash (FNV-1a) of a list of inputs, each closed so that neighbours cannot run together.
class Fingerprint {
public:
    void text(std::string_view t) {
        for (const char c : t) byte(static_cast<unsigned char>(c));
        byte(0xFF);
    }
    void number(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(n >> (8 * i)));
    }
    void maybe(std::optional<std::uint64_t> n) {
        number(n.has_value());
        if (n) number(*n);
    }
    std::uint64_t value() const { return hash_; }

private:
    void byte(unsigned char b) {
        hash_ ^= b;
        hash_ *= 0x100000001b3ull;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace kestrava::ui::expression
