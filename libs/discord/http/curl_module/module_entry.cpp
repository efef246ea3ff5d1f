// The HTTP module: libcurl's functions as one table, its one exported symbol.
#include <curl/curl.h>

#include "discord/http/curl_library.hpp"

namespace discord::http::curl_library {
namespace {

constexpr Api kApi{kApiVersion,
                   curl_global_init,
                   curl_easy_init,
                   curl_easy_setopt,
                   curl_easy_getinfo,
                   curl_easy_pause,
                   curl_easy_cleanup,
                   curl_easy_strerror,
                   curl_multi_init,
                   curl_multi_setopt,
                   curl_multi_add_handle,
                   curl_multi_remove_handle,
                   curl_multi_socket_action,
                   curl_multi_info_read,
                   curl_multi_cleanup,
                   curl_slist_append,
                   curl_slist_free_all,
                   curl_mime_init,
                   curl_mime_addpart,
                   curl_mime_name,
                   curl_mime_data,
                   curl_mime_filename,
                   curl_mime_type,
                   curl_mime_free};

}  // namespace
}  // namespace discord::http::curl_library

extern "C" __attribute__((visibility("default"))) const discord::http::curl_library::Api* kestrava_http_module_api() {
    return &discord::http::curl_library::kApi;
}

// GnuTLS comes in only with libcurl's RTMP library, which transfers limited to
// HTTP and HTTPS never use (and which starts GnuTLS itself when it is used).
// GnuTLS otherwise starts itself on loading (its random generator, the system's
// priorities: 0.8 MB resident); this is gnutls.h's GNUTLS_SKIP_GLOBAL_INIT,
// found by GnuTLS in the module's scope ahead of its own weak definition.
extern "C" __attribute__((visibility("default"))) int _gnutls_global_init_skip() { return 1; }
