#pragma once
// Reads one JSON fixture in every input form (consumed value, looked-at value,
// text, bytes) and checks that all give the same record or the same error
// message (apart from the text position).

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "discord/model/reading.hpp"

namespace model_test {

inline boost::json::value parse(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = 10000;
    return boost::json::parse(text, {}, options);
}

inline discord::model::ByteView bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

template <class T>
bool same_outcome(const discord::model::ReadResult<T>& a, const discord::model::ReadResult<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    return a.has_value() ? *a == *b : a.error().message == b.error().message;
}

template <class T>
std::string outcome_text(const discord::model::ReadResult<T>& result) {
    return result ? "a record" : result.error().text();
}

// The text form's result, after checking the other three agree with it.
template <class T>
discord::model::ReadResult<T> read_every_form(std::string_view json) {
    auto text = T::deserialize_json_str(json);
    auto bytes = T::deserialize_json_slice(bytes_of(json));
    auto value = parse(json);
    auto borrowed = T::deserialize_value_ref(value);
    auto owned = T::deserialize_value(std::move(value));
    EXPECT_TRUE(same_outcome(text, bytes)) << json;
    EXPECT_TRUE(same_outcome(text, borrowed)) << json << "\n text: " << outcome_text(text)
                                              << "\n value: " << outcome_text(borrowed);
    EXPECT_TRUE(same_outcome(text, owned)) << json << "\n text: " << outcome_text(text)
                                           << "\n consumed value: " << outcome_text(owned);
    if (!text) {
        EXPECT_TRUE(text.error().position.has_value()) << "text errors carry a position";
    }
    return text;
}

template <class T>
T read_ok(std::string_view json) {
    auto result = read_every_form<T>(json);
    EXPECT_TRUE(result.has_value()) << json << "\n" << outcome_text(result);
    return result ? std::move(*result) : T{};
}

// The message of the error every form gives (empty when the read succeeds).
template <class T>
std::string read_error(std::string_view json) {
    auto result = read_every_form<T>(json);
    EXPECT_FALSE(result.has_value()) << json;
    return result ? std::string() : result.error().message;
}

}  // namespace model_test
