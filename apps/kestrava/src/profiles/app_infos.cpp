#include "profiles/app_infos.hpp"

#include <utility>

namespace kestrava::profiles {

const discord::model::AppInfo* AppInfos::find(discord::model::Id id) const {
    const auto found = apps_.find(id);
    return found == apps_.end() ? nullptr : &found->second;
}

std::vector<discord::model::Id> AppInfos::take_wanted() {
    std::vector<discord::model::Id> ids;
    for (const auto id : std::exchange(wanted_, {}))
        if (!apps_.contains(id) && asked_.insert(id).second) ids.push_back(id);
    return ids;
}

void AppInfos::store(std::vector<discord::model::AppInfo> apps) {
    for (auto& app : apps) {
        const auto id = app.id;
        apps_.insert_or_assign(id, std::move(app));
    }
}

}  // namespace kestrava::profiles
