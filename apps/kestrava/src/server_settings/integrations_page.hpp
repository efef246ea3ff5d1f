#pragma once
// The Integrations page: an overview with the webhooks and followed-channels
// cards and the installed apps, the list of webhooks (created, edited and
// deleted here) and the list of followed channels (moved or unfollowed here).
// Its calls are the page's own; removals ask first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"
#include "server_settings/webhook_editor.hpp"

namespace kestrava::server_settings {

// Webhooks of "type" 1 and followed channels ("type" 2) in one list.
struct WebhookCounts {
    std::size_t webhooks = 0, followed = 0;
};
WebhookCounts webhook_counts(const boost::json::value& webhooks);

// The name a new webhook gets, by the parity of a counter value.
std::string_view default_webhook_name(std::uint64_t n);

// The list with `element` in place of the one with its "id", else appended.
boost::json::array upsert_by_id(const boost::json::value* list, const boost::json::value& element);
// The list without the elements whose "id" is `id`.
boost::json::array without_id(const boost::json::value* list, Id id);

// After the frame: a finished call's answer updates "ss:webhooks:{id}" or
// "ss:integrations:{id}" and opens, resets or closes the editor's draft; a
// refusal becomes the "{what}: {e}" toast.
void on_webhook_result(Host& host, std::optional<WebhookDraft>& draft, Id guild, const WebhookCall& call, Answer answer);

// Hands the page's answered calls to on_webhook_result with the open draft.
void settle_integration_calls(Host& host, Id guild, IntegrationsState& state);
void integrations_page(const PageView& view, IntegrationsState& state, std::uint64_t pass);

}  // namespace kestrava::server_settings
