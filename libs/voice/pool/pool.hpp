#pragma once
// The process-wide pool for data-parallel picture work and the band runner
// that spreads the rows of one output over it.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace voice::video_rgba {

// Rows per band, and the output size from which bands run on the pool.
inline constexpr size_t kBandRows = 16;
inline constexpr size_t kPoolMinPixels = 76'800;
inline constexpr size_t kMaxPoolThreads = 8;

// "kestrava-video-" and the index.
std::string pool_thread_name(size_t index);

// Threads for a machine with `online` processors (a failed query is < 0):
// none below 2, else at most 8.
std::optional<size_t> pool_thread_count(long online);

// Fixed named threads serving jobs of numbered tasks. Every task of a job is
// handed out once; run returns when all are done. The caller works on its
// own job too, so a pool thread may call run without waiting on itself.
class ThreadPool {
public:
    // Nullptr when a thread cannot be started.
    static std::unique_ptr<ThreadPool> start(size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    size_t thread_count() const { return threads_.size(); }
    void run(size_t tasks, const std::function<void(size_t)>& task);
    // Jobs run so far.
    size_t jobs_run() const { return jobs_run_.load(); }

private:
    struct Job;
    ThreadPool() = default;
    void serve();
    static bool work_on(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::atomic<size_t> jobs_run_{0};
};

// The pool for `online` processors, or none.
std::unique_ptr<ThreadPool> build_pool(long online);

// The process's pool, built on the first call from the online processor
// count; nullptr when there is none. Never rebuilt.
ThreadPool* process_pool();

using BandWorker = std::function<void(size_t band, std::span<uint8_t> bytes)>;

// Splits `destination` into bands of 16 rows of `row_bytes` and calls the
// worker for each; from 76,800 output pixels on the pool, below that (or
// without a pool) in order on the calling thread.
void for_each_band(std::span<uint8_t> destination, size_t row_bytes, size_t total_pixels, const BandWorker& worker);

// The same with an explicit pool (nullptr: the calling thread).
void for_each_band_on(ThreadPool* pool, std::span<uint8_t> destination, size_t row_bytes, size_t total_pixels,
                      const BandWorker& worker);

}  // namespace voice::video_rgba
