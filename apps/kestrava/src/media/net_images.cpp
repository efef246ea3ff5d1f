/*
 * Loads images by address through a shared memory cache, a disk cache and HTTP. `load` answers
 * from memory, or marks the key pending and spawns a fetch; the fetch tries the disk, then the
 * network under a limited number of permits, stores its result and asks for a repaint, after which
 * the next `load` finds it. The cache mutex guards the entries, and the `_locked` methods are
 * called with it held. Free functions at the end let other code sweep or release bytes of the
 * published cache and remember emoji images the server lacks.
 */
#include "media/net_images.hpp"

#include <array>
#include <atomic>
#include <deque>
#include <span>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "discord/http/clock.hpp"
#include "discord/http/reqlog.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/transport.hpp"
#include "media/animation_keys.hpp"
#include "media/image_disk_cache.hpp"
#include "media/registry.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::net_images {
namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace avatar_files {
std::span<const unsigned char> default_avatar_0();
std::span<const unsigned char> default_avatar_1();
std::span<const unsigned char> default_avatar_2();
std::span<const unsigned char> default_avatar_3();
std::span<const unsigned char> default_avatar_4();
std::span<const unsigned char> default_avatar_5();
}  // namespace avatar_files

namespace {

// These threads run the HTTP coroutines; the blocking ones do the file access, so a slow disk does
// not hold up transfers.
constexpr size_t kImageThreads = 2;
constexpr size_t kBlockingThreads = 3;
constexpr long long kLoadSweepEverySeconds = 20;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::net_images");
    return *logger;
}

// The process-wide cell sweep_bytes reads; the first publication wins.
std::mutex published_bytes_mutex;
// Weak, so publication does not keep the cache alive; after its owners are gone a later `install`
// can publish a new one.
std::weak_ptr<BytesCache> published_bytes_cache;

struct MissingTwemoji {
    std::mutex mutex;
    std::set<std::string, std::less<>> urls;
    // Lets `twemoji_missing` answer without the lock while nothing has been noted. It is never
    // reset, as no URL is removed.
    std::atomic<bool> not_empty{false};
};
MissingTwemoji& missing_twemoji() {
    static MissingTwemoji set;
    return set;
}

std::string_view cut_for_log(std::string_view key) { return key.substr(0, key.find_first_of("?#")); }

bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return false;
    return true;
}

// None for a missing header as well as for one with control or non-ASCII bytes.
std::optional<std::string> printable_mime(const discord::http::Headers& headers) {
    auto value = discord::http::find_header(headers, "content-type");
    if (!value || !printable(*value)) return std::nullopt;
    return std::string(*value);
}

// Call with the cache mutex held. A key may be forgotten while its fetch runs; the fetch then
// finds no pending entry and drops its result instead of bringing the image back.
bool still_pending(const BytesCache& cache, const std::string& key) {
    auto it = cache.entries.find(key);
    return it != cache.entries.end() && std::holds_alternative<FetchPending>(it->second);
}

}  // namespace

// "/embed/avatars/7.png" is cut to "7", and 7 % 6 gives avatar 1. Text that is no decimal number
// gives none, and the address is then fetched like any other.
std::optional<unsigned> default_avatar_number(std::string_view key) {
    constexpr std::string_view marker = "/embed/avatars/";
    const size_t at = key.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = key.substr(at + marker.size());
    rest = rest.substr(0, rest.find_first_of("?."));
    auto number = video::parse_decimal(rest);
    if (!number) return std::nullopt;
    return static_cast<unsigned>(*number % 6);
}

media::SharedBytes default_avatar(unsigned number) {
    static const std::array<std::span<const unsigned char> (*)(), 6> files = {
        avatar_files::default_avatar_0, avatar_files::default_avatar_1, avatar_files::default_avatar_2,
        avatar_files::default_avatar_3, avatar_files::default_avatar_4, avatar_files::default_avatar_5};
    // The remainder keeps the index within the six files for any number passed in.
    const auto data = files[number % 6]();
    return media::SharedBytes::borrow_static({reinterpret_cast<const char*>(data.data()), data.size()});
}

// The image runtime: its threads, the blocking pool for file access, the
// HTTP client's settings and the fetch limiter. Tasks point at it without
// owning it; it stops and joins its threads before anything of it goes.
struct NetImages::Fetcher {
    // What a fetch needs after the disk had nothing; `disk_path` is empty when there is no disk
    // cache.
    struct NetworkJob {
        std::string key;
        std::optional<fs::path> disk_path;
    };

