#include "backend/snapshot_reader.hpp"

#include <memory>

#include "backend/memory.hpp"
#include "persistence/disk_cache.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::backend {

void spawn_snapshot_reader(std::uint64_t account_id, EventSink sink, std::function<void()> trim_memory) {
    if (!trim_memory) trim_memory = hand_back_memory;
    auto body = [account_id, sink = std::move(sink), trim_memory = std::move(trim_memory)] {
        auto send = [&sink](cache::CachedSnapshot snapshot) {
            sink.send({Event::CachedSnapshot{std::make_shared<const cache::CachedSnapshot>(std::move(snapshot))}});
        };
        cache::load_snapshot(account_id, send, trim_memory);
    };
    auto thread = util::start_named_thread("kestrava-snapshot", std::move(body));
    if (thread)
        thread->detach();
    else
        util::log::logger("kestrava::backend")->warn("snapshot: couldn't start the reader thread: {}",
                                                     thread.error().message());
}

}  // namespace kestrava::backend
