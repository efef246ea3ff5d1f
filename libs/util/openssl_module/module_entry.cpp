// The OpenSSL module: libssl and libcrypto, and the table of the functions the
// program calls (written from libs/util/openssl_functions.txt).
#include "util/openssl_library.hpp"

extern "C" {
extern const void* const kestrava_openssl_functions[];
extern const std::uint32_t kestrava_openssl_function_count;
}

extern "C" __attribute__((visibility("default"))) const util::openssl::Api* kestrava_openssl_module_api() {
    static const util::openssl::Api api{.version = KESTRAVA_OPENSSL_FUNCTIONS_VERSION,
                                        .count = kestrava_openssl_function_count,
                                        .functions = kestrava_openssl_functions};
    return &api;
}
