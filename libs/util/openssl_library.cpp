#include "util/openssl_library.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/log.hpp"

// The slots and their count (cmake/KestravaOpenSslSlots.cmake writes them from openssl_functions.txt).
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

// Other threads may be jumping through the slots meanwhile. Filled, the slots'
// pages become read-only, as the loader's own relocated pointers are.
void point_slots_at(const void* const* targets) {
    for (std::uint32_t i = 0; i < kestrava_openssl_slot_count; ++i)
        __atomic_store_n(&kestrava_openssl_slots[i], targets[i], __ATOMIC_RELEASE);
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (kestrava_openssl_slot_count * sizeof(void*) + page - 1) / page * page;
    if (::mprotect(static_cast<void*>(kestrava_openssl_slots), bytes, PROT_READ) != 0)
        util::log::logger("kestrava::openssl")->warn("the OpenSSL slots stay writable: {}", std::strerror(errno));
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