    Fetcher(std::shared_ptr<BytesCache> cache, std::optional<fs::path> disk_dir, std::string user_agent,
            std::function<void()> repaint)
        : cache(std::move(cache)), disk_dir(std::move(disk_dir)), repaint(std::move(repaint)) {
        client.user_agent = std::move(user_agent);
        client.timeout = std::chrono::seconds(30);
        // Workers and blocking threads alike carry the runtime's name.
        auto start = [this](asio::io_context& context, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                auto thread = util::start_named_thread("kestrava-images", [&context] { context.run(); });
                if (!thread) throw std::runtime_error("image runtime");
                threads.push_back(std::move(*thread));
            }
        };
        // Started in the constructor's body, when every member the tasks use, including those
        // declared after `threads`, already exists.
        start(io, kImageThreads);
        start(blocking, kBlockingThreads);
    }

    // File writes still queued finish first; fetches in flight end with the runtime.
    ~Fetcher() {
        // Dropping a work guard lets `run` return once its queue is empty. Only `io` is stopped
        // outright; `blocking` gets no stop, so that its queued writes still run. The joins come
        // before any member is destroyed.
        work.reset();
        blocking_work.reset();
        io.stop();
        for (auto& thread : threads) thread.join();
    }

    // Path and key are taken by value so that the coroutine's frame owns them while it runs on
    // another thread.
    static asio::awaitable<media::SharedBytes> read_disk(fs::path path, std::string key) {
        co_return read_cache_file(path, key);
    }

    void spawn(std::string key) { asio::co_spawn(io, fetch(std::move(key)), asio::detached); }

    asio::awaitable<void> fetch(std::string key) {
        std::optional<fs::path> disk_path;
        if (disk_dir) disk_path = cache_file_path(*disk_dir, key);
        if (disk_path) {
            // Named first: GCC 12 destroys temporaries of a co_await expression twice.
            auto reading = asio::co_spawn(blocking, read_disk(*disk_path, key), asio::use_awaitable);
            // The file is read on a blocking thread, but this coroutine resumes on `io`.
            auto bytes = co_await std::move(reading);
            if (bytes) {
                {
                    std::lock_guard lock(cache->mutex);
                    // Bytes from the disk carry no MIME type, unlike those from the network.
                    if (still_pending(*cache, key))
                        cache->entries[key] = FetchedBytes{std::move(bytes), std::nullopt, cache->clock()};
                }
                repaint();
                co_return;
            }
        }
        NetworkJob job{std::move(key), std::move(disk_path)};
        // Without a permit this coroutine ends here; `release_permit` later starts a new one from
        // the queued copy of the job.
        if (!take_permit(job)) co_return;
        auto fetching = network(std::move(job));
        co_await std::move(fetching);
    }

    // True when a permit was free; otherwise the job waits for release_permit.
    bool take_permit(const NetworkJob& job) {
        std::lock_guard lock(permits_mutex);
        if (in_flight < kMaxFetchPermits) {
            ++in_flight;
            return true;
        }
        // Copied, not moved, because the caller keeps its job when a permit was free.
        waiting.push_back(job);
        return false;
    }

    // Hands the permit to the longest waiting job, if any.
    void release_permit() {
        std::lock_guard lock(permits_mutex);
        if (waiting.empty()) {
            --in_flight;
            return;
        }
        // `in_flight` stays as it is, since the permit passes straight to the next job. Lowering
        // it here would let one fetch too many start.
        asio::co_spawn(io, network(std::move(waiting.front())), asio::detached);
        waiting.pop_front();
    }

    asio::awaitable<void> network(NetworkJob job) {
        const auto started = discord::http::clock()->now();
        discord::http::Outgoing request;
        request.url = discord::server::resolve(job.key);
        auto answer = co_await discord::http::perform(client, std::move(request));
        // Built before the lock is taken, so logging and queueing the disk write do not hold up
        // `load`.
        BytesEntry result = outcome(job, started, std::move(answer));
        {
            std::lock_guard lock(cache->mutex);
            // A result for a forgotten key is dropped here, though `outcome` may already have
            // queued it for the disk.
            if (still_pending(*cache, job.key)) cache->entries[job.key] = std::move(result);
            cache->enforce_budget_locked(job.key);
        }
        repaint();
        // Failures arrive as values in `answer`, so they reach this line too and give their permit
        // back.
        release_permit();
    }

    BytesEntry outcome(const NetworkJob& job, discord::http::Instant started, discord::http::Exchange answer) {
        const std::string_view shown = cut_for_log(job.key);
        if (answer && answer->status >= 200 && answer->status < 300) {
            // Taken before the body is moved into the shared bytes below.
            const size_t size = answer->body.size();
            discord::reqlog::record_media("GET", job.key, started, 200, size, std::nullopt);
            if (size >= kLargeImageLog)
                log().info("images: a {:.1f} MB file ({})", static_cast<double>(size) / 1048576.0, shown);
            auto mime = printable_mime(answer->headers);
            auto bytes = media::SharedBytes::adopt(std::move(answer->body));
            // Larger files are kept in memory only. The posted write holds its own path, key and
            // share of the bytes, because the job may be gone by the time it runs.
            if (job.disk_path && size <= kDiskWriteLimit) {
                asio::post(blocking, [path = *job.disk_path, key = job.key, bytes] {
                    write_cache_file(path, key, bytes.view());
                });
            }
            return FetchedBytes{std::move(bytes), std::move(mime), cache->clock()};
        }
        if (!answer && answer.error().too_large) {
            discord::reqlog::record_media("GET", job.key, started, 200, 0, "too big; not loaded");
            log().info("images: over {} MB, not loaded ({})", 64, shown);
            // Stored like any other failure, so it is tried again only after the retry delay.
            return FetchFailed{std::string(kTooBigMessage), cache->clock()};
        }
        std::string message;
        if (answer) {
            discord::reqlog::record_media("GET", job.key, started, answer->status, 0, std::nullopt);
            message = "HTTP status " + std::to_string(answer->status);
            // Only a 404 says the emoji image does not exist; other statuses and connection errors
            // may pass.
            if (answer->status == 404) note_missing_twemoji(job.key);
        } else {
            discord::reqlog::record_media("GET", job.key, started, std::nullopt, 0,
                                          answer.error().timed_out ? "timed out" : "couldn't connect");
            message = answer.error().text;
        }
        util::log::debug(log(), "image failed: {}: {}", shown, message);
        return FetchFailed{std::move(message), cache->clock()};
    }

    // Destroyed last: frames still queued in it go after everything they point at.
    asio::io_context io;
    // Keeps `run` from returning while no fetch is queued; without it the threads would end at
    // once.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    asio::io_context blocking;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> blocking_work{blocking.get_executor()};
    std::vector<std::thread> threads;
    std::shared_ptr<BytesCache> cache;
    std::optional<fs::path> disk_dir;
    std::function<void()> repaint;
    discord::http::ClientConfig client;
    // Guards `in_flight` and `waiting`. Jobs wait only while all permits are taken.
    std::mutex permits_mutex;
    size_t in_flight = 0;
    std::deque<NetworkJob> waiting;
};

