#pragma once
// Hash maps of the store. Their keys are ids the service chooses, so every map
// gets its own random key: a server cannot pick ids that all fall into one
// bucket without knowing it.

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>
#include <boost/unordered/unordered_map.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "discord/model/id.hpp"

namespace kestrava {

using discord::model::Id;

// The pairs the store keys its maps by.
struct GuildUser {
    Id guild_id;
    Id user_id;
    friend bool operator==(const GuildUser&, const GuildUser&) = default;
};
struct ChannelUser {
    Id channel_id;
    Id user_id;
    friend bool operator==(const ChannelUser&, const ChannelUser&) = default;
};
// A user's voice connection is one per guild, or one outside any guild.
struct VoiceScope {
    std::optional<Id> guild_id;
    Id user_id;
    friend bool operator==(const VoiceScope&, const VoiceScope&) = default;
};
struct MemberListKey {
    Id guild_id;
    std::string list_id;
    friend bool operator==(const MemberListKey&, const MemberListKey&) = default;
};

// A fresh random 64-bit key for one map.
std::uint64_t fresh_hash_key();

// Keyed mixing of ids and of the store's key pairs.
class SeededHash {
public:
    using is_avalanching = void;

    SeededHash() : key_(fresh_hash_key()) {}

    std::size_t operator()(Id id) const { return mix(id.value ^ key_); }
    std::size_t operator()(const GuildUser& key) const { return pair(key.guild_id.value, key.user_id.value); }
    std::size_t operator()(const ChannelUser& key) const { return pair(key.channel_id.value, key.user_id.value); }
    std::size_t operator()(const VoiceScope& key) const {
        std::uint64_t scope = key.guild_id ? key.guild_id->value + 1 : 0;  // none differs from guild 0
        return pair(scope, key.user_id.value);
    }
    std::size_t operator()(const MemberListKey& key) const {
        return mix(key.guild_id.value ^ key_) ^ std::hash<std::string_view>{}(key.list_id);
    }

private:
    std::size_t pair(std::uint64_t first, std::uint64_t second) const { return mix(first ^ key_) ^ mix(second + key_); }

    // The finaliser of splitmix64: every input bit changes every output bit.
    static std::uint64_t mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        x ^= x >> 31;
        return x;
    }

    std::uint64_t key_;
};

// Maps whose values are full records: one allocation per entry, so that a
// half-empty table does not waste the size of a record per free slot. Boost's
// map keeps no hash per entry and reaches a bucket's first entry directly.
template <class K, class V>
using RecordMap = boost::unordered_map<K, V, SeededHash>;

// Maps and sets of small values.
template <class K, class V>
using FlatMap = boost::unordered_flat_map<K, V, SeededHash>;
template <class K>
using FlatSet = boost::unordered_flat_set<K, SeededHash>;

using IdSet = FlatSet<Id>;

}  // namespace kestrava
