#pragma once
// The reader framework: one codec per field type, a few field rules for the
// exceptions, and the object and array forms driven by each record's field
// table. Every codec is written once against the source interface that
// TextSource, OwnedSource and BorrowedSource share, so the three input forms
// give the same records and the same error texts.

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "discord/model/box.hpp"
#include "discord/model/detail/free_form.hpp"
#include "discord/model/detail/records_io.hpp"
#include "discord/model/id.hpp"

namespace discord::model::detail {

template <class T>
concept Record = requires { T::record_name; };

template <class T>
struct Codec;

// ---------------------------------------------------------------- plain values

template <>
struct Codec<std::string> {
    template <class S>
    static bool read(S& s, std::string& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::string) return s.fail_invalid_type("a string");
        return s.take_string(out);
    }
};

template <>
struct Codec<bool> {
    template <class S>
    static bool read(S& s, bool& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::boolean) return s.fail_invalid_type("a boolean");
        out = s.boolean();
        return true;
    }
};

template <class Int>
constexpr std::string_view integer_word = "integer";
template <>
inline constexpr std::string_view integer_word<std::uint8_t> = "u8";
template <>
inline constexpr std::string_view integer_word<std::uint32_t> = "u32";
template <>
inline constexpr std::string_view integer_word<std::uint64_t> = "u64";
template <>
inline constexpr std::string_view integer_word<std::int32_t> = "i32";

// Integers only, within the width: a fraction is the wrong type, an integer
// outside the range (a negative one for an unsigned width) the wrong value.
template <std::integral Int>
struct Codec<Int> {
    template <class S>
    static bool read(S& s, Int& out) {
        constexpr auto word = integer_word<Int>;
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind == Kind::uinteger) {
            std::uint64_t value = s.uinteger();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return s.fail_invalid_value(word);
            out = static_cast<Int>(value);
            return true;
        }
        if (kind == Kind::sinteger) {
            if constexpr (std::is_signed_v<Int>) {
                std::int64_t value = s.sinteger();
                if (value >= static_cast<std::int64_t>(std::numeric_limits<Int>::min())) {
                    out = static_cast<Int>(value);
                    return true;
                }
            }
            return s.fail_invalid_value(word);
        }
        return s.fail_invalid_type(word);
    }
};

// Any JSON number; integers converted to the nearest value.
template <std::floating_point Float>
struct Codec<Float> {
    template <class S>
    static bool read(S& s, Float& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        switch (kind) {
        case Kind::uinteger: out = static_cast<Float>(s.uinteger()); return true;
        case Kind::sinteger: out = static_cast<Float>(s.sinteger()); return true;
        case Kind::floating: out = static_cast<Float>(s.floating()); return true;
        default: return s.fail_invalid_type(std::same_as<Float, float> ? "f32" : "f64");
        }
    }
};

// A string of decimal digits (one optional "+") or an integer; a negative
// integer is taken by its two's-complement bits.
template <>
struct Codec<Id> {
    template <class S>
    static bool read(S& s, Id& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        switch (kind) {
        case Kind::uinteger: out = Id(s.uinteger()); return true;
        case Kind::sinteger: out = Id(static_cast<std::uint64_t>(s.sinteger())); return true;
        case Kind::string: {
            if constexpr (S::is_text) {
                std::uint64_t number = 0;
                if (s.take_digit_string(number)) {
                    out = Id(number);
                    return true;
                }
            }
            std::string scratch;
            std::string_view text;
            if (!s.take_string_view(text, scratch)) return false;
            DecimalResult parsed = parse_decimal_u64(text);
            if (parsed.status != DecimalParse::ok) return s.fail(std::string(decimal_parse_message(parsed.status)));
            out = Id(parsed.value);
            return true;
        }
        default: return s.fail_invalid_type("a snowflake id");
        }
    }
};

// Any JSON, kept as it came but with its objects' keys in ascending order.
template <>
struct Codec<boost::json::value> {
    template <class S>
    static bool read(S& s, boost::json::value& out) {
        if (!s.take_json(out)) return false;
        order_free_form_keys(out);
        return true;
    }
};

