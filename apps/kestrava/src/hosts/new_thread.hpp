#pragma once
// Starting a thread from the composer: its name, whether it may be private
// and the request that creates it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "discord/model/channel.hpp"

namespace kestrava::hosts {

inline constexpr std::size_t kThreadNameFallbackChars = 40;
inline constexpr std::size_t kMaxThreadNameChars = 100;

// The typed name trimmed; when blank, the first 40 characters of the trimmed
// first message; at most 100 characters.
std::string new_thread_name(std::string_view typed_name, std::string_view first_message);

// Private threads are offered in plain text channels: always outside servers,
// in a server when the user's permissions (when known) allow them.
bool private_thread_allowed(const discord::model::Channel* channel, std::optional<std::uint64_t> channel_permissions);

// The body of "POST /channels/{id}/threads".
boost::json::value new_thread_body(std::string name, bool is_private);

// A thread being written in the right panel: absent while none is.
struct NewThreadState {
    std::string name;
    std::string message;
    discord::model::Id channel;
    bool is_private = false;
    bool focus_asked = false;  // the message field asked for the keyboard once
};

// The request that creates the thread of `state`.
struct NewThreadRequest {
    std::string path;
    boost::json::value body;
};
NewThreadRequest new_thread_request(const NewThreadState& state);

// Enter in the first-message field submits a non-blank message, unless the
// thread is being created already.
bool new_thread_submits(bool enter_in_message, bool creating, std::string_view message);

// What follows the service's answer: the new thread to open and the first
// message to post in it; none when the answer holds no id or the panel was
// closed meanwhile.
struct ThreadFollowUp {
    discord::model::Id thread;
    std::string first_message;
};
std::optional<ThreadFollowUp> thread_follow_up(const boost::json::value& thread,
                                               const std::optional<NewThreadState>& state);

}  // namespace kestrava::hosts
