#include "discord/gateway/session_state.hpp"
#include "discord/gateway/gateway_log.hpp"

#include <string_view>

#include "util/json_text.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace discord::gateway {
namespace {

std::uint64_t op_of(const boost::json::value& payload) {
    const auto* object = payload.if_object();
    if (!object) return 0;
    const auto* op = object->if_contains("op");
    if (!op) return 0;
    if (op->is_uint64()) return op->get_uint64();
    if (op->is_int64() && op->get_int64() >= 0) return static_cast<std::uint64_t>(op->get_int64());
    return 0;
}

}  // namespace

boost::json::value PresenceSender::default_presence() {
    return boost::json::object{{"activities", boost::json::array{}}, {"afk", false}, {"since", 0}, {"status", "online"}};
}

std::optional<boost::json::value> PresenceSender::update(boost::json::value presence, bool send, Instant now) {
    wanted_presence = std::move(presence);
    if (!send || wanted_presence == last_sent) return std::nullopt;
    last_sent = wanted_presence;
    return next_payload(wanted_presence, now);
}

void PresenceSender::identified() {
    if (wanted_presence.is_object()) last_sent = wanted_presence;
}

std::optional<boost::json::value> PresenceSender::resend(Instant now) {
    identified();
    return next_payload(last_sent, now);
}

std::optional<boost::json::value> PresenceSender::next_payload(boost::json::value presence, Instant now) {
    held_back.reset();
    while (!sent_deadlines.empty() && sent_deadlines.front() <= now) sent_deadlines.pop_front();
    if (sent_deadlines.size() >= kPresencesPerWindow) {
        held_back = HeldBack{sent_deadlines.front(), std::move(presence)};
        return std::nullopt;
    }
    sent_deadlines.push_back(now + kPresenceWindow);
    return boost::json::object{{"d", std::move(presence)}, {"op", 3}};
}

SessionState::SessionState(std::string token, boost::json::value initial_presence) : login_token(std::move(token)) {
    presence_sender.wanted_presence = std::move(initial_presence);
}

void SessionState::queue(boost::json::value payload) {
    if (backlog.size() >= kMaxBacklog) backlog.pop_front();
    backlog.push_back(std::move(payload));
}

std::optional<std::string> SessionState::outgoing(const boost::json::value& payload) {
    std::string text = util::json::to_text(payload, {.sort_keys = true});
    const std::uint64_t op = op_of(payload);
    if (text.size() > kMaxPayloadBytes) {
        log().warn("gateway: not sending op {}: {} bytes is over Discord's {}-byte limit", op, text.size(),
                   kMaxPayloadBytes);
        return std::nullopt;
    }
    if (sent_history.size() >= kSentHistoryLength) sent_history.pop_front();
    sent_history.push_back({op, text.size(), std::string(util::utf8_prefix(text, kSentHistoryChars))});
    return text;
}

std::optional<std::string> SessionState::presence_out(const boost::json::value& payload) {
    if (log().should_log(spdlog::level::info)) {
        std::string_view status = "?";
        std::size_t activities = 0;
        bool afk = false;
        if (const auto* object = payload.if_object()) {
            if (const auto* d = object->if_contains("d"); d && d->is_object()) {
                const auto& data = d->get_object();
                if (const auto* s = data.if_contains("status"); s && s->is_string()) status = s->get_string();
                if (const auto* a = data.if_contains("activities"); a && a->is_array()) activities = a->get_array().size();
                if (const auto* f = data.if_contains("afk"); f && f->is_bool()) afk = f->get_bool();
            }
        }
        log().info("gateway: presence sent ({}, {} activit{}{})", status, activities, activities == 1 ? "y" : "ies",
                   afk ? ", afk" : "");
    }
    return outgoing(payload);
}

}  // namespace discord::gateway