// --------------------------------------------------------------- compositions

template <class X>
struct Codec<std::optional<X>> {
    template <class S>
    static bool read(S& s, std::optional<X>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind == Kind::null) {
            out.reset();
            return true;
        }
        return Codec<X>::read(s, out.emplace());
    }
};

// The list rule: the elements of an array in order; the first that fails
// fails the list. Room for at most 1 MiB of elements is reserved ahead.
template <class E, class S>
bool read_elements(S& s, std::vector<E>& out) {
    out.clear();
    if constexpr (!S::is_text) {
        out.reserve(std::min<std::size_t>(s.array_size(), (std::size_t{1} << 20) / sizeof(E)));
    }
    return s.for_each_element([&out](std::size_t, S& element) { return Codec<E>::read(element, out.emplace_back()); });
}

template <class E>
struct Codec<std::vector<E>> {
    template <class S>
    static bool read(S& s, std::vector<E>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::array) return s.fail_invalid_type("a sequence");
        return read_elements(s, out);
    }
};

// A map's entries under their keys; a repeated key keeps the value read last.
template <class R>
struct Codec<std::unordered_map<std::string, R>> {
    template <class S>
    static bool read(S& s, std::unordered_map<std::string, R>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::object) return s.fail_invalid_type("a map");
        out.clear();
        return s.for_each_member([&out](std::string_view key, S& value) {
            R entry{};
            if (!Codec<R>::read(value, entry)) return false;
            out.insert_or_assign(std::string(key), std::move(entry));
            return true;
        });
    }
};

// The pairs of the navigation file: [optional id, second].
template <class Second>
struct Codec<std::pair<std::optional<Id>, Second>> {
    template <class S>
    static bool read(S& s, std::pair<std::optional<Id>, Second>& out) {
        constexpr std::string_view word = "a tuple of size 2";
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind != Kind::array) return s.fail_invalid_type(word);
        std::size_t count = 0;
        bool ok = s.for_each_element([&](std::size_t index, S& element) {
            count = index + 1;
            if (index == 0) return Codec<std::optional<Id>>::read(element, out.first);
            if (index == 1) return Codec<Second>::read(element, out.second);
            return s.fail_surplus_element();
        });
        if (!ok) return false;
        if (count < 2) return s.fail_invalid_length(count, word);
        return true;
    }
};

template <Record T>
struct Codec<T> {
    template <class S>
    static bool read(S& s, T& out) {
        return read_record(s, out);
    }
};

// Records of the app's own files opt in here beside their FieldTable (which
// then also names them: `record_name`); they are read through the table in
// the file that reads them.
template <class T>
inline constexpr bool reads_by_table = false;

template <class T, class S>
bool read_record_given(S& s, T& out, std::uint64_t& given, std::string_view name);
template <class T>
struct FieldTable;

// Defined in the class: clang 14 (the fuzz build) refuses an out-of-line
// member template of a constrained specialization.
template <class T>
    requires reads_by_table<T>
struct Codec<T> {
    template <class S>
    static bool read(S& s, T& out) {
        std::uint64_t given = 0;
        return read_record_given(s, out, given, FieldTable<T>::record_name);
    }
};

// An optional record held in its own allocation.
template <class T>
struct Codec<Box<T>> {
    template <class S>
    static bool read(S& s, Box<T>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind == Kind::null) {
            out.reset();
            return true;
        }
        return read_record(s, out.emplace());
    }
};

template <class T>
struct Codec<Indirect<T>> {
    template <class S>
    static bool read(S& s, Indirect<T>& out) {
        return read_record(s, *out);
    }
};

// ------------------------------------------------------------------ field rules

struct DefaultRule {
    template <class S, class M>
    static bool read(S& s, M& member) {
        return Codec<M>::read(s, member);
    }
};

// Null gives the field's default instead of failing.
struct NullAsDefault {
    template <class S, class M>
    static bool read(S& s, M& member) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind == Kind::null) {
            member = M{};
            return true;
        }
        return Codec<M>::read(s, member);
    }
};

