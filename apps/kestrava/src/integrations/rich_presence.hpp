#pragma once
// The activities local programs set over the Rich Presence socket, one per
// connection, and when the list goes to the presence: only on a change, and
// at a steady rate however often programs change it (the latest wins).

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/event.hpp"
#include "discord/model/user.hpp"

namespace kestrava::integrations {

using ActivityList = std::vector<std::pair<discord::model::Id, boost::json::value>>;

inline constexpr std::chrono::milliseconds kActivityInterval{2000};

class RichPresence {
public:
    using Clock = std::chrono::steady_clock;

    // An activity set, cleared or its connection ended.
    void apply(const backend::Event::RpcActivity& event);

    // The list to send now, if it differs from the last one sent and the
    // interval since that one has passed; `show` off publishes no activity.
    std::optional<ActivityList> take_due(bool show, Clock::time_point now);
    // When a held-back change becomes due; none when nothing waits.
    std::optional<Clock::duration> wait_for_due(bool show, Clock::time_point now) const;

    // The activities local programs report now, by their application id (the
    // later connection's when two report for one application).
    std::map<std::string, boost::json::value> activities_by_application() const;

    // Forgets what was sent (a new login starts from nothing sent).
    void forget_sent();

private:
    ActivityList current(bool show) const;

    bool pending(bool show) const { return changed_ || show != sent_show_; }

    std::map<std::uint64_t, std::pair<std::string, boost::json::value>> by_connection_;
    bool changed_ = false;
    bool sent_show_ = true;
    ActivityList sent_;
    std::optional<Clock::time_point> sent_at_;
};

// What READY tells local programs about the signed-in user.
boost::json::value rpc_user_record(const discord::model::User& me);

}  // namespace kestrava::integrations
