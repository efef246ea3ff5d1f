#pragma once
// Whether a request's host name resolves, asked before the HTTP module is
// loaded: an offline client fails its requests to names that cannot resolve
// without mapping libcurl and its TLS libraries. getaddrinfo runs on a detached
// thread of its own that hands its answer back through a socket, so neither the
// network thread nor closing or cancelling ever waits for a lookup that does
// not answer, and a lookup outliving its runtime touches nothing of it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

namespace boost::asio {
class execution_context;
}

namespace discord::http::name_lookup {

// The host name of an http or https address that our lookup can answer for as
// curl would. Nothing for an IP literal, an address curl is left to judge, a
// name curl resolves itself (under .localhost), or while a proxy variable curl
// reads is set (the proxy resolves the name).
std::optional<std::string> host_to_check(std::string_view url);

enum class Outcome { resolves, unknown_host, timed_out, cancelled };

// Looks `host` up: the answer, timed_out once `bound` has passed, or cancelled
// when the awaiting operation is cancelled or end_lookups ran for its context.
// A lookup that cannot be started counts as resolves (curl then looks up).
boost::asio::awaitable<Outcome> look_up(std::string host, std::chrono::milliseconds bound);

// Ends every lookup awaited on `context` as cancelled, and every later one at
// once; their coroutines resume when the context runs. False when no lookup
// was ever awaited there.
bool end_lookups(boost::asio::execution_context& context);

// Whether a lookup awaited on `context` has not been handed back yet.
bool any_waiting(boost::asio::execution_context& context);

// The blocking lookup a lookup's thread runs: true when `host` resolves. It
// must not throw. getaddrinfo unless replaced.
using Resolver = std::function<bool(const std::string& host)>;

// Replaces the resolver of later lookups (tests); an empty one puts getaddrinfo back.
void replace_resolver(Resolver resolver);

}  // namespace discord::http::name_lookup
