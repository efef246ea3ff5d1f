#pragma once
// The bytes stage of the image pipeline: the loader that answers a URI with
// its encoded bytes from memory, from the disk cache "img-v2" or from the
// network. Fetches run on the image runtime's own threads ("kestrava-images",
// started with the first fetch)
// with one curl multi; at most 12 network fetches at a time.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "media/bytes_cache.hpp"
#include "media/loader.hpp"

namespace kestrava::net_images {

inline constexpr std::string_view kTwemojiBase = "https://cdn.jsdelivr.net/gh/jdecked/twemoji@17.0.2/assets/72x72";
inline constexpr std::size_t kMaxFetchPermits = 12;
inline constexpr std::size_t kLargeImageLog = 4u << 20;
inline constexpr std::string_view kTooBigMessage = "the file is too big to show";

struct NetImagesConfig {
    // The program's data directory; "img-v2" is created in it. None: no disk cache.
    std::optional<std::filesystem::path> data_dir;
    std::string user_agent;
    media::Clock clock = media::steady_clock();
    // Asks the interface to draw a new frame; called from the image threads.
    std::function<void()> repaint = [] {};
    // Starts the prune of "img-v2" and "img-v1" on its own thread.
    bool prune_at_start = true;
};

// The default avatar number of a "/embed/avatars/N…" URI.
std::optional<unsigned> default_avatar_number(std::string_view key);
// The built-in PNG of default avatar `number` (0 to 5).
media::SharedBytes default_avatar(unsigned number);

class NetImages final : public media::BytesLoader {
public:
    explicit NetImages(NetImagesConfig config);
    ~NetImages() override;

    std::string_view id() const override { return "kestrava::net_images::NetImages"; }
    media::BytesPoll load(media::Registry& registry, std::string_view uri) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    std::size_t byte_size() const override;

    const std::shared_ptr<BytesCache>& cache() const { return cache_; }
    const std::optional<std::filesystem::path>& disk_dir() const { return disk_dir_; }

private:
    struct Fetcher;
    Fetcher& fetcher();

    std::shared_ptr<BytesCache> cache_;
    std::optional<std::filesystem::path> disk_dir_;
    std::mutex last_sweep_mutex_;
    media::Instant last_sweep_;
    std::string user_agent_;          // the fetcher's, until it starts
    std::function<void()> repaint_;   // the fetcher's, until it starts
    std::once_flag fetcher_started_;
    std::unique_ptr<Fetcher> fetcher_;
};

// Builds the bytes loader and adds it to the registry; publishes its cache for sweep_bytes.
std::shared_ptr<NetImages> install(media::Registry& registry, NetImagesConfig config);

// Drops Ready bytes unused for 30 s or more; nothing before install.
void sweep_bytes();

// Drops the downloaded bytes of a URL (cut at '#') once they are decoded; a
// Pending or Failed entry stays.
void release_bytes(std::string_view url);

// The Twemoji asset base in use: kTwemojiBase unless replaced. Set it before any
// image loads (at start-up, or in a test's set-up to point at a fake service).
const std::string& twemoji_base();
void set_twemoji_base(std::string base);

// Records a Twemoji image URL (one under twemoji_base) the CDN answered with 404.
void note_missing_twemoji(std::string_view url);
// Whether the URL was recorded as missing.
bool twemoji_missing(std::string_view url);

}  // namespace kestrava::net_images
