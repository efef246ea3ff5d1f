#include <gtest/gtest.h>

#include "profiles/app_infos.hpp"

namespace {

using discord::model::Id;

TEST(ProfileAppInfos, EachWantedIdIsFetchedOnceAndKnownOnesNever) {
    kestrava::profiles::AppInfos infos;
    discord::model::AppInfo chess;
    chess.id = Id(5);
    chess.name = "Chess";
    infos.store({chess});
    for (const std::uint64_t id : {7, 5, 7, 8}) infos.want(Id(id));
    EXPECT_EQ(infos.take_wanted(), (std::vector<Id>{Id(7), Id(8)}));
    infos.want(Id(7));
    EXPECT_TRUE(infos.take_wanted().empty()) << "asked already, answered or not";
    ASSERT_TRUE(infos.find(Id(5)));
    EXPECT_EQ(infos.find(Id(5))->name, "Chess");
    EXPECT_FALSE(infos.find(Id(7)));
}

}  // namespace
