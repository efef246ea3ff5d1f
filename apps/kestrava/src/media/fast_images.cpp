#include "media/fast_images.hpp"

#include <algorithm>

#include "discord/http/server_base.hpp"
#include "media/animation_keys.hpp"
#include "media/registry.hpp"
#include "util/named_thread.hpp"
#include "util/overloaded.hpp"

namespace kestrava::net_images {
namespace {

std::mutex published_mutex;
std::weak_ptr<DecodedCache> published_cache;

bool declined(std::string_view uri) {
    std::string_view path = uri.substr(0, uri.find('#'));
    path = path.substr(0, path.find('?'));
    return path.ends_with(".svg") || video::split_vframe(uri).has_value();
}

bool is_avatar(std::string_view uri) { return uri.find("/avatars/") != std::string_view::npos; }

DecodedEntry decode_entry(const DecodeJob& job, const DecodedCache& cache, const DecodeConfig& config) {
    auto decoded = media::decode_still(job.bytes.view(), config.limits);
    if (!decoded) return DecodeFailed{std::move(decoded.error())};
    if (config.on_avatar && is_avatar(job.uri)) config.on_avatar(job.uri, *decoded);
    auto image = video::color_image_from_rgba(std::move(decoded->rgba), decoded->size);
    if (!image) return DecodeFailed{std::move(image.error())};
    return DecodedImage{std::make_shared<const ondrel::image::ColorImage>(std::move(*image)), cache.clock()};
}

}  // namespace

void DecodeQueue::push(DecodeJob job) { try_push(std::move(job)); }

bool DecodeQueue::try_push(DecodeJob job) {
    std::function<void()> start;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        jobs_.push_back(std::move(job));
        start = std::exchange(on_first_job_, nullptr);
    }
    if (start) start();
    added_.notify_one();
    return true;
}

void DecodeQueue::on_first_job(std::function<void()> start) {
    std::lock_guard lock(mutex_);
    on_first_job_ = std::move(start);
}

std::optional<DecodeJob> DecodeQueue::pop() {
    std::unique_lock lock(mutex_);
    added_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
    if (closed_) return std::nullopt;
    if (pick_ == Pick::oldest) {
        DecodeJob job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        return job;
    }
    auto smallest = std::min_element(jobs_.begin(), jobs_.end(), [](const DecodeJob& a, const DecodeJob& b) {
        return a.bytes.size() < b.bytes.size();
    });
    DecodeJob job = std::move(*smallest);
    *smallest = std::move(jobs_.back());
    jobs_.pop_back();
    return job;
}

void DecodeQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    added_.notify_all();
}

std::size_t DecodeQueue::size() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void DecodedCache::sweep_idle() {
    std::lock_guard lock(mutex);
    const auto now = clock();
    // Idle for 12 whole seconds or more: last used at or before the cut-off.
    const media::Instant cutoff = now - std::chrono::seconds(kDecodedIdleSeconds);
    std::erase_if(entries, [&](const auto& item) {
        const auto* ready = std::get_if<DecodedImage>(&item.second);
        return ready && ready->last_used <= cutoff;
    });
}

media::ImagePoll FastImages::load(media::Registry& registry, std::string_view uri) {
    if (!media::served_uri(uri, discord::server::base()) || declined(uri)) return media::NotSupported{};
    {
        std::lock_guard lock(cache_->mutex);
        auto it = cache_->entries.find(std::string(uri));
        if (it != cache_->entries.end()) {
            return std::visit(util::Overloaded{
                                  [](const DecodePending&) -> media::ImagePoll { return media::Pending{}; },
                                  [&](DecodedImage& ready) -> media::ImagePoll {
                                      ready.last_used = cache_->clock();
                                      return ready.image;
                                  },
                                  [](const DecodeFailed& failed) -> media::ImagePoll {
                                      return media::LoadError{failed.message};
                                  },
                              },
                              it->second);
        }
    }
    auto bytes = registry.load_bytes(uri);
    if (auto* error = std::get_if<media::LoadError>(&bytes)) return *error;
    if (auto* pending = std::get_if<media::Pending>(&bytes)) return *pending;
    if (std::holds_alternative<media::NotSupported>(bytes)) return media::NotSupported{};
    {
        std::lock_guard lock(cache_->mutex);
        cache_->entries[std::string(uri)] = DecodePending{};
    }
    queue_->push({std::string(uri), std::get<media::BytesReady>(bytes).bytes});
    return media::Pending{};
}

void FastImages::forget(std::string_view uri) {
    std::lock_guard lock(cache_->mutex);
    cache_->entries.erase(std::string(uri));
}

void FastImages::forget_all() {
    std::lock_guard lock(cache_->mutex);
    cache_->entries.clear();
}

std::size_t FastImages::byte_size() const {
    std::lock_guard lock(cache_->mutex);
    std::size_t total = 0;
    for (const auto& [uri, entry] : cache_->entries)
        if (const auto* ready = std::get_if<DecodedImage>(&entry))
            total += ready->image->size[0] * ready->image->size[1] * 4;
    return total;
}

void decode_job(DecodeJob job, DecodedCache& cache, const DecodeConfig& config) {
    DecodedEntry result = decode_entry(job, cache, config);
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.entries.find(job.uri);
        if (it != cache.entries.end() && std::holds_alternative<DecodePending>(it->second))
            it->second = std::move(result);
    }
    job.bytes = {};
    if (config.after_job) config.after_job();
    config.repaint();
}

DecodeWorkers::DecodeWorkers(std::shared_ptr<DecodeQueue> queue, std::shared_ptr<DecodedCache> cache,
                             DecodeConfig config)
    : queue_(std::move(queue)) {
    // The threads start with the first picture to decode, not with the window.
    auto shared_config = std::make_shared<const DecodeConfig>(std::move(config));
    queue_->on_first_job([this, cache = std::move(cache), shared_config] { start(cache, shared_config); });
}

void DecodeWorkers::start(const std::shared_ptr<DecodedCache>& cache,
                          const std::shared_ptr<const DecodeConfig>& shared_config) {
    for (std::size_t i = 0; i < shared_config->threads; ++i) {
        auto thread = util::start_named_thread("kestrava-decode-" + std::to_string(i), [queue = queue_, cache,
                                                                                        shared_config] {
            while (auto job = queue->pop()) decode_job(std::move(*job), *cache, *shared_config);
        });
        // A thread that cannot start is left out.
        if (thread) threads_.push_back(std::move(*thread));
    }
}

DecodeWorkers::~DecodeWorkers() {
    queue_->on_first_job(nullptr);
    queue_->close();
    for (auto& thread : threads_) thread.join();
}

Decoders install_decoders(media::Registry& registry, DecodeConfig config) {
    Decoders decoders;
    decoders.cache = std::make_shared<DecodedCache>(config.clock);
    decoders.queue = std::make_shared<DecodeQueue>();
    decoders.loader = std::make_shared<FastImages>(decoders.cache, decoders.queue);
    decoders.workers = std::make_unique<DecodeWorkers>(decoders.queue, decoders.cache, std::move(config));
    {
        std::lock_guard lock(published_mutex);
        if (published_cache.expired()) published_cache = decoders.cache;
    }
    registry.add(std::static_pointer_cast<media::ImageLoader>(decoders.loader));
    return decoders;
}

void sweep_decoded() {
    std::shared_ptr<DecodedCache> cache;
    {
        std::lock_guard lock(published_mutex);
        cache = published_cache.lock();
    }
    if (cache) cache->sweep_idle();
}

}  // namespace kestrava::net_images
