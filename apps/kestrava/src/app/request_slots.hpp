#pragma once
// Keyed request slots: the answers stored by key and the keys still out. A
// panel names its request with a short key, reads the slot every frame and
// may take the answer out to act on it once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <boost/json/value.hpp>

#include "backend/error.hpp"
#include "backend/event.hpp"

namespace kestrava::app {

// A stored answer: the body as JSON, or the backend's error (its text is
// written for the user).
using RequestResult = backend::Outcome<boost::json::value>;

// Hashes owned keys and borrowed views alike, so a lookup never allocates.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// A key of a prefix and a decimal id ("top-emojis:" + guild id) built in
// place: read every frame without allocating.
class KeyText {
public:
    KeyText(std::string_view prefix, std::uint64_t id);
    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }

private:
    std::array<char, 64> chars_{};
    std::size_t size_ = 0;
};

class RequestSlots {
public:
    // Starting a request under `key`: its stored answer goes and the key is
    // marked in flight (a second start before the answer sends again).
    void begin(std::string_view key);
    // Whether `request_once` would send: no stored answer (an error counts)
    // and no request out.
    bool idle(std::string_view key) const { return !results_.contains(key) && !in_flight_.contains(key); }
    // The backend's answer for `key`: the mark goes; answers to "interact:"
    // keys are not stored (the caller handles their errors).
    void apply(std::string key, RequestResult result);

    bool in_flight(std::string_view key) const { return in_flight_.contains(key); }
    const RequestResult* result(std::string_view key) const;
    // Which stored answer the key holds: moves each time one is stored or
    // changed under it; 0 without one.
    std::uint64_t revision(std::string_view key) const;
    std::optional<RequestResult> take(std::string_view key);
    // Every stored answer whose key starts with `prefix`, taken out in key order.
    std::vector<std::pair<std::string, RequestResult>> take_prefixed(std::string_view prefix);
    // Drops every stored answer whose key starts with `prefix` but `kept`'s.
    void drop_prefixed(std::string_view prefix, std::string_view kept);
    // Removes every element whose "id" (number or decimal text) is `id` from
    // the stored JSON array of `key`; anything else stays as it is.
    void remove_item(std::string_view key, std::uint64_t id);
    void clear();
    // Counts the changes of the stored answers: a reader that keeps what it
    // read of an answer reads it again only once this moved.
    std::uint64_t changes() const { return changes_; }

private:
    std::uint64_t changes_ = 0;
    std::unordered_map<std::string, RequestResult, KeyHash, std::equal_to<>> results_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> in_flight_;
    std::unordered_map<std::string, std::uint64_t, KeyHash, std::equal_to<>> revisions_;
};

// Keys whose answers are never stored: component and command interactions.
inline constexpr std::string_view kInteractionPrefix = "interact:";

}  // namespace kestrava::app
