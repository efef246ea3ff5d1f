#pragma once
// A large JSON value read from outside (a gateway payload, a cached snapshot),
// parsed into an arena of its own and reachable only as const.
//
// An arena makes the parse cheap and the destruction free, but Boost.JSON
// copies a value into the storage of its source: a plain copy of a part would
// allocate in the arena and point into it after the document is gone. So the
// nodes of a document do not name the arena. They name one process-wide
// resource that hands out arena memory only to the parse running on this
// thread, and throws ReadOnlyJson at any other time. A plain copy of a part
// therefore fails at once instead of dangling later; copy parts out with an
// explicit storage: boost::json::value(part, boost::json::storage_ptr()).
// Boost 1.81's object equality copies the members it compares, so two objects
// with a document's objects inside are compared as copies (copy()).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <boost/json/parse_options.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>

namespace util::json {

// A plain copy of a part of a document, or a change that needs memory.
struct ReadOnlyJson : std::logic_error {
    ReadOnlyJson();
};

// Bump allocation from a first block of the size asked for and blocks of
// twice the size after it; nothing is given back before the arena goes. Not
// Boost's monotonic resource, so that behind the router (json_document.cpp)
// the parse's allocation is a few inline instructions.
class ArenaBlocks {
public:
    explicit ArenaBlocks(std::size_t first_block);
    ~ArenaBlocks();
    ArenaBlocks(const ArenaBlocks&) = delete;
    ArenaBlocks& operator=(const ArenaBlocks&) = delete;

    // `align` is a power of two.
    void* allocate(std::size_t bytes, std::size_t align) {
        const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(next_) + (align - 1)) & ~(align - 1);
        if (at <= end_ && bytes <= end_ - at) {
            next_ = reinterpret_cast<char*>(at + bytes);
            return reinterpret_cast<void*>(at);
        }
        return allocate_in_new_block(bytes, align);
    }

private:
    [[gnu::noinline]] void* allocate_in_new_block(std::size_t bytes, std::size_t align);
    void add_block(std::size_t bytes);

    struct Block {
        Block* previous;
    };
    Block* last_ = nullptr;
    char* next_ = nullptr;
    std::uintptr_t end_ = 0;
    std::size_t next_block_size_;
};

class JsonDocument {
public:
    JsonDocument() = default;
    // A value built elsewhere, in storage of its own; kept as it is.
    JsonDocument(boost::json::value value) : value_(std::move(value)) {}
    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&& other) noexcept;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    ~JsonDocument() = default;

    const boost::json::value& value() const { return value_; }
    const boost::json::value& operator*() const { return value_; }
    const boost::json::value* operator->() const { return &value_; }
    // True when the value lives in an arena (read-only, see above).
    bool in_arena() const { return arena_ != nullptr; }
    // The whole value in ordinary heap storage.
    boost::json::value copy() const { return boost::json::value(value_, boost::json::storage_ptr()); }

    // Removes a member of the top-level object (frees nothing, needs nothing);
    // false when there is no such member.
    bool erase_member(std::string_view key);

private:
    friend class JsonArena;
    JsonDocument(std::unique_ptr<ArenaBlocks> arena, boost::json::value value)
        : arena_(std::move(arena)), value_(std::move(value)) {}

    // Declared first: it outlives the value.
    std::unique_ptr<ArenaBlocks> arena_;
    boost::json::value value_;
};

// One parse into a new arena, open to this thread from construction until
// take() or destruction. Parse with storage() as the result's storage (and
// nothing else in between), then take the document.
class JsonArena {
public:
    // Sized for a value read from `text_bytes` of text, so that one block
    // usually holds it (pages it leaves untouched cost no memory).
    explicit JsonArena(std::size_t text_bytes);
    ~JsonArena();
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    // The storage for the value being parsed: non-owning, deallocation free.
    boost::json::storage_ptr storage() const;
    // Closes the arena and hands it to the document with the value parsed.
    JsonDocument take(boost::json::value value);

private:
    void close();

    std::unique_ptr<ArenaBlocks> arena_;
    ArenaBlocks* previous_ = nullptr;
    bool open_ = true;
};

// The whole of `text` as one document in an arena of its own.
std::expected<JsonDocument, boost::system::error_code> parse_document(std::string_view text,
                                                                      const boost::json::parse_options& options = {});

}  // namespace util::json
