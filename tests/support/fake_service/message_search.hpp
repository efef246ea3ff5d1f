#pragma once
// The fake service's message search: GET /guilds/{id}/messages/search and
// /channels/{id}/messages/search answered from a set of messages the way the
// service documents it: every filter of the query string (content,
// author_id, mentions, has, channel_id, max_id, min_id, pinned,
// author_type), newest first, 25 a page from `offset`, each hit in a list of
// its own, with the total count.

#include <span>

#include <boost/json/value.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

HttpReply search_reply(const HttpRequestSeen& request, std::span<const boost::json::value> messages);

}  // namespace test_support
