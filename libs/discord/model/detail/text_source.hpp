#pragma once
// The one pull reader of JSON text that every record reads from: it hands out
// one token at a time, so records are built in the same pass as the parse.

#include <boost/json/fwd.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/detail/describe.hpp"
#include "discord/model/reading.hpp"

namespace discord::model::detail {

// Whether n bytes at a and b are equal, for the short runs keys are: a call
// to memcmp costs more than the comparison.
[[gnu::always_inline]] inline bool same_bytes(const char* a, const char* b, std::size_t n) {
    auto word8 = [](const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    };
    auto word4 = [](const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    if (n >= 8) {
        for (; n > 8; n -= 8, a += 8, b += 8)
            if (word8(a) != word8(b)) return false;
        return word8(a + n - 8) == word8(b + n - 8);
    }
    if (n >= 4) return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Eight ASCII digits at `at` as their number (all eight checked at once).
inline bool eight_digits(const char* at, std::uint64_t& out) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, at, 8);
    if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
    // Every byte 0x30..0x39: high nibble 3, and adding 6 does not carry out of the low nibble.
    if ((chunk & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull ||
        ((chunk + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull)
        return false;
    chunk -= 0x3030303030303030ull;
    chunk = (chunk * 10 + (chunk >> 8)) & 0x00FF00FF00FF00FFull;
    chunk = (chunk * 100 + (chunk >> 16)) & 0x0000FFFF0000FFFFull;
    out = (chunk * 10000 + (chunk >> 32)) & 0xFFFFFFFFull;
    return true;
}

class TextSource {
public:
    static constexpr bool is_text = true;
    // Arrays and objects entered at once; entering one when one is left fails.
    static constexpr int nesting_budget = 128;

    explicit TextSource(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // Classifies the value at the current position. Scalars (null, booleans,
    // numbers) are consumed here; strings, arrays and objects by the calls below.
    [[gnu::always_inline]] bool peek(Kind& kind) {
        if (!peeked_) {
            skip_whitespace();
            if (p_ == end_ || !classify_container()) return peek_token(kind);
        }
        kind = kind_;
        return true;
    }
    // Bytes read so far, and of the whole text.
    std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    bool boolean() const { return bool_; }
    std::uint64_t uinteger() const { return uint_; }
    std::int64_t sinteger() const { return sint_; }
    double floating() const { return double_; }

    // A peeked string of 1 to 19 decimal digits, taken as its number; any
    // other string is left where it is (false).
    bool take_digit_string(std::uint64_t& value) {
        const char* const digits = p_ + 1;
        const char* const stop = end_ - digits > 20 ? digits + 20 : end_;
        std::uint64_t number = 0;
        const char* q = digits;
        // A snowflake's 16 to 19 digits: the first sixteen eight at a time.
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        if (end_ - digits >= 20 && eight_digits(digits, high) && eight_digits(digits + 8, low)) {
            number = high * 100'000'000 + low;
            q = digits + 16;
        }
        for (; q != stop; ++q) {
            const auto digit = static_cast<unsigned char>(*q - '0');
            if (digit > 9) break;
            number = number * 10 + digit;
        }
        if (q == digits || q == stop || *q != '"' || q - digits > 19) return false;
        p_ = q + 1;
        peeked_ = false;
        value = number;
        return true;
    }
    bool take_string(std::string& out);
    // A view into the text when the string has no escapes, else into scratch.
    bool take_string_view(std::string_view& out, std::string& scratch);
    bool skip();
    // Skips the value under a key no field takes: well-formed JSON to any
    // depth, walked without recursion and outside the nesting budget.
    bool skip_unknown();
    bool take_json(boost::json::value& out);

    // f(index, source) for each element of the array at the current position.
    template <class F>
    bool for_each_element(F&& f) {
        if (!enter('[')) return false;
        for (std::size_t index = 0;; ++index) {
            bool has = false;
            if (!next_element(index == 0, has)) return false;
            if (!has) return true;
            if (!f(index, *this)) return false;
        }
    }

    // f(key, source) for each member of the object at the current position.
    template <class F>
    bool for_each_member(F&& f) {
        if (!enter('{')) return false;
        std::string key_scratch;
        for (bool first = true;; first = false) {
            bool has = false;
            std::string_view key;
            if (!next_member(first, has, key, key_scratch)) return false;
            if (!has) return true;
            if (!f(key, *this)) return false;
        }
    }

    // The member loop of a record's object form, taken apart: enter_object at
    // the object, then next_key before each member. next_key first compares
    // the key's bytes with `expected` (a key without escapes): `matched` says
    // it is that key, and `key` is then `expected` itself.
    bool enter_object() { return enter('{'); }
    // Where next_key may write a key with escapes: the view it gives is good
    // until the member's value is read.
    std::string& key_scratch() { return scratch_; }
    [[gnu::always_inline]] bool next_key(bool first, bool& has, std::string_view expected, bool& matched,
                                         std::string_view& key, std::string& scratch) {
        // Compact text whose key is `expected`: the separator, the quoted key
        // and the colon taken in one go.
        const std::size_t size = expected.size();
        const char* q = p_ + (first ? 0 : 1);
        if (size != 0 && static_cast<std::size_t>(end_ - p_) > size + 3 && (first || *p_ == ',') && *q == '"' &&
            q[size + 1] == '"' && q[size + 2] == ':' && same_bytes(q + 1, expected.data(), size)) {
            p_ = q + size + 3;
            peeked_ = false;
            has = true;
            matched = true;
            key = expected;
            return true;
        }
        if (end_ - p_ >= 2 && *p_ == '}') {
            ++p_;
            ++budget_;
            peeked_ = false;
            has = false;
            matched = false;
            return true;
        }
        return next_key_general(first, has, expected, matched, key, scratch);
    }

    // Only whitespace may follow the value read.
    bool finish();

    bool fail(std::string message);
    bool fail_invalid_type(std::string_view expected);
    bool fail_invalid_value(std::string_view expected);
    // An array form met an element past its last field.
    bool fail_surplus_element() { return fail("trailing characters"); }
    bool fail_invalid_length(std::size_t length, std::string_view expected) {
        return fail(invalid_length(length, expected));
    }
    // Takes over an error of another reader as it stands.
    bool adopt(ReadError error) {
        error_ = std::move(error);
        return false;
    }
    ReadError take_error() { return std::move(error_); }

private:
    // Strings, arrays and objects are classified here without a call.
    bool classify_container() {
        switch (*p_) {
        case '"': kind_ = Kind::string; break;
        case '[': kind_ = Kind::array; break;
        case '{': kind_ = Kind::object; break;
        default: return false;
        }
        peeked_ = true;
        return true;
    }
    bool peek_token(Kind& kind);
    bool skip_containers();
    bool next_key_general(bool first, bool& has, std::string_view expected, bool& matched, std::string_view& key,
                          std::string& scratch);
    bool enter(char bracket);
    bool separator(bool first, char close, const char* eof, const char* expected, bool& has);
    bool next_element(bool first, bool& has);
    bool next_member(bool first, bool& has, std::string_view& key, std::string& scratch);
    [[gnu::always_inline]] inline bool member_start(bool first, bool& has);
    [[gnu::always_inline]] inline bool member_colon();
    [[gnu::always_inline]] void skip_whitespace() {
        while (p_ != end_) {
            auto c = static_cast<unsigned char>(*p_);
            if (c > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) return;
            ++p_;
        }
    }
    template <std::size_t N>
    bool word_at(const char (&word)[N]);
    bool literal(std::string_view word);
    bool parse_number();
    bool string_body(std::string& scratch, std::string_view& out);
    bool escape(std::string& out);
    bool utf8_sequence();
    TextPosition position() const;

    const char* begin_;
    const char* p_;
    const char* end_;
    int budget_ = nesting_budget;

    bool peeked_ = false;
    Kind kind_ = Kind::null;
    bool bool_ = false;
    std::uint64_t uint_ = 0;
    std::int64_t sint_ = 0;
    double double_ = 0.0;
    std::string scratch_;

    ReadError error_;
};

}  // namespace discord::model::detail