// Null, a list, or a string holding the list's JSON text (read with a fresh
// nesting budget; its errors carry positions inside the string's text).
struct ListOrJsonText {
    template <class S, class E>
    static bool read(S& s, std::vector<E>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        switch (kind) {
        case Kind::null: out.clear(); return true;
        case Kind::array: return read_elements(s, out);
        case Kind::string: {
            std::string scratch;
            std::string_view text;
            if (!s.take_string_view(text, scratch)) return false;
            TextSource inner(text);
            if (!Codec<std::vector<E>>::read(inner, out) || !inner.finish()) return s.adopt(inner.take_error());
            return true;
        }
        default: return s.fail_invalid_type("a list, or its JSON text");
        }
    }
};

// A role's "tags": none for null; else present, true when it is an object
// holding the key "premium_subscriber", whatever that key's value.
struct PremiumSubscriberTags {
    template <class S>
    static bool read(S& s, std::optional<bool>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        if (kind == Kind::null) {
            out.reset();
            return true;
        }
        bool found = false;
        if (kind == Kind::object) {
            if (!s.for_each_member([&found](std::string_view key, S& value) {
                    found = found || key == "premium_subscriber";
                    return value.skip();
                }))
                return false;
        } else if (!s.skip()) {
            return false;
        }
        out = found;
        return true;
    }
};

// Activity times: never an error; what cannot be taken gives none.
struct LenientU64 {
    template <class S>
    static bool read(S& s, std::optional<std::uint64_t>& out) {
        Kind kind;
        if (!s.peek(kind)) return false;
        out.reset();
        switch (kind) {
        case Kind::uinteger: out = s.uinteger(); return true;
        case Kind::sinteger: out = 0; return true;
        case Kind::floating: {
            double value = s.floating();
            constexpr double two_to_64 = 18446744073709551616.0;
            if (!(value > 0.0)) out = 0;
            else if (value >= two_to_64) out = std::numeric_limits<std::uint64_t>::max();
            else out = static_cast<std::uint64_t>(value);
            return true;
        }
        case Kind::string: {
            std::string scratch;
            std::string_view text;
            if (!s.take_string_view(text, scratch)) return false;
            DecimalResult parsed = parse_decimal_u64(text);
            if (parsed.status == DecimalParse::ok) out = parsed.value;
            return true;
        }
        default: return s.skip();
        }
    }
};

// ------------------------------------------------------------------ field tables

// One row of a record's field table: its JSON key, its member and its rule.
template <auto Member, class Rule = DefaultRule>
struct Field {
    std::string_view key;
};

template <auto Member, class Rule = DefaultRule>
constexpr Field<Member, Rule> field(std::string_view key) {
    return {key};
}

// Specialised per record: static constexpr auto fields = std::tuple{field<…>(…), …};
// in declaration order. The array form reads the same rows by position.
template <class T>
struct FieldTable;

template <class F>
struct FieldTraits;
template <auto M, class R>
struct FieldTraits<Field<M, R>> {
    static constexpr auto member = M;
    using Rule = R;
};

template <class T>
using FieldTuple = std::remove_cvref_t<decltype(FieldTable<T>::fields)>;

template <class T>
constexpr std::size_t field_count = std::tuple_size_v<FieldTuple<T>>;

template <class T, class S, std::size_t I>
bool read_field(S& s, T& out) {
    using Traits = FieldTraits<std::tuple_element_t<I, FieldTuple<T>>>;
    return Traits::Rule::read(s, out.*(Traits::member));
}

template <class T, std::size_t... I>
constexpr auto make_keys(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{std::get<I>(FieldTable<T>::fields).key...};
}

template <class T, class S, std::size_t... I>
constexpr auto make_readers(std::index_sequence<I...>) {
    return std::array<bool (*)(S&, T&), sizeof...(I)>{&read_field<T, S, I>...};
}

template <class T>
constexpr auto field_keys = make_keys<T>(std::make_index_sequence<field_count<T>>{});

template <class T, class S>
constexpr auto field_readers = make_readers<T, S>(std::make_index_sequence<field_count<T>>{});

// Keys are found through a small hash of length and end bytes: each bucket
// lists the few fields that may match, and one exact comparison decides.
constexpr std::size_t key_bucket_count = 128;
constexpr std::size_t key_bucket_slots = 4;

