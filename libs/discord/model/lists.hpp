#pragma once
// Lists of plain values (texts, ids, u32, u64) and of the navigation file's
// pairs, by the list rule; and JSON text parsed into a value with the same
// nesting budget the record readers apply.

#include <boost/json/fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/reading.hpp"

namespace discord::model {

// Element types: std::string, Id, std::uint32_t, std::uint64_t,
// LastChannelPair and ChannelScrollPair.
template <class E>
ReadResult<std::vector<E>> read_list_json(std::string_view text);
template <class E>
ReadResult<std::vector<E>> read_list_value(const boost::json::value& value);

// [optional guild id, channel id] and [optional guild id, scroll offset].
using LastChannelPair = std::pair<std::optional<Id>, Id>;
using ChannelScrollPair = std::pair<std::optional<Id>, float>;

// Parses JSON text into a value (at most 127 nested arrays and objects, as the
// record readers allow). For payloads kept as JSON values.
ReadResult<boost::json::value> parse_json_value(std::string_view text);

}  // namespace discord::model