NetImages::NetImages(NetImagesConfig config)
    : cache_(std::make_shared<BytesCache>(config.clock)), last_sweep_(config.clock()) {
    if (config.data_dir) {
        const fs::path dir = *config.data_dir / kDiskCacheFolder;
        std::error_code error;
        fs::create_directories(dir, error);
        // `disk_dir_` is set only when the folder really exists; otherwise images are cached in
        // memory alone. The error code overloads keep a file system failure from throwing.
        if (!error && fs::is_directory(dir, error)) {
            disk_dir_ = dir;
            if (config.prune_at_start) {
                // A failure to start the prune only skips it for this run.
                auto prune = util::start_named_thread(
                    "kestrava-cache-prune", [dir, old = *config.data_dir / "img-v1"] { prune_disk_cache(dir, old); });
                // The prune may outlast this object, so its thread has copies of both paths and
                // uses no member.
                if (prune) prune->detach();
            }
        }
    }
    user_agent_ = std::move(config.user_agent);
    repaint_ = std::move(config.repaint);
}

// The runtime's threads start with the first picture fetched, not with the window.
NetImages::Fetcher& NetImages::fetcher() {
    std::call_once(fetcher_started_, [this] {
        // The agent and the callback can be moved out because this runs once.
        fetcher_ = std::make_unique<Fetcher>(cache_, disk_dir_, std::move(user_agent_), std::move(repaint_));
    });
    return *fetcher_;
}

// Defined here because destroying `fetcher_` needs the complete `Fetcher`.
NetImages::~NetImages() = default;

