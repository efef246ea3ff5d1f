#include "app/shared_ops.hpp"

#include <algorithm>
#include <atomic>

#include <boost/json/value.hpp>

#include "emoji/lookups.hpp"
#include "store/store.hpp"
#include "ui/image_url.hpp"

namespace kestrava::app {

namespace {
std::atomic<std::uint64_t> nonce_counter{0};
constexpr std::uint64_t kCounterBits = 0xfff;
}  // namespace

std::uint64_t service_epoch_ms(std::chrono::system_clock::time_point now) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return ms < static_cast<std::int64_t>(kServiceEpochMs) ? 0 : static_cast<std::uint64_t>(ms) - kServiceEpochMs;
}

std::string nonce_text(std::chrono::system_clock::time_point now, std::uint64_t counter) {
    return std::to_string((service_epoch_ms(now) << 22) | (counter & kCounterBits));
}

std::string new_nonce(std::chrono::system_clock::time_point now) {
    return nonce_text(now, nonce_counter.fetch_add(1, std::memory_order_relaxed));
}

std::string trimmed_text(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

namespace {
bool has_text(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

AuthorNameEntry author_name_entry(const Store& store, Id channel, Id message, std::optional<Id> guild,
                                  const discord::model::User& user, const std::optional<std::string>& member_nick,
                                  std::string text) {
    std::string name;
    if (auto nick = store.nickname(guild, channel, user.id)) name = std::move(*nick);
    else if (has_text(member_nick)) name = *member_nick;
    else if (has_text(user.global_name)) name = *user.global_name;
    else name = user.username;
    return {channel, message, std::move(name), std::move(text)};
}

bool user_in_my_voice_channel(const Store& store, std::optional<Id> my_call, Id user) {
    return my_call && store.voice_states.contains(ChannelUser{*my_call, user});
}

bool user_listed_for_channel(const Store& store, std::optional<Id> my_call, Id channel, bool listed, Id user) {
    if (!my_call || !listed || store.voice_channel_users.empty()) return false;
    const auto occupants = store.voice_channel_users.find(channel);
    return occupants != store.voice_channel_users.end() && std::ranges::find(occupants->second, user) != occupants->second.end();
}

std::optional<std::string> custom_status_emoji_image(const Store& store) {
    const auto& status = store.custom_status;
    if (!status) return std::nullopt;
    if (status->emoji_id) {
        const Id id = *status->emoji_id;
        const bool animated = std::ranges::any_of(store.guilds, [&](const auto& entry) {
            return std::ranges::any_of(entry.second.emojis, [&](const auto& emoji) { return emoji.id == id && emoji.animated; });
        });
        return ui::emoji_url(id.get(), animated, 48);
    }
    if (status->emoji_name) return emoji::image_code(*status->emoji_name);
    return std::nullopt;
}

}  // namespace kestrava::app

namespace kestrava::ui {

bool has_spotify_connection(const boost::json::value& connections) {
    const auto* list = connections.if_array();
    if (!list) return false;
    for (const auto& item : *list) {
        const auto* object = item.if_object();
        const auto* type = object ? object->if_contains("type") : nullptr;
        if (type && type->is_string() && type->get_string() == "spotify") return true;
    }
    return false;
}

}  // namespace kestrava::ui

namespace kestrava::ui::profile {

std::string reply_text(std::string_view verb, std::string_view name, std::string_view status) {
    std::string text = "> -# *";
    text.append(verb).append(" to ").append(name).append("'s status*\n");
    if (!status.empty()) text.append("> ").append(status).append("\n");
    return text;
}

}  // namespace kestrava::ui::profile

namespace kestrava::ui::json {

std::optional<boost::json::value> find_by_id_text(const boost::json::value& list, std::string_view id) {
    const auto* items = list.if_array();
    if (!items) return std::nullopt;
    for (const auto& item : *items) {
        const auto* object = item.if_object();
        const auto* field = object ? object->if_contains("id") : nullptr;
        if (field && field->is_string() && field->get_string() == id) return item;
    }
    return std::nullopt;
}

}  // namespace kestrava::ui::json
