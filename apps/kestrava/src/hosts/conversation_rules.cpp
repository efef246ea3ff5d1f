/*
 * Turns pin toggles, nickname edits and group adds into the values to send or show. Two functions
 * build JSON bodies, one drains pending answers into a toast text and one counts free seats. They
 * keep no state between calls: the containers they change are the caller's.
 */
#include "hosts/conversation_rules.hpp"

#include <algorithm>

#include <boost/json/object.hpp>

#include "hosts/text_pieces.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::hosts {
namespace {

constexpr std::size_t kMaxRecipients = 9;

}  // namespace

boost::json::value toggle_conversation_pin(std::unordered_map<std::uint64_t, std::uint64_t>& flags,
                                           std::set<std::uint64_t>& pinned, std::uint64_t channel) {
    const auto entry = flags.find(channel);
    // XOR flips the pin bit alone: 0x801 becomes 0x1 and back. A channel without an entry counts
    // as 0, so its first toggle pins it.
    const std::uint64_t now = entry == flags.end() ? kPinnedConversationFlag : entry->second ^ kPinnedConversationFlag;
    flags[channel] = now;
    if (now & kPinnedConversationFlag) pinned.insert(channel);
    else pinned.erase(channel);
    boost::json::object overrides;
    overrides[std::to_string(channel)] = boost::json::object{{"flags", now}};
    return boost::json::object{{"channel_overrides", std::move(overrides)}};
}

boost::json::value nickname_body(std::string_view text) {
    const std::string_view nickname = trimmed(text);
    if (nickname.empty()) return boost::json::object{{"nickname", nullptr}};
    return boost::json::object{{"nickname", nickname}};
}

std::optional<std::string> take_group_add_answers(std::vector<std::uint64_t>& pending, const TakeAnswer& take) {
    // Read in the order the adds were sent, so the toast quotes the first failure.
    std::vector<std::string> errors;
    std::erase_if(pending, [&](std::uint64_t user) {
        auto answer = take("group-dm-add:" + std::to_string(user));
        // An id without an answer stays pending for a later call; success and failure both drop
        // it, so a failure is reported once.
        if (!answer) return false;
        if (!answer->has_value()) errors.push_back(std::move(answer->error()));
        return true;
    });
    if (errors.empty()) return std::nullopt;
    if (errors.size() == 1) return i18n::tr_args("Couldn't add them to the group: {e}", {{"e", errors.front()}});
    return i18n::tr_args("Couldn't add {n} people to the group: {e}",
                         {{"n", errors.size()}, {"e", errors.front()}});
}

std::size_t free_group_seats(std::optional<std::size_t> target_recipients, std::size_t selected) {
    // With 7 recipients and 1 selected, 9 - 7 leaves 2 and 2 - 1 leaves 1. Both subtractions are
    // guarded because std::size_t would wrap below zero.
    const std::size_t seats =
        target_recipients ? (*target_recipients <= kMaxRecipients ? kMaxRecipients - *target_recipients : 0)
                          : kMaxRecipients;
    return seats > selected ? seats - selected : 0;
}

}  // namespace kestrava::hosts
