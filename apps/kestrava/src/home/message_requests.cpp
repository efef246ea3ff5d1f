/*
 * Turns the store's channels into the list of message requests for one tab, newest first, and
 * works out each one's age and preview text, the preview's width and what a frame's clicks amount
 * to. Nothing is drawn or changed here: each function reads its arguments and returns a value. Ids
 * hold their creation time in the upper bits, so they serve both as the sort key and as a fallback
 * for a missing timestamp.
 */
#include "home/message_requests.hpp"

#include <algorithm>
#include <chrono>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"

namespace kestrava::home {
namespace {

// The Unix time in milliseconds from which the time inside an id is counted.
constexpr std::uint64_t kServiceEpochMs = 1420070400000;

// A channel without messages is ordered by its own id, which compares by time with message ids.
std::uint64_t newest_key(const Channel& channel) {
    return (channel.last_message_id ? *channel.last_message_id : channel.id).get();
}

std::optional<std::uint64_t> request_time_ms(const Channel& channel) {
    // A timestamp that does not parse, or lies before the Unix epoch and would wrap when made
    // unsigned, falls through to the last message's id. The parsed count is in seconds.
    if (channel.is_message_request_timestamp)
        if (const auto at = i18n::parse_rfc3339(*channel.is_message_request_timestamp); at && at->time_since_epoch().count() >= 0)
            return static_cast<std::uint64_t>(at->time_since_epoch().count()) * 1000;
    // The lowest 22 bits of an id are not part of its time.
    if (channel.last_message_id) return (channel.last_message_id->get() >> 22) + kServiceEpochMs;
    return std::nullopt;
}

}  // namespace

RequestList collect_requests(const Store& store, std::uint8_t tab) {
    RequestList list;
    for (const auto& [id, channel] : store.channels) {
        if (!channel.is_message_request) continue;
        // Counted before the tab is checked, so the number is the same on both tabs.
        if (channel.is_spam) ++list.spam_count;
        if (channel.is_spam == (tab == 1)) list.requests.push_back(channel);
    }
    std::ranges::stable_sort(list.requests, std::greater<>{}, newest_key);
    return list;
}

std::string short_duration(std::uint64_t ms) {
    constexpr std::uint64_t minute = 60'000, hour = 3'600'000, day = 86'400'000;
    if (ms < minute) return std::string(i18n::tr("just now"));
    // Division rounds down: 119,999 ms is still 1m.
    if (ms < hour) return i18n::tr_args("{n}m", {{"n", ms / minute}});
    if (ms < day) return i18n::tr_args("{n}h", {{"n", ms / hour}});
    return i18n::tr_args("{n}d", {{"n", ms / day}});
}

std::optional<std::string> request_age(const Channel& channel, std::uint64_t now_ms) {
    const auto at = request_time_ms(channel);
    // A time ahead of now gives no age; without this check the unsigned subtraction below would
    // wrap.
    if (!at || *at > now_ms) return std::nullopt;
    const std::string time = short_duration(now_ms - *at);
    // "just now" stands alone and takes no "ago".
    if (now_ms - *at < 60'000) return time;
    return i18n::tr_args("{time} ago", {{"time", time}});
}

std::string preview_line(const std::unordered_map<std::uint64_t, discord::model::Message>& previews, Id channel) {
    const auto found = previews.find(channel.get());
    if (found == previews.end()) return std::string(i18n::tr("Sent you a message"));
    std::string_view text = found->second.content;
    // Without a line break find gives npos and the whole text stays. "hi\r\nthere" is cut to
    // "hi\r" here and to "hi" below.
    text = text.substr(0, text.find('\n'));
    if (text.ends_with('\r')) text.remove_suffix(1);
    return std::string(text);
}

float preview_width(float available, float list_least) {
    // With 1000 available and 600 for the list, the terms are 550, 462 and 400, so the result is
    // 400. With 500 available the share of 275 wins, even below the 300.
    return std::min({0.55f * available, 462.0f, std::max(available - list_least, 300.0f)});
}

RequestOutcome resolve_request_actions(const std::optional<RequestAction>& list_action,
                                       const std::optional<PreviewAnswer>& preview_answer, bool preview_closed) {
    RequestOutcome outcome{.close_preview = preview_closed};
    // An action in the list wins over an answer given in the preview in the same frame, which is
    // dropped; closing the preview is reported either way.
    if (list_action) {
        if (list_action->kind == kSelect) outcome.select = list_action->channel;
        else outcome.answer = PreviewAnswer{list_action->channel, list_action->kind == kAccept};
        return outcome;
    }
    outcome.answer = preview_answer;
    return outcome;
}

}  // namespace kestrava::home