constexpr std::size_t key_bucket(std::string_view key) {
    return (key.size() * 31 + static_cast<unsigned char>(key.front()) * 7 + static_cast<unsigned char>(key.back())) %
           key_bucket_count;
}

template <class T>
constexpr auto make_key_buckets() {
    std::array<std::array<std::uint8_t, key_bucket_slots>, key_bucket_count> buckets{};
    for (auto& bucket : buckets) bucket.fill(0xFF);
    for (std::size_t i = 0; i < field_count<T>; ++i) {
        auto& bucket = buckets[key_bucket(field_keys<T>[i])];
        std::size_t slot = 0;
        while (slot < key_bucket_slots && bucket[slot] != 0xFF) ++slot;
        if (slot == key_bucket_slots) throw "too many keys share a bucket";  // fails the constant evaluation
        bucket[slot] = static_cast<std::uint8_t>(i);
    }
    return buckets;
}

template <class T>
constexpr auto key_buckets = make_key_buckets<T>();

inline bool same_key(std::string_view a, std::string_view b) {
    return a.size() == b.size() && same_bytes(a.data(), b.data(), a.size());
}

// Exact byte comparison of the whole key; any other key gives field_count<T>.
template <class T>
std::size_t find_field(std::string_view key) {
    if (key.empty()) return field_count<T>;
    for (std::uint8_t index : key_buckets<T>[key_bucket(key)]) {
        if (index == 0xFF) break;
        if (same_key(field_keys<T>[index], key)) return index;
    }
    return field_count<T>;
}

// Keys no field takes that the texts of one kind carry all the same (fields
// of the service this client does not read), learned as they come: at most
// `capacity` a record, each slot written once and published by its size, so
// that a reader sees a slot whole or not at all. Keys with escapes, and keys
// longer than `longest`, are not learned.
class UnknownKeys {
public:
    static constexpr std::size_t capacity = 8;
    static constexpr std::size_t longest = 32;

    // Slot i's key, copied into `buffer`; empty while the slot is not published.
    [[gnu::always_inline]] std::string_view key(std::size_t i, char (&buffer)[longest]) const {
        const std::size_t size = slots_[i].size.load(std::memory_order_acquire);
        for (std::size_t word = 0; word * 8 < size; ++word) {
            const std::uint64_t bytes = slots_[i].words[word].load(std::memory_order_relaxed);
            std::memcpy(buffer + word * 8, &bytes, 8);
        }
        return {buffer, size};
    }

    // The slot that holds `key`, learning it while there is room; `capacity`
    // when it is neither held nor learned.
    std::size_t find_or_add(std::string_view key) {
        if (key.empty() || key.size() > longest) return capacity;
        char buffer[longest];
        const std::size_t claimed = std::min<std::size_t>(claimed_.load(std::memory_order_acquire), capacity);
        for (std::size_t i = 0; i < claimed; ++i)
            if (this->key(i, buffer) == key) return i;
        if (claimed == capacity) return capacity;
        const std::size_t i = claimed_.fetch_add(1, std::memory_order_acq_rel);
        if (i >= capacity) return capacity;
        for (std::size_t word = 0; word * 8 < key.size(); ++word) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, key.data() + word * 8, std::min<std::size_t>(8, key.size() - word * 8));
            slots_[i].words[word].store(bytes, std::memory_order_relaxed);
        }
        slots_[i].size.store(static_cast<std::uint8_t>(key.size()), std::memory_order_release);
        return i;
    }

private:
    struct Slot {
        std::array<std::atomic<std::uint64_t>, longest / 8> words{};
        std::atomic<std::uint8_t> size{0};
    };
    std::array<Slot, capacity> slots_{};
    std::atomic<std::uint32_t> claimed_{0};
};

// The key that last followed each field and each learned unknown key (the
// last slot: the object's first key), as a guess at the next one: a field's
// index, `field_count` plus a learned key's slot, or `start` for no guess.
// Texts of one kind keep one order of keys, so a key is mostly told by
// comparing its bytes with the guess alone.
template <class T>
struct KeyOrder {
    static constexpr std::size_t start = field_count<T> + UnknownKeys::capacity;
    static inline std::array<std::atomic<std::uint8_t>, start + 1> next{};
    static inline UnknownKeys unknown{};
};

