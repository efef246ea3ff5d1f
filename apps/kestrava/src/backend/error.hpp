#pragma once
// How a backend task failed: a kind the interface can act on, the text the
// user reads, and what the service said (status, code, field errors, captcha).

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "discord/http/errors.hpp"

namespace kestrava::backend {

enum class ErrorKind : std::uint8_t {
    network,        // the service could not be reached or its answer broke off
    refused_login,  // the service no longer takes the login
    captcha,        // the service wants a captcha solved first
    rate_limited,   // the service kept answering 429
    service,        // the service refused; status, code and field errors say why
    local,          // decided here: a bad file, an answer that could not be read …
};

struct Error {
    ErrorKind kind = ErrorKind::local;
    std::string text;  // for the user
    std::optional<std::uint16_t> status;
    std::optional<std::uint64_t> code;
    std::vector<discord::http::FieldError> fields;
    std::optional<discord::http::CaptchaChallenge> captcha;

    static Error local(std::string text);
    // The REST client's error, typed; a form error reads as its field's message.
    static Error from(const discord::http::Error& error);
    bool operator==(const Error&) const = default;
};

// The user's text, for logs and test failures.
std::ostream& operator<<(std::ostream& out, const Error& error);

}  // namespace kestrava::backend
