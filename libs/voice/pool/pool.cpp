/*
 * Spreads numbered tasks over worker threads and the calling thread, and uses this to fill a
 * picture's output buffer in bands of rows. run queues a job, works on it too and returns once
 * every task has finished. The pool's mutex guards the job list and the stop flag, while each job
 * has its own mutex for the count of finished tasks. Without a pool, or for a small picture, the
 * bands run in order on the caller.
 */
#include "voice/pool/pool.hpp"

#include <algorithm>
#include <atomic>

#include <unistd.h>

#include "util/named_thread.hpp"
#include "util/once_value.hpp"

namespace voice::video_rgba {

// Shared ownership lets a worker still hold a job after run has returned. By then next has reached
// tasks, so the borrowed task pointer is not used again.
struct ThreadPool::Job {
    const std::function<void(size_t)>* task = nullptr;
    size_t tasks = 0;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    size_t done = 0;
};

std::string pool_thread_name(size_t index) { return "kestrava-video-" + std::to_string(index); }

std::optional<size_t> pool_thread_count(long online) {
    // This also covers the -1 that sysconf returns when it cannot tell.
    if (online < 2) return std::nullopt;
    return std::min(static_cast<size_t>(online), kMaxPoolThreads);
}

std::unique_ptr<ThreadPool> ThreadPool::start(size_t threads) {
    std::unique_ptr<ThreadPool> pool(new ThreadPool());
    for (size_t i = 0; i < threads; ++i) {
        auto thread = util::start_named_thread(pool_thread_name(i), [raw = pool.get()] { raw->serve(); });
        if (!thread) return nullptr;  // the destructor stops the ones started
        pool->threads_.push_back(std::move(*thread));
    }
    return pool;
}

ThreadPool::~ThreadPool() {
    {
        // Setting the flag under the lock keeps a worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

// Takes tasks of `job` until none is left; true when this call finished the last.
bool ThreadPool::work_on(Job& job) {
    size_t finished = 0;
    // fetch_add gives each index to one thread. With 3 tasks and two threads, 0, 1 and 2 are run,
    // and the later values 3 and 4 just end the loops.
    for (size_t index = job.next.fetch_add(1); index < job.tasks; index = job.next.fetch_add(1)) {
        (*job.task)(index);
        ++finished;
    }
    if (finished == 0) return false;
    std::lock_guard lock(job.mutex);
    // The count is added once per call, under the lock, so exactly one thread sees it reach the
    // total.
    job.done += finished;
    if (job.done == job.tasks) {
        job.finished.notify_all();
        return true;
    }
    return false;
}

void ThreadPool::serve() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            // A job stays at the front while it has tasks to hand out, so several workers can join
            // it.
            job = jobs_.front();
            // Every task handed out: later arrivals need not see this job.
            if (job->next.load() >= job->tasks) {
                jobs_.pop_front();
                continue;
            }
        }
        work_on(*job);
    }
}

void ThreadPool::run(size_t tasks, const std::function<void(size_t)>& task) {
    if (tasks == 0) return;
    jobs_run_.fetch_add(1);
    auto job = std::make_shared<Job>();
    job->task = &task;
    job->tasks = tasks;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
    }
    wake_.notify_all();
    // The caller takes tasks as well, so the job advances even when all workers are busy
    // elsewhere.
    work_on(*job);
    {
        std::unique_lock lock(job->mutex);
        // Running out of indices is not the end: workers may still be inside their last tasks,
        // which use the caller's function.
        job->finished.wait(lock, [&] { return job->done == job->tasks; });
    }
    std::lock_guard lock(mutex_);
    // A worker may have removed the job already, in which case this finds nothing.
    std::erase(jobs_, job);
}

std::unique_ptr<ThreadPool> build_pool(long online) {
    const auto threads = pool_thread_count(online);
    if (!threads) return nullptr;
    return ThreadPool::start(*threads);
}

ThreadPool* process_pool() {
    static util::OnceValue<std::unique_ptr<ThreadPool>> cell;
    return cell.get_or_init([] { return build_pool(::sysconf(_SC_NPROCESSORS_ONLN)); }).get();
}

void for_each_band_on(ThreadPool* pool, std::span<uint8_t> destination, size_t row_bytes, size_t total_pixels,
                      const BandWorker& worker) {
    if (row_bytes == 0 || destination.empty()) return;
    const size_t band_bytes = row_bytes * kBandRows;
    // Rounds up so that a short last band counts: 1000 bytes in bands of 400 make 3 bands, the
    // last of 200 bytes.
    const size_t bands = (destination.size() + band_bytes - 1) / band_bytes;
    const std::function<void(size_t)> one_band = [&](size_t band) {
        const size_t start = band * band_bytes;
        worker(band, destination.subspan(start, std::min(band_bytes, destination.size() - start)));
    };
    // On the pool, worker is called from several threads at once and in no fixed order; the bands
    // do not overlap.
    if (pool != nullptr && total_pixels >= kPoolMinPixels) {
        pool->run(bands, one_band);
        return;
    }
    for (size_t band = 0; band < bands; ++band) one_band(band);
}

void for_each_band(std::span<uint8_t> destination, size_t row_bytes, size_t total_pixels, const BandWorker& worker) {
    // The cell is filled on the first call whatever the picture's size.
    for_each_band_on(process_pool(), destination, row_bytes, total_pixels, worker);
}

}  // namespace voice::video_rgba
