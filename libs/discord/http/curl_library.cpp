#include "discord/http/curl_library.hpp"

namespace discord::http::curl_library {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "HTTP module",
    .build_path = KESTRAVA_HTTP_MODULE_BUILD_PATH, .log_target = "discord::http", .what_fails = "HTTP requests"};

}  // namespace discord::http::curl_library
