#include "discord/model/id.hpp"

#include <charconv>
#include <system_error>

#include <boost/json/value.hpp>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/detail/text_source.hpp"
#include "discord/model/enum_codecs.hpp"

namespace discord::model {

using detail::eight_digits;

DecimalResult parse_decimal_u64(std::string_view text) {
    if (text.empty()) return {DecimalParse::empty, 0};
    if (text.front() == '+') text.remove_prefix(1);
    // READY holds ids by the hundred thousand, so this is a hot path. Up to 19
    // digits cannot overflow: no check per digit, the first other character decides.
    if (!text.empty() && text.size() <= 19) {
        std::uint64_t value = 0;
        const char* at = text.data();
        const char* const end = at + text.size();
        for (; end - at >= 8; at += 8) {
            std::uint64_t eight = 0;
            if (!eight_digits(at, eight)) break;  // the scalar loop finds the bad character
            value = value * 100'000'000 + eight;
        }
        for (; at != end; ++at) {
            const auto digit = static_cast<unsigned char>(*at - '0');
            if (digit > 9) return {DecimalParse::invalid_digit, 0};
            value = value * 10 + digit;
        }
        return {DecimalParse::ok, value};
    }
    // from_chars reads the digits and stops at the first other character; it
    // takes no sign of its own for an unsigned number.
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::result_out_of_range) return {DecimalParse::too_large, 0};
    if (error != std::errc() || stop != end) return {DecimalParse::invalid_digit, 0};
    return {DecimalParse::ok, value};
}

std::string_view decimal_parse_message(DecimalParse status) {
    switch (status) {
    case DecimalParse::empty: return "cannot parse integer from empty string";
    case DecimalParse::invalid_digit: return "invalid digit found in string";
    case DecimalParse::too_large: return "number too large to fit in target type";
    case DecimalParse::ok: break;
    }
    return {};
}

std::string Id::to_string() const { return std::to_string(value); }

std::optional<Id> Id::from_value(const boost::json::value& value) {
    if (const auto* text = value.if_string()) {
        DecimalResult parsed = parse_decimal_u64(*text);
        if (parsed.status == DecimalParse::ok) return Id(parsed.value);
        return std::nullopt;
    }
    if (const auto* u = value.if_uint64()) return Id(*u);
    if (const auto* i = value.if_int64()) {
        if (*i >= 0) return Id(static_cast<std::uint64_t>(*i));
    }
    return std::nullopt;
}

ReadResult<Id> Id::deserialize_value(const boost::json::value& value) { return detail::read_borrowed<Id>(value); }
ReadResult<Id> Id::deserialize_value_ref(const boost::json::value& value) { return detail::read_borrowed<Id>(value); }
ReadResult<Id> Id::deserialize_json_str(std::string_view text) { return detail::read_text<Id>(text); }
ReadResult<Id> Id::deserialize_json_slice(ByteView bytes) { return detail::read_bytes<Id>(bytes); }

ReadResult<std::optional<Id>> Id::deserialize_value_opt(const boost::json::value& value) {
    return detail::read_borrowed<std::optional<Id>>(value);
}
ReadResult<std::optional<Id>> Id::deserialize_json_str_opt(std::string_view text) {
    return detail::read_text<std::optional<Id>>(text);
}
ReadResult<std::optional<Id>> Id::deserialize_json_slice_opt(ByteView bytes) {
    return detail::read_bytes<std::optional<Id>>(bytes);
}
ReadResult<std::vector<Id>> Id::vec_from_value_seq_ref(const boost::json::array& array) {
    return detail::read_borrowed_elements<Id>(array);
}
ReadResult<std::vector<Id>> Id::vec_deserialize_value_ref(const boost::json::value& value) {
    return detail::read_borrowed<std::vector<Id>>(value);
}
ReadResult<std::vector<Id>> Id::vec_from_json_str(std::string_view text) {
    return detail::read_text<std::vector<Id>>(text);
}
ReadResult<std::vector<Id>> Id::vec_from_json_slice(ByteView bytes) { return detail::read_bytes<std::vector<Id>>(bytes); }

std::string ReadError::text() const {
    if (!position) return message;
    return message + " at line " + std::to_string(position->line) + " column " + std::to_string(position->column);
}

}  // namespace discord::model
