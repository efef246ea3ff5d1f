// The X extensions module: xcb's MIT-SHM, Composite, RandR and XFixes entry
// points, handed to the capture code as one table.
#include "voice/screen/x11_extensions.hpp"

namespace voice::screen::x11::extensions_module {
namespace {

// The values are matched to Api's fields by position, so a change in the order there must be
// repeated here. The four extension ids share one type: two of them swapped would still compile
// and make the capture code ask about the wrong extension.
const Api kApi{kApiVersion,
               &xcb_shm_id,
               &xcb_composite_id,
               &xcb_randr_id,
               &xcb_xfixes_id,
               xcb_shm_query_version,
               xcb_shm_query_version_reply,
               xcb_shm_attach_checked,
               xcb_shm_detach,
               xcb_shm_get_image,
               xcb_shm_get_image_reply,
               xcb_composite_query_version,
               xcb_composite_query_version_reply,
               xcb_composite_redirect_window_checked,
               xcb_composite_name_window_pixmap_checked,
               xcb_randr_get_monitors,
               xcb_randr_get_monitors_reply,
               xcb_randr_get_monitors_monitors_iterator,
               xcb_randr_monitor_info_next,
               xcb_xfixes_query_version,
               xcb_xfixes_query_version_reply,
               xcb_xfixes_get_cursor_image,
               xcb_xfixes_get_cursor_image_reply,
               xcb_xfixes_get_cursor_image_cursor_image,
               xcb_xfixes_get_cursor_image_cursor_image_length};

}  // namespace
}  // namespace voice::screen::x11::extensions_module

// C linkage keeps the symbol's name unmangled, so it stays equal to the text in kEntryName, and
// default visibility exports it even from a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const voice::screen::x11::extensions_module::Api*
kestrava_x11_extensions_module_api() {
    // The table is static data of this module, so the pointer holds only while the module stays
    // loaded.
    return &voice::screen::x11::extensions_module::kApi;
}
