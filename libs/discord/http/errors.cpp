#include "discord/http/errors.hpp"

#include <algorithm>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>

namespace discord::http {

std::string ApiError::display() const { return fmt::format("Discord returned {}: {}", status, message); }

std::string ApiError::debug() const {
    std::string quoted = boost::json::serialize(boost::json::value(message));
    return fmt::format("ApiError {{ status: {}, code: {}, message: {} }}", status,
                       code ? fmt::format("Some({})", *code) : std::string("None"), quoted);
}

ApiError refused_login_error() { return ApiError{.status = 401, .code = 0, .message = "401: Unauthorized"}; }

std::string Error::text() const {
    if (const auto* api = std::get_if<ApiError>(&value_)) return api->display();
    return std::get<std::string>(value_);
}

std::vector<std::string> form_errors(const boost::json::value& value, std::string_view prefix) {
    std::vector<std::string> entries;
    const auto* object = value.if_object();
    if (!object) return entries;
    if (const auto* own = object->if_contains("_errors"); own && own->is_array()) {
        for (const auto& element : own->as_array()) {
            const auto* item = element.if_object();
            const auto* message = item ? item->if_contains("message") : nullptr;
            if (!message || !message->is_string()) continue;
            std::string_view text = message->as_string();
            entries.push_back(prefix.empty() ? std::string(text) : fmt::format("{}: {}", prefix, text));
        }
    }
    // Children in byte order of their keys, whatever order the answer used.
    std::vector<const boost::json::key_value_pair*> children;
    for (const auto& member : *object) {
        if (member.key() != "_errors") children.push_back(&member);
    }
    std::sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    for (const auto* child : children) {
        std::string child_prefix = prefix.empty() ? std::string(child->key()) : fmt::format("{}.{}", prefix, child->key());
        auto nested = form_errors(child->value(), child_prefix);
        std::move(nested.begin(), nested.end(), std::back_inserter(entries));
    }
    return entries;
}

std::string with_details(std::string message, const std::vector<std::string>& details) {
    if (details.empty()) return message;
    return fmt::format("{} ({})", message, fmt::join(details, "; "));
}

std::string error_message(const boost::json::value& body) {
    std::string message = "Discord refused that.";
    static const boost::json::value null;
    const boost::json::value* errors = &null;
    if (const auto* object = body.if_object()) {
        if (const auto* text = object->if_contains("message"); text && text->is_string())
            message = std::string(text->as_string());
        if (const auto* tree = object->if_contains("errors")) errors = tree;
    }
    return with_details(std::move(message), form_errors(*errors, ""));
}

}  // namespace discord::http
