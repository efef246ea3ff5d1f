#include "discord/model/lists.hpp"

#include <boost/json/parse.hpp>

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"

namespace discord::model {

template <class E>
ReadResult<std::vector<E>> read_list_json(std::string_view text) {
    return detail::read_text<std::vector<E>>(text);
}

template <class E>
ReadResult<std::vector<E>> read_list_value(const boost::json::value& value) {
    return detail::read_borrowed<std::vector<E>>(value);
}

#define DISCORD_MODEL_PLAIN_LIST(E)                                                   \
    template ReadResult<std::vector<E>> read_list_json<E>(std::string_view text); \
    template ReadResult<std::vector<E>> read_list_value<E>(const boost::json::value& value);
DISCORD_MODEL_PLAIN_LIST(std::string)
DISCORD_MODEL_PLAIN_LIST(Id)
DISCORD_MODEL_PLAIN_LIST(std::uint32_t)
DISCORD_MODEL_PLAIN_LIST(std::uint64_t)
DISCORD_MODEL_PLAIN_LIST(LastChannelPair)
DISCORD_MODEL_PLAIN_LIST(ChannelScrollPair)
#undef DISCORD_MODEL_PLAIN_LIST

ReadResult<boost::json::value> parse_json_value(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = detail::TextSource::nesting_budget - 1;
    boost::system::error_code ec;
    boost::json::value value = boost::json::parse(text, ec, {}, options);
    if (ec) return std::unexpected(ReadError{ec.message(), std::nullopt});
    return value;
}

}  // namespace discord::model
