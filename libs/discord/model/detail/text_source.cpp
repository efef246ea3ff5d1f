/*
 * Reads JSON text token by token, checking it as it goes. peek_token classifies the value at the
 * cursor p_ and stores its kind and any scalar value; a take, skip or enter call then consumes it
 * and clears peeked_. Peeking already moves p_ past null, booleans and numbers, while strings,
 * arrays and objects keep p_ on their first byte. Containers are walked by enter, then
 * next_element or next_member until has is false. A failure stores a message with the position of
 * p_ and returns false, which callers pass straight up.
 */
#include "discord/model/detail/text_source.hpp"

#include <boost/json/value.hpp>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/utf8.hpp"

namespace discord::model::detail {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes a string copies as they are: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> plain_bytes = [] {
    std::array<bool, 256> table{};
    // 0x7F counts as plain, as JSON allows it unescaped. Bytes from 0x80 do not, so that scanning
    // stops there and their UTF-8 gets checked.
    for (int c = 0x20; c < 0x80; ++c) table[c] = c != '"' && c != '\\';
    return table;
}();

inline bool is_plain(char c) { return plain_bytes[static_cast<unsigned char>(c)]; }

// Skips plain string bytes: stops at the first byte that is a quote, a
// backslash, a control character or not ASCII, or at the end.
inline const char* skip_plain(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    // The unaligned load reads 16 bytes, so it runs only while that many remain; the loops below
    // handle the tail.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed: bytes from 0x80 are below the space too.
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                             _mm_cmplt_epi8(v, space));
        // One bit per byte, the lowest for the first: a mask of 0x0010 puts the first special byte
        // at p + 4.
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    // The same test on eight bytes at once, for short remainders and for builds without SSE2. XOR
    // with a repeated character turns a match into a zero byte, and (x - 1) & ~x sets the high bit
    // of a zero byte.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        std::uint64_t quote = v ^ (ones * '"');
        std::uint64_t backslash = v ^ (ones * '\\');
        // A borrow can wrongly mark a byte, but only one above a byte that is truly special, so
        // the lowest mark is still right. The final v marks the bytes that are not ASCII.
        std::uint64_t special = ((v - ones * 0x20) & ~v) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | v;
        special &= highs;
        // If the third byte is the first special one, its high bit is bit 23, and 23 >> 3 gives
        // offset 2. This relies on little-endian loads, where the first byte in memory is the
        // lowest.
        if (special != 0) return p + (__builtin_ctzll(special) >> 3);
        p += 8;
    }
    while (p != end && is_plain(*p)) ++p;
    return p;
}

