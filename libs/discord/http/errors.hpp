#pragma once
// The REST client's errors: ApiError for answers the service refused, and the
// one general error every operation fails with (an ApiError or a plain text).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/fwd.hpp>

namespace discord::http {

struct ApiError {
    uint16_t status = 0;
    std::optional<uint64_t> code;  // the service's own code, when a non-negative integer
    std::string message;

    // "Discord returned {status}: {message}"
    std::string display() const;
    // ApiError { status: …, code: Some(…)|None, message: "…" }
    std::string debug() const;
    bool operator==(const ApiError&) const = default;
};

// The answer to every call once the service has refused the login.
ApiError refused_login_error();

class Error {
public:
    Error(ApiError api) : value_(std::move(api)) {}
    Error(std::string text) : value_(std::move(text)) {}
    Error(const char* text) : value_(std::string(text)) {}

    // The ApiError inside, or nullptr for a plain text.
    const ApiError* api() const { return std::get_if<ApiError>(&value_); }
    // What the user is shown.
    std::string text() const;

private:
    std::variant<ApiError, std::string> value_;
};

template <typename T>
using Result = std::expected<T, Error>;

// The field-by-field validation messages of an error body's "errors" tree,
// depth first, keys in byte order, each "path.to.field: message".
std::vector<std::string> form_errors(const boost::json::value& errors, std::string_view prefix);

// The readable message of an error body: its "message" (or "Discord refused
// that.") followed by the form errors in parentheses.
std::string error_message(const boost::json::value& body);

// "message (detail; detail)" or just the message when there are no details.
std::string with_details(std::string message, const std::vector<std::string>& details);

}  // namespace discord::http
