#pragma once
// The demo's answers to keyed requests: a few request paths get sample data
// (reaction lists, friend nicknames, settings saves, connected accounts,
// stickers); every other request, and every keyed command with headers,
// reasons, uploads or a multi-factor finish, is refused under its key.

#include <string>
#include <string_view>

#include <boost/json/array.hpp>

#include "backend/command.hpp"
#include "backend/event_sink.hpp"
#include "demo/state.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::demo {

inline constexpr std::string_view kNeedsRealAccount = i18n::marked("Needs a real account (this is the demo).");

// The six sample connected accounts, in their fixed order.
boost::json::array sample_connections();

// Tag 63: one RequestDone under the request's key; a nickname change also
// sends RELATIONSHIP_UPDATE after it. The method is consulted only for the
// account's settings: GET answers them, PATCH changes them and answers them whole.
void answer_keyed_request(backend::Command::Request request, const backend::EventSink& sink, DemoState& state);

// The demo account's settings object as the service first answers it.
boost::json::object sample_account_settings();

// Tags 64 to 68: RequestDone under `key` with kNeedsRealAccount.
void refuse_keyed_command(std::string key, const backend::EventSink& sink);

}  // namespace kestrava::demo
