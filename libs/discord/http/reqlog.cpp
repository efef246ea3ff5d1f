#include "discord/http/reqlog.hpp"

namespace discord::reqlog {
namespace {

http::Duration since(http::Instant start, http::Instant now) {
    return now > start ? now - start : http::Duration::zero();
}

}  // namespace

detail::Log& detail::log() {
    static Log instance;
    return instance;
}

void set_enabled(bool on) {
    bool was = ENABLED.exchange(on);
    if (was && !on) clear();
}

void record(Entry entry) {
    if (!ENABLED.load()) return;
    entry.seq = NEXT_SEQ.fetch_add(1) + 1;
    auto& log = detail::log();
    std::lock_guard lock(log.mutex);
    if (log.entries.size() >= kCapacity) log.entries.pop_front();
    log.entries.push_back(std::move(entry));
}

void record_media(std::string_view method, std::string_view url, http::Instant start, std::optional<uint16_t> status,
                  uint64_t size, std::optional<std::string> note) {
    if (!ENABLED.load()) return;
    std::string_view path = url.substr(0, url.find_first_of("?#"));
    if (path.starts_with("https://")) path.remove_prefix(8);
    http::Duration took = since(start, http::clock()->now());
    Entry entry{.method = std::string(method),
                .path = std::string(path),
                .note = std::move(note),
                .started_at = std::chrono::system_clock::now() -
                              std::chrono::duration_cast<std::chrono::system_clock::duration>(took),
                .started = start,
                .took = took,
                .held_back = http::Duration::zero(),
                .seq = 0,
                .size = size,
                .status = status,
                .media = true};
    record(std::move(entry));
}

void clear() {
    auto& log = detail::log();
    std::lock_guard lock(log.mutex);
    std::deque<Entry>().swap(log.entries);
}

}  // namespace discord::reqlog

namespace discord::http {

Sent Sent::start(std::string_view method, std::string_view path, Duration held_back) {
    Sent sent;
    if (!reqlog::ENABLED.load(std::memory_order_relaxed)) return sent;
    sent.entry_.emplace(reqlog::Entry{.method = std::string(method),
                                      .path = std::string(path),
                                      .note = std::nullopt,
                                      .started_at = std::chrono::system_clock::now(),
                                      .started = clock()->now(),
                                      .took = Duration::zero(),
                                      .held_back = held_back,
                                      .seq = 0,
                                      .size = 0,
                                      .status = std::nullopt,
                                      .media = false});
    return sent;
}

void Sent::done(std::optional<uint16_t> status, uint64_t size, std::optional<std::string> note) {
    if (!entry_) return;
    reqlog::Entry entry = std::move(*entry_);
    entry_.reset();
    Instant now = clock()->now();
    entry.took = now > entry.started ? now - entry.started : Duration::zero();
    entry.note = std::move(note);
    entry.status = status;
    entry.size = size;
    reqlog::record(std::move(entry));
}

}  // namespace discord::http
