#pragma once
// The family of the program's links to the rest of the machine and its
// diagnostics: the activities local programs set over the Rich Presence
// socket, and the request log window.

#include "integrations/request_log.hpp"
#include "integrations/rich_presence.hpp"

namespace kestrava::integrations {

struct Integrations {
    RichPresence rich_presence;
    RequestLogView request_log;
};

// Opens or closes the request log window (it shows only while its experiment is on).
inline void toggle_request_log(Integrations& family) { family.request_log.open = !family.request_log.open; }

}  // namespace kestrava::integrations
