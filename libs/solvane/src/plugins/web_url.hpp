#pragma once
// Web addresses of the http and https schemes as browsers read them (the
// WHATWG URL Standard's parser and serialiser, for those two schemes only),
// and the form decoding of query keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solvane::plugins::web_url {

// A parsed address; every part is held in its serialised form (host
// lower-cased and in ASCII, parts percent-encoded, dot segments resolved).
struct WebUrl {
    std::string scheme;  // "http" or "https"
    std::string username;
    std::string password;
    std::string host;  // a domain, a dotted IPv4 address or a bracketed IPv6 one
    std::optional<std::uint16_t> port;  // absent when it is the scheme's default
    std::string path;  // begins with "/"
    std::optional<std::string> query;  // without "?"
    std::optional<std::string> fragment;  // without "#"

    std::string serialize() const;
};

// An absolute http or https address (scheme in any case), or nothing when a
// browser would refuse it or it is of another scheme.
std::optional<WebUrl> parse(std::string_view text);

// application/x-www-form-urlencoded decoding: "+" is a space, valid percent
// escapes are decoded, other "%" stay, invalid UTF-8 becomes U+FFFD.
std::string form_decode(std::string_view text);

}  // namespace solvane::plugins::web_url
