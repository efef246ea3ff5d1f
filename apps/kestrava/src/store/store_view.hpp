#pragma once
// What panels read: the store, read-only, for one frame.
//
// Lifetimes. Ids (guild, channel, user, message) hold across frames: keep
// them, look them up again. A view, and every pointer, reference, span or
// StoreRef taken through it, holds only within the frame it was made for:
// the interface applies dispatches and its own store changes between frames
// (Store::begin_frame), never while panels are laid out. Builds without
// NDEBUG check this on every access through a view or a StoreRef: a view
// kept past its frame, or used after the store changed, stops the program.
//
// The lists panels ask for every frame (rail badges, total mentions, channel
// trees, the DM list) are memoised by the revisions of the domains they read:
// asked again without a change, they cost a comparison and a look-up.

#include <cstdint>
#include <span>
#include <vector>

#include "store/store.hpp"

namespace kestrava {

namespace store_lifetime {
// Stops the program: a view or a StoreRef was used outside its frame.
[[noreturn]] void outlived_frame();
}  // namespace store_lifetime

// The frame stamp a view and its handles carry (empty with NDEBUG).
class FrameStamp {
public:
#ifndef NDEBUG
    explicit FrameStamp(const Store& store) : store_(&store), frame_(store.frame()), changes_(store.changes()) {}
    void check() const {
        if (store_->frame() != frame_ || store_->changes() != changes_) store_lifetime::outlived_frame();
    }

private:
    const Store* store_;
    std::uint64_t frame_;
    std::uint64_t changes_;
#else
    explicit FrameStamp(const Store&) {}
    void check() const {}
#endif
};

// A pointer into the store that is valid within one frame.
template <class T>
class StoreRef {
public:
    StoreRef(const T* target, FrameStamp stamp) : target_(target), stamp_(stamp) {}

    explicit operator bool() const { return target_ != nullptr; }
    const T& operator*() const {
        stamp_.check();
        return *target_;
    }
    const T* operator->() const {
        stamp_.check();
        return target_;
    }
    const T* get() const {
        stamp_.check();
        return target_;
    }

private:
    const T* target_;
    FrameStamp stamp_;
};

class StoreView {
public:
    explicit StoreView(const Store& store) : store_(&store), stamp_(store) {}

    // Every query of the store, read-only.
    const Store& store() const {
        stamp_.check();
        return *store_;
    }
    const Store* operator->() const { return &store(); }

    // Records by id; empty when the store does not hold one.
    StoreRef<Store::Guild> guild(Id guild_id) const;
    StoreRef<Store::Channel> channel(Id channel_id) const;
    StoreRef<Store::User> user(Id user_id) const;
    StoreRef<Store::Message> message(Id channel_id, Id message_id) const;

    // Memoised lists.
    std::span<const RailBadge> rail_badges() const;
    std::uint32_t total_mentions() const;
    const std::vector<SidebarRow>& channel_tree(Id guild_id) const;
    std::span<const Id> private_channels() const;

private:
    template <class T>
    StoreRef<T> ref(const T* target) const {
        return StoreRef<T>(target, stamp_);
    }

    const Store* store_;
    FrameStamp stamp_;
};

}  // namespace kestrava
