// The read-only view of the store and its memoised lists.

#include "store/store_view.hpp"

#include "store/services.hpp"

#include <cstdio>
#include <cstdlib>

namespace kestrava {

namespace store_lifetime {

// Answers panel queries from the store and caches the lists that panels ask for again and again.
// Record look-ups wrap a pointer in a StoreRef that carries the view's stamp, while list queries
// compare a saved revision with that of the domains they read and compute again on a difference.
// The memos live in the store's derived_ member and not in the view, so they carry over from one
// frame to the next.
void outlived_frame() {
    std::fputs("store: a view or a reference into the store was used after its frame or after a change\n", stderr);
    std::abort();
}

}  // namespace store_lifetime

namespace {

// The memo's value, computed again when the revision it depends on moved.
template <class T, class Compute>
const T& memoised(DerivedLists::Memo<T>& memo, std::uint64_t revision, Compute&& compute) {
    if (memo.revision != revision) {
        memo.value = compute();
        // Set after the value, so if compute throws, the memo still counts as out of date and the
        // next call tries again.
        memo.revision = revision;
    }
    return memo.value;
}

// What each memoised list reads. My roles and account count as guild data.
constexpr Domains kRailBadgeDomains = Domain::guilds | Domain::read_state | Domain::settings;
// A list that starts to read another domain needs it added to its constant, or changes there would
// leave the old value in place.
constexpr Domains kMentionDomains = Domain::guilds | Domain::read_state;
constexpr Domains kTreeDomains = Domain::guilds | Domain::settings;
constexpr Domains kPrivateChannelDomains = Domain::guilds;

}  // namespace

StoreView Store::begin_frame() {
    // Counted up before the view is made, so the new view carries the new number and earlier ones
    // no longer match.
    ++frame_;
    return StoreView(*this);
}

StoreRef<Store::Guild> StoreView::guild(Id guild_id) const {
    const auto& guilds = store().guilds;
    auto found = guilds.find(guild_id);
    return ref(found == guilds.end() ? nullptr : &found->second);
}

StoreRef<Store::Channel> StoreView::channel(Id channel_id) const { return ref(store().find_channel(channel_id)); }

StoreRef<Store::User> StoreView::user(Id user_id) const {
    const auto& users = store().users;
    auto found = users.find(user_id);
    return ref(found == users.end() ? nullptr : &found->second);
}

StoreRef<Store::Message> StoreView::message(Id channel_id, Id message_id) const {
    return ref(store().message(channel_id, message_id));
}

std::span<const RailBadge> StoreView::rail_badges() const {
    const Store& s = store();
    DerivedLists& derived = s.derived_;
    const std::uint64_t revision = s.revisions_.of(kRailBadgeDomains);
    using Clock = std::chrono::system_clock;
    bool fresh = derived.rail_badges.revision == revision;
    // A mute can run out without any change to the store, so the revision alone is not enough. The
    // clock is read only when an end is pending; time_point::max() stands for none.
    if (fresh && derived.rail_badges_until != Clock::time_point::max()) fresh = s.clocks.utc() <= derived.rail_badges_until;
    if (!fresh) {
        // Taken before the badges are computed, so the next mute end is looked up from a moment no
        // later than the one they describe.
        const auto now = s.clocks.utc();
        std::vector<RailBadge> badges;
        badges.reserve(s.guild_ids.size());
        for (Id guild_id : s.guild_ids) {
            badges.push_back(RailBadge{
                .guild_id = guild_id,
                .unread = !s.is_guild_muted(guild_id) && s.guild_has_unread(guild_id),
                .mentions = s.guild_mention_count(guild_id),
            });
        }
        derived.rail_badges.value = std::move(badges);
        derived.rail_badges.revision = revision;
        derived.rail_badges_until = s.next_mute_end(now).value_or(Clock::time_point::max());
    }
    return derived.rail_badges.value;
}

std::uint32_t StoreView::total_mentions() const {
    const Store& s = store();
    return memoised(s.derived_.total_mentions, s.revisions_.of(kMentionDomains), [&] { return s.total_mentions(); });
}

const std::vector<SidebarRow>& StoreView::channel_tree(Id guild_id) const {
    const Store& s = store();
    // Creates an empty memo on the first request for a guild, even for an id the store does not
    // hold.
    auto& memo = s.derived_.channel_trees[guild_id];
    // The language is not part of the domain revisions, so a switch has to empty the saved
    // revision to force new rows.
    if (const auto language = store::language(); memo.language != language) {
        memo.rows.revision.reset();
        memo.language = language;
    }
    return memoised(memo.rows, s.revisions_.of(kTreeDomains), [&] { return s.channel_tree(guild_id); });
}

std::span<const Id> StoreView::private_channels() const {
    const Store& s = store();
    return memoised(s.derived_.private_channels, s.revisions_.of(kPrivateChannelDomains),
                    [&] { return s.private_channels(); });
}

}  // namespace kestrava
