#pragma once
// What a connected account's tile says beyond its name: the statistics chips
// read from the account's metadata and the date it was made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/fwd.hpp>

#include "i18n/sentence_pieces.hpp"

namespace kestrava::ui::profile {

// A count and its word in the interface language ("21 Followers").
struct CountStat {
    std::string text;
    friend bool operator==(const CountStat&, const CountStat&) = default;
};
// A provider's icon, then its count in bold and the word in the regular face,
// in the language's order.
struct IconCountStat {
    std::string_view icon;  // a provider key
    std::vector<i18n::SentencePiece> pieces;
    friend bool operator==(const IconCountStat&, const IconCountStat&) = default;
};
struct BadgeStat {
    std::string_view label;  // an English key
    bool highlighted = false;
    friend bool operator==(const BadgeStat&, const BadgeStat&) = default;
};
using ConnectionStat = std::variant<CountStat, IconCountStat, BadgeStat>;

// A number of the metadata object under `key`: an integer or a text of
// digits with an optional sign; -1 when absent or unreadable.
std::int64_t metadata_number(const boost::json::value* metadata, std::string_view key);

// 12,345 below a million, 1.2M from there on (negative counts read 0).
std::string count_text(std::int64_t n);

// The chips of an account of `type`, in a fixed order per provider, in the
// interface language, each count's word in its plural form.
std::vector<ConnectionStat> connection_stats(std::string_view type, const boost::json::value* metadata);

// When the account was made ("created_at"), in milliseconds since 1970; none
// when it does not read.
std::optional<std::int64_t> connection_created_ms(const boost::json::value* metadata);

}  // namespace kestrava::ui::profile
