/*
 * Saves a channel's recent messages to a file of its own and reads them back. A save picks and
 * copies messages on the caller's thread, then serializes, writes and prunes on a detached one.
 * The order flips on the way: callers hold messages oldest first, the file holds them newest
 * first, and loading sorts them back by id.
 */
#include "persistence/message_cache.hpp"

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "persistence/disk_cache.hpp"
#include "util/file_io.hpp"
#include "util/named_thread.hpp"

namespace kestrava::cache {
namespace {

namespace fs = std::filesystem;
using discord::model::Message;

struct DatedEntry {
    fs::path path;
    struct timespec modified;
};

// Orders newest first, with nanoseconds deciding within the same second. Equal times give false
// both ways, as a sort predicate must.
bool newer(const DatedEntry& a, const DatedEntry& b) {
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
    return a.modified.tv_nsec > b.modified.tv_nsec;
}

}  // namespace

std::vector<Message> select_messages(std::span<const Message> oldest_first, uint64_t cutoff_id) {
    std::vector<Message> selected;
    for (auto it = oldest_first.rbegin(); it != oldest_first.rend(); ++it) {
        if (it->pending || it->failed) continue;
        // Stopping instead of skipping relies on ids rising through the input: once one is below
        // the cutoff, the rest are older still. With 30 messages from today, 20 older ones fill up
        // the 50 and the next old one ends the loop; with 70 from today, all 70 stay. Pending and
        // failed ones do not count.
        if (selected.size() >= kAlwaysKeptMessages && it->id.get() < cutoff_id) break;
        selected.push_back(*it);
        if (selected.size() == kMaxCachedMessages) break;
    }
    return selected;
}

void spawn_save(uint64_t account_id, uint64_t channel_id, std::span<const Message> oldest_first, uint64_t cutoff_id) {
    // The copy must be made before returning, as the span only borrows the caller's messages. The
    // shared pointer lets the lambda, whose captures are const, still move the vector out.
    auto selected = std::make_shared<std::vector<Message>>(select_messages(oldest_first, cutoff_id));
    if (selected->empty()) return;
    auto thread = util::start_named_thread("kestrava-cache", [=] {
        save_messages(account_id, channel_id, std::move(*selected));
    });
    if (thread) thread->detach();
}

void save_messages(uint64_t account_id, uint64_t channel_id, std::vector<Message> selected) {
    const auto dir = messages_dir(account_id);
    if (!dir) return;
    std::string text;
    text.reserve(128);
    Message::serialize_json_list(selected, text);
    write_atomic(*dir / std::to_string(channel_id), with_magic(text));
    // Pruning after the write counts the new file towards the limit as well.
    prune_dir(*dir);
}

void prune_dir(const fs::path& dir) {
    std::error_code error;
    fs::directory_iterator listing(dir, error);
    if (error) return;
    std::vector<DatedEntry> entries;
    for (const auto& entry : listing) {
        struct stat info {};
        // An entry that vanished since the listing is skipped.
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        entries.push_back({entry.path(), info.st_mtim});
    }
    if (entries.size() <= kMaxChannelFiles) return;
    std::ranges::stable_sort(entries, newer);
    // With 203 entries, indexes 200 to 202 go, the three oldest.
    for (size_t i = kMaxChannelFiles; i < entries.size(); ++i) ::unlink(entries[i].path.c_str());
}

std::optional<std::vector<Message>> load_messages(uint64_t account_id, uint64_t channel_id) {
    const auto dir = messages_dir(account_id);
    if (!dir) return std::nullopt;
    const auto bytes = util::read_file(*dir / std::to_string(channel_id));
    // A file holding the magic alone has no JSON and counts as absent.
    if (!bytes || bytes->size() <= kMagic.size() || !bytes->starts_with(kMagic)) return std::nullopt;
    const auto json = std::string_view(*bytes).substr(kMagic.size());
    auto messages = Message::vec_from_json_slice(
        discord::model::ByteView(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
    if (!messages || messages->empty()) return std::nullopt;
    // Restores the order that select_messages expects from its input.
    std::ranges::stable_sort(*messages, {}, [](const Message& m) { return m.id; });
    return std::move(*messages);
}

}  // namespace kestrava::cache
