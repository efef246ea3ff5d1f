#include "backend/presence_state.hpp"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace kestrava::backend {

namespace json = boost::json;

namespace {

// The end of a custom status activity: "timestamps"."end" in milliseconds.
std::optional<std::uint64_t> activity_end(const json::value& activity) {
    const auto* timestamps = activity.is_object() ? activity.get_object().if_contains("timestamps") : nullptr;
    const auto* end = timestamps && timestamps->is_object() ? timestamps->get_object().if_contains("end") : nullptr;
    if (!end) return std::nullopt;
    if (const auto* at = end->if_uint64()) return *at;
    if (const auto* at = end->if_int64()) return *at < 0 ? 0 : static_cast<std::uint64_t>(*at);
    return std::nullopt;
}

// A custom status shows until its end time.
bool custom_status_expired(const json::value& activity, std::uint64_t now_ms) {
    const auto end = activity_end(activity);
    return end && *end <= now_ms;
}

std::optional<std::int64_t> integer_of(const json::value* value) {
    if (value && value->is_int64()) return value->get_int64();
    if (value && value->is_uint64() && value->get_uint64() <= std::uint64_t(INT64_MAX))
        return static_cast<std::int64_t>(value->get_uint64());
    return std::nullopt;
}

int type_rank(const json::value& activity) {
    const auto* object = activity.if_object();
    switch (integer_of(object ? object->if_contains("type") : nullptr).value_or(-1)) {
        case 4: return 4;
        case 5: return 3;
        case 1: return 2;
        case 0: return 1;
        default: return 0;
    }
}

std::uint64_t created_at(const json::value& activity) {
    const auto* object = activity.if_object();
    const auto at = integer_of(object ? object->if_contains("created_at") : nullptr);
    return at && *at >= 0 ? static_cast<std::uint64_t>(*at) : 0;
}

bool is_playing(const json::value& activity) {
    const auto* object = activity.if_object();
    return integer_of(object ? object->if_contains("type") : nullptr) == 0;
}

}  // namespace

namespace presence {

bool is_rich(const json::value& activity) {
    const auto* object = activity.if_object();
    if (!object || integer_of(object->if_contains("type")) == 4) return false;
    auto present = [](const json::value* value) { return value && !value->is_null(); };
    const auto* assets = object->if_contains("assets");
    const auto* assets_object = assets ? assets->if_object() : nullptr;
    return present(object->if_contains("details")) ||
           (assets_object && (present(assets_object->if_contains("large_image")) ||
                              present(assets_object->if_contains("small_text")))) ||
           present(object->if_contains("party")) || present(object->if_contains("secrets")) ||
           present(object->if_contains("state"));
}

bool pick_activity(const json::value& a, const json::value& b) {
    if (type_rank(a) != type_rank(b)) return type_rank(a) > type_rank(b);
    if (is_rich(a) != is_rich(b)) return is_rich(a);
    return created_at(a) > created_at(b);
}

std::pair<std::vector<json::value>, std::vector<json::value>> split_playing(std::vector<json::value> activities) {
    std::pair<std::vector<json::value>, std::vector<json::value>> split;
    for (auto& activity : activities) (is_playing(activity) ? split.first : split.second).push_back(std::move(activity));
    return split;
}

void extend_cloned(std::vector<json::value>& list, const std::vector<json::value>& more) {
    list.insert(list.end(), more.begin(), more.end());
}

std::vector<json::value> ordered_activities(std::vector<json::value> activities) {
    if (std::count_if(activities.begin(), activities.end(), is_playing) < 2) return activities;
    auto [playing, others] = split_playing(std::move(activities));
    std::stable_sort(playing.begin(), playing.end(), pick_activity);
    others.push_back(std::move(playing.front()));
    std::stable_sort(others.begin(), others.end(), pick_activity);
    return std::move(others);
}

}  // namespace presence

std::uint64_t wall_clock_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

void PresenceState::attach(Sender sender) {
    std::lock_guard lock(mutex_);
    sender_ = std::move(sender);
}

json::value PresenceState::reset(std::uint64_t now_ms) {
    std::lock_guard lock(mutex_);
    status_.clear();
    status_known_ = false;
    idle_timeout_secs_ = 60;
    custom_status_.reset();
    spotify_.reset();
    games_.clear();
    return update_locked(now_ms);
}

void PresenceState::set_status(std::string status) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
    status_known_ = true;
    send_locked();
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
                                      std::optional<std::uint32_t> idle_timeout_secs) {
    std::function<void()> listener;
    {
        std::lock_guard lock(mutex_);
        status_ = std::move(status);
        status_known_ = true;
        custom_status_ = std::move(custom_status);
        if (idle_timeout_secs) idle_timeout_secs_ = *idle_timeout_secs;
        send_locked();
        listener = settings_listener_;
    }
    if (listener) listener();
}

std::optional<std::uint64_t> PresenceState::custom_status_end() const {
    std::lock_guard lock(mutex_);
    return custom_status_ ? activity_end(*custom_status_) : std::nullopt;
}

bool PresenceState::expire_custom_status(std::uint64_t now_ms) {
    std::function<void()> callback;
    {
        std::lock_guard lock(mutex_);
        if (!custom_status_ || !custom_status_expired(*custom_status_, now_ms)) return false;
        custom_status_.reset();
        send_locked();
        callback = expiry_callback_;
    }
    if (callback) callback();
    return true;
}

void PresenceState::set_expiry_callback(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    expiry_callback_ = std::move(callback);
}

void PresenceState::set_settings_listener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    settings_listener_ = std::move(listener);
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

json::value PresenceState::build_update(std::uint64_t now_ms) const {
    std::lock_guard lock(mutex_);
    return update_locked(now_ms);
}

bool PresenceState::tick(std::uint64_t now_ms, std::uint64_t last_active_ms) {
    std::lock_guard lock(mutex_);
    const auto idle_for = now_ms > last_active_ms ? now_ms - last_active_ms : 0;
    const bool idle = idle_for > kIdleAfterMs;
    const bool afk =
        idle_timeout_secs_ == 0 || idle_for > std::min<std::uint64_t>(idle_timeout_secs_ * 1000ull, kIdleAfterMs);
    bool changed = false;
    if (idle != idle_ || (idle && since_ms_ != last_active_ms)) {
        idle_ = idle;
        since_ms_ = last_active_ms;
        changed = true;
    }
    if (afk != afk_) {
        afk_ = afk;
        changed = true;
    }
    if (changed) send_locked();
    return idle || afk;
}

json::value PresenceState::update_locked(std::uint64_t now_ms) const {
    std::string_view status = "online";
    if (status_ == "dnd" || status_ == "idle" || status_ == "invisible") status = status_;
    if (status == "online" && idle_) status = "idle";
    if (!status_known_) status = "unknown";
    std::vector<json::value> list;
    if (status != "invisible" && status != "unknown") {
        if (custom_status_ && !custom_status_expired(*custom_status_, now_ms)) list.push_back(*custom_status_);
        presence::extend_cloned(list, games_);
        if (spotify_) list.push_back(*spotify_);
        list = presence::ordered_activities(std::move(list));
    }
    json::array activities(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    json::object d;
    d["status"] = status;
    d["since"] = idle_ ? since_ms_ : 0;
    d["activities"] = std::move(activities);
    d["afk"] = afk_;
    return json::object{{"op", 3}, {"d", std::move(d)}};
}

void PresenceState::send_locked() const {
    if (sender_) sender_(update_locked(wall_clock_ms()));
}

}  // namespace kestrava::backend
