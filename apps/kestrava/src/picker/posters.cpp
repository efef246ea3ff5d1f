/*
 * Turns poster URIs into scaled stills without decoding on the thread that asks. A first load
 * fetches the encoded bytes through the registry, marks the URI as decoding and queues a job. The
 * single worker decodes it, stores the picture or the failure in that same entry and asks for a
 * repaint, after which the next load finds the result. The entry map, the job queue and the stop
 * flag are shared under one mutex, which is released while bytes are fetched or decoded.
 */
#include "picker/posters.hpp"

#include "media/animated_decode.hpp"
#include "media/decode.hpp"
#include "media/registry.hpp"
#include "picker/gifs.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::ui::expression {
namespace {

spdlog::logger& posters_log() {
    static const auto logger = util::log::logger("kestrava::ui::expression");
    return *logger;
}

}  // namespace

std::expected<media::SharedImage, std::string> decode_poster(std::string_view bytes) {
    auto still = media::decode_still(bytes);
    if (!still) return std::unexpected(std::string(kNoStillMessage));
    const auto w = static_cast<std::uint32_t>(still->size[0]), h = static_cast<std::uint32_t>(still->size[1]);
    const PixelSize fit = poster_size({w, h});
    auto image = video::resize_frame(w, h, std::move(still->rgba), fit.width, fit.height);
    return std::make_shared<const ondrel::image::ColorImage>(std::move(image));
}

Posters::Posters(std::function<void()> repaint) : repaint_(std::move(repaint)) {
    auto thread = util::start_named_thread("kestrava-posters", [this] { work(); });
    if (thread) worker_ = std::move(*thread);
    else posters_log().warn("posters: couldn't start the worker: {}", thread.error().message());
}

Posters::~Posters() {
    {
        // Setting the flag under the lock keeps the worker from testing it, missing the wake-up
        // and then sleeping for good. Jobs still queued are abandoned.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

media::ImagePoll Posters::load(media::Registry& registry, std::string_view uri) {
    if (uri.size() < kPosterSuffix.size() || !uri.ends_with(kPosterSuffix)) return media::NotSupported{};
    {
        std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(uri); it != entries_.end()) {
            if (const auto* image = std::get_if<media::SharedImage>(&it->second)) return *image;
            if (const auto* failed = std::get_if<Failed>(&it->second)) return media::LoadError{failed->message};
            return media::Pending{};
        }
    }
    const std::string_view media_url = uri.substr(0, uri.size() - kPosterSuffix.size());
    const media::BytesPoll bytes = registry.load_bytes(media_url);
    std::lock_guard lock(mutex_);
    if (const auto* ready = std::get_if<media::BytesReady>(&bytes)) {
        // The entry goes in under the same lock as the job: later loads then answer pending
        // instead of queueing again, and the worker stores a result only where an entry exists.
        entries_.emplace(std::string(uri), Decoding{});
        jobs_.emplace_back(std::string(uri), ready->bytes);
        wake_.notify_one();
        return media::Pending{};
    }
    // A failed download is not remembered: the next load asks for the bytes again.
    if (const auto* error = std::get_if<media::LoadError>(&bytes)) return *error;
    // This loader has already accepted the URI by its suffix, so an unsupported inner address is
    // reported as an error.
    if (std::holds_alternative<media::NotSupported>(bytes)) return media::LoadError{std::string(media::kNoLoader)};
    return media::Pending{};
}

void Posters::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        auto [uri, bytes] = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        auto poster = decode_poster(bytes.view());
        // The log gets the URI only up to its query or fragment.
        if (!poster) util::log::debug(posters_log(), "poster failed for {}: {}", uri.substr(0, uri.find_first_of("?#")), poster.error());
        lock.lock();
        // A poster forgotten meanwhile is dropped.
        if (const auto it = entries_.find(uri); it != entries_.end()) {
            if (poster) it->second = std::move(*poster);
            else it->second = Failed{poster.error()};
        }
        lock.unlock();
        // Called unlocked, because a repaint that led straight back into `load` would deadlock on
        // the mutex.
        if (repaint_) repaint_();
        lock.lock();
    }
}

void Posters::forget(std::string_view uri) {
    std::lock_guard lock(mutex_);
    if (const auto it = entries_.find(uri); it != entries_.end()) entries_.erase(it);
}

void Posters::forget_all() {
    std::lock_guard lock(mutex_);
    // Queued jobs stay: the worker still decodes them, then drops each result whose entry is gone.
    entries_.clear();
}

std::size_t Posters::byte_size() const {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (const auto& [uri, entry] : entries_)
        if (const auto* image = std::get_if<media::SharedImage>(&entry)) total += (*image)->rgba.size();
    return total;
}

void install_poster_loader(media::Registry& registry, std::function<void()> repaint) {
    // Later calls do nothing, so the first caller's `repaint` is the one kept.
    static std::once_flag once;
    std::call_once(once, [&] { registry.add(std::make_shared<Posters>(std::move(repaint))); });
}

}  // namespace kestrava::ui::expression
