/*
 * Keeps a compressed snapshot per account in the cache directory and clears out leftovers there.
 * strip_volatile moves a document to a background thread, drops short-lived keys and calls
 * write_snapshot, which deflates the JSON, puts kMagic in front and replaces the file;
 * read_snapshot undoes these steps and checks the account. load_snapshot lends the document to a
 * sink and blocks until the CachedSnapshot's destructor hands it back through a shared
 * SnapshotReturn. Files at the cache root have to go through move_account_files before
 * remove_old_files_in, which deletes the same names.
 */
#include "persistence/disk_cache.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <boost/json/serializer.hpp>

#include "persistence/app_dirs.hpp"
#include "util/allocator.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "util/zlib_inflate.hpp"

namespace kestrava::cache {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

constexpr size_t kSnapshotReserve = 2 * 1024 * 1024;
constexpr size_t kJsonChunk = 64 * 1024;

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::cache");
    return *logger;
}

// Writers of one path take the same lock; a few stripes bound the memory.
std::mutex& path_lock(const fs::path& path) {
    // Two paths may fall on the same stripe, which costs a wait and nothing else as long as no
    // holder takes a second path's lock: the mutexes are not recursive.
    static std::array<std::mutex, 32> stripes;
    return stripes[std::hash<std::string>{}(path.string()) % stripes.size()];
}

// Nobody joins the thread, so the body has to own all it uses. If no thread can be started, the
// work is dropped.
void start_detached(std::string name, std::function<void()> body) {
    if (auto thread = util::start_named_thread(std::move(name), std::move(body))) thread->detach();
}

void erase_keys(json::value& value, std::initializer_list<std::string_view> keys) {
    if (auto* object = value.if_object())
        for (const auto key : keys) object->erase(key);
}

// The compact JSON text of `value`, deflated at level 1 into a zlib stream.
std::optional<std::string> compress_json(const json::value& value) {
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK) return std::nullopt;
    std::string out;
    out.reserve(kSnapshotReserve);
    std::array<char, kJsonChunk> chunk;
    json::serializer serializer;
    // The serializer keeps a pointer to `value` and produces the text piece by piece, so the full
    // JSON text is not held in memory beside the compressed one.
    serializer.reset(&value);
    bool ok = true;
    auto deflate_some = [&](std::string_view input, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        // Input comes in pieces of at most 64 KiB, so the narrowing cast loses nothing.
        stream.avail_in = static_cast<uInt>(input.size());
        int status = Z_OK;
        do {
            const size_t before = out.size();
            out.resize(before + std::max(kJsonChunk, before));  // room to deflate into, doubling
            // Set again on each round, because the resize may have moved the buffer. With 1 MiB
            // written, the next round offers another 1 MiB.
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
            stream.avail_out = static_cast<uInt>(out.size() - before);
            status = deflate(&stream, flush);
            // Cut to what deflate wrote (a shrinking resize reads to GCC 12 as a huge fill).
            out.erase(out.end() - static_cast<std::ptrdiff_t>(stream.avail_out), out.end());
            // Z_BUF_ERROR is not a failure here: it says that deflate could make no progress, and
            // the loop condition decides whether to go on.
            if (status == Z_STREAM_ERROR) ok = false;
        } while (ok && (stream.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END)));
    };
    while (ok && !serializer.done()) deflate_some(serializer.read(chunk.data(), chunk.size()), Z_NO_FLUSH);
    // Finishing needs no more input but may need several rounds of output, so this call repeats
    // until Z_STREAM_END.
    if (ok) deflate_some({}, Z_FINISH);
    // Runs after a failure too, as zlib's own state is freed nowhere else.
    deflateEnd(&stream);
    if (!ok) return std::nullopt;
    return out;
}

// The id has to be a JSON string equal to the decimal account number; a numeric id, or any level
// missing on the way, counts as a different account.
bool belongs_to(const json::value& snapshot, uint64_t account_id) {
    const auto* object = snapshot.if_object();
    const auto* user = object ? object->if_contains("user") : nullptr;
    const auto* user_object = user ? user->if_object() : nullptr;
    const auto* id = user_object ? user_object->if_contains("id") : nullptr;
    return id && id->is_string() && id->get_string() == std::to_string(account_id);
}

std::optional<fs::path> created(std::optional<fs::path> dir) {
    if (!dir) return std::nullopt;
    std::error_code error;
    fs::create_directories(*dir, error);
    if (error) return std::nullopt;
    return dir;
}

}  // namespace

