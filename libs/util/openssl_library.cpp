#include "util/openssl_library.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

// The slots and the first-call thunks' targets (written from openssl_functions.txt).
extern "C" {
extern const void* kestrava_openssl_slots[];
extern const std::uint32_t kestrava_openssl_slot_count;
}

namespace util::openssl {

constinit const loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = KESTRAVA_OPENSSL_FUNCTIONS_VERSION,
    .what = "OpenSSL module", .build_path = KESTRAVA_OPENSSL_MODULE_BUILD_PATH, .log_target = "kestrava::openssl",
    .what_fails = "TLS and cryptography"};

namespace {

std::atomic<bool> filled{false};

// Other threads may be jumping through the slots meanwhile.
void point_slots_at(const void* const* targets) {
    for (std::uint32_t i = 0; i < kestrava_openssl_slot_count; ++i)
        __atomic_store_n(&kestrava_openssl_slots[i], targets[i], __ATOMIC_RELEASE);
}

}  // namespace

const std::expected<void, std::string>& load() {
    static const std::expected<void, std::string> ready = []() -> std::expected<void, std::string> {
        const auto& api = seam.module();
        if (!api) return std::unexpected(api.error());
        if ((*api)->count != kestrava_openssl_slot_count)
            return std::unexpected("the OpenSSL module lists " + std::to_string((*api)->count) + " functions, not " +
                                   std::to_string(kestrava_openssl_slot_count));
        point_slots_at((*api)->functions);
        filled.store(true, std::memory_order_release);
        return {};
    }();
    return ready;
}

bool loaded() { return filled.load(std::memory_order_acquire); }

}  // namespace util::openssl

// Called by a function's first-call thunk with the caller's arguments saved.
extern "C" __attribute__((visibility("hidden"))) void kestrava_openssl_first_call() noexcept {
    const auto& ready = util::openssl::load();
    if (ready) return;
    std::fprintf(stderr, "kestrava: OpenSSL is needed and cannot be loaded: %s\n", ready.error().c_str());
    std::abort();
}
