// Shared pieces of the store: hashing keys, id reading, entries, clocks.

#include <boost/json/value.hpp>

#include <random>

#include "store/json_read.hpp"
#include "store/store.hpp"

namespace kestrava {

// Supplies helpers that the rest of the store builds on: per-map hash keys, channel look-up by id,
// and readers that turn loosely shaped JSON into ids and entries. The JSON readers treat a missing
// or wrongly shaped value as empty, so callers get an empty list or false instead of an error. The
// only state kept between calls here is the per-thread state of fresh_hash_key; murmur3_32 depends
// on nothing but its bytes and seed.
std::uint64_t fresh_hash_key() {
    // One draw from the system's entropy per thread, then a splitmix64 walk:
    // every map gets a different key without a system call each time.
    thread_local std::uint64_t state = [] {
        std::random_device device;
        return (std::uint64_t{device()} << 32) ^ device();
    }();
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

StoreClocks::StoreClocks() : start_of_day_id([] { return store::local_now_utc(); }) {}

// The pointer aims into the channels map, so it must not be kept past the erasure of that entry.
const Store::Channel* Store::find_channel(Id channel_id) const {
    auto found = channels.find(channel_id);
    return found == channels.end() ? nullptr : &found->second;
}

namespace store {

std::vector<Id> read_id_list(const json::value* value) {
    std::vector<Id> ids;
    const auto* array = as_array(value);
    if (array == nullptr) return ids;
    ids.reserve(array->size());
    for (const auto& element : *array) {
        // Unreadable elements are skipped while order and duplicates stay, so ["1", "x", 2] gives
        // 1 and 2.
        if (auto id = Id::from_value(element)) ids.push_back(*id);
    }
    return ids;
}

// Takes a bare array or an object with an "entries" array. The span borrows from value, which must
// outlive it.
std::span<const json::value> settings_entries(const json::value& value) {
    const json::array* array = value.if_array();
    if (array == nullptr) array = as_array(member(value, "entries"));
    if (array == nullptr) return {};
    return {array->data(), array->size()};
}

std::vector<json::value> user_guild_settings_entries(const json::value& value) {
    std::vector<json::value> out;
    // The explicit storage pointer makes each copy use the default memory resource, whatever
    // resource value was built with.
    for (const auto& entry : settings_entries(value)) out.emplace_back(entry, json::storage_ptr());
    return out;
}

bool has_user_id(Id my_id, const json::value& value) {
    auto user_id = read_id(member(value, "user_id"));
    return user_id && *user_id == my_id;
}

std::uint32_t murmur3_32(std::string_view bytes, std::uint32_t seed) {
    constexpr std::uint32_t c1 = 0xcc9e2d51;
    constexpr std::uint32_t c2 = 0x1b873593;
    auto rotl = [](std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    // Going through unsigned char stops a byte such as 0x80 from being sign-extended over the
    // higher bits.
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };

    std::uint32_t h = seed;
    const std::size_t blocks = bytes.size() / 4;
    for (std::size_t i = 0; i < blocks; ++i) {
        std::uint32_t k = byte(4 * i) | (byte(4 * i + 1) << 8) | (byte(4 * i + 2) << 16) | (byte(4 * i + 3) << 24);
        k = rotl(k * c1, 15) * c2;
        h = rotl(h ^ k, 13) * 5 + 0xe6546b64;
    }
    std::uint32_t k = 0;
    const std::size_t tail = blocks * 4;
    // With 7 bytes, one block is done, tail is 4 and the remainder 3, so all three cases run.
    switch (bytes.size() & 3) {
    case 3: k ^= byte(tail + 2) << 16; [[fallthrough]];
    case 2: k ^= byte(tail + 1) << 8; [[fallthrough]];
    case 1:
        k ^= byte(tail);
        h ^= rotl(k * c1, 15) * c2;
    }
    h ^= static_cast<std::uint32_t>(bytes.size());
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

}  // namespace store
}  // namespace kestrava