// Where the string whose bytes run on from p ends (its closing quote), or the
// end of the text; an escape's backslash takes the byte after it along.
const char* raw_string_end(const char* p, const char* end) {
    for (;;) {
        p = skip_plain(p, end);
        if (p == end || *p == '"') return p;
        // Taking two bytes for a backslash keeps an escaped quote from ending the string. A
        // backslash as the last byte takes one, so p never passes end. Control and non-ASCII bytes
        // are stepped over unchecked, as string_body judges them.
        p += *p == '\\' && end - p >= 2 ? 2 : 1;
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The containers skip_unknown is inside, one bit each (set for an object):
// the first 64 in a word, any deeper in a vector.
class LevelStack {
public:
    bool empty() const { return depth_ == 0; }
    void push(bool object) {
        if (depth_ < 64) {
            const std::uint64_t bit = std::uint64_t{1} << depth_;
            // An array must clear the bit, because an object popped earlier at this depth may have
            // left it set.
            low_ = object ? low_ | bit : low_ & ~bit;
        } else {
            high_.push_back(object);
        }
        ++depth_;
    }
    void pop() {
        --depth_;
        // depth_ is already lowered here: leaving the 65th level makes it 64, and that level was
        // the first one kept in the vector.
        if (depth_ >= 64) high_.pop_back();
    }
    // At depth 64 the answer is bit 63 of the word; at 65 it is the vector's first entry. Not
    // valid on an empty stack, which skip_containers checks for first.
    bool top_is_object() const { return depth_ > 64 ? high_.back() : ((low_ >> (depth_ - 1)) & 1) != 0; }

private:
    std::uint64_t low_ = 0;
    std::vector<bool> high_;
    std::size_t depth_ = 0;
};

}  // namespace

// The value at p_ (whitespace skipped) is no string, array or object.
bool TextSource::peek_token(Kind& kind) {
    if (p_ == end_) return fail("EOF while parsing a value");
    switch (*p_) {
    case '"': kind_ = Kind::string; break;
    case '[': kind_ = Kind::array; break;
    case '{': kind_ = Kind::object; break;
    case 'n':
        // word_at is the quick test for the whole word. Only when it fails does literal run, to
        // find the exact byte to report.
        if (!word_at("null") && !literal("null")) return false;
        kind_ = Kind::null;
        break;
    case 't':
        if (!word_at("true") && !literal("true")) return false;
        kind_ = Kind::boolean;
        bool_ = true;
        break;
    case 'f':
        if (!word_at("false") && !literal("false")) return false;
        kind_ = Kind::boolean;
        bool_ = false;
        break;
    case '-': case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        if (!parse_number()) return false;
        break;
    default: ++p_; return fail("expected value");
    }
    // A scalar now lies behind p_, so this function must not run again for the same value; the
    // flag tells that the stored kind still stands for an untaken token.
    peeked_ = true;
    kind = kind_;
    return true;
}

// Takes `word` when the text holds it here whole.
template <std::size_t N>
bool TextSource::word_at(const char (&word)[N]) {
    // N counts the literal's terminating null, which is not part of the word.
    constexpr std::size_t size = N - 1;
    if (static_cast<std::size_t>(end_ - p_) < size || !same_bytes(p_, word, size)) return false;
    p_ += size;
    return true;
}

bool TextSource::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) >= word.size() && same_bytes(p_, word.data(), word.size())) {
        p_ += word.size();
        return true;
    }
    // Going byte by byte leaves p_ just past the first wrong byte: for "nulx" that is after the x.
    // Text that ends early, such as "nu", is reported as EOF instead.
    for (char c : word) {
        if (p_ == end_) return fail("EOF while parsing a value");
        if (*p_++ != c) return fail("expected ident");
    }
    return true;
}

