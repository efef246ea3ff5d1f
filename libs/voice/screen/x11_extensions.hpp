#pragma once
// The seam between the capture code and the X extensions it calls: xcb's
// MIT-SHM, Composite, RandR and XFixes libraries live in a shared module
// beside the program (kestrava-x11-extensions.so), loaded when a share first
// lists or grabs a source, so a start maps none of them.

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace voice::screen::x11::extensions_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_x11_extensions_module_api";
inline constexpr const char* kFileName = "kestrava-x11-extensions.so";

// The libraries' own functions and extension ids, as their headers declare them.
struct Api {
    std::uint32_t version = kApiVersion;
    xcb_extension_t* shm_id;
    xcb_extension_t* composite_id;
    xcb_extension_t* randr_id;
    xcb_extension_t* xfixes_id;
    decltype(&xcb_shm_query_version) shm_query_version;
    decltype(&xcb_shm_query_version_reply) shm_query_version_reply;
    decltype(&xcb_shm_attach_checked) shm_attach_checked;
    decltype(&xcb_shm_detach) shm_detach;
    decltype(&xcb_shm_get_image) shm_get_image;
    decltype(&xcb_shm_get_image_reply) shm_get_image_reply;
    decltype(&xcb_composite_query_version) composite_query_version;
    decltype(&xcb_composite_query_version_reply) composite_query_version_reply;
    decltype(&xcb_composite_redirect_window_checked) composite_redirect_window_checked;
    decltype(&xcb_composite_name_window_pixmap_checked) composite_name_window_pixmap_checked;
    decltype(&xcb_randr_get_monitors) randr_get_monitors;
    decltype(&xcb_randr_get_monitors_reply) randr_get_monitors_reply;
    decltype(&xcb_randr_get_monitors_monitors_iterator) randr_get_monitors_monitors_iterator;
    decltype(&xcb_randr_monitor_info_next) randr_monitor_info_next;
    decltype(&xcb_xfixes_query_version) xfixes_query_version;
    decltype(&xcb_xfixes_query_version_reply) xfixes_query_version_reply;
    decltype(&xcb_xfixes_get_cursor_image) xfixes_get_cursor_image;
    decltype(&xcb_xfixes_get_cursor_image_reply) xfixes_get_cursor_image_reply;
    decltype(&xcb_xfixes_get_cursor_image_cursor_image) xfixes_get_cursor_image_cursor_image;
    decltype(&xcb_xfixes_get_cursor_image_cursor_image_length) xfixes_get_cursor_image_cursor_image_length;
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

// The module from `seam.module()`; nullptr when it cannot be loaded (logged
// once): the capture code then reads as if the server had none of the four
// extensions.
const Api* module();

}  // namespace voice::screen::x11::extensions_module
