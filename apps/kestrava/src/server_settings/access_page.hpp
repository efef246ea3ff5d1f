#pragma once
// The Access page: how people join the server, with the join form of the
// server and its member-verification form, saved in one request (the form)
// or two (the server's features, then the form once they are taken).

#include <cstdint>
#include <optional>

#include <boost/json/object.hpp>

#include "server_settings/join_form.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct AccessState {
    JoinFormTexts texts;
    std::optional<AccessForm> edit;
    // The form body to send once the features change is taken.
    std::optional<boost::json::object> pending_form_body;
    std::uint64_t drawn_in_pass = 0;
};

// After the frame, each once its answer is there (and taken):
// the features change: the server stored; then the carried form body sent, or the edit dropped.
void on_access_features_result(Host& host, AccessState& state, Id guild, std::optional<boost::json::object> body);
// The form saved: it replaces the stored form and the server is read again.
void on_member_verification_saved(Host& host, Id guild);
// The server read again: stored; the edit is dropped (rebuilt from it).
void on_access_guild_result(Host& host, AccessState& state, Id guild);

void access_page(const PageView& view, AccessState& state, std::uint64_t pass);

}  // namespace kestrava::server_settings
