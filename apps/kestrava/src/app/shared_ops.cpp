#include "app/shared_ops.hpp"

#include <atomic>

#include <boost/json/value.hpp>

#include "i18n/i18n.hpp"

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

std::string members_label() { return std::string(i18n::tr("Members")); }

}  // namespace kestrava::ui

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