template <class T>
bool read_object_text(TextSource& s, T& out, std::uint64_t& given) {
    constexpr std::size_t count = field_count<T>;
    constexpr std::size_t none = KeyOrder<T>::start;
    if (!s.enter_object()) return false;
    std::string& key_scratch = s.key_scratch();
    char learned[UnknownKeys::longest];
    std::size_t previous = none;
    for (bool first = true;; first = false) {
        auto& slot = KeyOrder<T>::next[previous];
        const std::size_t guess = slot.load(std::memory_order_relaxed);
        std::string_view expected;
        if (guess < count) expected = field_keys<T>[guess];
        else if (guess < none) expected = KeyOrder<T>::unknown.key(guess - count, learned);
        bool has = false;
        bool matched = false;
        std::string_view key;
        if (!s.next_key(first, has, expected, matched, key, key_scratch)) return false;
        if (!has) return true;
        std::size_t index = guess;
        if (!matched) {
            index = find_field<T>(key);
            // A key with escapes was written into the scratch.
            if (index == count)
                index = key.data() == key_scratch.data() ? none : count + KeyOrder<T>::unknown.find_or_add(key);
            if (index != guess) slot.store(static_cast<std::uint8_t>(index), std::memory_order_relaxed);
        }
        if (index >= count) {
            if (!s.skip_unknown()) return false;
            if (index != none) previous = index;
            continue;
        }
        previous = index;
        const std::uint64_t bit = std::uint64_t{1} << index;
        if ((given & bit) != 0) return s.fail(duplicate_field(key));
        given |= bit;
        if (!field_readers<T, TextSource>[index](s, out)) return false;
    }
}

// `given` gets one bit per field read, by field index.
template <class T, class S>
bool read_object_form(S& s, T& out, std::uint64_t& given) {
    static_assert(field_count<T> <= 64, "the seen-field set is one 64-bit word");
    if constexpr (S::is_text) {
        return read_object_text(s, out, given);
    } else {
        return s.for_each_member([&](std::string_view key, S& value) {
            std::size_t index = find_field<T>(key);
            if (index == field_count<T>) return value.skip_unknown();
            // A JSON value holds each key once.
            given |= std::uint64_t{1} << index;
            return field_readers<T, S>[index](value, out);
        });
    }
}

template <class T, class S>
bool read_array_form(S& s, T& out, std::uint64_t& given) {
    return s.for_each_element([&](std::size_t index, S& element) {
        if (index >= field_count<T>) return s.fail_surplus_element();
        given |= std::uint64_t{1} << index;
        return field_readers<T, S>[index](element, out);
    });
}

// The entry rule: an object reads the object form, an array the array form,
// anything else is the wrong type for "struct <Name>".
template <class T, class S>
bool read_record_given(S& s, T& out, std::uint64_t& given, std::string_view name) {
    Kind kind;
    if (!s.peek(kind)) return false;
    if (kind == Kind::object) return read_object_form(s, out, given);
    if (kind == Kind::array) return read_array_form(s, out, given);
    return s.fail_invalid_type(struct_word(name));
}

template <class T, class S>
bool read_record_impl(S& s, T& out) {
    std::uint64_t given = 0;
    return read_record_given(s, out, given, T::record_name);
}

// ------------------------------------------------------------------ entries

template <class T>
ReadResult<T> read_owned(boost::json::value& value) {
    ReadError error;
    OwnedSource source(value, error);
    T out{};
    if (!Codec<T>::read(source, out)) return std::unexpected(std::move(error));
    return out;
}

template <class T>
ReadResult<T> read_borrowed(const boost::json::value& value) {
    ReadError error;
    BorrowedSource source(value, error);
    T out{};
    if (!Codec<T>::read(source, out)) return std::unexpected(std::move(error));
    return out;
}

template <class T>
inline constexpr bool is_list = false;
template <class E>
inline constexpr bool is_list<std::vector<E>> = true;

