#include "backend/presence_state.hpp"

#include <chrono>

namespace kestrava::backend {

namespace json = boost::json;

std::uint64_t wall_clock_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

void PresenceState::attach(Sender sender) {
    std::lock_guard lock(mutex_);
    sender_ = std::move(sender);
}

void PresenceState::set_status(std::string status) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
}

void PresenceState::set_spotify(std::optional<json::value> activity) {
    std::lock_guard lock(mutex_);
    spotify_ = std::move(activity);
    send_locked();
}

void PresenceState::set_games(std::vector<json::value> activities) {
    std::lock_guard lock(mutex_);
    games_ = std::move(activities);
    send_locked();
}

void PresenceState::set_from_settings(std::string status, std::optional<json::value> custom_status,
                                      std::uint32_t idle_timeout_secs) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
    custom_status_ = std::move(custom_status);
    idle_timeout_secs_ = idle_timeout_secs;
    send_locked();
}

std::uint32_t PresenceState::idle_timeout_secs() const {
    std::lock_guard lock(mutex_);
    return idle_timeout_secs_;
}

std::optional<json::value> PresenceState::spotify() const {
    std::lock_guard lock(mutex_);
    return spotify_;
}

std::vector<json::value> PresenceState::games() const {
    std::lock_guard lock(mutex_);
    return games_;
}

json::value PresenceState::update(std::uint64_t now_ms) const {
    std::lock_guard lock(mutex_);
    return update_locked(now_ms);
}

json::value PresenceState::update_locked(std::uint64_t now_ms) const {
    json::array activities;
    if (custom_status_) activities.push_back(*custom_status_);
    activities.insert(activities.end(), games_.begin(), games_.end());
    if (spotify_) activities.push_back(*spotify_);
    json::object d;
    d["status"] = status_;
    d["since"] = now_ms;
    d["activities"] = std::move(activities);
    d["afk"] = false;
    return json::object{{"op", 3}, {"d", std::move(d)}};
}

void PresenceState::send_locked() const {
    if (sender_) sender_(update_locked(wall_clock_ms()));
}

}  // namespace kestrava::backend
