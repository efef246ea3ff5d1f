#pragma once
// The one pull reader of JSON text that every record reads from: it hands out
// one token at a time, so records are built in the same pass as the parse.

#include <boost/json/fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/detail/describe.hpp"
#include "discord/model/reading.hpp"

namespace discord::model::detail {

class TextSource {
public:
    static constexpr bool is_text = true;
    // Arrays and objects entered at once; entering one when one is left fails.
    static constexpr int nesting_budget = 128;

    explicit TextSource(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // Classifies the value at the current position. Scalars (null, booleans,
    // numbers) are consumed here; strings, arrays and objects by the calls below.
    bool peek(Kind& kind) {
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
    bool next_key(bool first, bool& has, std::string_view expected, bool& matched, std::string_view& key,
                  std::string& scratch);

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
