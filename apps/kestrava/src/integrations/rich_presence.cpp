/*
 * Keeps the latest activity per connection and decides when the combined list goes out. apply
 * stores or erases an entry and raises changed_; take_due asks wait_for_due whether a change is
 * due, then builds the list with current and remembers it for the next comparison.
 */
#include "integrations/rich_presence.hpp"

#include <charconv>

#include <boost/json/object.hpp>

#include "util/overloaded.hpp"

namespace kestrava::integrations {
namespace {

namespace json = boost::json;

// The whole text must be a decimal number that fits 64 bits: "12a", empty text and overflow all
// give none.
std::optional<discord::model::Id> decimal_id(const std::string& text) {
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return discord::model::Id(number);
}

json::value text_or_null(const std::optional<std::string>& text) { return text ? json::value(*text) : nullptr; }

}  // namespace

void RichPresence::apply(const backend::Event::RpcActivity& event) {
    std::visit(util::Overloaded{
                   [&](const backend::Event::RpcActivity::Activity& set) {
                       if (set.activity) by_connection_[event.connection] = {set.client_id, *set.activity};
                       else by_connection_.erase(event.connection);
                   },
                   [&](const backend::Event::RpcActivity::Ended&) { by_connection_.erase(event.connection); },
               },
               event.change);
    changed_ = true;
}

ActivityList RichPresence::current(bool show) const {
    ActivityList list;
    if (!show) return list;
    // An entry whose id is not decimal is skipped here but stays stored.
    for (const auto& [connection, entry] : by_connection_)
        if (auto id = decimal_id(entry.first)) list.emplace_back(*id, entry.second);
    return list;
}

std::optional<ActivityList> RichPresence::take_due(bool show, Clock::time_point now) {
    // An empty optional also differs from zero, so this one test covers both nothing pending and
    // time still to wait.
    if (wait_for_due(show, now) != Clock::duration::zero()) return std::nullopt;
    auto list = current(show);
    changed_ = false;
    sent_show_ = show;
    // An unchanged list clears the pending state but leaves sent_at_ alone, so it uses up no
    // interval.
    if (list == sent_) return std::nullopt;
    sent_ = list;
    sent_at_ = now;
    return list;
}

std::optional<RichPresence::Clock::duration> RichPresence::wait_for_due(bool show, Clock::time_point now) const {
    if (!pending(show)) return std::nullopt;
    if (!sent_at_ || now - *sent_at_ >= kActivityInterval) return Clock::duration::zero();
    // Sent at 0 ms and asked at 500 ms: 1500 ms remain.
    return kActivityInterval - (now - *sent_at_);
}

std::map<std::string, json::value> RichPresence::activities_by_application() const {
    std::map<std::string, json::value> activities;
    // The map runs in ascending connection number, so the highest number wins a shared id.
    for (const auto& [connection, entry] : by_connection_) activities.insert_or_assign(entry.first, entry.second);
    return activities;
}

void RichPresence::forget_sent() {
    // With sent_ empty, an empty list counts as already sent; any other is due at once.
    sent_.clear();
    sent_at_.reset();
    changed_ = true;
}

json::value rpc_user_record(const discord::model::User& me) {
    return json::object{{"id", me.id.to_string()},
                        {"username", me.username},
                        {"discriminator", "0"},
                        {"global_name", text_or_null(me.global_name)},
                        {"avatar", text_or_null(me.avatar)},
                        {"bot", false},
                        {"flags", 0},
                        {"premium_type", me.premium_type.value_or(0)}};
}

}  // namespace kestrava::integrations
