#pragma once
// The REST client's errors: ApiError for answers the service refused, and the
// one general error every operation fails with (an ApiError, or a text of a
// known kind).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "discord/http/captcha.hpp"

namespace discord::http {

// One message of the service's field-by-field validation tree.
struct FieldError {
    std::string path;     // "login", "embeds.0.title"; empty for the body as a whole
    std::string code;     // "INVALID_LOGIN"; empty when the service gave none
    std::string message;  // the field's own message, for the user
    bool operator==(const FieldError&) const = default;
};

struct ApiError {
    uint16_t status = 0;
    std::optional<uint64_t> code;  // the service's own code, when a non-negative integer
    std::string message;
    boost::json::value body;                  // the answer as read; null when it was not JSON
    std::optional<CaptchaChallenge> captcha;  // the challenge the answer carries, if any

    // "Discord returned {status}: {message}"
    std::string display() const;
    // ApiError { status: …, code: Some(…)|None, message: "…" }
    std::string debug() const;
    // The field errors of the body's "errors" tree, in the order form_errors lists them.
    std::vector<FieldError> fields() const;
    // What the user reads: the first field's own message when the service
    // listed field errors ("Invalid Form Body" says nothing), else display().
    std::string user_text() const;
    bool operator==(const ApiError&) const = default;
};

// The error made from a refusing answer: status, code, message with its form
// details, the parsed body and its captcha challenge.
ApiError api_error(uint16_t status, std::string_view text);

// The body's "code" when it is a non-negative integer.
std::optional<uint64_t> service_code(const boost::json::value& body);

// The answer to every call once the service has refused the login.
ApiError refused_login_error();

// What a failure without an ApiError was.
enum class FailureKind : uint8_t {
    network,            // no answer, or an answer that broke off (not 2xx)
    rate_limited,       // the attempts ran out on 429 answers
    accepted_unreadable,  // a 2xx answer whose body could not be read or parsed
    local,              // anything decided here: a bad file, an unreadable record …
};

class Error {
public:
    Error(ApiError api) : value_(std::move(api)) {}
    Error(FailureKind kind, std::string text) : value_(Text{kind, std::move(text)}) {}
    explicit Error(std::string text) : Error(FailureKind::local, std::move(text)) {}
    explicit Error(const char* text) : Error(FailureKind::local, std::string(text)) {}

    // The ApiError inside, or nullptr for a text.
    const ApiError* api() const { return std::get_if<ApiError>(&value_); }
    // The kind of a text failure; none for an ApiError.
    std::optional<FailureKind> kind() const;
    // What the user is shown.
    std::string text() const;

private:
    struct Text {
        FailureKind kind;
        std::string text;
    };
    std::variant<ApiError, Text> value_;
};

template <typename T>
using Result = std::expected<T, Error>;

// The field errors of an error body's "errors" tree, depth first, keys in
// byte order, own messages before children's; `prefix` starts every path.
std::vector<FieldError> field_errors(const boost::json::value& errors, std::string_view prefix = "");

// The field-by-field validation messages of an error body's "errors" tree,
// depth first, keys in byte order, each "path.to.field: message".
std::vector<std::string> form_errors(const boost::json::value& errors, std::string_view prefix);

// The readable message of an error body: its "message" (or "Discord refused
// that.") followed by the form errors in parentheses.
std::string error_message(const boost::json::value& body);

// "message (detail; detail)" or just the message when there are no details.
std::string with_details(std::string message, const std::vector<std::string>& details);

}  // namespace discord::http
