// The virtual X server resets when its last client leaves, and refuses
// connections meanwhile; one connection held for the whole run keeps the
// tests' own connections from meeting a reset.
#include <xcb/xcb.h>

namespace {

const struct ServerKeeper {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~ServerKeeper() { xcb_disconnect(connection); }
} keeper;

}  // namespace