media::BytesPoll NetImages::load(media::Registry&, std::string_view uri) {
    if (!media::served_uri(uri, discord::server::base())) return media::NotSupported{};
    const std::string_view key = bytes_key(uri);
    // Default avatars are answered from built-in data, without lock, cache entry or network.
    if (auto number = default_avatar_number(key))
        return media::BytesReady{default_avatar(*number), std::string("image/png")};

    std::unique_lock lock(cache_->mutex);
    const auto now = cache_->clock();
    // Without a disk folder this sweep is skipped, as dropped images would have to be downloaded
    // again. `last_sweep_mutex_` is taken inside the cache mutex.
    if (disk_dir_) {
        std::lock_guard sweep_lock(last_sweep_mutex_);
        if (media::whole_seconds(last_sweep_, now) >= kLoadSweepEverySeconds) {
            last_sweep_ = now;
            cache_->sweep_idle_locked(now);
        }
    }
    auto it = cache_->entries.find(std::string(key));
    if (it != cache_->entries.end()) {
        if (std::holds_alternative<FetchPending>(it->second)) return media::Pending{};
        if (auto* ready = std::get_if<FetchedBytes>(&it->second)) {
            // Each request renews the time the idle sweep goes by.
            ready->last_used = now;
            return media::BytesReady{ready->bytes, ready->mime};
        }
        const auto& failed = std::get<FetchFailed>(it->second);
        // A recent failure is repeated without a new request; after the delay the entry turns
        // pending again and is fetched anew.
        if (media::whole_seconds(failed.failed_at, now) < kFailedRetrySeconds) return media::LoadError{failed.message};
        it->second = FetchPending{};
    } else {
        // Set under the same lock as the lookup, so a second caller sees the pending entry and
        // starts no second fetch.
        cache_->entries.emplace(std::string(key), FetchPending{});
    }
    // Released first because `fetcher` may start the threads on first use, and the fetch itself
    // takes this mutex.
    lock.unlock();
    fetcher().spawn(std::string(key));
    return media::Pending{};
}

void NetImages::forget(std::string_view uri) {
    std::lock_guard lock(cache_->mutex);
    // Also removes a pending entry. If the address is loaded again before the old fetch ends,
    // whichever fetch finishes first fills the new entry.
    cache_->entries.erase(std::string(bytes_key(uri)));
}

void NetImages::forget_all() {
    std::lock_guard lock(cache_->mutex);
    cache_->entries.clear();
}

std::size_t NetImages::byte_size() const {
    std::lock_guard lock(cache_->mutex);
    return cache_->ready_bytes_locked();
}

std::shared_ptr<NetImages> install(media::Registry& registry, NetImagesConfig config) {
    auto loader = std::make_shared<NetImages>(std::move(config));
    {
        std::lock_guard lock(published_bytes_mutex);
        // A second loader installed while the first cache lives keeps its own cache, which the
        // free functions below do not reach.
        if (published_bytes_cache.expired()) published_bytes_cache = loader->cache();
    }
    registry.add(std::static_pointer_cast<media::BytesLoader>(loader));
    return loader;
}

namespace {
std::shared_ptr<BytesCache> published() {
    std::lock_guard lock(published_bytes_mutex);
    // The shared pointer returned keeps the cache alive while the caller works on it, after this
    // mutex is released.
    return published_bytes_cache.lock();
}
}  // namespace

void sweep_bytes() {
    auto cache = published();
    if (!cache) return;
    std::lock_guard lock(cache->mutex);
    // Sweeps at every call, without the time limit or the disk folder condition of `load`.
    cache->sweep_idle_locked(cache->clock());
}

void release_bytes(std::string_view url) {
    auto cache = published();
    if (!cache) return;
    std::lock_guard lock(cache->mutex);
    auto it = cache->entries.find(std::string(bytes_key(url)));
    // Only finished bytes go. A pending fetch can still deliver, and a failure keeps its retry
    // delay, which `forget` would drop.
    if (it != cache->entries.end() && std::holds_alternative<FetchedBytes>(it->second)) cache->entries.erase(it);
}

static std::string& twemoji_base_cell() {
    static std::string base(kTwemojiBase);
    return base;
}

const std::string& twemoji_base() { return twemoji_base_cell(); }

// No lock guards this string, and fetch threads read it through `note_missing_twemoji`, so set it
// before any fetch starts.
void set_twemoji_base(std::string base) { twemoji_base_cell() = std::move(base); }

void note_missing_twemoji(std::string_view url) {
    if (!url.starts_with(twemoji_base())) return;
    auto& set = missing_twemoji();
    std::lock_guard lock(set.mutex);
    set.urls.emplace(url);
    // Set after the URL is in the set, and with the lock held, so a reader that sees true also
    // finds the URL.
    set.not_empty = true;
}

bool twemoji_missing(std::string_view url) {
    auto& set = missing_twemoji();
    if (!set.not_empty) return false;
    std::lock_guard lock(set.mutex);
    return set.urls.contains(url);
}

}  // namespace kestrava::net_images
