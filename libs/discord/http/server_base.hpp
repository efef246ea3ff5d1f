#pragma once
// The server base address every URL of the service starts from, held
// process-wide: the REST API, the gateway and media links all use it.

#include <string>
#include <string_view>

namespace discord::server {

// Built-in base when none was chosen: plain HTTP on the loopback interface.
inline constexpr std::string_view kDefaultBase = "http://127.0.0.1:8787";

// The address as typed, made into a base: trimmed, trailing slashes removed,
// "https://" in front unless it names http or https (in any letter case,
// with one or more slashes after the colon).
std::string normalize(std::string_view typed);

// Replaces the stored base with normalize(typed).
void set(std::string_view typed);

// The stored base, or the built-in default when none was set. Never empty.
std::string base();

// A link on the service's CDN or media-proxy origin moved onto base() + "/cdn";
// any other URL unchanged.
std::string resolve(std::string_view url);

// The gateway address of the base ("ws://" or "wss://" … "/gateway"), without query.
std::string gateway_url();

}  // namespace discord::server
