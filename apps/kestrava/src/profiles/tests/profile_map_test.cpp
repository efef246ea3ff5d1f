/*
 * Checks the profile store from two sides: what can be shown for a user, and which keys still need
 * a request. Answers, failed ones included, go in through store; claim, enqueue and drain then use
 * them to keep a key from being requested twice.
 */
#include <gtest/gtest.h>

#include <string>

#include "profiles/profile_map.hpp"

namespace {

using discord::model::Id;
using kestrava::profiles::ProfileKey;
using kestrava::profiles::ProfileMap;

discord::model::UserProfile profile_named(std::uint64_t user, std::string name) {
    discord::model::UserProfile profile;
    profile.user.id = Id(user);
    profile.user.username = std::move(name);
    return profile;
}

// Turns a missing profile into "none", so misses and hits can share one table of expected names.
std::string found(const ProfileMap& map, std::uint64_t user, std::optional<Id> guild) {
    const auto* profile = map.cached(Id(user), guild);
    return profile ? profile->user.username : "none";
}

TEST(ProfileMap, CachedFallsBackFromServerToGlobalAndFromGlobalToAnyServer) {
    ProfileMap map;
    EXPECT_EQ(found(map, 1, std::nullopt), "none");
    EXPECT_EQ(found(map, 1, Id(50)), "none");

    // User 1 has a failed server entry beside a loaded global one, user 2 has just a server entry,
    // user 3 just a failure, and user 4 nothing.
    map.store({Id(1), Id(50)}, std::unexpected(std::string("failed")));
    map.store({Id(1), std::nullopt}, profile_named(1, "global"));
    map.store({Id(2), Id(60)}, profile_named(2, "in 60"));
    map.store({Id(3), std::nullopt}, std::unexpected(std::string("failed")));
    const struct {
        std::uint64_t user;
        std::optional<Id> guild;
        const char* shown;
    } cases[] = {
        {1, Id(50), "global"},        // the server profile failed
        {1, Id(70), "global"},        // never asked for
        {2, std::nullopt, "in 60"},   // only a server profile is loaded
        {2, Id(60), "in 60"},
        {3, std::nullopt, "none"},    // the only entry is an error
        {4, std::nullopt, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(found(map, c.user, c.guild), c.shown) << c.user;
    // The exact lookup does not fall back, so the failed server entry gives nothing here although
    // cached finds the global profile.
    EXPECT_FALSE(map.exact(Id(1), Id(50)));
}

TEST(ProfileMap, AKeyIsClaimedOnceAndNotAtAllOnceAnswered) {
    ProfileMap map;
    const ProfileKey ann{Id(1), Id(50)}, ann_outside{Id(1), std::nullopt}, bob{Id(2), Id(50)};
    map.store(bob, std::unexpected(std::string("failed")));
    EXPECT_TRUE(map.claim(ann));
    EXPECT_FALSE(map.claim(ann));
    EXPECT_FALSE(map.claim(bob)) << "a failed load stays failed";

    // One of these four calls survives: ann is already claimed, bob is already answered by a
    // failure, and the second ann_outside is a duplicate. The same user with another guild is a
    // separate key.
    map.enqueue(ann);
    map.enqueue(ann_outside);
    map.enqueue(ann_outside);
    map.enqueue(bob);
    EXPECT_EQ(map.drain(), std::vector<ProfileKey>{ann_outside});
    EXPECT_TRUE(map.drain().empty()) << "the queue is left empty";

    map.forget(bob);
    EXPECT_TRUE(map.claim(bob)) << "a forgotten key is asked for again";
    map.reset();
    // ann was claimed above and never answered, so this succeeds because reset drops open claims
    // too.
    EXPECT_TRUE(map.claim(ann));
}

}  // namespace
