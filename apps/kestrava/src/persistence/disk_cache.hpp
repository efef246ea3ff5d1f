#pragma once
// The per-account disk cache in the cache directory: the account snapshot (the
// last READY, shown while the gateway connects) and the cache's maintenance.
// Every cache error is silent: a missing, damaged or foreign file reads as absent.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "util/json_document.hpp"

namespace kestrava::cache {

// Magic of every cache file, in front of the payload.
inline constexpr std::string_view kMagic = "KVS1";
// An inflated snapshot larger than this reads as absent.
inline constexpr size_t kMaxSnapshotBytes = size_t{512} * 1024 * 1024;

// accounts/<id> in the cache directory; nothing created.
std::optional<std::filesystem::path> account_dir(uint64_t account_id);
// accounts/<id>/ready-v2.bin, creating the account directory.
std::optional<std::filesystem::path> ready_path(uint64_t account_id);
// accounts/<id>/msgs-v2, created.
std::optional<std::filesystem::path> messages_dir(uint64_t account_id);

// Writes through a sibling with the extension "part" and a rename; writes of
// one path are serialised, so two savers never share the temporary file.
void write_atomic(const std::filesystem::path& path, std::string_view bytes);
std::string with_magic(std::string_view payload);

// Removes the keys that only make sense for one connection.
void remove_volatile_keys(boost::json::value& ready);
// Saves a READY applied to the client state as the account's snapshot: on a
// "kestrava-cache" thread, copied out of the read-only document without the
// volatile keys and written; the document is released on that thread.
void strip_volatile(uint64_t account_id, util::json::JsonDocument ready);
// Writes ready-v2.bin: "KVS1" and the zlib stream of the compact JSON.
void write_snapshot(boost::json::value ready, uint64_t account_id);
// The snapshot when it is intact and belongs to the account; read-only
// (util/json_document.hpp).
std::optional<util::json::JsonDocument> read_snapshot(uint64_t account_id);

// One-value channel on which the interface gives a snapshot back, so that the
// large value is released on the reader thread.
class SnapshotReturn {
public:
    void give_back(std::optional<util::json::JsonDocument> value);
    // Blocks until the value came back, then releases it.
    void wait_and_release();

private:
    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    std::optional<util::json::JsonDocument> value_;
};

// The payload of the backend's cached-snapshot event: the verified snapshot
// and the way back. Destroying it (used or not) gives the value back.
class CachedSnapshot {
public:
    CachedSnapshot(util::json::JsonDocument value, std::shared_ptr<SnapshotReturn> way_back);
    CachedSnapshot(CachedSnapshot&&) noexcept = default;
    CachedSnapshot& operator=(CachedSnapshot&&) = delete;
    ~CachedSnapshot();

    // The READY-shaped value, for the store's READY applier.
    const boost::json::value& value() const { return **value_; }

private:
    std::optional<util::json::JsonDocument> value_;
    std::shared_ptr<SnapshotReturn> way_back_;
};

// Hands a snapshot to the interface (the backend's event sink).
using SnapshotSink = std::function<void(CachedSnapshot)>;

// Body of the "kestrava-snapshot" thread: reads the snapshot, sends it, waits
// for it to come back and then asks the allocator to return memory (`trim_memory`).
void load_snapshot(uint64_t account_id, SnapshotSink sink, const std::function<void()>& trim_memory = {});

// Removes a file or a directory tree (a link itself, never its target); true when the path is gone.
bool remove_dir_all(const std::filesystem::path& path);
// Moves ready-v2.bin and msgs-v2 of the older layout into accounts/<id>.
void move_account_files(uint64_t account_id);
// Removes obsolete entries: api-dump in `data_dir`; msgs-v1, ready-v1.json.z,
// ready-v2.bin and msgs-v2 directly in `cache_dir`.
void remove_old_files_in(const std::optional<std::filesystem::path>& data_dir,
                         const std::optional<std::filesystem::path>& cache_dir);
// Creates the cache and data directories with owner-only permissions (0700).
void secure_data_dirs();
void secure_dir(const std::filesystem::path& dir);
// Starts the sign-out clean-up on a "kestrava-cache" thread.
void spawn_worker(std::function<void()> clean_up);

// Removes every plain entry of `dir` as a file (a link itself, never its
// target); subdirectories and failures stay, nothing is reported. A `dir`
// that is itself a link is left alone.
void remove_files_in(const std::filesystem::path& dir);

// What the sign-out clean-up empties, in the cache directory: first the image
// cache (`clear_images`, given the cache directory), then the video player's
// "video-tmp" and the embedded player's "embed-player", whose removal is tried
// up to 12 times, `sleep`ing 500 ms after each failure. Links are removed,
// never followed.
struct CleanupPlan {
    std::optional<std::filesystem::path> cache_dir;
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<bool(const std::filesystem::path&)> remove = remove_dir_all;
    std::function<void(const std::filesystem::path& cache_dir)> clear_images;
};
inline constexpr int kEmbedPlayerAttempts = 12;
inline constexpr std::chrono::milliseconds kEmbedPlayerRetry{500};
// Body of the clean-up thread; true when "embed-player" is gone.
bool cleanup_thread(const CleanupPlan& plan);

}  // namespace kestrava::cache
