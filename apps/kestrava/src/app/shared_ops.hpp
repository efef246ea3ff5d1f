#pragma once
// Small operations the shell calls from several places: message nonces and a
// few JSON and text helpers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/fwd.hpp>

namespace kestrava::app {

// Milliseconds of the service's epoch (2015-01-01) on the Unix clock.
inline constexpr std::uint64_t kServiceEpochMs = 1'420'070'400'000;

// A nonce in the service's id form: milliseconds since its epoch (0 before
// it) shifted left by 22, with the low 12 bits of `counter` below.
std::string nonce_text(std::chrono::system_clock::time_point now, std::uint64_t counter);
// The same with the process-wide counter (atomic: nonces made on several
// threads in one millisecond differ while fewer than 4096 are made).
std::string new_nonce(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Milliseconds since the service's epoch, 0 before it.
std::uint64_t service_epoch_ms(std::chrono::system_clock::time_point now);

std::string trimmed_text(std::string_view text);

}  // namespace kestrava::app

namespace kestrava::ui {
// Whether the "us:connections" answer lists a Spotify connection ("type" exactly "spotify").
bool has_spotify_connection(const boost::json::value& connections);
// The translated "Members" (the fallback heading of member suggestions).
std::string members_label();
}  // namespace kestrava::ui

namespace kestrava::ui::json {
// A copy of the first object whose "id" is a JSON string equal to `id`
// (numeric ids never match).
std::optional<boost::json::value> find_by_id_text(const boost::json::value& list, std::string_view id);
}  // namespace kestrava::ui::json
