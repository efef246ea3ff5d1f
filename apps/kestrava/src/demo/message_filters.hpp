#pragma once
// Predicates over demo message JSON, the readers that turn it into message
// records, and the nickname of a keyed request body.

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/message.hpp"

namespace kestrava::demo {

class DemoState;

// Full Unicode lower-casing of UTF-8 text (the length may change).
std::string lower_case(std::string_view text);

// True when "content" is a text whose lower-cased form contains the query;
// the caller lower-cases the query.
bool matches_search(std::string_view lowered_query, const boost::json::value& message);

// True when "content" is a text holding "<@1000>", "@everyone" or "@here".
bool mentions_me(const boost::json::value& message);

// Copies of the remembered messages the predicate accepts, each once, in no
// particular order; empty when the store is unavailable.
std::vector<boost::json::value> find_remembered(DemoState& state,
                                                const std::function<bool(const boost::json::value&)>& accept);

// The messages of the list that mention the demo account, in order.
boost::json::array keep_mentions(boost::json::array messages);

// One demo message as a record: an object by the object reader, an array by
// the array reader; anything else, or a read failure, gives none.
std::optional<discord::model::Message> to_message(const boost::json::value& message);
// The records of the values that read, in order.
std::vector<discord::model::Message> to_messages(const boost::json::array& messages);

// The "nickname" of a keyed request body: none without a body; the member's
// value (any kind) for an object that has it; null for anything else.
std::optional<boost::json::value> request_nickname(std::optional<boost::json::value> body);

}  // namespace kestrava::demo
