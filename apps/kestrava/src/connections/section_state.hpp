#pragma once
// What the Connections section keeps between frames (its dialogs and the
// unlink confirmation) and what an account card hands back for one frame.

#include <optional>
#include <string>

#include <boost/json/value.hpp>

namespace kestrava::connections {

struct HandleDialog {
    std::string handle;
    std::optional<std::string> error;
    bool busy = false;  // the authorize request it started is out
};

struct DomainDialog {
    std::string domain;
    std::optional<std::string> proof;  // absent: the entry step
    std::optional<std::string> error;
    bool use_https = false;            // false: verify through DNS
    bool busy = false;
};

struct PendingDisconnect {
    std::string type;
    std::string id;
};

struct PendingConnectionChange {
    std::string type;
    std::string id;
    boost::json::value body;  // one key, its new value
};

struct ConnectionsState {
    std::optional<HandleDialog> handle_dialog;
    std::optional<DomainDialog> domain_dialog;
    std::optional<PendingDisconnect> pending_disconnect;
};

}  // namespace kestrava::connections
