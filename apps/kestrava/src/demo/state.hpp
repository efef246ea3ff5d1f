#pragma once
// What demo mode remembers for one run: the messages it handed out, the files
// sent with messages and the pinned list of each channel. The loop and its
// tasks share one DemoState; each map has its own lock.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "discord/model/attachment.hpp"

namespace kestrava::demo {

// A map behind its own mutex. A holder that fails (throws) while it holds the
// lock leaves the map broken: every later use finds it unavailable, because
// the map may have been left half changed.
template <class Map>
class LockedMap {
public:
    // Runs fn(map) under the lock. Gives fn's result (true for a void fn), or
    // none (false) when the map is broken.
    template <class Fn>
    auto with(Fn&& fn) {
        using Result = std::invoke_result_t<Fn&, Map&>;
        std::lock_guard lock(mutex_);
        if constexpr (std::is_void_v<Result>) {
            if (broken_) return false;
            guarded(fn);
            return true;
        } else {
            if (broken_) return std::optional<Result>{};
            return std::optional<Result>{guarded(fn)};
        }
    }

    bool broken() const {
        std::lock_guard lock(mutex_);
        return broken_;
    }

private:
    template <class Fn>
    decltype(auto) guarded(Fn& fn) {
        try {
            return fn(map_);
        } catch (...) {
            broken_ = true;
            throw;
        }
    }

    mutable std::mutex mutex_;
    bool broken_ = false;
    Map map_;
};

using MessageStore = std::unordered_map<std::uint64_t, boost::json::value>;
using UploadStore = std::unordered_map<std::string, discord::model::SharedBytes>;
using PinStore = std::unordered_map<std::uint64_t, boost::json::array>;
using ArrivalStore = std::unordered_map<std::uint64_t, boost::json::array>;

// Where two locks are held, `pins` is taken before `messages`.
class DemoState {
public:
    LockedMap<MessageStore> messages;  // by message id
    LockedMap<UploadStore> uploads;    // file bytes by their "bytes://demo-upload/…" address
    LockedMap<PinStore> pins;          // by channel id, most recently pinned first
    LockedMap<boost::json::object> account_settings;  // the account's settings object; empty until first asked for
    LockedMap<boost::json::object> notes;             // private notes by the user id's text
    LockedMap<boost::json::object> badge_settings;    // the badges' arrangement last saved; empty until then
    LockedMap<ArrivalStore> arrivals;  // the messages that arrived for the account, by channel, oldest first
};

// The id of a JSON message: its "id" as a non-negative JSON integer, or as a
// decimal text with an optional leading "+" that fits 64 bits; else none.
std::optional<std::uint64_t> message_id_of(const boost::json::value& message);

// Stores a copy of the message under its id, replacing an earlier one; a
// message without an id is not stored.
void remember_message(DemoState& state, const boost::json::value& message);

// A copy of the remembered message with that id.
std::optional<boost::json::value> sent_messages(DemoState& state, std::uint64_t message_id);

enum class PinChange : std::uint8_t { none, pin, unpin };

// The channel's pinned list after the change, as a copy. The first use for a
// channel seeds the list with the two oldest messages of its first history
// page. A pin puts the remembered message first (once); an unpin removes it.
boost::json::array channel_messages(DemoState& state, std::uint64_t channel_id, std::uint64_t message_id,
                                    PinChange change);

// The channel's first history page as it is served: the first page served
// seeds the pinned list (so the pins are the messages the channel shows), and
// every message of the page that is pinned carries its pinned flag.
void pin_first_page(DemoState& state, std::uint64_t channel_id, boost::json::array& page);

// The upload store: keeps bytes under their address; looks them up.
void store_upload(DemoState& state, std::string address, discord::model::SharedBytes bytes);
std::optional<discord::model::SharedBytes> uploaded_file(DemoState& state, const std::string& address);

}  // namespace kestrava::demo
