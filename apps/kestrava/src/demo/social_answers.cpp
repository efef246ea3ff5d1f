#include "demo/social_answers.hpp"

#include <utility>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "demo/run_context.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

constexpr int kDirectMessageType = 1;
constexpr int kGroupDmChannelType = 3;

json::object channel_ref(discord::model::Id channel_id, int type) {
    return {{"id", channel_id.to_string()}, {"type", type}};
}

}  // namespace

void answer_send_to_user(discord::model::Id user_id, const backend::EventSink& sink) {
    sink.send({backend::Event::SentToUser{std::nullopt, user_id}});
}

void answer_leave_group(discord::model::Id channel_id, const backend::EventSink& sink) {
    dispatch(sink, "CHANNEL_DELETE", channel_ref(channel_id, kGroupDmChannelType));
}

void answer_message_request(discord::model::Id channel_id, bool accept, const backend::EventSink& sink) {
    json::object channel = channel_ref(channel_id, kDirectMessageType);
    if (!accept) return dispatch(sink, "CHANNEL_DELETE", std::move(channel));
    channel["recipients"] = json::array{user(kMessageRequestSender)};
    dispatch(sink, "CHANNEL_UPDATE", std::move(channel));
}

void answer_add_friend(std::string username, const backend::EventSink& sink) {
    sink.send({backend::Event::AddFriendResult{std::move(username)}});
}

void answer_set_ignored(discord::model::Id user_id, bool ignore, const backend::EventSink& sink) {
    sink.send({backend::Event::IgnoreResult{user_id, ignore, std::nullopt}});
}

}  // namespace kestrava::demo
