/*
 * Reads single fields out of parsed JSON without throwing: a missing key, another type or a value
 * that is no object comes back as nothing, zero or empty text. The integer getters and the removal
 * by id share one conversion, so an id matches whether it was sent as a number or as a string.
 */
#include "ui/json_get.hpp"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <algorithm>

#include <charconv>

namespace kestrava::ui::json {

namespace {

const boost::json::value* field(const boost::json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    return object ? object->if_contains(key) : nullptr;
}

// `from_chars` takes no plus sign, so one is cut off first: "+7" gives 7, while "++7", "-7", "7a"
// and a number past 64 bits give none.
std::optional<std::uint64_t> digits_value(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return result;
}

}  // namespace

std::optional<std::uint64_t> get_u64(const boost::json::value& value, std::string_view key) {
    const auto* v = field(value, key);
    return v ? u64_of(*v) : std::nullopt;
}

std::optional<std::uint64_t> u64_of(const boost::json::value& value) {
    const auto* v = &value;
    if (const auto* u = v->if_uint64()) return *u;
    // Boost.JSON's parser stores integers that fit as int64, so ordinary ids arrive here; a
    // negative one must not wrap round.
    if (const auto* i = v->if_int64()) return *i >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*i))
                                                      : std::nullopt;
    if (const auto* s = v->if_string()) return digits_value(*s);
    return std::nullopt;
}

std::uint64_t get_u64_or_zero(const boost::json::value& value, std::string_view key) {
    return get_u64(value, key).value_or(0);
}

void remove_by_id(boost::json::array& list, std::uint64_t id) {
    // An element without a readable id compares as none, which equals no number, so it stays even
    // when `id` is 0.
    const auto removed = std::remove_if(list.begin(), list.end(), [&](const boost::json::value& item) { return get_u64(item, "id") == id; });
    list.erase(removed, list.end());
}

std::string_view get_str(const boost::json::value& value, std::string_view key) {
    const auto* v = field(value, key);
    if (!v) return {};
    const auto* s = v->if_string();
    // The view points into the JSON string's own storage and must not outlive or survive a change
    // to it.
    return s ? std::string_view(*s) : std::string_view();
}

}  // namespace kestrava::ui::json
