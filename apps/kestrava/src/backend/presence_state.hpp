#pragma once
// The least of the presence the gateway shows that the Spotify and activity
// tasks need: the listening activity and the game activities, each change
// handed on as a presence update while a sender is attached.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/activity_clock.hpp"

namespace kestrava::backend {

namespace presence {

// Whether `a` goes before `b`: higher type rank (custom status, competing,
// streaming, playing, then listening and watching), then rich before plain,
// then the newer "created_at".
bool pick_activity(const boost::json::value& a, const boost::json::value& b);
// Details, images, party, secrets or a state to show; never a custom status.
bool is_rich(const boost::json::value& activity);
// (type 0 playing, the rest), each in its order.
std::pair<std::vector<boost::json::value>, std::vector<boost::json::value>> split_playing(
    std::vector<boost::json::value> activities);
void extend_cloned(std::vector<boost::json::value>& list, const std::vector<boost::json::value>& more);
// With two or more games only the best one stays and the list is sorted;
// otherwise the list keeps its order.
std::vector<boost::json::value> ordered_activities(std::vector<boost::json::value> activities);

}  // namespace presence

class PresenceState {
public:
    using Sender = std::function<void(boost::json::value)>;

    // Where presence updates go from now on; none detaches.
    void attach(Sender sender);
    // A new session: the status is unknown until its settings arrive, and
    // the programs' activities and the listening activity until they are
    // published again; idle, since and afk are kept. Returns the update
    // IDENTIFY carries.
    boost::json::value reset(std::uint64_t now_ms);
    // A status the interface chose; it counts as known from now on. Sent.
    void set_status(std::string status);
    void set_spotify(std::optional<boost::json::value> activity);
    void set_games(std::vector<boost::json::value> activities);
    // From the account settings, or a status the user just saved: the status,
    // the custom status activity and, when given, the seconds without input
    // after which the user counts as away.
    void set_from_settings(std::string status, std::optional<boost::json::value> custom_status,
                           std::optional<std::uint32_t> idle_timeout_secs);
    std::uint32_t idle_timeout_secs() const;

    // Idle after ten minutes without activity, afk after the idle timeout
    // (at once when it is 0, at most ten minutes); a change is sent. Returns
    // whether the user now counts as away (idle or afk).
    bool tick(std::uint64_t now_ms, std::uint64_t last_active_ms);

    // When the custom status ends ("timestamps"."end"), if it has an end.
    std::optional<std::uint64_t> custom_status_end() const;
    // Drops a custom status whose end has come, sends the change and calls
    // the expiry callback; false when there was none to drop.
    bool expire_custom_status(std::uint64_t now_ms);
    // Called after a custom status expired (the interface re-applies its status).
    void set_expiry_callback(std::function<void()> callback);
    // Called after the settings changed (the presence task re-arms its expiry wait).
    void set_settings_listener(std::function<void()> listener);

    std::optional<boost::json::value> spotify() const;
    std::vector<boost::json::value> games() const;

    // The gateway presence update: {"op": 3, "d": {status, since, activities, afk}},
    // the games first, then the listening activity. "online" shows as "idle"
    // while idle, with "since" the last activity (else 0); nothing shows
    // while invisible.
    boost::json::value build_update(std::uint64_t now_ms) const;

private:
    boost::json::value update_locked(std::uint64_t now_ms) const;
    void send_locked() const;

    mutable std::mutex mutex_;
    Sender sender_;
    std::function<void()> expiry_callback_;
    std::function<void()> settings_listener_;
    std::string status_ = "online";
    std::optional<boost::json::value> spotify_;
    std::vector<boost::json::value> games_;
    std::optional<boost::json::value> custom_status_;
    std::uint32_t idle_timeout_secs_ = 60;
    bool idle_ = false;
    std::uint64_t since_ms_ = 0;
    bool afk_ = false;
    bool status_known_ = true;
};

inline constexpr std::uint64_t kIdleAfterMs = 600'000;


}  // namespace kestrava::backend
