#pragma once
// The seam between the program and its HTTP module: libcurl and what it pulls
// in (its TLS, Kerberos, LDAP, SSH and IDN libraries) live in a shared module
// beside the program (kestrava-http.so), loaded by the first HTTP exchange, so
// a start maps none of them. The transport calls libcurl through this table.

#include <curl/curl.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace discord::http::curl_library {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_http_module_api";
inline constexpr const char* kFileName = "kestrava-http.so";

// libcurl's functions the transport uses, by their names without "curl_".
struct Api {
    std::uint32_t version = kApiVersion;
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    CURLcode (*easy_pause)(CURL* easy, int bitmask);
    void (*easy_cleanup)(CURL* easy);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_setopt)(CURLM* multi, CURLMoption option, ...);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_socket_action)(CURLM* multi, curl_socket_t socket, int mask, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_cleanup)(CURLM* multi);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    curl_mime* (*mime_init)(CURL* easy);
    curl_mimepart* (*mime_addpart)(curl_mime* mime);
    CURLcode (*mime_name)(curl_mimepart* part, const char* name);
    CURLcode (*mime_data)(curl_mimepart* part, const char* data, size_t size);
    CURLcode (*mime_filename)(curl_mimepart* part, const char* name);
    CURLcode (*mime_type)(curl_mimepart* part, const char* type);
    void (*mime_free)(curl_mime* mime);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace discord::http::curl_library
