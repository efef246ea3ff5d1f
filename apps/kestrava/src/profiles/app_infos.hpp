#pragma once
// What the service told of applications (games): their names and icons, and
// the ids views asked for that are still to be fetched, each once.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "discord/model/activity.hpp"

namespace kestrava::profiles {

class AppInfos {
public:
    const discord::model::AppInfo* find(discord::model::Id id) const;
    // For views that only read: the id is fetched with the next drain.
    void want(discord::model::Id id) const { wanted_.push_back(id); }
    // The wanted ids neither known nor asked for before, each once; they count as asked.
    std::vector<discord::model::Id> take_wanted();
    void store(std::vector<discord::model::AppInfo> apps);

private:
    std::unordered_map<discord::model::Id, discord::model::AppInfo> apps_;
    std::unordered_set<discord::model::Id> asked_;
    mutable std::vector<discord::model::Id> wanted_;
};

}  // namespace kestrava::profiles
