#pragma once
// The decoding stage of the image pipeline: the loader that turns a URI's
// encoded bytes into a premultiplied colour image. Decoding runs on two
// threads ("kestrava-decode-0/1") fed smallest job first; results wait in the
// decoded cache for the next request of the URI.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "media/decode.hpp"
#include "media/loader.hpp"

namespace kestrava::net_images {

inline constexpr long long kDecodedIdleSeconds = 12;

struct DecodeJob {
    std::string uri;
    media::SharedBytes bytes;
};

// Jobs behind a mutex; pop takes the one with the fewest bytes (still
// images) or the oldest (animations).
class DecodeQueue {
public:
    enum class Pick { smallest, oldest };
    explicit DecodeQueue(Pick pick = Pick::smallest) : pick_(pick) {}
    // False once the queue is closed.
    bool try_push(DecodeJob job);
    void push(DecodeJob job);
    // Waits for a job; none once the queue is closed.
    std::optional<DecodeJob> pop();
    void close();
    std::size_t size() const;
    // Runs `start` once, with the first job pushed (the workers start then).
    void on_first_job(std::function<void()> start);

private:
    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::vector<DecodeJob> jobs_;
    Pick pick_;
    bool closed_ = false;
    std::function<void()> on_first_job_;
};

struct DecodePending {};
struct DecodedImage {
    media::SharedImage image;
    media::Instant last_used;
};
struct DecodeFailed {
    std::string message;
};
using DecodedEntry = std::variant<DecodePending, DecodedImage, DecodeFailed>;

struct DecodedCache {
    explicit DecodedCache(media::Clock clock) : clock(std::move(clock)) {}
    media::Clock clock;
    mutable std::mutex mutex;
    std::unordered_map<std::string, DecodedEntry> entries;

    // Drops Ready images unused for 12 s or more.
    void sweep_idle();
};

struct DecodeConfig {
    media::Clock clock = media::steady_clock();
    std::function<void()> repaint = [] {};
    // Handed the pixels of every avatar picture (URI holds "/avatars/").
    std::function<void(std::string_view uri, const media::RgbaImage&)> on_avatar;
    // Called after each job's memory is released (the allocator's trim).
    std::function<void()> after_job;
    media::DecodeLimits limits;
    std::size_t threads = 2;
};

class FastImages final : public media::ImageLoader {
public:
    FastImages(std::shared_ptr<DecodedCache> cache, std::shared_ptr<DecodeQueue> queue)
        : cache_(std::move(cache)), queue_(std::move(queue)) {}

    std::string_view id() const override { return "kestrava::net_images::FastImages"; }
    media::ImagePoll load(media::Registry& registry, std::string_view uri) override;
    void forget(std::string_view uri) override;
    void forget_all() override;
    std::size_t byte_size() const override;

private:
    std::shared_ptr<DecodedCache> cache_;
    std::shared_ptr<DecodeQueue> queue_;
};

// Decodes one job and stores the result if its entry is still Pending.
void decode_job(DecodeJob job, DecodedCache& cache, const DecodeConfig& config);

// The decode threads; closing the queue and joining them when dropped.
class DecodeWorkers {
public:
    DecodeWorkers(std::shared_ptr<DecodeQueue> queue, std::shared_ptr<DecodedCache> cache, DecodeConfig config);
    ~DecodeWorkers();
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

private:
    void start(const std::shared_ptr<DecodedCache>& cache, const std::shared_ptr<const DecodeConfig>& config);

    std::shared_ptr<DecodeQueue> queue_;
    std::vector<std::thread> threads_;
};

struct Decoders {
    std::shared_ptr<FastImages> loader;
    std::shared_ptr<DecodedCache> cache;
    std::shared_ptr<DecodeQueue> queue;
    std::unique_ptr<DecodeWorkers> workers;
};

// Builds the decoding loader and its threads and adds it to the registry;
// publishes its cache for sweep_decoded.
Decoders install_decoders(media::Registry& registry, DecodeConfig config);

// Drops decoded images unused for 12 s or more; nothing before install.
void sweep_decoded();

}  // namespace kestrava::net_images
