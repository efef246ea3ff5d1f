/*
 * Turns the REST client's failures into the backend's typed error, choosing the kind from the
 * service's answer or, when there is none, from how the request failed.
 */
#include "backend/error.hpp"

#include <ostream>

namespace kestrava::backend {
namespace {

ErrorKind kind_of(const discord::http::ApiError& api) {
    // Checked before the status, so a 429 that carries a captcha counts as captcha, not
    // rate_limited.
    if (api.captcha) return ErrorKind::captcha;
    // Needs both: a 401 with another code falls through to service.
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

Error Error::local(std::string text) {
    Error error;
    error.text = std::move(text);
    return error;
}

Error Error::from(const discord::http::Error& failure) {
    Error error;
    error.text = failure.text();
    const auto* api = failure.api();
    if (!api) {
        // Without a service answer the failure must carry a kind, which is read here unchecked.
        error.kind = kind_of(*failure.kind());
        return error;
    }
    error.kind = kind_of(*api);
    // Replaces the general text set above with the one meant for the user.
    error.text = api->user_text();
    error.status = api->status;
    error.code = api->code;
    error.fields = api->fields();
    error.captcha = api->captcha;
    return error;
}

std::ostream& operator<<(std::ostream& out, const Error& error) { return out << error.text; }

}  // namespace kestrava::backend