// A list that is the whole text, read as Codec<std::vector<E>> reads it; once
// its first element is read, room is reserved for as many as the rest of the
// text holds at that element's size and a quarter more (at most 1 MiB of
// elements), so that large records are not moved again and again.
template <class E>
bool read_text_list(TextSource& s, std::vector<E>& out) {
    Kind kind;
    if (!s.peek(kind)) return false;
    if (kind != Kind::array) return s.fail_invalid_type("a sequence");
    const std::size_t start = s.offset();
    return s.for_each_element([&](std::size_t index, TextSource& element) {
        if (!Codec<E>::read(element, out.emplace_back())) return false;
        if (index == 0) {
            const std::size_t first = std::max<std::size_t>(s.offset() - start, 1);
            const std::size_t guess = 2 + (s.size() - s.offset()) / first * 5 / 4;
            out.reserve(std::min(guess, std::max<std::size_t>((std::size_t{1} << 20) / sizeof(E), 1)));
        }
        return true;
    });
}

// The whole text must hold the one value, with only whitespace around it.
template <class T>
ReadResult<T> read_text(std::string_view text) {
    TextSource source(text);
    T out{};
    bool read = false;
    if constexpr (is_list<T>)
        read = read_text_list(source, out);
    else
        read = Codec<T>::read(source, out);
    if (!read || !source.finish()) return std::unexpected(source.take_error());
    return out;
}

// A record of a shape the caller already knows: an array or an object held
// outside a JSON value.
template <class T, bool Consume, class Container>
ReadResult<T> read_container(Container& container) {
    ReadError error;
    ValueSource<Consume> source(container, error);
    T out{};
    if (!Codec<T>::read(source, out)) return std::unexpected(std::move(error));
    return out;
}

// A value read by one field rule alone, from a looked-at value or whole text.
template <class Rule, class M>
ReadResult<M> read_borrowed_by(const boost::json::value& value) {
    ReadError error;
    BorrowedSource source(value, error);
    M out{};
    if (!Rule::read(source, out)) return std::unexpected(std::move(error));
    return out;
}

template <class Rule, class M>
ReadResult<M> read_text_by(std::string_view text) {
    TextSource source(text);
    M out{};
    if (!Rule::read(source, out) || !source.finish()) return std::unexpected(source.take_error());
    return out;
}

template <class T, class Container>
ReadResult<T> read_owned_container(Container& container) {
    return read_container<T, true>(container);
}

template <class T, class Container>
ReadResult<T> read_borrowed_container(const Container& container) {
    return read_container<T, false>(container);
}

template <class T>
using KeyedMap = std::unordered_map<std::string, T>;

inline std::string_view as_text(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <class T>
ReadResult<T> read_bytes(ByteView bytes) {
    return read_text<T>(as_text(bytes));
}


template <class E, bool Consume>
ReadResult<std::vector<E>> read_array_elements(std::conditional_t<Consume, boost::json::array, const boost::json::array>& array) {
    ReadError error;
    std::vector<E> out;
    out.reserve(std::min<std::size_t>(array.size(), (std::size_t{1} << 20) / sizeof(E)));
    for (auto& element : array) {
        ValueSource<Consume> source(element, error);
        if (!Codec<E>::read(source, out.emplace_back())) return std::unexpected(std::move(error));
    }
    return out;
}

template <class E>
ReadResult<std::vector<E>> read_owned_elements(boost::json::array& array) {
    return read_array_elements<E, true>(array);
}

template <class E>
ReadResult<std::vector<E>> read_borrowed_elements(const boost::json::array& array) {
    return read_array_elements<E, false>(array);
}

}  // namespace discord::model::detail

