#pragma once
// Carries out one ChatAction against the application, after the view that
// produced it has drawn: keyed requests, backend commands, toasts and state.

#include <cstdint>
#include <string>
#include <vector>

#include "content/action_host.hpp"

namespace kestrava::content {

// The wave sticker the greeting sends.
inline constexpr std::string_view kWaveStickerId = "749054660769218631";
// A second click on an embed's ✕ within this long removes the embeds.
inline constexpr std::chrono::seconds kSuppressConfirmWindow{5};
// The message flag that hides a message's embeds.
inline constexpr std::uint64_t kSuppressEmbedsFlag = 4;

void handle_message_action(ActionHost& host, ChatAction action);

// The answer ids the user voted for (answer counts with the "me" flag), in
// the results' order; empty without results.
std::vector<std::uint32_t> my_votes(const discord::model::Poll& poll);
// Moves my votes on the poll to `wanted`: those not wanted are withdrawn,
// the new ones cast.
void set_my_votes(discord::model::Poll& poll, const std::vector<std::uint32_t>& wanted);
// The ids as decimal texts, in order.
std::vector<std::string> answer_id_strings(const std::vector<std::uint32_t>& ids);

// The reactors key: "rx:{message}:{custom id or 0}:{name or empty}:{number}".
std::string reactors_key(const ChatAction::LoadReactors& load);

}  // namespace kestrava::content
