#include "voice/screen/x11_replies.hpp"

#include <xcb/randr.h>

namespace voice::screen::x11 {

std::vector<MonitorRect> monitors(xcb_connection_t* c, const xcb_screen_t* screen) {
    const auto* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (extension && extension->present) {
        auto reply = own(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr));
        if (reply && reply->nMonitors > 0) {
            std::vector<MonitorRect> rects;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                rects.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
            }
            return rects;
        }
    }
    return {{0, 0, screen->width_in_pixels, screen->height_in_pixels}};
}

}  // namespace voice::screen::x11
