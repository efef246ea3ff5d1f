#pragma once
// The Safety Setup page's sections beside the verification level: the
// owner's two-factor requirement for moderators (POST /guilds/{id}/mfa under
// "ss:mfa:{id}"), the sensitive media filter and the safety alerts channel,
// the last two sent as changes of the server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "server_settings/actions.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// A refusal of the two-factor change kept under the section.
struct SafetyState {
    std::optional<std::string> mfa_error_text;
};

std::string mfa_key(Id guild);
// {"level": 1} to require two-factor for moderators, {"level": 0} to stop.
boost::json::value mfa_body(bool required);
// Whether the service's refusal asks for the owner's own two-factor set-up.
bool mfa_refusal_needs_two_factor(std::string_view error);
// After the frame: the answer under "ss:mfa:{id}" is taken; its level goes
// into the stored server, a two-factor refusal into the section, any other
// refusal into a toast.
void apply_mfa_result(Host& host, SafetyState& state, Id guild);

// Asks for the requirement (after the frame); the earlier refusal goes.
act::Call start_mfa_request(SafetyState& state, Id guild, bool required);
// The two-factor switch; `may_change`: the owner, with no change out.
void mfa_requirement_row(const PageView& view, SafetyState& state, const boost::json::value& server, bool may_change);
void sensitive_content_section(const PageView& view, const boost::json::value& server, bool patch_pending);
void safety_alerts_section(const PageView& view, const boost::json::value& server, bool patch_pending);

}  // namespace kestrava::server_settings