// Classes as the readers need them: an integer without fraction or exponent is
// unsigned (0 … 2^64-1) or negative (-2^63 … -1); everything else, "-0"
// included, is a float.
bool TextSource::parse_number() {
    // Kept so that the float path can convert the whole text again, sign included. peek_token
    // ensures there is a byte at p_ on entry.
    const char* start = p_;
    bool negative = false;
    if (*p_ == '-') {
        negative = true;
        ++p_;
    }
    if (p_ == end_) return fail("EOF while parsing a value");
    std::uint64_t magnitude = 0;
    bool overflow = false;
    bool integral = true;
    if (*p_ == '0') {
        ++p_;
        // A leading zero must stand alone: 0, 0.5 and 0e1 pass, 01 fails.
        if (p_ != end_ && is_digit(*p_)) {
            ++p_;
            return fail("invalid number");
        }
    } else if (is_digit(*p_)) {
        constexpr auto max = std::numeric_limits<std::uint64_t>::max();
        while (p_ != end_ && is_digit(*p_)) {
            unsigned digit = static_cast<unsigned>(*p_ - '0');
            // Tests before multiplying, so the product cannot wrap. With magnitude
            // 1844674407370955161 a digit 5 still fits and gives 2^64-1, while a 6 sets overflow.
            // The flag then stays set and magnitude is no longer used.
            if (magnitude > (max - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
            ++p_;
        }
    } else {
        ++p_;
        return fail("invalid number");
    }
    // At least one digit must follow a decimal point or an exponent, so "1." and "1e+" fail.
    auto digits = [this]() {
        if (p_ == end_) return fail("EOF while parsing a value");
        if (!is_digit(*p_)) {
            ++p_;
            return fail("invalid number");
        }
        while (p_ != end_ && is_digit(*p_)) ++p_;
        return true;
    };
    if (p_ != end_ && *p_ == '.') {
        integral = false;
        ++p_;
        if (!digits()) return false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        integral = false;
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (!digits()) return false;
    }
    if (integral && !overflow) {
        constexpr std::uint64_t min_magnitude = std::uint64_t{1} << 63;
        if (!negative) {
            kind_ = Kind::uinteger;
            uint_ = magnitude;
            return true;
        }
        // Excludes "-0", whose sign an integer would lose, and anything below -2^63; both go on to
        // the float conversion.
        if (magnitude != 0 && magnitude <= min_magnitude) {
            kind_ = Kind::sinteger;
            // 2^63 does not fit a signed 64-bit integer, so it cannot be converted and negated
            // like the other magnitudes.
            sint_ = magnitude == min_magnitude ? std::numeric_limits<std::int64_t>::min()
                                               : -static_cast<std::int64_t>(magnitude);
            return true;
        }
    }
    kind_ = Kind::floating;
    auto result = std::from_chars(start, p_, double_);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond double's range: infinity or zero, as strtod gives them.
        std::string copy(start, p_);
        // from_chars leaves double_ unchanged when out of range, so the old value must be
        // replaced: 1e999 gives infinity, 1e-999 zero. strtod needs a terminated string, hence the
        // copy.
        double_ = std::strtod(copy.c_str(), nullptr);
    }
    return true;
}

// Checks and passes one multi-byte character at p_. string_body calls it only for bytes from 0x80,
// having dealt with quotes, backslashes and control bytes first. The lead byte gives the length,
// and p_ moves past the whole sequence even when it is invalid, so the reported column includes
// it.
bool TextSource::utf8_sequence() {
    const auto length = static_cast<std::ptrdiff_t>(util::utf8_lead_length(static_cast<unsigned char>(*p_)));
    if (length == 0) {
        ++p_;
        return fail("invalid UTF-8 in string");
    }
    if (end_ - p_ < length) {
        p_ = end_;
        return fail("EOF while parsing a string");
    }
    const bool valid = util::utf8_step(std::string_view(p_, static_cast<std::size_t>(length)), 0).valid;
    p_ += length;
    return valid || fail("invalid UTF-8 in string");
}

// Decodes one escape into out, with p_ just after the backslash.
bool TextSource::escape(std::string& out) {
    if (p_ == end_) return fail("EOF while parsing a string");
    char c = *p_++;
    switch (c) {
    case '"': out += '"'; return true;
    case '\\': out += '\\'; return true;
    case '/': out += '/'; return true;
    case 'b': out += '\b'; return true;
    case 'f': out += '\f'; return true;
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case 'u': break;
    default: return fail("invalid escape");
    }
    auto hex4 = [this](std::uint32_t& value) {
        // Needs four bytes of text, not four bytes of string: a closing quote among them fails as
        // an invalid escape, not as EOF.
        if (end_ - p_ < 4) {
            p_ = end_;
            return fail("EOF while parsing a string");
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hex_digit(*p_++);
            if (digit < 0) return fail("invalid escape");
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    };
    std::uint32_t cp = 0;
    if (!hex4(cp)) return false;
    // A trailing surrogate cannot come first. Letting it through would put a code point into out
    // that UTF-8 cannot represent.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("invalid unicode code point");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone leading surrogate in hex escape");
        p_ += 2;
        std::uint32_t low = 0;
        if (!hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail("lone leading surrogate in hex escape");
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    util::utf8_append(out, cp);
    return true;
}

// p_ stands on the opening quote. Without escapes `out` views the text itself.
bool TextSource::string_body(std::string& scratch, std::string_view& out) {
    // Works in two stages: it scans without copying until the closing quote or the first
    // backslash, and only a backslash switches to building the decoded text in scratch. The view
    // then points into scratch, so a caller may not reuse scratch while it still needs the result.
    const char* p = p_ + 1;
    const char* start = p;
    for (;;) {
        p = skip_plain(p, end_);
        if (p == end_) {
            p_ = p;
            return fail("EOF while parsing a string");
        }
        auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = std::string_view(start, static_cast<std::size_t>(p - start));
            p_ = p + 1;
            return true;
        }
        if (c == '\\') break;
        if (c < 0x20) {
            p_ = p + 1;
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        // utf8_sequence works on p_, so the local cursor is handed over and taken back afterwards.
        p_ = p;
        if (!utf8_sequence()) return false;
        p = p_;
    }
    p_ = p;
    // Room for the whole string at once: escapes only shorten it.
    scratch.reserve(static_cast<std::size_t>(raw_string_end(p, end_) - start));
    // The prefix before the first backslash was already checked above and is copied as it is.
    scratch.assign(start, p_);
    for (;;) {
        const char* run = p_;
        p_ = skip_plain(p_, end_);
        scratch.append(run, p_);
        if (p_ == end_) return fail("EOF while parsing a string");
        auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            out = scratch;
            return true;
        }
        if (c == '\\') {
            ++p_;
            if (!escape(scratch)) return false;
            continue;
        }
        if (c < 0x20) {
            ++p_;
            return fail("control character (\\u0000-\\u001F) found while parsing a string");
        }
        const char* sequence = p_;
        if (!utf8_sequence()) return false;
        scratch.append(sequence, p_);
    }
}

bool TextSource::take_string(std::string& out) {
    peeked_ = false;
    std::string_view view;
    if (!string_body(out, view)) return false;
    // out serves as the scratch buffer. After an escape the view already points at out's own
    // bytes, and clearing it would destroy the result; otherwise the view lies in the input and is
    // copied.
    if (view.data() != out.data()) {
        out.clear();
        out.append(view);
    }
    return true;
}

bool TextSource::take_string_view(std::string_view& out, std::string& scratch) {
    peeked_ = false;
    return string_body(scratch, out);
}

// Recurses once per nesting level, unlike skip_unknown, which walks containers with its own stack.
bool TextSource::skip() {
    Kind kind;
    if (!peek(kind)) return false;
    switch (kind) {
    case Kind::string: {
        std::string_view ignored;
        peeked_ = false;
        return string_body(scratch_, ignored);
    }
    case Kind::array: return for_each_element([](std::size_t, TextSource& s) { return s.skip(); });
    case Kind::object: return for_each_member([](std::string_view, TextSource& s) { return s.skip(); });
    // peek has already moved p_ past null, booleans and numbers, so clearing the flag is all it
    // takes to consume them.
    default: peeked_ = false; return true;
    }
}

bool TextSource::skip_unknown() {
    Kind kind;
    if (!peek(kind)) return false;
    if (kind == Kind::string) {
        std::string_view ignored;
        peeked_ = false;
        return string_body(scratch_, ignored);
    }
    if (kind != Kind::array && kind != Kind::object) {
        peeked_ = false;
        return true;
    }
    return skip_containers();
}

// Past the array or object at p_, whatever it holds.
bool TextSource::skip_containers() {
    LevelStack levels;
    bool fresh = false;  // the innermost level was just entered
    const int budget = budget_;
    // enter takes one from the budget and each closing bracket gives one back. Raising it keeps
    // the recursion limit from stopping this loop, which does not recurse; the saved value returns
    // once the outermost container closes.
    budget_ = std::numeric_limits<int>::max();  // entering and leaving balance out
    for (;;) {
        Kind kind;
        if (!peek(kind)) return false;
        if (kind == Kind::array || kind == Kind::object) {
            enter(kind == Kind::array ? '[' : '{');
            levels.push(kind == Kind::object);
            fresh = true;
        } else if (kind == Kind::string) {
            std::string_view ignored;
            peeked_ = false;
            if (!string_body(scratch_, ignored)) return false;
        } else {
            peeked_ = false;
        }
        // Close what has ended, up to the next value to walk.
        for (;;) {
            if (levels.empty()) {
                budget_ = budget;
                return true;
            }
            bool has = false;
            std::string_view key;
            // For [1,[]] this finds 1, then the inner array, which closes at once and is popped;
            // the next pass closes the outer one and the stack is empty. Keys are read into
            // scratch_, so their syntax is checked even though they are dropped.
            if (levels.top_is_object() ? !next_member(fresh, has, key, scratch_) : !next_element(fresh, has))
                return false;
            // Holds for the parent after a pop too: it has just had a value, so its next one needs
            // a comma.
            fresh = false;
            if (has) break;
            levels.pop();
        }
    }
}

bool TextSource::take_json(boost::json::value& out) {
    Kind kind;
    if (!peek(kind)) return false;
    switch (kind) {
    case Kind::null: out = nullptr; break;
    case Kind::boolean: out = bool_; break;
    // Non-negative integers that fit are signed, as Boost.JSON's parser keeps them.
    case Kind::uinteger:
        if (uint_ <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            out = static_cast<std::int64_t>(uint_);
        else
            out = uint_;
        break;
    case Kind::sinteger: out = sint_; break;
    case Kind::floating: out = double_; break;
    case Kind::string: {
        std::string_view text;
        if (!take_string_view(text, scratch_)) return false;
        out = boost::json::string(text);
        return true;
    }
    case Kind::array: {
        auto& array = out.emplace_array();
        return for_each_element([&array](std::size_t, TextSource& s) {
            // A null is appended first and then filled in place. Parsing the element changes only
            // what is inside it, so the reference from back() stays valid throughout.
            array.emplace_back(nullptr);
            return s.take_json(array.back());
        });
    }
    case Kind::object: {
        auto& object = out.emplace_object();
        return for_each_member([&object](std::string_view key, TextSource& s) {
            boost::json::value member;
            if (!s.take_json(member)) return false;
            object.insert_or_assign(key, std::move(member));  // the last of a repeated key wins
            return true;
        });
    }
    }
    // Only null, booleans and numbers get here; the other kinds returned above, having cleared the
    // flag on their own way.
    peeked_ = false;
    return true;
}

bool TextSource::enter(char /*bracket*/) {
    ++p_;
    peeked_ = false;
    // The test follows the decrement, so a budget of 3 allows two open containers and fails on the
    // third.
    if (--budget_ == 0) return fail("recursion limit exceeded");
    return true;
}

// Before an array element or object member: the closing bracket ends the
// container (giving its nesting budget back); after the first one a comma
// must come, and may not be followed by the closing bracket.
bool TextSource::separator(bool first, char close, const char* eof, const char* expected, bool& has) {
    peeked_ = false;
    skip_whitespace();
    if (p_ == end_) return fail(eof);
    if (*p_ == close) {
        ++p_;
        ++budget_;
        has = false;
        return true;
    }
    if (!first) {
        if (*p_ != ',') {
            ++p_;
            return fail(expected);
        }
        ++p_;
        skip_whitespace();
        if (p_ == end_) return fail("EOF while parsing a value");
        if (*p_ == close) {
            ++p_;
            return fail("trailing comma");
        }
    }
    // Whitespace has been passed, so p_ stands on the first byte of the next element or key.
    has = true;
    return true;
}

// Compact text (no whitespace between tokens) takes the first branches; any
// other text the general separator.
bool TextSource::next_element(bool first, bool& has) {
    if (p_ != end_) {
        const char c = *p_;
        if (c == ']') {
            peeked_ = false;
            ++p_;
            ++budget_;
            has = false;
            return true;
        }
        // A first element needs no comma, and whether its byte starts a value is left to peek.
        // Later ones need a comma directly followed by something other than whitespace or a
        // bracket; "[1, 2]" and "[1,]" therefore go to separator, which skips the space or reports
        // the trailing comma.
        if (first ? static_cast<unsigned char>(c) > ' '
                  : c == ',' && end_ - p_ >= 2 && static_cast<unsigned char>(p_[1]) > ' ' && p_[1] != ']') {
            peeked_ = false;
            if (!first) ++p_;
            has = true;
            return true;
        }
    }
    return separator(first, ']', "EOF while parsing a list", "expected `,` or `]`", has);
}

// Up to a member's key: p_ then stands on its opening quote.
bool TextSource::member_start(bool first, bool& has) {
    peeked_ = false;
    // A closing brace that is the very last byte misses this branch and is handled by separator
    // with the same result.
    if (end_ - p_ >= 2 && *p_ == '}') {
        ++p_;
        ++budget_;
        has = false;
        return true;
    }
    if (end_ - p_ >= 2 && (first ? *p_ == '"' : p_[0] == ',' && p_[1] == '"')) {
        if (!first) ++p_;
        has = true;
        return true;
    }
    if (!separator(first, '}', "EOF while parsing an object", "expected `,` or `}`", has)) return false;
    if (!has) return true;
    if (*p_ != '"') {
        ++p_;
        return fail("key must be a string");
    }
    return true;
}

bool TextSource::member_colon() {
    if (p_ != end_ && *p_ == ':') {
        ++p_;
        return true;
    }
    skip_whitespace();
    if (p_ == end_) return fail("EOF while parsing an object");
    if (*p_ != ':') {
        ++p_;
        return fail("expected `:`");
    }
    ++p_;
    return true;
}

// On success with has set, p_ is past the colon, and the caller must take or skip the value before
// asking for the next member. The key may view scratch and lasts only until that is reused.
bool TextSource::next_member(bool first, bool& has, std::string_view& key, std::string& scratch) {
    if (!member_start(first, has)) return false;
    if (!has) return true;
    if (!string_body(scratch, key)) return false;
    return member_colon();
}

bool TextSource::next_key_general(bool first, bool& has, std::string_view expected, bool& matched, std::string_view& key,
                          std::string& scratch) {
    matched = false;
    if (!member_start(first, has)) return false;
    if (!has) return true;
    // The quotes around `expected` and the byte after them.
    const std::size_t size = expected.size();
    // Tries the key the caller expects by comparing raw bytes, without scanning for the quote. For
    // "id" the size is 2: the closing quote must be at p_[3], and p_ moves on by 4. An empty
    // expected means no guess. A key spelled with escapes does not match here, so matched being
    // false does not prove that the key differs from expected.
    if (size != 0 && static_cast<std::size_t>(end_ - p_) > size + 1 && p_[size + 1] == '"' &&
        same_bytes(p_ + 1, expected.data(), size)) {
        p_ += size + 2;
        matched = true;
        key = expected;
    } else if (!string_body(scratch, key)) {
        return false;
    }
    return member_colon();
}

// To be called after the outermost value: only whitespace may follow it.
bool TextSource::finish() {
    skip_whitespace();
    if (p_ == end_) return true;
    ++p_;
    return fail("trailing characters");
}

TextPosition TextSource::position() const {
    // Lines count from 1. The column is the number of bytes of the current line
    // read when the failure was found: the 1-based column of the last byte read,
    // 0 when nothing of the line was read yet. Bytes, not characters, are counted.
    TextPosition position;
    const char* line_start = begin_;
    for (const char* q = begin_; q < p_;) {
        const void* newline = std::memchr(q, '\n', static_cast<std::size_t>(p_ - q));
        if (newline == nullptr) break;
        q = static_cast<const char*>(newline) + 1;
        ++position.line;
        line_start = q;
    }
    position.column = static_cast<std::uint32_t>(p_ - line_start);
    return position;
}

// Returns false in every case, so a caller can record the error and leave in one statement. A
// later call replaces the earlier error.
bool TextSource::fail(std::string message) {
    error_ = ReadError{std::move(message), position()};
    return false;
}

// Words the error from the kind and value that the last peek stored, so it must follow a
// successful peek.
bool TextSource::fail_invalid_type(std::string_view expected) {
    std::string found;
    switch (kind_) {
    case Kind::boolean: found = found_bool(bool_); break;
    case Kind::uinteger: found = found_uint(uint_); break;
    case Kind::sinteger: found = found_sint(sint_); break;
    case Kind::floating: found = found_float(double_); break;
    case Kind::string: {
        std::string_view text;
        // A string has only been classified so far and must be read to be quoted. If it is
        // malformed, its own syntax error is reported instead of the type error.
        if (!take_string_view(text, scratch_)) return false;
        found = found_string(text);
        break;
    }
    default: found = found_kind(kind_);
    }
    return fail(invalid_type(found, expected));
}

// Meant for integers: every kind but sinteger is worded from uint_, which holds the current value
// only after an unsigned integer was peeked.
bool TextSource::fail_invalid_value(std::string_view expected) {
    std::string found = kind_ == Kind::sinteger ? found_sint(sint_) : found_uint(uint_);
    return fail(invalid_value(found, expected));
}

}  // namespace discord::model::detail
