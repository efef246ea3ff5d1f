/*
 * Reads the monitor rectangles of a screen through RandR and falls back to one rectangle covering
 * the root, so the result is never empty.
 */
#include "voice/screen/x11_replies.hpp"

#include "voice/screen/x11_extensions.hpp"

namespace voice::screen::x11 {

std::vector<MonitorRect> monitors(xcb_connection_t* c, const xcb_screen_t* screen) {
    const auto* xcb = extensions_module::module();
    const auto* extension = xcb ? xcb_get_extension_data(c, xcb->randr_id) : nullptr;
    if (extension && extension->present) {
        // The 1 asks for active monitors only. An error, as from a server whose RandR predates
        // this request, comes back as a null reply and leads to the fallback.
        auto reply = own(xcb->randr_get_monitors_reply(c, xcb->randr_get_monitors(c, screen->root, 1), nullptr));
        if (reply && reply->nMonitors > 0) {
            std::vector<MonitorRect> rects;
            for (auto it = xcb->randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb->randr_monitor_info_next(&it)) {
                rects.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
            }
            return rects;
        }
    }
    return {{0, 0, screen->width_in_pixels, screen->height_in_pixels}};
}

}  // namespace voice::screen::x11
