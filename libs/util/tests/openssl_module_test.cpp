// OpenSSL's module: neither libcrypto nor libssl is mapped when the process
// starts; the first call of an OpenSSL function loads the module this build
// made and fills every slot, keeping the call's arguments, from any thread, and
// the slots are read-only from then on; a missing or foreign file is a clear error.
#include "util/openssl_library.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <string_view>
#include <thread>
#include <vector>

#include "support/mapped_files.hpp"
#include "support/temp_dir.hpp"

extern "C" const void* kestrava_openssl_slots[];

namespace {

namespace openssl = util::openssl;

// The permissions ("r--p", "rw-p") of the mapping that holds `address`.
std::string permissions_at(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0, end = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, permissions) == 3 && start <= at && at < end)
            return permissions;
    }
    return "unmapped";
}

// Read while the process starts, before any test could call OpenSSL.
const bool libcrypto_mapped_at_start = test_support::maps_file("libcrypto");
const bool libssl_mapped_at_start = test_support::maps_file("libssl");

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

constexpr std::string_view kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// RFC 4231, test case 2.
constexpr std::string_view kJefeHmacSha256 = "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843";

// Three arguments, with nothing of OpenSSL's to get first: a process's first call.
std::string sha256_of_abc() {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    if (!SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, digest.data())) return "failed";
    return hex(digest.data(), digest.size());
}

std::string digest_of_abc() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // Six arguments: all in registers.
    if (EVP_Digest("abc", 3, digest.data(), &size, EVP_sha256(), nullptr) != 1) return "failed";
    return hex(digest.data(), size);
}

std::string hmac_of_jefe() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int size = 0;
    constexpr std::string_view data = "what do ya want for nothing?";
    // Seven arguments: the last on the stack.
    if (!HMAC(EVP_sha256(), "Jefe", 4, reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(),
              &size))
        return "failed";
    return hex(mac.data(), size);
}

TEST(OpenSslModule, LibcryptoIsMappedOnlyOnceAFunctionIsCalled) {
    EXPECT_FALSE(libcrypto_mapped_at_start);
    EXPECT_FALSE(libssl_mapped_at_start);
    const auto paths = openssl::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), openssl::kFileName);
    }

    EXPECT_EQ(sha256_of_abc(), kAbcSha256);
    EXPECT_TRUE(openssl::loaded());
    EXPECT_EQ(permissions_at(kestrava_openssl_slots), "r--p") << "filled slots stay writable";
    EXPECT_TRUE(openssl::load());
    EXPECT_TRUE(test_support::maps_file(openssl::kFileName));
    EXPECT_TRUE(test_support::maps_file("libcrypto"));
}

// In a fresh process (this binary started again for the one case): eight threads
// make their first OpenSSL calls at once, so one of them loads the module while
// the others wait in their first calls, every one with its arguments kept; then
// calls of six and seven arguments (the seventh on the stack) go straight through.
[[noreturn]] void first_calls_from_many_threads_at_once() {
    if (openssl::loaded() || test_support::maps_file("libcrypto")) {
        std::fprintf(stderr, "OpenSSL was there before the first call\n");
        std::exit(2);
    }
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> firsts(kThreads), digests(kThreads), macs(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                firsts[i] = sha256_of_abc();
                digests[i] = digest_of_abc();
                macs[i] = hmac_of_jefe();
            });
    }
    for (int i = 0; i < kThreads; ++i)
        if (firsts[i] != kAbcSha256 || digests[i] != kAbcSha256 || macs[i] != kJefeHmacSha256) {
            std::fprintf(stderr, "thread %d: %s, %s, %s\n", i, firsts[i].c_str(), digests[i].c_str(), macs[i].c_str());
            std::exit(1);
        }
    std::exit(openssl::loaded() ? 0 : 3);
}

TEST(OpenSslModule, FirstCallsFromManyThreadsAtOnceKeepTheirArguments) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(first_calls_from_many_threads_at_once(), ::testing::ExitedWithCode(0), "");
}

TEST(OpenSslModule, AMissingOrForeignFileIsAClearError) {
    const auto missing = openssl::seam.load({"relative/kestrava-openssl.so", "/nonexistent/kestrava-openssl.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the OpenSSL module kestrava-openssl.so is missing (looked for /nonexistent/kestrava-openssl.so)");

    test_support::TempDir dir;
    const auto foreign = dir / openssl::kFileName;
    std::ofstream(foreign) << "not a shared object";
    const auto refused = openssl::seam.load({foreign});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().starts_with("the OpenSSL module " + foreign.string() + " could not be loaded: "))
        << refused.error();
}

}  // namespace