// Builds the path without creating it; ready_path and messages_dir go through created() and so
// leave the directory in place.
std::optional<fs::path> account_dir(uint64_t account_id) {
    auto base = app::project_data_dir();
    if (!base) return std::nullopt;
    return *base / "accounts" / std::to_string(account_id);
}

std::optional<fs::path> ready_path(uint64_t account_id) {
    auto dir = created(account_dir(account_id));
    if (!dir) return std::nullopt;
    return *dir / "ready-v2.bin";
}

std::optional<fs::path> messages_dir(uint64_t account_id) {
    auto dir = account_dir(account_id);
    if (!dir) return std::nullopt;
    return created(*dir / "msgs-v2");
}

void write_atomic(const fs::path& path, std::string_view bytes) {
    auto temporary = path;
    temporary.replace_extension("part");
    // Writers of one path also share its temporary name, ready-v2.part for ready-v2.bin, so
    // without the lock they could write into each other's half-finished file.
    std::lock_guard lock(path_lock(path));
    (void)util::write_file_atomically(path, bytes, temporary);
}

std::string with_magic(std::string_view payload) {
    std::string bytes;
    bytes.reserve(kMagic.size() + payload.size());
    bytes.append(kMagic);
    bytes.append(payload);
    return bytes;
}

// Edits the value in place and tolerates other shapes: a missing key or a value that is no object
// is passed over.
void remove_volatile_keys(json::value& ready) {
    erase_keys(ready, {"merged_presences", "presences", "sessions", "session_id", "resume_gateway_url"});
    auto* object = ready.if_object();
    if (!object) return;
    if (auto* user = object->if_contains("user")) erase_keys(*user, {"email", "phone", "mfa_enabled", "nsfw_allowed", "verified"});
    if (auto* guilds = object->if_contains("guilds"); guilds && guilds->is_array())
        for (auto& guild : guilds->get_array()) erase_keys(guild, {"presences", "voice_states"});
}

void strip_volatile(uint64_t account_id, util::json::JsonDocument ready) {
    // std::function needs a copyable closure, and a shared_ptr can be copied whatever the document
    // itself allows.
    auto shared = std::make_shared<util::json::JsonDocument>(std::move(ready));
    start_detached("kestrava-cache", [shared, account_id]() mutable {
        auto value = shared->copy();
        // Gives up the closure's hold on the document, so that it need not stay in memory beside
        // the copy during compression.
        shared.reset();
        remove_volatile_keys(value);
        write_snapshot(std::move(value), account_id);
    });
}

void write_snapshot(json::value ready, uint64_t account_id) {
    const auto path = ready_path(account_id);
    if (!path) return;
    const auto compressed = compress_json(ready);
    if (!compressed) return;
    const auto bytes = with_magic(*compressed);
    write_atomic(*path, bytes);
    log().info("cache: account snapshot saved ({} KB)", bytes.size() / 1024);
    util::allocator::note_snapshot_written();
}

std::optional<util::json::JsonDocument> read_snapshot(uint64_t account_id) {
    const auto path = ready_path(account_id);
    if (!path) return std::nullopt;
    const auto bytes = util::read_file(*path);
    // A file with the magic and nothing after it is rejected here as well, hence <= and not <.
    if (!bytes || bytes->size() <= kMagic.size() || !bytes->starts_with(kMagic)) return std::nullopt;
    const auto compressed = std::string_view(*bytes).substr(kMagic.size());
    // kMaxSnapshotBytes bounds the inflated text, as a small file can unpack to a very large one.
    const auto text = util::zlib::inflate_whole_text(
        {reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size()}, kMaxSnapshotBytes);
    if (!text) return std::nullopt;
    auto document = util::json::parse_document(*text);
    if (!document || !belongs_to(**document, account_id)) return std::nullopt;
    return std::move(*document);
}

void SnapshotReturn::give_back(std::optional<util::json::JsonDocument> value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    // Set even when no value comes back, because the waiter tests this flag and not the value.
    done_ = true;
    returned_.notify_all();
}

void SnapshotReturn::wait_and_release() {
    std::optional<util::json::JsonDocument> value;
    {
        std::unique_lock lock(mutex_);
        returned_.wait(lock, [&] { return done_; });
        // Moved out under the lock but destroyed after it, so freeing a large document does not
        // hold up give_back.
        value = std::move(value_);
    }
    value.reset();
}

CachedSnapshot::CachedSnapshot(util::json::JsonDocument value, std::shared_ptr<SnapshotReturn> way_back)
    : value_(std::move(value)), way_back_(std::move(way_back)) {}

