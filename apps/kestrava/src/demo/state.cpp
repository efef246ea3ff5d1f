#include "demo/state.hpp"

#include <algorithm>

#include "demo/history.hpp"
#include "discord/model/id.hpp"

namespace kestrava::demo {

std::optional<std::uint64_t> message_id_of(const boost::json::value& message) {
    const auto* object = message.if_object();
    if (!object) return std::nullopt;
    const auto* id = object->if_contains("id");
    if (!id) return std::nullopt;
    if (auto parsed = discord::model::Id::from_value(*id)) return parsed->get();
    return std::nullopt;
}

void remember_message(DemoState& state, const boost::json::value& message) {
    auto id = message_id_of(message);
    if (!id) return;
    state.messages.with([&](MessageStore& messages) { messages.insert_or_assign(*id, message); });
}

std::optional<boost::json::value> sent_messages(DemoState& state, std::uint64_t message_id) {
    auto found = state.messages.with([&](MessageStore& messages) -> std::optional<boost::json::value> {
        auto it = messages.find(message_id);
        if (it == messages.end()) return std::nullopt;
        return it->second;
    });
    return found ? std::move(*found) : std::nullopt;
}

namespace {

void mark_pinned(boost::json::value& message) {
    if (auto* object = message.if_object()) (*object)["pinned"] = true;
}

// The two oldest messages of the channel's first page, oldest first.
boost::json::array seed_pins(boost::json::array history) {
    boost::json::array pins;
    const std::size_t take = std::min<std::size_t>(2, history.size());
    for (std::size_t i = 0; i < take; ++i) {
        boost::json::value message = std::move(history[history.size() - 1 - i]);
        mark_pinned(message);
        pins.push_back(std::move(message));
    }
    return pins;
}

}  // namespace

boost::json::array channel_messages(DemoState& state, std::uint64_t channel_id, std::uint64_t message_id,
                                    PinChange change) {
    auto pins = state.pins.with([&](PinStore& lists) {
        auto it = lists.find(channel_id);
        if (it == lists.end())
            it = lists.emplace(channel_id, seed_pins(channel_history(channel_id, std::nullopt))).first;
        boost::json::array& list = it->second;
        if (change != PinChange::none) {
            auto unpinned = std::remove_if(list.begin(), list.end(), [&](const boost::json::value& pinned) {
                return message_id_of(pinned) == message_id;
            });
            list.erase(unpinned, list.end());
            if (change == PinChange::pin) {
                if (auto remembered = sent_messages(state, message_id)) {
                    mark_pinned(*remembered);
                    list.insert(list.begin(), std::move(*remembered));
                }
            }
        }
        return list;
    });
    return pins ? std::move(*pins) : boost::json::array{};
}

void pin_first_page(DemoState& state, std::uint64_t channel_id, boost::json::array& page) {
    state.pins.with([&](PinStore& lists) {
        const auto& list = lists.try_emplace(channel_id, seed_pins(page)).first->second;
        for (auto& message : page) {
            const auto id = message_id_of(message);
            if (id && std::ranges::any_of(list, [&](const boost::json::value& pinned) { return message_id_of(pinned) == id; }))
                mark_pinned(message);
        }
    });
}

void store_upload(DemoState& state, std::string address, discord::model::SharedBytes bytes) {
    state.uploads.with(
        [&](UploadStore& uploads) { uploads.insert_or_assign(std::move(address), std::move(bytes)); });
}

std::optional<discord::model::SharedBytes> uploaded_file(DemoState& state, const std::string& address) {
    auto found = state.uploads.with([&](UploadStore& uploads) -> std::optional<discord::model::SharedBytes> {
        auto it = uploads.find(address);
        if (it == uploads.end()) return std::nullopt;
        return it->second;
    });
    return found ? std::move(*found) : std::nullopt;
}

}  // namespace kestrava::demo
