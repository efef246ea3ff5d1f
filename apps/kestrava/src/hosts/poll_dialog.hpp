#pragma once
// The poll dialog's host rules: when a click beside it may close it, and the
// request that posts the poll.

#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "content/poll_form.hpp"

namespace kestrava::hosts {

inline constexpr std::string_view kPollCreateKey = "poll:create";

// Nothing typed or chosen, nothing posting and no emoji pop-up open over it.
bool poll_pristine(const content::PollForm& form, bool posting, bool emoji_popup_open);

struct PollPost {
    std::string path;
    boost::json::object body;
};
PollPost poll_post(const content::PollForm& form, std::string_view nonce);

}  // namespace kestrava::hosts
