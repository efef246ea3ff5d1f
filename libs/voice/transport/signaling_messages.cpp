/*
 * Builds the outgoing JSON messages of the voice gateway, reads checked fields out of incoming
 * ones, and decides which endpoint addresses are acceptable. The builders wrap their data through
 * message(), and the field readers answer bad input with an error text, nothing or 0. endpoint()
 * turns the given text into the final WebSocket address: one that ours() matches to the custom
 * server is kept, anything else must be a host name under the media domain. The custom base is
 * shared by the whole process behind a reader-writer lock, so set_custom_server() has to run
 * before an address that depends on it is checked.
 */
#include "voice/transport/signaling_messages.hpp"

#include <algorithm>
#include <charconv>
#include <shared_mutex>

#include <boost/json.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace voice::transport {

namespace json = boost::json;

namespace {

constexpr std::string_view kMalformedField = "Malformed voice signaling field";
constexpr std::string_view kMalformedParticipant = "Malformed voice participant";
constexpr std::string_view kMissingEndpoint = "Missing Discord voice endpoint";
constexpr std::string_view kInvalidEndpoint = "Invalid Discord voice endpoint";

json::value message(uint64_t op, json::object d) { return json::object{{"op", op}, {"d", std::move(d)}}; }

// Ids go out as strings, since JSON readers that hold numbers as doubles lose digits above 2^53.
std::string decimal(uint64_t value) { return std::to_string(value); }

// Returns a view into the caller's text, which has to outlive it.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only, independent of the locale.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct CustomServer {
    std::shared_mutex mutex;
    std::string base;
};

// Built on first use, which the language makes thread-safe, so no static initialization order
// matters.
CustomServer& custom_server() {
    static CustomServer server;
    return server;
}

// Takes the path without its leading slash. Since '%' is not allowed, dot segments cannot hide
// behind escapes; "a/b" passes while "a//b", "a/" and "a/../b" fail.
bool valid_path(std::string_view path) {
    if (path.empty() || path.size() > 128) return false;
    const bool allowed = std::ranges::all_of(path, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~' || c == '/';
    });
    if (!allowed) return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen as an empty last segment: for "a/" the second round
    // starts at 2, the size, and fails.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const auto segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

json::value identify(const JoinIds& join) {
    return message(0, {{"server_id", decimal(join.server_id)},
                       {"user_id", decimal(join.user_id)},
                       {"session_id", join.session_id},
                       {"token", join.token},
                       {"video", true},
                       {"streams", json::array{json::object{{"type", "video"}, {"rid", "100"}, {"quality", 100}}}},
                       {"max_dave_protocol_version", 1}});
}

json::value resume(const JoinIds& join, int64_t seq_ack) {
    return message(7, {{"server_id", decimal(join.server_id)},
                       {"session_id", join.session_id},
                       {"token", join.token},
                       {"seq_ack", seq_ack}});
}

json::value heartbeat(uint64_t nonce, int64_t seq_ack) { return message(3, {{"t", nonce}, {"seq_ack", seq_ack}}); }

json::value speaking(uint8_t flags, uint32_t ssrc) {
    return message(5, {{"speaking", flags}, {"delay", 0}, {"ssrc", ssrc}});
}

// The payload types here must stay among those Encryption::open() accepts, or the media they
// announce is dropped on arrival.
json::value select_protocol(const boost::asio::ip::address& address, uint16_t port) {
    json::array codecs{
        json::object{{"name", "opus"}, {"type", "audio"}, {"priority", 1000}, {"payload_type", 120}},
        json::object{{"name", "H264"},
                     {"type", "video"},
                     {"priority", 1000},
                     {"payload_type", 101},
                     {"rtx_payload_type", 102},
                     {"encode", true},
                     {"decode", true}},
    };
    return message(1, {{"protocol", "udp"},
                       {"data", json::object{{"address", address.to_string()}, {"port", port}, {"mode", kTransportMode}}},
                       {"codecs", std::move(codecs)}});
}

json::value ready_for_transition(uint16_t transition_id) { return message(23, {{"transition_id", transition_id}}); }
json::value invalid_commit_welcome(uint16_t transition_id) { return message(31, {{"transition_id", transition_id}}); }

// Boost.JSON parses an integer as int64 and turns to uint64 only when it does not fit, so 5
// arrives signed and both kinds are read. Negative numbers, fractions and strings are refused.
std::expected<uint64_t, std::string_view> number(const json::value& payload, std::string_view key) {
    const auto* object = payload.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (!member) return std::unexpected(kMalformedField);
    if (member->is_uint64()) return member->get_uint64();
    if (member->is_int64() && member->get_int64() >= 0) return static_cast<uint64_t>(member->get_int64());
    return std::unexpected(kMalformedField);
}

std::expected<uint16_t, std::string_view> transition(const json::value& payload) {
    auto value = number(payload, "transition_id");
    if (!value) return std::unexpected(value.error());
    if (*value > 65535) return std::unexpected("Invalid voice transition");
    return static_cast<uint16_t>(*value);
}

// Reads an id sent as a decimal string. One leading '+' is removed by hand because from_chars does
// not take it: "+42" gives 42, while "++42", "0" and values beyond 64 bits are refused.
std::expected<uint64_t, std::string_view> id(const json::value& payload, std::string_view key) {
    const auto* object = payload.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    const auto* text = member ? member->if_string() : nullptr;
    if (!text) return std::unexpected(kMalformedParticipant);
    std::string_view digits(*text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::unexpected(kMalformedParticipant);
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value == 0)
        return std::unexpected(kMalformedParticipant);
    return value;
}

