/*
 * Sends component presses and settles whatever is waiting for an answer. press_component records
 * the press under a new nonce and then starts the request. That nonce comes back in an event
 * through interaction_dispatch or in the request's key through interaction_request_failed, and
 * finish_interaction matches it against the pending press and the open form. expire_interaction
 * gives up on waits that last too long, and until_interaction_expires tells the caller when to
 * check next. The shared state is the host's MessageActions, which holds at most one pending press
 * and one form.
 */
#include "content/interaction.hpp"

#include <algorithm>
#include <chrono>

#include <boost/json/array.hpp>

#include "content/modal_open.hpp"
#include "i18n/i18n.hpp"
#include "util/log.hpp"

namespace kestrava::content {
namespace {

// press_component spells this prefix out in its request key, so change both together.
constexpr std::string_view kInteractKeyPrefix = "interact:";

void fail_press(MessageActions& actions) {
    // The pending press must be set. Its message id is copied first, because the reset destroys
    // it.
    actions.failed_interaction = actions.pending_interaction->message_id;
    actions.pending_interaction.reset();
}

}  // namespace

std::optional<boost::json::object> build_interaction_body(const Store& store, Id channel_id, Id application_id,
                                                          std::string_view nonce) {
    if (!store.session_id) return std::nullopt;
    boost::json::object body;
    body["application_id"] = application_id.to_string();
    body["channel_id"] = channel_id.to_string();
    const auto channel = store.channels.find(channel_id);
    if (channel != store.channels.end() && channel->second.guild_id) {
        body["guild_id"] = channel->second.guild_id->to_string();
    } else {
        // A channel the store does not hold is sent as null too, just like one without a guild.
        body["guild_id"] = nullptr;
    }
    body["nonce"] = nonce;
    body["session_id"] = *store.session_id;
    return body;
}

bool finish_interaction(MessageActions& actions, std::string_view nonce, bool success) {
    bool matched = false;
    if (actions.pending_interaction && actions.pending_interaction->nonce == nonce) {
        if (success) {
            actions.pending_interaction.reset();
        } else {
            fail_press(actions);
        }
        matched = true;
    }
    // A failed form stays open with an error. Clearing the nonce and the time ends its wait, so it
    // can no longer expire or match a late answer.
    if (actions.modal && actions.modal->submission_nonce == nonce) {
        if (success) {
            actions.modal.reset();
        } else {
            actions.modal->submission_nonce.reset();
            actions.modal->posted_at.reset();
            actions.modal->error = std::string(i18n::tr("Something went wrong. Try again."));
        }
        matched = true;
    }
    return matched;
}

namespace {

// When the form's posted submission started waiting, if it waits for an answer.
std::optional<MonotonicTime> form_waiting_since(const MessageActions& actions) {
    if (!actions.modal || !actions.modal->submission_nonce) return std::nullopt;
    return actions.modal->posted_at;
}

}  // namespace

void expire_interaction(MessageActions& actions, MonotonicTime now) {
    if (actions.pending_interaction && now - actions.pending_interaction->started > kInteractionTimeout) {
        fail_press(actions);
    }
    // A form whose submission the service never answers is given back to the
    // person, who may close it or try again.
    if (const auto since = form_waiting_since(actions); since && now - *since > kInteractionTimeout) {
        actions.modal->submission_nonce.reset();
        actions.modal->posted_at.reset();
        actions.modal->error = std::string(i18n::tr("The application did not respond."));
    }
}

std::optional<std::chrono::milliseconds> until_interaction_expires(const MessageActions& actions, MonotonicTime now) {
    std::optional<MonotonicTime> started;
    if (actions.pending_interaction) started = actions.pending_interaction->started;
    // With both a press and a form waiting, the one that started first decides.
    if (const auto since = form_waiting_since(actions)) started = started ? std::min(*started, *since) : *since;
    if (!started) return std::nullopt;
    // The check fails a wait only once more than the time-out has passed.
    const auto due = *started + kInteractionTimeout + std::chrono::milliseconds(1);
    // Rounding up keeps the caller from waking early: with 0.4 ms left it waits 1 ms, not 0. An
    // overdue wait gives 0, not a negative time.
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(due - now), std::chrono::milliseconds(0));
}

void interaction_dispatch(ActionHost& host, std::string_view name, const boost::json::value& data) {
    const auto* object = data.if_object();
    const auto* nonce_value = object ? object->if_contains("nonce") : nullptr;
    // A missing or non-string nonce becomes empty text instead of an error.
    const std::string_view nonce =
        nonce_value && nonce_value->is_string() ? std::string_view(nonce_value->get_string()) : std::string_view{};
    if (name == "INTERACTION_CREATE") {
        static const auto log = util::log::logger("kestrava::app");
        util::log::debug(*log, "interaction accepted");
    } else if (name == "INTERACTION_SUCCESS") {
        finish_interaction(host.actions(), nonce, true);
    } else if (name == "INTERACTION_MODAL_CREATE") {
        open_interaction_modal(host, data);
    } else if (name == "INTERACTION_FAILURE") {
        // A matched failure is recorded on the message or form; the toast covers one that matches
        // neither, such as an answer after the wait expired.
        if (!finish_interaction(host.actions(), nonce, false)) {
            host.toast(std::string(i18n::tr("The application did not respond.")), true);
        }
    }
}

void interaction_request_failed(ActionHost& host, std::string_view key) {
    if (!key.starts_with(kInteractKeyPrefix)) return;
    finish_interaction(host.actions(), key.substr(kInteractKeyPrefix.size()), false);
}

void press_component(ActionHost& host, const ChatAction::Interact& press) {
    MessageActions& actions = host.actions();
    // An open select closes even when the press is then ignored because another is still waiting.
    actions.open_select.reset();
    if (actions.pending_interaction) return;
    const auto* message = host.store().message(press.channel_id, press.message_id);
    if (!message) return;
    // A message without an application id is taken to come from its author's application.
    const Id application_id = message->application_id.value_or(message->author.id);
    std::string nonce = host.new_nonce();
    auto body = build_interaction_body(host.store(), press.channel_id, application_id, nonce);
    if (!body) {
        host.toast(std::string(i18n::tr("Not connected yet, try again in a moment.")), true);
        return;
    }
    boost::json::object data;
    data["component_type"] = press.component_type;
    data["custom_id"] = press.custom_id;
    // An empty selection is still sent, as an empty array; only a press without values leaves both
    // fields out.
    if (press.values) {
        data["type"] = press.component_type;
        boost::json::array values;
        for (const auto& value : *press.values) values.emplace_back(value);
        data["values"] = std::move(values);
    }
    (*body)["type"] = 3;
    (*body)["message_flags"] = message->flags;
    (*body)["message_id"] = press.message_id.to_string();
    (*body)["data"] = std::move(data);
    actions.failed_interaction.reset();
    // Recorded before the request starts, so that a failure reported straight away already finds
    // its nonce.
    actions.pending_interaction = PendingInteraction{press.message_id, nonce, press.custom_id, host.now()};
    host.start_request("interact:" + nonce, backend::HttpMethod::post, "/interactions", boost::json::value(std::move(*body)));
}

}  // namespace kestrava::content
