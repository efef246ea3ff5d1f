#pragma once
// Revision numbers of the store's domains. Every change to a domain takes a
// fresh number from one counter that only grows, so the largest revision of
// the domains an answer depends on changes whenever any of them does: one
// number keys a memoised answer.

#include <array>
#include <cstddef>
#include <cstdint>

#include "discord/model/id.hpp"
#include "store/hashing.hpp"

namespace kestrava {

// What a change touched.
enum class Domain : std::uint16_t {
    guilds = 1u << 0,         // guilds, their order, channels, threads joined, my account and my roles
    members = 1u << 1,        // guild members and lazy member lists
    users = 1u << 2,          // the user directory: names and avatars
    messages = 1u << 3,       // message lists (each channel also keeps its own revision)
    read_state = 1u << 4,     // read states and mention counts
    settings = 1u << 5,       // mutes, notification levels, guild and channel settings, folders, favourites
    presences = 1u << 6,      // presences, my status and activities
    relationships = 1u << 7,  // friends, requests and blocks
    voice = 1u << 8,          // voice states
    typing = 1u << 9,         // who is typing
};
inline constexpr std::size_t domain_count = 10;

class Domains {
public:
    constexpr Domains() = default;
    constexpr Domains(Domain domain) : bits_(static_cast<std::uint16_t>(domain)) {}  // NOLINT: implicit on purpose

    static constexpr Domains all() { return Domains((1u << domain_count) - 1); }

    constexpr bool contains(Domain domain) const { return (bits_ & static_cast<std::uint16_t>(domain)) != 0; }
    constexpr std::uint16_t bits() const { return bits_; }

    friend constexpr Domains operator|(Domains a, Domains b) { return Domains(a.bits_ | b.bits_); }

private:
    explicit constexpr Domains(unsigned bits) : bits_(static_cast<std::uint16_t>(bits)) {}
    std::uint16_t bits_ = 0;
};

constexpr Domains operator|(Domain a, Domain b) { return Domains(a) | Domains(b); }

class Revisions {
public:
    // Records a change to `domains`.
    void bump(Domains domains) {
        const std::uint64_t revision = ++clock_;
        for (std::size_t i = 0; i < domain_count; ++i) {
            if (domains.bits() & (1u << i)) by_domain_[i] = revision;
        }
    }
    // Records a change to the message list of `channel_id`.
    void bump_messages(discord::model::Id channel_id) {
        bump(Domain::messages);
        by_channel_.insert_or_assign(channel_id, clock_);
    }

    // The revision of the last change to any of `domains`; 0 before the first.
    std::uint64_t of(Domains domains) const {
        std::uint64_t newest = 0;
        for (std::size_t i = 0; i < domain_count; ++i) {
            if ((domains.bits() & (1u << i)) && by_domain_[i] > newest) newest = by_domain_[i];
        }
        return newest;
    }
    // The revision of the last change to the message list of `channel_id`.
    std::uint64_t of_messages(discord::model::Id channel_id) const {
        auto found = by_channel_.find(channel_id);
        return found == by_channel_.end() ? 0 : found->second;
    }
    // How many changes the store has seen.
    std::uint64_t changes() const { return clock_; }

private:
    std::uint64_t clock_ = 0;
    std::array<std::uint64_t, domain_count> by_domain_{};
    FlatMap<discord::model::Id, std::uint64_t> by_channel_;
};

}  // namespace kestrava