CachedSnapshot::~CachedSnapshot() {
    // Destroying the snapshot is what ends the wait in load_snapshot. An object without a way back
    // just frees its value.
    if (way_back_) way_back_->give_back(std::move(value_));
}

// Blocks its thread for as long as the sink's receiver keeps the snapshot, so that thread must not
// be the one the receiver needs to let go of it. Without a readable snapshot the sink is not
// called.
void load_snapshot(uint64_t account_id, SnapshotSink sink, const std::function<void()>& trim_memory) {
    const auto started = std::chrono::steady_clock::now();
    auto value = read_snapshot(account_id);
    if (!value) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log().info("cache: account snapshot read in {} ms", elapsed.count());
    auto way_back = std::make_shared<SnapshotReturn>();
    sink(CachedSnapshot(std::move(*value), way_back));
    // Drops whatever the sink captured before the wait, which may last long.
    sink = nullptr;
    way_back->wait_and_release();
    // Comes after the release, when the document's memory has been freed and can be trimmed.
    if (trim_memory) trim_memory();
}

bool remove_dir_all(const fs::path& path) {
    std::error_code error;
    // The entry itself, never what a link points at.
    const auto status = fs::symlink_status(path, error);
    if (fs::is_directory(status)) {
        fs::remove_all(path, error);
        if (error) {
            // One entry that cannot be removed would otherwise keep its neighbours, so the rest is
            // tried one by one and the directory last.
            for (const auto& entry : fs::directory_iterator(path, error)) remove_dir_all(entry.path());
            fs::remove(path, error);
        }
    } else if (fs::exists(status)) {
        fs::remove(path, error);
    }
    std::error_code missing;  // a path that is not there sets it
    return !fs::exists(fs::symlink_status(path, missing));
}

void move_account_files(uint64_t account_id) {
    const auto base = app::project_data_dir();
    const auto dir = created(account_dir(account_id));
    if (!base || !dir) return;
    std::error_code error;
    for (const char* name : {"ready-v2.bin", "msgs-v2"}) {
        // Replaces a ready-v2.bin the account already has. A failed rename, for instance onto a
        // msgs-v2 that is not empty, leaves the entry at the root.
        if (fs::exists(*base / name, error)) fs::rename(*base / name, *dir / name, error);
    }
}

void remove_old_files_in(const std::optional<fs::path>& data_dir, const std::optional<fs::path>& cache_dir) {
    if (data_dir) remove_dir_all(*data_dir / "api-dump");
    if (!cache_dir) return;
    // Deletes at the cache root; the copies under accounts have the same names but are not
    // touched.
    for (const char* name : {"msgs-v1", "ready-v1.json.z", "ready-v2.bin", "msgs-v2"}) remove_dir_all(*cache_dir / name);
}

// The mode is set separately from the creation, so a directory that already existed is narrowed to
// its owner as well.
void secure_dir(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    ::chmod(dir.c_str(), 0700);
}

void secure_data_dirs() {
    if (auto cache = app::project_data_dir()) secure_dir(*cache);
    if (auto data = app::data_dir()) secure_dir(*data);
}

void spawn_worker(std::function<void()> clean_up) { start_detached("kestrava-cache", std::move(clean_up)); }

namespace {
// A folder itself, not a link to one: a link's target is not ours to list.
bool is_folder_not_link(const fs::path& dir) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(dir, error));
}
}  // namespace

void remove_files_in(const fs::path& dir) {
    if (!is_folder_not_link(dir)) return;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        // unlink: a link goes itself, a directory refuses.
        ::unlink(it->path().c_str());
}

// Empties video-tmp once, then tries to remove embed-player up to kEmbedPlayerAttempts times with
// a pause after each failure. The result speaks for embed-player alone: true once its removal
// succeeded, false without a cache directory or when the attempts run out.
bool cleanup_thread(const CleanupPlan& plan) {
    if (!plan.cache_dir) return false;
    if (plan.clear_images) plan.clear_images(*plan.cache_dir);
    const fs::path video_tmp = *plan.cache_dir / "video-tmp";
    std::error_code error;
    if (is_folder_not_link(video_tmp))
        for (fs::directory_iterator it(video_tmp, error), end; !error && it != end; it.increment(error))
            plan.remove(it->path());
    for (int attempt = 0; attempt < kEmbedPlayerAttempts; ++attempt) {
        if (plan.remove(*plan.cache_dir / "embed-player")) return true;
        if (plan.sleep) plan.sleep(kEmbedPlayerRetry);
    }
    return false;
}

}  // namespace kestrava::cache
