#pragma once
// The message search box's language: its words cut into filter tokens and
// free text, the token being typed, and the tokens turned into the service's
// search query (names, channels and dates resolved) or the message that
// stops the search.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <date/tz.h>

#include "discord/http/calls.hpp"
#include "discord/model/id.hpp"

namespace kestrava::search {

// The filters in the order their keys are tried.
enum class TokenKind : std::uint8_t { from, in, has, mentions, before, during, after, pinned, author_type };
inline constexpr std::size_t kTokenKinds = 9;

std::string_view filter_key(TokenKind kind);

struct Token {
    std::optional<TokenKind> kind{};  // none: free text
    std::string text{};               // the value without the key; the whole word for free text
    bool operator==(const Token&) const = default;
};

struct CurrentToken {
    std::string_view before{};  // kept by a completion
    std::optional<TokenKind> kind{};
    std::string_view partial{};
    bool operator==(const CurrentToken&) const = default;
};

std::vector<Token> parse_tokens(std::string_view text);
// The token at the end of the text (the box's cursor is always there).
CurrentToken current_token(std::string_view text);

// Names compared by Unicode lower case.
bool name_matches(std::string_view a, std::string_view b);

// The message id bound of a local day's midnight; none before 2015 or when
// that midnight does not exist in the zone (none: UTC).
std::optional<discord::model::Id> date_to_snowflake(date::local_days day, const date::time_zone* zone);

// How names in the tokens become ids, and the day the date message shows.
struct QueryLookups {
    std::function<std::optional<discord::model::Id>(std::string_view name)> find_user;
    std::function<std::optional<discord::model::Id>(std::string_view name)> find_channel;
    const date::time_zone* zone = nullptr;
    date::local_days today{};
};

// The query of the trimmed box text, or the message of the first token it cannot read.
std::expected<discord::http::SearchQuery, std::string> build_query(std::string_view text, const QueryLookups& lookups);

}  // namespace kestrava::search