// Defines the readers DISCORD_MODEL_READERS declared, for the record `ns::T`
// whose FieldTable is in scope.
#define DISCORD_MODEL_DEFINE_READERS(ns, T)                                                                        \
    namespace discord::model::detail {                                                                             \
    bool read_record(TextSource& s, ::discord::ns::T& out) { return read_record_impl(s, out); }                    \
    bool read_record(OwnedSource& s, ::discord::ns::T& out) { return read_record_impl(s, out); }                   \
    bool read_record(BorrowedSource& s, ::discord::ns::T& out) { return read_record_impl(s, out); }                \
    }                                                                                                              \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, deserialize_value, ::boost::json::value&&, read_owned<T>)                 \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, deserialize_value_ref, const ::boost::json::value&, read_borrowed<T>)     \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, deserialize_json_str, std::string_view, read_text<T>)                     \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, deserialize_json_slice, ::discord::model::ByteView, read_bytes<T>)        \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, visit_value_array, ::boost::json::array&&, read_owned_container<T>)       \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, visit_value_array_ref, const ::boost::json::array&,                       \
                               read_borrowed_container<T>)                                                           \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, visit_value_object, ::boost::json::object&&, read_owned_container<T>)     \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, T, visit_value_object_ref, const ::boost::json::object&,                     \
                               read_borrowed_container<T>)                                                           \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::optional<T>, deserialize_value_opt, ::boost::json::value&&,             \
                               read_owned<std::optional<T>>)                                                       \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::optional<T>, deserialize_value_ref_opt, const ::boost::json::value&,    \
                               read_borrowed<std::optional<T>>)                                                    \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::optional<T>, deserialize_json_str_opt, std::string_view,                \
                               read_text<std::optional<T>>)                                                        \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::optional<T>, deserialize_json_slice_opt, ::discord::model::ByteView,    \
                               read_bytes<std::optional<T>>)                                                       \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_from_value_seq, ::boost::json::array&&,                  \
                               read_owned_elements<T>)                                                     \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_from_value_seq_ref, const ::boost::json::array&,         \
                               read_borrowed_elements<T>)                                                    \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_visit_value_array, ::boost::json::array&&,               \
                               read_owned_elements<T>)                                                     \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_visit_value_array_ref, const ::boost::json::array&,      \
                               read_borrowed_elements<T>)                                                    \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_deserialize_value, ::boost::json::value&&,               \
                               read_owned<std::vector<T>>)                                                         \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_deserialize_value_ref, const ::boost::json::value&,      \
                               read_borrowed<std::vector<T>>)                                                      \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_from_json_str, std::string_view,                         \
                               read_text<std::vector<T>>)                                                          \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, std::vector<T>, vec_from_json_slice, ::discord::model::ByteView,             \
                               read_bytes<std::vector<T>>)                                                         \
    std::size_t discord::ns::T::field_index(std::string_view key) { return ::discord::model::detail::find_field<T>(key); }

// One entry point of record `ns::T`: `name(Param)` returning ReadResult<R> by `reader`.
#define DISCORD_MODEL_DEFINE_ENTRY(ns, T, R, name, Param, reader)                                 \
    auto discord::ns::T::name(Param input) -> ::discord::model::ReadResult<R> {                   \
        return ::discord::model::detail::reader(input);                                           \
    }

#define DISCORD_MODEL_DEFINE_BOXED_READERS(ns, T)                                                                  \
    auto discord::ns::T::boxed_deserialize_value(::boost::json::value&& value)                                     \
        -> ::discord::model::ReadResult<::discord::model::Box<T>> {                                                \
        auto read = ::discord::model::detail::read_owned<T>(value);                                               \
        if (!read) return std::unexpected(std::move(read.error()));                                                \
        return ::discord::model::Box<T>(std::move(*read));                                                         \
    }                                                                                                              \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, ::discord::model::Box<T>, boxed_deserialize_value_opt, ::boost::json::value&&, \
                               read_owned<::discord::model::Box<T>>)

#define DISCORD_MODEL_DEFINE_MAP_READERS(ns, T)                                                           \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, ::discord::model::detail::KeyedMap<T>, map_visit_value_object,      \
                               ::boost::json::object&&, read_owned_container<::discord::model::detail::KeyedMap<T>>)               \
    DISCORD_MODEL_DEFINE_ENTRY(ns, T, ::discord::model::detail::KeyedMap<T>, map_deserialize_value,       \
                               ::boost::json::value&&, read_owned<::discord::model::detail::KeyedMap<T>>)
