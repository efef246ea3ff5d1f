#include "util/json_document.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include <boost/json/parse.hpp>

#include "util/log.hpp"

namespace util::json {
namespace {

// The arena of the parse running on this thread, if any.
thread_local ArenaBlocks* open_arena = nullptr;

// What every node of an arena document names as its storage. It lives as long
// as the program, so a value that still names it after its document is gone
// is harmless: it can be read and destroyed, never grown.
class ArenaRouter final : public boost::json::memory_resource {
    void* do_allocate(std::size_t bytes, std::size_t align) override {
        if (open_arena == nullptr) {
            // Also logged: Boost's own code may copy where it cannot throw.
            util::log::logger("util::json")->error("{}", ReadOnlyJson().what());
            throw ReadOnlyJson();
        }
        return open_arena->allocate(bytes, align);
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace
}  // namespace util::json

// Destroying a value whose storage is the router walks nothing.
template <>
struct boost::json::is_deallocate_trivial<util::json::ArenaRouter> : std::true_type {};

namespace util::json {
namespace {

ArenaRouter& router() {
    static ArenaRouter instance;
    return instance;
}

}  // namespace

ArenaBlocks::ArenaBlocks(std::size_t first_block) : next_block_size_(first_block) { add_block(first_block); }

ArenaBlocks::~ArenaBlocks() {
    while (last_ != nullptr) std::free(std::exchange(last_, last_->previous));
}

void ArenaBlocks::add_block(std::size_t bytes) {
    constexpr std::size_t kHeader = alignof(std::max_align_t);
    static_assert(sizeof(Block) <= kHeader);
    void* memory = std::malloc(kHeader + bytes);
    if (memory == nullptr) throw std::bad_alloc();
    last_ = new (memory) Block{last_};
    next_ = static_cast<char*>(memory) + kHeader;
    end_ = reinterpret_cast<std::uintptr_t>(next_) + bytes;
}

void* ArenaBlocks::allocate_in_new_block(std::size_t bytes, std::size_t align) {
    next_block_size_ *= 2;
    add_block(std::max(next_block_size_, bytes + align));
    return allocate(bytes, align);
}

ReadOnlyJson::ReadOnlyJson()
    : std::logic_error("a parsed document is read-only: copy parts of it into a storage of their own") {}

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    if (this == &other) return *this;
    // Move-constructed, not move-assigned: assignment copies into this value's
    // storage when the two differ. The old value goes before its arena.
    std::destroy_at(&value_);
    std::construct_at(&value_, std::move(other.value_));
    arena_ = std::move(other.arena_);
    return *this;
}

bool JsonDocument::erase_member(std::string_view key) {
    auto* object = value_.if_object();
    return object != nullptr && object->erase(key) != 0;
}

// A parsed value takes about three times the size of its text (2.9 for a
// READY: short strings and objects of few members). Fresh blocks are what the
// parse pays for most, so the first is meant to be the only one, up to a size
// the allocator still serves from memory it reuses (glibc maps every block of
// 32 MiB or more afresh, page by page); larger values grow past it.
constexpr std::size_t kArenaPerTextByte = 3;
constexpr std::size_t kMinArena = 1024;
constexpr std::size_t kMaxFirstBlock = std::size_t{16} << 20;

JsonArena::JsonArena(std::size_t text_bytes)
    : arena_(std::make_unique<ArenaBlocks>(std::clamp(text_bytes * kArenaPerTextByte, kMinArena, kMaxFirstBlock))),
      previous_(open_arena) {
    open_arena = arena_.get();
}

JsonArena::~JsonArena() { close(); }

void JsonArena::close() {
    if (!open_) return;
    open_arena = previous_;
    open_ = false;
}

boost::json::storage_ptr JsonArena::storage() const { return boost::json::storage_ptr(&router()); }

JsonDocument JsonArena::take(boost::json::value value) {
    close();
    return JsonDocument(std::move(arena_), std::move(value));
}

std::expected<JsonDocument, boost::system::error_code> parse_document(std::string_view text,
                                                                      const boost::json::parse_options& options) {
    JsonArena arena(text.size());
    boost::system::error_code ec;
    auto value = boost::json::parse(text, ec, arena.storage(), options);
    if (ec) return std::unexpected(ec);
    return arena.take(std::move(value));
}

}  // namespace util::json
