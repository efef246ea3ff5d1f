#pragma once
// The demo's answers to billing subscriptions, voice and the user registry.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "i18n/i18n.hpp"
#include "backend/event.hpp"
#include "backend/event_sink.hpp"

namespace kestrava::demo {

inline constexpr std::string_view kVoiceRefusal = i18n::marked("Voice needs a real account (this is the demo).");

// Tag 51: no subscriptions (an empty list, not an error).
void answer_subscriptions(const backend::EventSink& sink);
// Tag 52: the voice toast, whether the command joins, moves or leaves.
void refuse_voice(const backend::EventSink& sink);

// Tag 72 at `now_s` (seconds since the Unix epoch): one entry for the
// announced user, registered for 122 days when `announce` is set.
backend::Event::RegistryResult registry_announce_result(std::uint64_t user_id, bool announce, std::uint64_t now_s);
// Tag 73: one entry per asked id, in order. Only user 1001 (for a year) and,
// while `account_announced`, the demo account (for 122 days) are registered.
backend::Event::RegistryResult registry_lookup_result(std::span<const discord::model::Id> user_ids,
                                                      bool account_announced, std::uint64_t now_s);

}  // namespace kestrava::demo
