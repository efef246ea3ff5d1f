// Linked into every test binary that opens a window or a GL context: such a
// process reaches no network and keeps its cache in a folder of its own, so
// what it draws depends on nothing outside the test (images the product would
// fetch from the internet fall back as they do offline) and no run reads what
// another one cached.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Requests to anything but this machine go through a proxy on a port nobody
// listens on, and fail at once.
void refuse_the_network() {
    constexpr const char* kClosedPort = "http://127.0.0.1:9";
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, kClosedPort, 1);
    for (const char* name : {"no_proxy", "NO_PROXY"}) ::setenv(name, "127.0.0.1,localhost,::1", 1);
}

class OwnCacheFolder {
public:
    OwnCacheFolder()
        : dir_(std::filesystem::temp_directory_path() / ("kestrava-test-cache-" + std::to_string(::getpid()))) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        std::filesystem::create_directories(dir_, ignored);
        ::setenv("XDG_CACHE_HOME", dir_.c_str(), 1);
    }
    ~OwnCacheFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    OwnCacheFolder(const OwnCacheFolder&) = delete;
    OwnCacheFolder& operator=(const OwnCacheFolder&) = delete;

private:
    std::filesystem::path dir_;
};

const bool network_refused = (refuse_the_network(), true);
const OwnCacheFolder cache_folder;

}  // namespace
