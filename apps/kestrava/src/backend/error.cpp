#include "backend/error.hpp"

#include <ostream>

namespace kestrava::backend {
namespace {

ErrorKind kind_of(const discord::http::ApiError& api) {
    if (api.captcha) return ErrorKind::captcha;
    if (api.status == 401 && api.code == 0u) return ErrorKind::refused_login;
    if (api.status == 429) return ErrorKind::rate_limited;
    return ErrorKind::service;
}

ErrorKind kind_of(discord::http::FailureKind failure) {
    switch (failure) {
        case discord::http::FailureKind::network: return ErrorKind::network;
        case discord::http::FailureKind::rate_limited: return ErrorKind::rate_limited;
        case discord::http::FailureKind::accepted_unreadable:
        case discord::http::FailureKind::local: return ErrorKind::local;
    }
    return ErrorKind::local;
}

}  // namespace

Error Error::local(std::string text) { return Error{.kind = ErrorKind::local, .text = std::move(text)}; }

Error Error::from(const discord::http::Error& error) {
    const auto* api = error.api();
    if (!api) return Error{.kind = kind_of(*error.kind()), .text = error.text()};
    return Error{.kind = kind_of(*api),
                 .text = api->user_text(),
                 .status = api->status,
                 .code = api->code,
                 .fields = api->fields(),
                 .captcha = api->captcha};
}

std::ostream& operator<<(std::ostream& out, const Error& error) { return out << error.text; }

}  // namespace kestrava::backend