std::optional<uint32_t> as_u32(const json::value& value) {
    if (value.is_uint64() && value.get_uint64() <= UINT32_MAX) return static_cast<uint32_t>(value.get_uint64());
    if (value.is_int64() && value.get_int64() >= 0 && value.get_int64() <= UINT32_MAX)
        return static_cast<uint32_t>(value.get_int64());
    return std::nullopt;
}

// A missing, negative, oversized or non-integer member gives 0, so the caller cannot tell these
// apart from a real 0.
uint32_t json_u32(const json::value& object, std::string_view key) {
    const auto* o = object.if_object();
    const auto* member = o ? o->if_contains(key) : nullptr;
    return member ? as_u32(*member).value_or(0) : 0;
}

bool offers_transport_mode(const json::value& modes) {
    const auto* list = modes.if_array();
    return list && std::ranges::any_of(*list, [](const json::value& mode) {
               return mode.is_string() && mode.get_string() == kTransportMode;
           });
}

// Stores the text without parsing it; a base that is no valid address only shows later, when
// ours() matches nothing.
void set_custom_server(std::string_view base) {
    auto& server = custom_server();
    std::unique_lock lock(server.mutex);
    server.base = std::string(trim(base));
}

bool loopback_host(std::string_view host) {
    const std::string h = lower(host);
    if (h == "localhost" || h == "[::1]" || h == "::1") return true;
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(h, ec);
    return !ec && address.is_loopback();
}

bool ours(std::string_view endpoint_url) {
    std::string base;
    {
        auto& server = custom_server();
        // The base is copied out so that parsing happens without the lock. The parsed results
        // below are views into that copy and must not outlive it.
        std::shared_lock lock(server.mutex);
        base = server.base;
    }
    const auto server = boost::urls::parse_uri(base);
    if (!server || !server->has_authority() || server->encoded_host().empty()) return false;
    const std::string scheme = lower(server->scheme());
    if (scheme != "http" && scheme != "https") return false;
    const auto endpoint = boost::urls::parse_uri(endpoint_url);
    if (!endpoint || !endpoint->has_authority() || endpoint->encoded_host().empty()) return false;
    const std::string endpoint_scheme = lower(endpoint->scheme());
    const bool plain = endpoint_scheme == "ws";
    // wss is accepted with either kind of base, ws only when the base itself is http.
    if (endpoint_scheme != "wss" && !(plain && scheme == "http")) return false;
    // Clear-text signalling carries the token and the session key: only to this machine.
    if (plain && !loopback_host(endpoint->encoded_host())) return false;
    // Hosts are compared without regard to case; port and path play no part.
    return lower(endpoint->encoded_host()) == lower(server->encoded_host());
}

bool self_hosted_here(std::string_view endpoint_url) {
    if (!ours(endpoint_url)) return false;
    const auto parsed = boost::urls::parse_uri(endpoint_url);
    if (!parsed) return false;
    // An IPv6 host is written in brackets, which make_address() does not parse, so the bare
    // address is passed on: "[0:0:0:0:0:0:0:1]" becomes "::1".
    if (parsed->host_type() == boost::urls::host_type::ipv6) return loopback_host(parsed->host_ipv6_address().to_string());
    return loopback_host(parsed->encoded_host());
}

// Tries the custom server first and the media domain second; both ways end with the query v=8.
std::expected<std::string, std::string_view> endpoint(std::string_view text) {
    const std::string_view trimmed = trim(text);
    if (trimmed.empty()) return std::unexpected(kMissingEndpoint);

    if (trimmed.starts_with("ws://") || trimmed.starts_with("wss://")) {
        auto parsed = boost::urls::parse_uri(trimmed);
        if (parsed && !parsed->has_userinfo() && !parsed->has_fragment() && ours(parsed->buffer())) {
            boost::urls::url url(*parsed);
            // Replaces whatever query the address came with.
            url.set_encoded_query("v=8");
            return std::string(url.buffer());
        }
    }

    std::string_view rest = trimmed;
    if (rest.starts_with("wss://")) rest.remove_prefix(6);
    if (rest.empty()) return std::unexpected(kMissingEndpoint);
    // One closing slash is forgiven: "host/" is treated as "host", but "host//" still leaves an
    // empty path and is refused.
    if (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.empty()) return std::unexpected(kMissingEndpoint);
    // These characters would bring in user information, a query, a fragment or escapes, so they
    // are refused before parsing.
    if (rest.size() > 256 || rest.find_first_of("@?#\\%") != std::string_view::npos)
        return std::unexpected(kInvalidEndpoint);
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos && !valid_path(rest.substr(slash + 1))) return std::unexpected(kInvalidEndpoint);

    const std::string candidate = "wss://" + std::string(rest);
    auto parsed = boost::urls::parse_uri(candidate);
    if (!parsed) return std::unexpected(kInvalidEndpoint);
    if (parsed->encoded_host().empty()) return std::unexpected("Missing Discord voice host");
    // Address literals are refused, as only a name can lie under the media domain.
    if (parsed->host_type() != boost::urls::host_type::name || parsed->has_userinfo())
        return std::unexpected("Voice endpoint is outside Discord media");
    // The WHATWG rules: a lower-case host, the scheme's default port dropped.
    const std::string host = lower(parsed->encoded_host());
    // The leading dot ties the match to a whole label, so a host that merely ends in the same
    // letters does not pass.
    const std::string suffix = "." + std::string(kMediaDomain);
    if (!host.ends_with(suffix) || host.size() <= suffix.size())
        return std::unexpected("Voice endpoint is outside Discord media");
    std::string url = "wss://" + host;
    if (parsed->has_port() && !parsed->port().empty() && parsed->port_number() != 443)
        url += ":" + std::to_string(parsed->port_number());
    url += parsed->encoded_path().empty() ? std::string("/") : std::string(parsed->encoded_path());
    return url + "?v=8";
}

}  // namespace voice::transport
