#include "discord/http/errors.hpp"

#include <algorithm>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>

namespace discord::http {
namespace {

const boost::json::value& errors_tree(const boost::json::value& body) {
    static const boost::json::value null;
    const auto* object = body.if_object();
    const auto* tree = object ? object->if_contains("errors") : nullptr;
    return tree ? *tree : null;
}

void collect_field_errors(const boost::json::value& value, const std::string& path, std::vector<FieldError>& out) {
    const auto* object = value.if_object();
    if (!object) return;
    if (const auto* own = object->if_contains("_errors"); own && own->is_array()) {
        for (const auto& element : own->as_array()) {
            const auto* item = element.if_object();
            const auto* message = item ? item->if_contains("message") : nullptr;
            if (!message || !message->is_string()) continue;
            const auto* code = item->if_contains("code");
            out.push_back({path, code && code->is_string() ? std::string(code->as_string()) : std::string(),
                           std::string(message->as_string())});
        }
    }
    // Children in byte order of their keys, whatever order the answer used.
    std::vector<const boost::json::key_value_pair*> children;
    for (const auto& member : *object) {
        if (member.key() != "_errors") children.push_back(&member);
    }
    std::sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    for (const auto* child : children) {
        std::string child_path = path.empty() ? std::string(child->key()) : fmt::format("{}.{}", path, child->key());
        collect_field_errors(child->value(), child_path, out);
    }
}

}  // namespace

std::string ApiError::display() const { return fmt::format("Discord returned {}: {}", status, message); }

std::string ApiError::debug() const {
    std::string quoted = boost::json::serialize(boost::json::value(message));
    return fmt::format("ApiError {{ status: {}, code: {}, message: {} }}", status,
                       code ? fmt::format("Some({})", *code) : std::string("None"), quoted);
}

std::vector<FieldError> ApiError::fields() const { return field_errors(errors_tree(body)); }

std::string ApiError::user_text() const {
    auto listed = fields();
    if (!listed.empty()) return std::move(listed.front().message);
    return display();
}

ApiError api_error(uint16_t status, std::string_view text) {
    ApiError error;
    error.status = status;
    error.message = std::string(text);
    boost::system::error_code parse_error;
    boost::json::value body = boost::json::parse(text, parse_error);
    if (parse_error) return error;
    if (const auto* object = body.if_object()) {
        if (const auto* message = object->if_contains("message"); message && message->is_string())
            error.message = std::string(message->as_string());
    }
    error.message = with_details(std::move(error.message), form_errors(errors_tree(body), ""));
    error.code = service_code(body);
    error.captcha = CaptchaChallenge::from_body(body);
    error.body = std::move(body);
    return error;
}

std::optional<uint64_t> service_code(const boost::json::value& body) {
    const auto* object = body.if_object();
    const auto* code = object ? object->if_contains("code") : nullptr;
    if (!code) return std::nullopt;
    if (code->is_uint64()) return code->as_uint64();
    if (code->is_int64() && code->as_int64() >= 0) return static_cast<uint64_t>(code->as_int64());
    return std::nullopt;
}

ApiError refused_login_error() {
    ApiError error;
    error.status = 401;
    error.code = 0;
    error.message = "401: Unauthorized";
    return error;
}

std::optional<FailureKind> Error::kind() const {
    if (const auto* text = std::get_if<Text>(&value_)) return text->kind;
    return std::nullopt;
}

std::string Error::text() const {
    if (const auto* api = std::get_if<ApiError>(&value_)) return api->display();
    return std::get<Text>(value_).text;
}

std::vector<FieldError> field_errors(const boost::json::value& errors, std::string_view prefix) {
    std::vector<FieldError> entries;
    collect_field_errors(errors, std::string(prefix), entries);
    return entries;
}

std::vector<std::string> form_errors(const boost::json::value& value, std::string_view prefix) {
    std::vector<std::string> entries;
    for (auto& field : field_errors(value, prefix))
        entries.push_back(field.path.empty() ? std::move(field.message)
                                             : fmt::format("{}: {}", field.path, field.message));
    return entries;
}

std::string with_details(std::string message, const std::vector<std::string>& details) {
    if (details.empty()) return message;
    return fmt::format("{} ({})", message, fmt::join(details, "; "));
}

std::string error_message(const boost::json::value& body) {
    std::string message = "Discord refused that.";
    if (const auto* object = body.if_object()) {
        if (const auto* text = object->if_contains("message"); text && text->is_string())
            message = std::string(text->as_string());
    }
    return with_details(std::move(message), form_errors(errors_tree(body), ""));
}

}  // namespace discord::http
